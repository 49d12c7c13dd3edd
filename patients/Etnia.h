#pragma once
// The ethnicity chooser of the patient form: picks the patient's indigenous
// ethnicity from ETNIA into the shared patient row being edited.
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QPushButton;
class QToolButton;

namespace Ui {
class TEtnia;
}
namespace db {
class Query;
}
namespace ui {
class DBEdit;
}

class TEtnia : public QDialog {
    Q_OBJECT
public:
    explicit TEtnia(QWidget* parent = nullptr);
    ~TEtnia() override;

    QComboBox* DBLookupComboBox1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    QToolButton* LimpaCampo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    db::Query* qEtnia = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void carregaLista();
    void escolhe(int indice);
    void limpa();
    void poe(const QVariant& valor);

    std::unique_ptr<Ui::TEtnia> m_ui;
};

// The chooser of the run (created by its first caller).
TEtnia* Etnia();
