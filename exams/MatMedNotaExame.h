#pragma once
// The tab "Mat/Med" of the exam orders window: the order's one stock
// request in the stock database (header PV1, linked by EXAMES1.PV), its
// products (PV2) and kits (PV3) with the contents of the current kit, the
// supplying stock, and the request's print (TRelPV, or plain text on the
// workstation's printer port when user.ini [impressao] tipoprint is "dos").
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TRelPV;

namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}  // namespace db
namespace report {
struct Document;
}
namespace ui {
class DBGrid;
}

namespace matmedexame {

// The plain-text print of a request (the "dos" print): the lines as they
// go to the printer, without the trailing CR LF of each.
QStringList linhasTexto(qint64 numero);

}  // namespace matmedexame

class TMatMedNotaExame : public QWidget {
    Q_OBJECT
public:
    // What the tab knows of the window's order.
    struct Ordem {
        std::function<qint64()> nota;          // 0 when none is shown
        std::function<qint64()> atendimento;
        std::function<int()> tratamento;
        // Throws (after its message) when the order may not change.
        std::function<void()> travas;
        // Stores the order when it is being written (entering the grids):
        // whether it is, the save, and the order's source (whose changes
        // let a refused save be tried again).
        std::function<bool()> editando;
        std::function<void()> grava;
        db::DataSource* cabecalho = nullptr;
    };
    TMatMedNotaExame(const Ordem& ordem, QWidget* parent = nullptr);
    ~TMatMedNotaExame() override;

    // "+": the order's request, made once (a question first).
    void SpeedButton2Click();
    // The stock typed (edit left) or chosen (combo).
    void DBEstoqueExit();
    void DBLEstoqueClick(int indice);
    // Prints the request: summed per product and kit, or plain text ("dos").
    void BitBtn3Click();
    // The order shown changed, or the tab became active: everything read again.
    void Reabre();

    db::Query* PV1 = nullptr;     // the header, read only
    db::DataSet* PV2 = nullptr;   // products
    db::DataSet* PV3 = nullptr;   // kits
    db::Query* PV31 = nullptr;    // the current kit's products
    db::Query* Estoque = nullptr; // active stocks
    ui::DBGrid* DbGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid6 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton4 = nullptr;   // audit of the current product line
    QToolButton* SpeedButton5 = nullptr;   // audit of the current kit line
    QLabel* w_Estoque = nullptr;
    QLabel* w_Solicitacao = nullptr;
    QLineEdit* DBEstoque = nullptr;
    QComboBox* DBLEstoque = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QCheckBox* CheckBox2 = nullptr;   // "Condensar Itens" (the print follows tipoprint)
    // "Direto p/ Impressora" of the window's bottom panel.
    std::function<bool()> direto;

    // The pickers and the ways out, replaced by tests; by default the
    // system's lookups, the preview or printer, the printer port.
    std::function<int()> escolheCentroCusto;
    std::function<int(const QString& inicial)> escolheProduto;
    std::function<int(const QString& inicial)> escolheKit;
    std::function<void(const report::Document& doc, bool direto)> mostraPedido;
    std::function<void(const QStringList& linhas)> imprimeTexto;

    qint64 numero() const { return m_numero; }

private:
    void criaDados();
    void auditoriaLinha(db::DataSet* ds);
    void montaTela();
    void produtoEscolhido(int codigo);
    void lookupProduto(int tecla, const QString& inicial);
    void lookupKit(int tecla, const QString& inicial);
    bool teclaProdutos(int tecla);
    bool teclaVazia(ui::DBGrid* grade, QKeyEvent* e);
    void gravaEstoque(int estoque);
    void validaProduto(db::Field& f);
    void validaKit(db::Field& f);
    void mostraCabecalho();

    Ordem m_ordem;
    qint64 m_numero = 0;
    db::DataSource *xPV2 = nullptr, *xPV3 = nullptr, *xPV31 = nullptr;
    TRelPV* m_rel = nullptr;
};
