#pragma once
// "Lista de Diluentes": the diluents registered for a kit; a double click
// writes the chosen one into the diluent of the current medicine item.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TListaDiluentes;
}
namespace db {
class DataSet;
class Query;
}
class QLabel;
class QObject;
namespace ui {
class DBGrid;
}

class TListaDiluentes : public QDialog {
    Q_OBJECT
public:
    // `itens` is the medicine items' dataset the choice is written into.
    explicit TListaDiluentes(db::DataSet* itens, QWidget* parent = nullptr);
    ~TListaDiluentes() override;

    // The diluents of the kit in parameter PACOTE: INDICE, CODIGO,
    // QUANTIDADE and DESCRICAO (the row's own, else the material's name).
    db::Query* Diluente = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QLabel* PanelFechar = nullptr;
    QLabel* PanelDica = nullptr;

    // The diluent list of the kit, ready to open (shared with the item dialog).
    static db::Query* criaDiluentes(QObject* dono);
    // The current diluent row into DILUENTE of the current item (put into
    // edit when browsing): the description, with the quantity in front from 2 on.
    static void poeDiluente(db::DataSet& itens, db::Query& diluente);

    // The row double-clicked: written into the item, and the window closes.
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TListaDiluentes> m_ui;
    db::DataSet* m_itens;
};
