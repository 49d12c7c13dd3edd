#pragma once
// The requests of a prescription to the pharmacy for medicines outside the
// kit catalogue: the medicine's name, posology and why it is needed.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TProdNPadrao;
}
namespace db {
class DataSet;
}
class QPushButton;
namespace ui {
class DBEdit;
class DBGrid;
}

class TProdNPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TProdNPadrao(QWidget* parent = nullptr);
    ~TProdNPadrao() override;

    // The prescription the requests belong to (new ones take it).
    int NumeroPrescricao = 0;
    // The prescription's requests (parameter PRESCRICAO).
    db::DataSet* ProdNPadrao = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit* DBEdit2 = nullptr;  // the medicine's name: the opener may lock it
    ui::DBEdit* DBEdit3 = nullptr;
    ui::DBEdit* DBEdit4 = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Fechar = nullptr;

    // The requests of prescription `numero`.
    void abre(int numero);

public Q_SLOTS:
    // Closing drops a request not saved.
    void done(int r) override;

private:
    void botoes();

    std::unique_ptr<Ui::TProdNPadrao> m_ui;
};
