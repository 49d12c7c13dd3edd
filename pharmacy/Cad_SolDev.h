#pragma once
// "Solicitação de Devolução de Produtos": a ward or sector writes, finds,
// prints and follows its requests to return products and kits to a stock
// room, for an attendance (what was dispensed and not used) or for the cost
// centre itself. The header (SOLDEV1), items (SOLDEV2) and kits (SOLDEV3)
// live in the stock database (pharmacy/SolicitacaoDevolucao); what locks a
// request is read from it as stored. The number of a new request is drawn
// by its save, and the window then shows the row its insert made.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TConsultaAlmoxa;
class TConsultaKits;
class TConsultaMatMed;
class TConsultaMatMedCC;
class TGenerico;
class TOcupLeito;
class TRelSOLDEV;
class TSelecionaLoteValidade;

namespace Ui {
class TCad_SolDev;
}
namespace report {
struct Document;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
class RecordWindow;
}  // namespace ui

class TCad_SolDev : public QWidget {
    Q_OBJECT
public:
    explicit TCad_SolDev(QWidget* parent = nullptr);
    ~TCad_SolDev() override;

    db::DataSet* SOLDEV1 = nullptr;
    db::DataSet* SOLDEV2 = nullptr;
    db::DataSet* SOLDEV3 = nullptr;
    db::Query* PV31 = nullptr;   // the contents of the current kit (main database)
    db::DataSource *xSOLDEV1 = nullptr, *xSOLDEV2 = nullptr, *xSOLDEV3 = nullptr, *xPV31 = nullptr;
    ui::RecordWindow* estado = nullptr;

    ui::DBEdit *EditCodigo = nullptr, *w_Data = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr, *DBEstoque = nullptr, *w_Paciente = nullptr;
    QComboBox *w_CCusto = nullptr, *DBLEstoque = nullptr, *w_Tratamento = nullptr, *w_TipoSolDevProd = nullptr, *w_MotivoDevolucao = nullptr;
    QLineEdit *w_NomePaciente = nullptr, *w_DataAdmissao = nullptr, *w_HoraAdmissao = nullptr, *w_Medico = nullptr, *w_CID = nullptr,
              *w_Principal = nullptr, *w_Convenio = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* DBCheckBox1 = nullptr;   // "Solicitação já Processada"
    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid *DbGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    QPushButton *Incluir = nullptr, *Alterar = nullptr, *Excluir = nullptr, *Confirmar = nullptr, *NaoConfirmar = nullptr, *Printer = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QPushButton *BotaoCodigo = nullptr, *BotaoAuditoria = nullptr, *SB2 = nullptr, *SpeedButton1 = nullptr, *SpeedButton23 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Direto p/ Impressora"
    QLabel *Estado = nullptr, *w_Impresso = nullptr;
    TRelSOLDEV* RelSOLDEV = nullptr;                         // made at the first print
    TSelecionaLoteValidade* SelecionaLoteValidade = nullptr;  // made at the first batch choice

    // The workstation's stock number (the program's first argument; empty without one).
    QString EstoqueEstacao;
    // Where a print goes (tests capture it); unset: the printer or the preview.
    std::function<void(const report::Document&, bool direto)> saida;

    void ActIncluir();
    void ActEditar();
    void ExcluirClick();
    void ActGravar();
    void ActCancelar();
    void ActImprimir();
    // 1 first, 2 previous, 3 next, 4 last.
    void Navega(int tipo);
    void BotaoCodigoClick();
    void BotaoAuditoriaClick();
    void SB2Click();
    void SpeedButton1Click();
    void SpeedButton23Click();
    // Insert on the items while browsing: a kit's components as items, as many times as asked.
    void KitComoItens();
    // The batch chooser for the current item.
    void EscolheLote();
    // Shows request `numero` (0: the newest); false when there is none.
    bool MostraSolicitacao(qint64 numero);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ligaControles();
    void ligaRegras();
    void registroMudou();
    void preencheListas();
    void mostraAtendimento(double cps);
    void preencheTratamentos(double cps, int tratamento);
    qint64 numeroAtual() const;
    // The lock of the request as stored, before a change or delete (the
    // question about another user's request asked once per action).
    void exigeLiberado();
    void exigeDireitoItens();
    void exigeItensLiberados(bool gravacao);
    void salvaCabecalhoPendente();
    QString checaSaida() const;
    int estoqueFarmacia() const;
    QDate admissao() const;
    int codigoPla() const;
    void checaProdutoNaEntrada(int codigo, const QString& nome);
    void checaQuantidade(double quantidade, bool gravando);
    void checaKit(int kit, int quantidade);
    void buscaProduto(int tecla, const QString& primeira);
    void buscaKit(int tecla, const QString& primeira);
    bool teclaItens(QKeyEvent* e);
    void codigoPublico();
    bool teclaKits(QKeyEvent* e);
    void ordenaItens(int coluna);
    void ordenaKits(int coluna);
    void abreConteudoKit();
    void mostraImpressao(const report::Document& doc, bool direto);

    // Company parameters: the controlled drugs' stock rooms and the batch rule
    // read at creation, the consumption check at each activation.
    QString m_erdc, m_erdc2, m_loteObrigatorio, m_checaSaida;
    bool m_preenchendo = false;
    bool m_semAtendimento = false;
    bool m_perguntou = false;       // the other-user question of the action under way was answered
    bool m_emKit = false;           // a kit is written out as items
    bool m_itensAsc = true, m_kitsAsc = true;
    double m_atendimentoMostrado = -1;
    int m_tratamentoMostrado = -1;
    int m_centrosAtivos = -1;
    std::unique_ptr<Ui::TCad_SolDev> m_ui;
    TConsultaAlmoxa* m_consultaAlmoxa = nullptr;
    TConsultaMatMed* m_consultaMatMed = nullptr;
    TConsultaMatMedCC* m_consultaMatMedCC = nullptr;
    TConsultaKits* m_consultaKits = nullptr;
    TGenerico* m_generico = nullptr;
    TOcupLeito* m_ocupLeito = nullptr;
};
