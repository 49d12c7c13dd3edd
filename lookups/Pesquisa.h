#pragma once
// A small search dialog with three uses chosen by Load: the public-system
// services of a procedure at the latest competence (1), the service
// classifications of a procedure (2), and the streets of a town in the
// postal-code database (3). The list narrows as the user types; every
// value reaches the statement bound.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TPesquisa;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TPesquisa(QWidget* parent = nullptr);
    ~TPesquisa() override;

    // Builds and opens the list of the kind; `Param1` is the procedure code
    // (group and code, ten digits) for kinds 1 and 2.
    void Load(int Tipo, const QString& Param1 = {});
    // Runs the search now ("Buscar"); the timer runs it after a pause.
    void Busca();
    // CODIGO of the chosen row; the postal code (as a number) for addresses;
    // 0 without a row.
    int Codigo() const;

    QLineEdit* w_Busca = nullptr;
    QFrame* Panel3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTimer* Tempo = nullptr;
    db::Query* qPesquisa = nullptr;
    db::Query* UF = nullptr;
    db::Query* Cidade = nullptr;

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void tique();
    void preencheCidades();

    std::unique_ptr<Ui::TPesquisa> m_ui;
    db::DataSource* m_fonte = nullptr;
    int m_tipo = 0;
    QString m_param;
    QVariant m_escolhido;
    int w_Tempo = 0;
    bool w_Stado = false;
};

TPesquisa* Pesquisa();
