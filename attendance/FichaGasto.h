#pragma once
// "Ficha de Gasto": the used quantities of the installation's standard kit
// (company parameter FichaGastoEMG) in an emergency attendance. The list
// comes from the selectable procedure FICHAGASTO; each posted row goes to
// FICHAGASTOUPDATE, which carries the quantity into the attendance's
// material lines. Only the quantity can be changed.
#include <QtWidgets/QDialog>
#include <memory>

class QPushButton;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
}
namespace Ui {
class FichaGasto;
}

class TFichaGasto : public QDialog {
    Q_OBJECT
public:
    explicit TFichaGasto(QWidget* parent = nullptr);
    ~TFichaGasto() override;

    // Parameters cps, tratamento, pacote, usuario (in this order).
    db::DataSet* FichaGasto = nullptr;
    db::DataSource* xFichaGasto = nullptr;
    ui::DBGrid* DBCtrlGrid1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    QPushButton* Concluido = nullptr;

    // Closes the list, sets its parameters and opens it again.
    void Abre(double cps, int pacote, int usuario);
    // A double click on the quantity: an empty (0) quantity takes the kit's
    // standard quantity; any other stays.
    void DBEdit1DblClick();

    // Closing posts a quantity still being typed.
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::FichaGasto> m_ui;
};
