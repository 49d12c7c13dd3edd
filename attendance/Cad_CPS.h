#pragma once
// The attendance record window: the one window in which reception, billing
// and ward staff register and follow an attendance of any type. It always
// shows one row of the shared attendance dataset CPS1, adapts its header and
// pages to that attendance, and hands the save to TGravaCPS.
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "attendance/GravaCPS.h"

class QAction;
class TAltaaPedido;
class TAuditoria;
class TClasseRisco;
class TEscolhaPrioridade;
class TFiltroCPS;
class TFormEncaminhamento;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace Ui {
class TCad_CPS;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}
namespace ui {
class DBGrid;
}
namespace report {
struct Document;
}

class TCad_CPS : public QWidget {
    Q_OBJECT
public:
    explicit TCad_CPS(QWidget* parent = nullptr);
    ~TCad_CPS() override;

    // Record actions.
    void ActIncluirExecute();
    void ActEditarExecute();
    void ActGravarExecute();
    // Follows the editing state of CPS1: buttons, state text, ward and bed lists.
    void DataSourceStateChange();
    // Adapts the whole window to the attendance shown.
    void DataSourceDataChange();
    void PageControl1Change();
    // Refreshes the content of the active page.
    void AtualizarPageControl();
    void w_TipoAtend1Click();
    // Header exits, delete, cancel, and the jump to a listed attendance.
    void w_PacienteExit();
    void w_ConvenioExit();
    void ExcluirClick();
    void NaoConfirmarClick();
    void DbAltGrid1DblClick();
    // Record navigation of Button1..Button4: 1 first, 2 previous, 3 next, 4 last.
    void Navega(int tipo);
    // Marks (property "Tag" 1) the header fields the insurer makes mandatory.
    void MudaCorObrigatorio();
    void ValidaLancMarcEmg();
    void tipoPlanserv();
    void Convmotivoaltatiss();
    void DestacaAbaAtiva();
    // The patient's photo; the default picture (there is no image bank here).
    void CarregaFotoPaciente(QLabel* imagem);
    // Public-system columns of the procedure grid, by insurer.
    void GrupoSUS1Click();
    void Parceiro1Click();
    // "Tem certeza que deseja recalcular o CPS?" and the account totals again.
    void SpeedButton30Click();
    // The lookups of the header (Cad_CPSBuscas.cpp): the patient list and a
    // new patient in the patient register, the main procedure, the
    // professional, the CID and the CID of the procedure; attendances by
    // code (F6) and by patient (F3).
    void SB2Click();
    void SB3Click();
    void SB1Click();
    void SB5Click();
    void BotaoCID10Click();
    void SB_PesqCidProcClick();
    void BotaoCodigoClick();
    void BotaoNomeClick();
    // The space bar in the patient field: the last patient registered, when
    // the attendance has none. In the main procedure: the default one.
    void UltimoPacienteRegistrado();
    void ConsultaPadrao();
    // The professional lookup (the button, or F1 and a letter in the code),
    // and the CID lookup into that column (A_CID or CIDOBITO).
    void ConsultaProfissional(bool peloBotao);
    void ConsultaCid(const char* coluna);
    // The names beside the main procedure and the diagnosis codes.
    void MostraDescricoes();
    // The dialogs around the attendance (each created once).
    void BotaoAuditoriaClick();
    // "Filtrar Atendimento": while the filter is on, navigation moves in the search.
    void SpeedButton14Click();
    void SpeedButton65Click();
    void SpeedButton10Click();
    void w_MotivoExit();
    // The discharge block: fill and remove the discharge, who filled it, and
    // the account lock date (today or none).
    void wDa_AltaClick();
    void SpeedButton2Click();
    void SpeedButton53Click();
    void SpeedButton54Click();
    void BitBtn12Click();
    // "Classe Risco": the attendance's risk classification, where only the
    // professional's grading and the allergies can be changed.
    void BotaoClasseRiscoClick();
    // The page "Deletados": what was deleted from the attendance and the
    // patient's deleted attendances, read while the page shows.
    void PageControl3Change();
    void CriarContaRNClick();
    // Template prints of the menus (key in the action's tool tip).
    void ImprimeModeloFicha(QAction* item);
    void ImprimeModeloTermo(QAction* item);

    // Insurer, plan and card (Cad_CPSCampos.cpp): the insurer and plan
    // lookups (F1), the days of the attendance beside the insurer, the card
    // read from the workstation's card reader, the card terminal the save
    // records and the insurer's eligibility page.
    void w_ConvenioKeyDown();
    void w_ConvenioChange();
    void w_PlanoKeyDown();
    void w_MatriculaExit();
    void w_MatriculaMouseDown();
    void LeCartao();
    void PreencheMaquinetaBradesco();
    void SpeedButton59Click();
    // Type, start, speciality, main procedure and diagnosis (Cad_CPSTipo.cpp).
    void w_TipoAtendeClick();
    void w_TipoAtendeExit();
    void w_DataEnter();
    void w_DataExit();
    void w_EspecialidadeEnter();
    // False (after its message) when no professional was chosen yet.
    bool w_EspecialidadeClick();
    void w_EspecialidadeMouseDown();
    void w_EspecialidadeExit();
    void w_grupoSUSKeyUp(int tecla);
    void w_Cid10MouseDown();
    void w_Cid10Exit();
    void SpeedButton48Click();
    void SpeedButton49Click();
    void DBRadioGroup1Click();
    // Guide, authorisation and requester (Cad_CPSGuia.cpp).
    void w_GuiaEnter();
    void w_GuiaExit();
    void w_GuiaDblClick();
    void SemBiometria1Click();
    void Reviso1Click();
    void SpeedButton13Click();
    void SpeedButtonGuiaClick();
    void w_DataAutorizaDblClick();
    void SpeedButton55Click();
    void SpeedButton3Click();
    void SpeedButton35Click();
    void w_SolCNPJMouseDown();
    void w_RCMMouseDown();
    void w_DataSolExit();
    void sbCopiaDadosANSClick();
    void DBEdit18Exit();
    // Who shows the biometrics menu (unset: a popup at the guide field).
    std::function<void(QMenu*)> mostraMenuBiometria;
    QMenu* PopupMenuBiometria = nullptr;

    // The save and its entry points; the window sets its fields at creation.
    TGravaCPS Gravacao;
    // Surgical codes of the attendance being stored (the save's own fields).
    QString& m_CodigoAmb1 = Gravacao.m_CodigoAmb1;
    QString& m_CodigoAmb2 = Gravacao.m_CodigoAmb2;
    // The last template printed, and who shows it (unset: the preview window).
    std::shared_ptr<report::Document> UltimaImpressao;
    std::function<void(const report::Document&)> mostraImpressao;
    // The revision window of the last check, and who shows it (unset: modal).
    std::function<void(QWidget*)> mostraRevisao;
    // Who shows the risk classification (unset: modal).
    std::function<void(TClasseRisco*)> mostraClasseRisco;

    // Fields read by the window's handlers and by other code.
    QString w_pediatriaparaneonatal;
    bool SelecionaPrioridade = false;
    QString xFichaPostoSaude;
    bool WorkList = false;
    bool NaoTAB = false;
    QColor w_Colorido;
    QString xunidadenegocioamb, xunidadenegocioeme, xunidadenegocioint;
    QString xOrigemPAI;
    bool prontuariototal = false;
    QString EsconderFornecedorCPS;
    QString xenfermariaparahospitaldia;
    QString xValidarAutorizacao, xmostrarpartes, xMudarCorCPSCancelado;
    QString xReCalcContaInt;
    QString xOrigemGinec;
    QColor xColor;
    bool Assinatura = false, UnirRelatorio = false;
    QString colunatipoatend;
    QString CaminhoPDF;
    bool xPrimeiraVez = true;
    bool Ctrl_PodeDeletar = false;
    QString xLeitoEmergencia;
    // Module flags: one value for the run, set at creation.
    bool PodeLancarContaInternamento = false;
    bool SituacaoBloqueada = false;
    bool PodeNormalizarGuiaPendente = false;
    bool PrimeiraAtivacao = true;
    // The user's rights on the attendance and its items.
    bool PodeIncluirCPS2 = false, PodeAlterarCPS2 = false, PodeExcluirCPS2 = false;

    // Datasets of the window.
    db::DataSource* DataSource = nullptr;
    db::Query* EspMed = nullptr;
    db::Query* MotivoAltaTiss = nullptr;
    db::Query* TipoAtendimentoTISS = nullptr;
    db::Query* OrigemPac = nullptr;
    db::Query* Alas = nullptr;
    db::Query* Leitos = nullptr;
    db::Query* ConsultaPacInternado = nullptr;
    db::Query* Procedimentos = nullptr;
    db::Query* Exames = nullptr;
    db::Query* TissTipoSaida = nullptr;
    db::Query* Markting = nullptr;
    db::Query* ListaPaciente = nullptr;
    db::Query* Foto = nullptr;
    db::Query* Deletados = nullptr;

    // Menus built from data or not on the form.
    QMenu* PopAtendimento = nullptr;
    QMenu* PopTermo = nullptr;
    QMenu* MenuConta = nullptr;
    QAction* N6Personalizado1 = nullptr;
    QAction* GrupoSUS1 = nullptr;
    QAction* Parceiro1 = nullptr;
    QAction* FornecedorNotaFiscal1 = nullptr;
    QAction* ActIncluir = nullptr;
    QAction* ActEditar = nullptr;
    QAction* ActGravar = nullptr;

    // Convenience for the handlers and the tests.
    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void ligaDialogos();
    void ligaBuscas();
    void ligaCampos();
    void ligaTipo();
    void ligaGuia();
    // The same-day check of a new attendance; false when it was dropped.
    bool ChecaMesmoDia();
    // The return-visit window of a new attendance, for the professional.
    void OfereceRevisao(int medico);
    // An attendance found by a search, else the newest one.
    void MostraAtendimentoBuscado(const QString& linha, const QVariant& valor);
    // Procedure and material items still being typed: asked, and posted on Yes.
    bool GravaItensPendentes(const QString& avisoProcedimento, const QString& avisoMaterial);
    bool filtroAtivo() const;
    void NavegaFiltro(int tipoMovimento);
    void criaDataSets();
    void liga();
    void criaMenus();
    void paginasNaCriacao();
    void menusDeModelos();
    void aplicaParametros();
    void aplicaDireitos();
    void cobrancasSUS();
    void garanteCodigoSUS(const QString& codigo);
    void paginasPorTipoInternamento(bool naTroca);
    void abreAlasLeitos();
    // The bed list follows the ward of the row.
    void leitosDaAla();
    // The totals bar of the account page.
    void mostraTotais();
    void fechaAlasLeitos();
    void mostraColunaGrade(ui::DBGrid* grade, const QString& campo, bool visivel);
    void mostra(const char* nome, bool visivel);
    void habilita(const char* nome, bool ligado);
    void filtraCPS1(const QString& linha);
    db::DataSet* cps1() const;
    QString cps(const char* nome) const;
    int tipo() const;
    int tipoConvenio() const;
    QString convenioCampo(const char* nome) const;
    bool navegando() const;
    bool inserindo() const;
    bool editando() const;
    void posicionaConvenio();

    std::unique_ptr<Ui::TCad_CPS> m_ui;
    bool m_mostrando = false;
    TAuditoria* m_auditoria = nullptr;
    TFiltroCPS* m_filtro = nullptr;
    TEscolhaPrioridade* m_prioridade = nullptr;
    TFormEncaminhamento* m_encaminhamento = nullptr;
    TAltaaPedido* m_altaPedido = nullptr;
    TClasseRisco* m_classeRisco = nullptr;
    QString m_principalMostrado;
    QString m_cidMostrado;
    // The plans listed are those of this insurer.
    QString m_convenioDosPlanos;
    // While the save asks for the card terminal: it posts the row itself.
    bool m_gravandoMaquineta = false;
};

// The window of the run, or null when none was opened yet.
TCad_CPS* Cad_CPS();
// Opens the window (created on first use, brought back maximised later).
TCad_CPS* AbreCadCPS();
