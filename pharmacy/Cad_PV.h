#pragma once
// "Pedido de Produtos": a cost centre's order of products and kits to a
// stock room, for an attendance or for the cost centre itself, and the list
// of previous orders. The header (PV1), its product lines (PV2) and kits
// (PV3) live in the stock database; what refuses a change is decided on the
// order as stored (pharmacy/PedidoProdutos), never on the row the window
// shows. The number of a new order is drawn from its generator by the save.
#include <QtWidgets/QWidget>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QKeyEvent;
class TConsultaAlmoxa;
class TConsultaKits;
class TConsultaMatMed;
class TConsultaMatMedCC;
class TGenerico;
class TGeraPedido1;
class TMostraPedido;
class TMostraPrescricao;
class QTimer;
class TOcupLeito;
class TRelPV;

namespace pedido {
struct Contexto;
}
namespace Ui {
class TCad_PV;
}
namespace report {
struct Document;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class CheckDBGrid;
class DBEdit;
class DBGrid;
class RecordWindow;
}

class TCad_PV : public QWidget {
    Q_OBJECT
public:
    explicit TCad_PV(QWidget* parent = nullptr);
    ~TCad_PV() override;

    db::DataSet* PV1 = nullptr;
    db::DataSet* PV2 = nullptr;
    db::DataSet* PV3 = nullptr;
    db::Query* Pedidos = nullptr;
    db::Query* PV31 = nullptr;   // the contents of the kit selected (main database)
    db::DataSource *xPV1 = nullptr, *xPV2 = nullptr, *xPV3 = nullptr, *xPedidos = nullptr, *xPV31 = nullptr;
    ui::RecordWindow* estado = nullptr;

    QTabWidget* PageControl2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DBEdit *EditCodigo = nullptr, *w_Data = nullptr, *w_Hora = nullptr, *DBEdit9 = nullptr, *w_Paciente = nullptr, *w_Tratamento = nullptr;
    QComboBox *w_CCusto = nullptr, *DBLEstoque = nullptr, *w_TipoSolProd = nullptr;
    QCheckBox *w_Impresso = nullptr, *w_Dispensado = nullptr, *w_Urgencia = nullptr;
    QLabel* w_DadosPaciente = nullptr;
    QPlainTextEdit* w_Observacao = nullptr;
    ui::DBGrid *DbGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid4 = nullptr;
    QPushButton *Incluir = nullptr, *Alterar = nullptr, *Excluir = nullptr, *Confirmar = nullptr, *NaoConfirmar = nullptr;
    QPushButton *Primeiro = nullptr, *Anterior = nullptr, *Proximo = nullptr, *Ultimo = nullptr;
    QPushButton *BuscaCodigo = nullptr, *Auditoria = nullptr, *SB2 = nullptr, *IncluirItem = nullptr, *IncluirKit = nullptr;
    QPushButton *ExcluirItem = nullptr, *ExcluirKit = nullptr, *SpeedButton3 = nullptr;
    QCheckBox* cbCCusto = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* DBLCCusto = nullptr;
    QDateEdit *DataInicio = nullptr, *DataFinal = nullptr;
    QLineEdit* w_CodigoCPS = nullptr;
    QComboBox *w_Status = nullptr, *w_Confirmado = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Printer = nullptr;               // "Imprimir" ("Confirmar" for a company of type 4)
    QCheckBox *CheckBox1 = nullptr, *w_Condensar = nullptr;  // "Direto p/ Impressora", "Condensar Itens"
    QPushButton* bitbtnAssinatura = nullptr;      // "Autorizar Solicitação"
    TRelPV* RelPV = nullptr;                      // made at the first print
    TMostraPedido* MostraPedidoJanela = nullptr;  // made at the first authorisation
    // True while an order is raised from the administration schedule: the
    // new order's hour is the caller's.
    bool xVemdoAprazamento = false;
    // The user signs orders (user parameter AssinarSolicitacao "S").
    bool AssinaSolicitacao = false;
    // The hours the schedule tab lists (set at creation).
    QString horaapraza = QStringLiteral("00:00"), horaapraza1 = QStringLiteral("23:59");
    // Where a print goes (tests capture it); unset: the printer or the preview.
    std::function<void(const report::Document&, bool direto)> saida;

    // The actions of the bottom bar and of the pages.
    void ActIncluir();
    void ActEditar();
    void ActExcluir();
    void ActGravar();
    void ActCancelar();
    void Navega(int tipo);
    void BuscaPorCodigo();
    void MostraAuditoria();
    void BuscaPaciente();
    // "Busca pela Prescrição": the first order raised from a prescription.
    void BuscaPrescricao();
    void IncluirItemClick();
    void IncluirKitClick();
    // Saves the order being written before a line is added; false (said)
    // when there is no stored order to add it to.
    bool gravaAntesDasLinhas();
    void ExcluirItemClick();
    void ExcluirKitClick();
    void Atualizar();
    // Shows order `numero` on the "Pedido" page; false when there is none.
    bool MostraPedido(qint64 numero);
    void DBGrid4DblClick();
    // "Imprimir": confirms the order by its print (once) and prints it.
    void ActImprimir();
    // "Busca pelo Mapa de Ocupação": the attendance of a bed picked on the map.
    void BuscaMapa();
    // "Lista de Genericos/Similar" of the line's product.
    void GenericosClick();
    // "Incluir itens para reposição do estoque": the products the requesting
    // cost centre's stock rooms lack up to their maximum, as lines.
    void ReposicaoClick();
    // Insert on the lines: a kit's whole content as lines, as many times as asked.
    void KitComoItens();
    // "Autorizar Solicitação": the manager's signature of the order
    // selected in the previous orders, once, only when printed.
    void AutorizarSolicitacao();
    // The quantity of `produto` the stock rooms of cost centre `CCusto` may
    // still take up to their maximum; with `aviso` "S" a larger one is refused.
    double ChecaQuantSaldoMax(int CCusto, int produto, const QString& aviso, double quantidade);

    // "Prescrição Médica": the released prescriptions by part (main database).
    db::Query* NotaMed = nullptr;
    // "Aprazamento": the scheduled doses of yesterday to tomorrow (main database).
    db::Query* IPD = nullptr;
    db::DataSource *xNotaMed = nullptr, *xIPD = nullptr;
    ui::DBGrid* DbAltGrid2 = nullptr;
    ui::CheckDBGrid* CheckDBGrid1 = nullptr;
    // The list refreshes every minute once an items sheet was previewed.
    QTimer* TimerPrescricao = nullptr;
    QTimer* TimerPrescricaoImp = nullptr;
    TMostraPrescricao* MostraPrescricaoJanela = nullptr;  // made at the first conversion
    TGeraPedido1* GeraPedido1 = nullptr;                  // made at the first "Gerar Pedido"
    // Today as the lists see it (tests fix it).
    std::function<QDate()> hoje;
    // "&Processar Consulta": the prescriptions of the period, type and wards.
    void w_ProcessaClick();
    // "&Imprimir Prescrição": the prescription of the row, printed or previewed.
    void w_ImprimeClick();
    // Double click: the row's prescription part into an order.
    void DbAltGrid2DblClick();
    // "&Consultar": the doses of the ticked two-hour windows of the calendar's day.
    void BotaoConsultaAprazaClick();
    // "&Itens da Prescrição": the items sheet of the dose's prescription.
    void BitBtn9Click();
    // "&Gerar Pedido" of the schedule: one kit order for the doses chosen.
    void BitBtn10Click();
    // "Todos" of the hours: ticks all twelve, then unticks them.
    void HorarioTodosClick();
    void TimerPrescricaoTimer();
    // "Gerar Pedido" of the items: the minimum-stock filter.
    void GerarPedidoClick();
    // Lines for the order shown, from the minimum-stock filter: a closed
    // (printed) order takes none; a product the order's rules refuse is
    // left out without a word. The lines written.
    struct ItemGerado {
        int codigo = 0;
        double quantidade = 0;
    };
    int IncluiItensGerados(const QList<ItemGerado>& itens);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ligaControles();
    void ligaPrescricao();
    void preencheAlas();
    QList<int> alasMarcadas(bool todas, const QWidget* lista) const;
    void mostraImpressao(const report::Document& doc, bool direto);
    bool m_convertendo = false;   // a conversion runs: the timer waits
    bool m_horasTodas = false;
    void buscaCentroCusto();
    void buscaProduto(int tecla, const QString& primeira);
    void buscaKit(int tecla, const QString& primeira);
    bool teclaItens(QKeyEvent* e);
    void codigoPublico();
    void abreConteudoKit();
    void auditoriaLinha(db::DataSet* ds);
    void ordenaPedidos(int coluna);
    void emLote(const std::function<void()>& linhas);
    void repoe(db::Query& salas, qint64 numero);
    void ligaRegras();
    void registroMudou();
    void preencheListas();
    // The lock of the order shown (as stored), for the action `coluna` needs.
    void exigeLiberado(const char* coluna);
    // The right an item or kit change needs: the order's own include right
    // while it is the one this window just made, else the change right.
    void exigeDireitoItens();
    void salvaCabecalhoPendente();
    bool naoModificaImpresso() const;
    bool internacao(double atendimento) const;
    qint64 numeroAtual() const;
    // The order shown, as the rules of its lines see it.
    pedido::Contexto contexto() const;
    bool liberaSaldoMax() const;

    qint64 m_incluido = 0;
    bool m_preenchendo = false;
    bool m_saldosVisiveis = false;
    bool m_centrosAtivos = false;   // w_CCusto lists only the active cost centres
    bool m_regraProduto = true;
    bool m_emLote = false;   // lines of one command: committed once by it
    // What the attendance panel shows, read again only when it changes.
    double m_atendimentoMostrado = -1;
    int m_tratamentoMostrado = -1;
    bool m_linhaMostrada = false;     // off while the replenishment adds lines
    bool m_semAtendimento = false;  // semprontuario: no attendance panel
    bool m_ordemAsc = false;
    QString m_ordemPedidos;
    QStringList m_colunasPedidos;
    std::unique_ptr<Ui::TCad_PV> m_ui;
    TConsultaAlmoxa* m_consultaAlmoxa = nullptr;
    TConsultaMatMed* m_consultaMatMed = nullptr;
    TConsultaMatMedCC* m_consultaMatMedCC = nullptr;
    TConsultaKits* m_consultaKits = nullptr;
    TGenerico* m_generico = nullptr;
    TOcupLeito* m_ocupLeito = nullptr;
};
