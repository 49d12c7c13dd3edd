#pragma once
// "Dados do Pedido": one product order with its products, the quantities
// authorised and the balances in the workstation's stock room, and its
// kits, shown before a manager signs it; it prints the order too. It only
// reads the order, except the authorised quantities of its products.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace report {
struct Document;
}
namespace ui {
class DBGrid;
}
class TRelPV;

namespace Ui {
class TMostraPedido;
}

class TMostraPedido : public QDialog {
    Q_OBJECT
public:
    explicit TMostraPedido(QWidget* parent = nullptr);
    ~TMostraPedido() override;

    db::Query* PV1 = nullptr;      // line 1: the order (WHERE NUMERO = :NUMERO)
    db::DataSet* PV2 = nullptr;    // its products (AUTORIZADO may change)
    db::Query* PV3 = nullptr;      // its kits
    // Where a print goes (tests capture it); unset: the preview.
    std::function<void(const report::Document&)> saida;

    // The authorisation layout for the rest of the run: no attendance box,
    // no treatment, no "&Continuar Dispensando"; the sixth product column
    // shows the consumption mean.
    void AutorizaSolicitacao();
    // Shows order `numero` (closes and reopens the queries).
    void Mostra(qint64 numero);
    // "Printer": the order as the order print lays it out.
    void PrinterClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abre();
    std::unique_ptr<Ui::TMostraPedido> m_ui;
    db::DataSource *m_xPV2 = nullptr, *m_xPV3 = nullptr;
    TRelPV* m_rel = nullptr;
    qint64 m_numero = 0;
    bool m_autoriza = false;
};
