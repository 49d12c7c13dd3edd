#pragma once
// "Filtro de Estoque Minimo": the products of the workstation's stock that
// reached their reorder point, by class or for every class, and the
// purchase suggestion of a period's consumption with a safety margin. The
// quantities to request and the marks live in PRODSTOK (shared by the
// workstations of a stock); the marked rows become lines of the order the
// order window shows, through its rules.
#include <QtWidgets/QDialog>
#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCad_PV;

namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class CheckDBGrid;
class DBGrid;
}  // namespace ui

class TGeraPedido1 : public QDialog {
    Q_OBJECT
public:
    explicit TGeraPedido1(TCad_PV* pedido);
    ~TGeraPedido1() override;

    // The workstation's stock: the program's first argument (0 without one).
    int Estoque = 0;

    db::Query *ListaGrupos = nullptr, *Tipos = nullptr;
    db::DataSet *Produtos1 = nullptr, *Produtos_geral = nullptr, *CompraProduto = nullptr;
    ui::DBGrid *DBGridClasses = nullptr, *DBGridGrupos = nullptr;
    ui::CheckDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    QTabWidget* PageControl1 = nullptr;   // "P. Pedido", "PP de Todas as Classes", "Consumo"
    QDateEdit *Data1 = nullptr, *Data2 = nullptr;
    QLineEdit* Margem = nullptr;
    QPushButton *Button1 = nullptr, *SpeedButton1 = nullptr;
    QPushButton *BitBtn2 = nullptr, *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn5 = nullptr;

    // The class chosen in the class list (0 none).
    int classe() const;
    // "&Filtrar": the suggestion, its quantities brought to the rounded
    // suggestion; the rows changed.
    int Filtrar();
    // A double click on a group: only that group's products of the class;
    // 0 (the button "Limpar") every group.
    void filtraGrupo(int grupo);
    void MarcarTodos();
    void DesmarcarTodos();
    // "&Gerar Pedido": the marked rows of the page shown as order lines.
    void GerarPedido();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void abreClasse();
    void abreGeral();
    void marca(db::DataSet* ds, const std::function<QString(db::DataSet&)>& valor);
    TCad_PV* m_pedido;
    int m_grupo = 0;
};
