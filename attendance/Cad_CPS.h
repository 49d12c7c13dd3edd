#pragma once
// The attendance record window: the one window in which reception, billing
// and ward staff register and follow an attendance of any type. It always
// shows one row of the shared attendance dataset CPS1, adapts its header and
// pages to that attendance, and hands the save to TGravaCPS.
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "attendance/GravaCPS.h"
#include "platform/ui/NomesControles.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QDialog;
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
    // Public-system commands of the procedure grid's menu (Cad_CPSCompetencia.cpp):
    // the presentation competence of every item, the "Via" column.
    void MudarCompetncia1Click();
    void MudaCompetencia(const QString& competencia);
    void Via1Click();
    void ligaCompetencia();
    // The calls to outside services (Cad_CPSChamadas.cpp): "WorkList" sends
    // the current exam line to the image archive's worklist, "Whatsapp
    // Paciente" the warning about payment requests by telephone, "Senha
    // WhatsApp" a new password of the exam-results site (sent once, kept as
    // a hash).
    void ligaChamadas();
    void Button5Click();
    void SpeedButton19Click();
    void BitBtn30Click();
    QPushButton* SpeedButton19 = nullptr;
    // Sender of those WhatsApp messages (sending number, contact, body) ->
    // taken by the gateway. Unset: the shared data module's sender (tests
    // set their own).
    std::function<bool(const QString&, const QString&, const QString&)> enviaWhatsappPaciente;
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

    // What the window offers the logged-in user (Cad_CPSAtivacao.cpp).
    // FormShow runs each time the window is shown, FormActivate each time it
    // becomes the active window again (back from the patient register, a
    // lookup or another child window).
    void FormShow();
    void FormActivate();
    // The one rights check of the window. The record rights are the user's
    // INCLUIR, ALTERAR and EXCLUIR of "Atendimentos Convênios"; a permission
    // is held or not; a restriction is a permission that takes something
    // away; a denial is an access of the system's own list that refuses
    // (held by the master user too when given to him); a user parameter
    // "N" takes an item away; the appointment book is the main menu's right
    // of "Marcação de Consultas"; prices of the account lines are changed by the users marked for
    // it. The master user passes every right and is never restricted: that
    // is decided here and nowhere else.
    enum class Direito { Incluir, Alterar, Excluir, Permissao, Restricao, Negacao, Preco, Parametro, Agenda };
    bool DireitoCPS(Direito direito, const QString& nome = QString()) const;
    // Refuses (message, then the silent abort) a command the user has no
    // right to, however it was reached (button, key, menu).
    void ExigeDireito(Direito direito, const QString& nome = QString()) const;
    // "Vai p / Marcação de Consultas", Ctrl+F2 (attendance reviewed) and the
    // print menu (Ctrl+I).
    void SpeedButton18Click();
    void Action5Execute();
    void ActImprimirExecute();

    // Keys and modes (Cad_CPSTeclas.cpp): the window reads every key typed
    // on it before its controls do (FormKeyPress: Enter, the Ctrl letters,
    // Esc, the special-character guard; FormKeyDown: F3 to F12). Each
    // returns true when it took the key.
    bool FormKeyPress(QWidget* alvo, int caractere);
    bool FormKeyDown(int tecla);
    void ActCancelarExecute();
    // Ctrl+E on "Conta-F10" and "Alterar" on the treatments grid: the
    // current treatment into change, unless its "Faturado em" date is
    // protected for the user.
    void EditaTratamento(const QString& recusa);
    // Ctrl+N on "Conta-F10": a new treatment in the treatment window.
    void IncluiTratamento();

    // Patient and attendance selection (Cad_CPSSelecao.cpp).
    void SB6Click();
    void GridTodosCPSDblClick();
    void DBGrid4DblClick();
    void DBGrid1DblClick();
    // The day's reception list, by the two check boxes.
    void CheckBox3Click();
    // The header as the insurer of the attendance shown wants it.
    void AdaptaCabecalhoConvenio();
    // The patient registry's new patient, when the attendance waits for it.
    void PacienteDoCadastro();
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
    // The account situation when the change began.
    QString SituacaoAnterior;
    // "NaoMostrarBiom." read on first need.
    QString NaoMostrarBiom;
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
    QAction* Via1 = nullptr;
    QAction* ActIncluir = nullptr;
    QAction* ActEditar = nullptr;
    QAction* ActGravar = nullptr;
    // The print menu of Ctrl+I (the account and attendance prints).
    QMenu* PopupMenu2 = nullptr;
    // The popup of the mat/med grid.
    QMenu* PopMatMedAmb = nullptr;
    // The account totals on demand and the charge flags of all the mat/med lines.
    void DBEdit2DblClick();
    void DBEdit5DblClick();
    void ColocarCobrarMatMed(bool cobrar);
    // Percentages of the current procedure line: multiple surgery, Doppler and add-ons.
    void RecalcularCirurgiaMultiplas(int percentual);
    void PercentualProcedimento(double fator, bool novaLinha, bool ressonancia);
    // The outpatient account's line tools (Cad_CPSContaAmbItens.cpp): the
    // month and treatment filter of the procedure lines (values bound), the
    // shortcut bar's include, delete and outside-package commands, the route
    // of several procedures, the Doppler add-ons written on a code of the
    // insurer's table, the deletion of the selected mat/med lines and the
    // body part of an exam.
    void w_ApresentacaoExit();
    void w_TipoFiltroClick();
    void PageControl2Change();
    void SpeedButton29Click();
    void SpeedButton27Click();
    void SpeedButton47Click();
    void PanelAtalhosDblClick();
    void DopplerComCodigo(double fator, bool codigoProprio);
    void ValidaCodigoPercentual(db::Field& campo);
    void ExcluirRegistrosSelecionados();
    void RadioGroup1Click(const QString& parte);
    QCheckBox* w_TipoFiltro = nullptr;
    QLineEdit* w_Apresentacao = nullptr;
    QLineEdit* w_Tratamento = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    // Digits typed in the group cell of a line.
    QString letras;
    // Barcodes, the line's double click, the tabs' highlight, the mat/med
    // tab's buttons and the supplier and invoice lookups of the outpatient
    // account (Cad_CPSContaAmbExtras.cpp).
    void GridProcedimentoBarras();
    void GridProcedimentoDblClick();
    void PageControl2Destaque();
    void TabSheet1Show();
    void sbCodTissClick();
    void SpeedButton23Click();
    // "S" when the user marks lines paid at the act; empty until first needed.
    QString Coluna24;

    // Packages and kits (Cad_CPSPacotes.cpp): the kit button and Ctrl+Ins of
    // the outpatient account choose between the package dialog and the kit
    // lookup; the kit lookup's launch into the outpatient account.
    void SpeedButton28Click();
    void IncluiPacoteConta();
    // Account situation, pending control and the discharge offered after a
    // print (Cad_CPSSituacao.cpp); the complementary attendance in another
    // insurer (Cad_CPSComplementar.cpp).
    void w_SituacaoChange();
    void w_SituacaoClick();
    void PerguntaAltaPaciente();
    void w_DS2Click();
    void SpeedButton52Click();
    QString xquerdaralta;

    // Side pages and tools (Cad_CPSLaterais.cpp): the requested procedures
    // into the account, the attendance of an AIH, expanding the header, the
    // emergency triage, the help page, the companion, financial and roster
    // pages.
    void w_CopiaProcedimentoClick();
    void BotaoBuscarAIHClick();
    void SpeedButton4Click();
    void bbLanMarcaEmergClick();
    void BotaoAjudaClick();
    void AcompanhanteShow();
    void AcompanhanteHide();
    void TabSheet10Show();
    void TabSheet11Show();
    // Who opens the help address (unset: the desktop's browser).
    std::function<void(const QString&)> abreEndereco;
    db::DataSet* EscalaMedica = nullptr;
    // The authorisation-request page (Cad_CPSSolAutorizacao.cpp): the grids
    // of the requested items and of the control notes, their lookups on F1,
    // Space and the ellipsis. A lookup cancelled leaves the row as it was.
    void ligaSolAutorizacao();
    void GridSolAutEditButtonClick();
    bool GridSolAutKeyDown(int key);
    bool GridControleKeyDown(int key);
    void GridControleEditButtonClick();
    // Who answers the lookups (unset: the procedures, materials and users
    // lookups); an empty code or 0 is a lookup cancelled.
    std::function<QString()> escolheProcedimentoSol;
    std::function<int()> escolheMatMedSol;
    std::function<int()> escolheUsuarioSol;
    // Receipt, budget, copies and popups of the account (Cad_CPSRecibo.cpp).
    void w_ReciboClick();
    void Paciente1Click(QAction* item);
    void OrcamentoClick();
    void sp_TransferProcedimentoClick();
    void SpeedButton20Click();
    void MostraAuditoriaRastreabilidade(const QString& usuario1, const QString& usuario2, const QString& data1, const QString& data2,
                                        const QString& ip1, const QString& ip2, const QString& versao1, const QString& versao2,
                                        const QString& saida);
    void MostraDadosProcedimento(int codigoServ);
    QMenu* PopupRecibo = nullptr;
    // Who shows the receipt dialogs and prints (unset: modal, the preview).
    std::function<void(QDialog*)> mostraDialogoRecibo;

    // Whether a page of a page control, or a control, is (or, while the
    // display of a row is being decided, will be) shown; the tab of a page
    // on a tab widget out of sight is set when that comes into sight.
    bool mostrado(QWidget* w) const;
    // Convenience for the handlers and the tests.
    template <class T>
    T* controle(const char* nome) const
    {
        return static_cast<T*>(resolvido(nome, T::staticMetaObject));
    }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    void ligaDialogos();
    void ligaPacotes();
    void ligaBuscas();
    void ligaAtivacao();
    void ligaTeclas();
    void ligaSelecao();
    bool minhaTecla(QObject* o) const;
    void aplicaDireitosRegistro();
    void abreSUSProcedimento();
    void ligaCampos();
    void ligaTipo();
    void ligaGuia();
    // The outpatient account pages (Cad_CPSContaAmb.cpp).
    void ligaContaAmb();
    void ligaLaterais();
    void ligaRecibo();
    QWidget* m_abaAnteriorPC3 = nullptr;
    void ContaAmbBusca(bool matMed, const QString& campo, int tecla, const QString& primeira);
    void ContaAmbOrdena(bool matMed, int coluna);
    void ContaAmbReleTotais();
    void ligaContaAmbItens();
    bool ContaAmbBuscaLinha(bool matMed, const QString& campo, int tecla, const QString& primeira);
    void ContaAmbLimpaFiltro();
    void ContaAmbEstadoBotoes();
    void ContaAmbParteDoCorpo();
    void ligaContaAmbExtras();
    void ligaContaAmbDetalhes();
    // A code of the new procedure line already posted in the attendance
    // (company parameter AvisoDuplicaProced): told, never refused.
    void AvisoCodigoRepetido();
    // Whether the mat/med lines are charged in the name of the attendance's
    // responsible professional (installation switch MatMedMedicoResponsavel
    // and the professionals listed in MedicosMatMedResponsavel).
    bool MatMedDoResponsavel(int responsavel);
    // Clears the physician's start of attendance of the row being edited.
    void SpeedButton17Click();
    // "Lista de Exames Solicitados" of the attendance shown.
    void w_ExamesClick();
    bool ContaAmbBuscaFornecedor(const QString& campo, int tecla, const QString& primeira);
    // The same-day check of a new attendance; false when it was dropped.
    bool ChecaMesmoDia();
    // The refusal of the insurer for the attendance type (its release flag
    // read from the database), empty when the insurer takes that type.
    QString RecusaLiberacao() const;
    // What the type and the insurer decide together (release, regime,
    // business-unit columns, triage button), once for each pair typed,
    // whichever was typed first; false when the insurer refuses the type.
    bool TipoComConvenio();
    // The pair of the row that TipoComConvenio last saw, and its outcome.
    QString m_tipoConvenioVisto;
    // The patient, type, day and insurer whose second attendance of the day
    // the user agreed to, while the new attendance is typed.
    QString m_mesmoDiaAceito;
    bool m_tipoConvenioAceito = true;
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
    // The same for the row's type, public-system flag and internment type
    // read already.
    void paginasPorTipoInternamento(bool naTroca, int t, bool sus, const QString& tipoInternamento);
    // The public-system group's item checked or not, and the grid's
    // public-system columns with it.
    void marcaGrupoSUS(bool sus);
    void abreAlasLeitos();
    // The bed list follows the ward of the row.
    void leitosDaAla();
    // The totals bar of the account page.
    void mostraTotais();
    void fechaAlasLeitos();
    void mostraColunaGrade(ui::DBGrid* grade, const QString& campo, bool visivel);
    void mostra(const char* nome, bool visivel);
    void mostra(QWidget* w, bool visivel);
    // Shows and hides what the display of a row decided, each control once.
    void aplicaVisibilidade();
    void habilita(const char* nome, bool ligado);
    void filtraCPS1(const QString& linha);
    db::DataSet* cps1() const;
    QString cps(const char* nome) const;
    int tipo() const;
    int tipoConvenio() const;
    QString convenioCampo(const char* nome) const;
    // Whether the shared insurer list stands on the attendance's insurer;
    // asked once, it lets many flags be read without asking again
    // (convenioCampo(nome, doAtendimento)).
    bool convenioDoAtendimento() const;
    QString convenioCampo(const char* nome, bool doAtendimento) const;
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
    bool m_ativa = false;
    QWidget* m_insProcedimentoSUS = nullptr;
    // The plans listed are those of this insurer.
    QString m_convenioDosPlanos;
    // While the save asks for the card terminal: it posts the row itself.
    bool m_gravandoMaquineta = false;
    // During a move the totals bar shows the totals of the row just read.
    bool m_totaisDaLinha = false;
    // While the display of a row is decided, what to show or hide is kept
    // here and applied once at the end: a control hidden by one rule and
    // shown again by a later one was shown and hidden each time, and every
    // show lays out the window's panels again.
    bool m_adiaVisibilidade = false;
    // aplicaVisibilidade is applying the wishes.
    bool m_aplicandoVisibilidade = false;
    // Each control a pass was asked about keeps its entry from one pass to
    // the next (found by its address); the pass's own are listed in
    // m_visibilidade in the order first asked.
    struct Desejo {
        QPointer<QWidget> controle;
        bool visivel = false;
        unsigned passe = 0;
        // Held in a place of its own (ui::KeptPlace): once a control is
        // held, or found not to be held, that stands.
        enum class Lugar : unsigned char { AVer, Guardado, Solto } lugar = Lugar::AVer;
    };
    std::vector<Desejo> m_desejos;
    QHash<const QWidget*, int> m_desejoDe;
    std::vector<int> m_visibilidade;
    unsigned m_passeVisibilidade = 1;
    // The tabs a row shows or hides on an inner tab widget out of sight
    // (its page not chosen): set when it comes into sight. Qt lays a tab
    // widget out again on every tab shown or hidden, in sight or not.
    std::vector<std::pair<QPointer<QWidget>, bool>> m_abasAdiadas;
    std::vector<QPointer<QTabWidget>> m_abasVigiadas;
    // The tab widgets whose bar a pass changed (tabs shown or hidden, a tab
    // renamed) straight on the bar: each lays its bar out once at the end of
    // the pass (aplicaVisibilidade), where QTabWidget measured the whole bar
    // and placed it and its pages again at every change.
    std::vector<QPointer<QTabWidget>> m_barrasMudadas;
    void mudaAba(QTabWidget* pc, int indice, bool visivel);
    void mudaTextoAba(QTabWidget* pc, int indice, const QString& texto);
    // The columns the display rules showed or hid, per grid and field
    // (upper case): read on every move, a dynamic property cost more than
    // the rule.
    std::unordered_map<const ui::DBGrid*, QHash<QString, bool>> m_colunasMostradas;
    // A required field's mark (its "Tag", which the save reads), set only
    // through marcaObrigatorio: the mark last set per field is kept, as the
    // mandatory fields' rule runs on every move and a dynamic property is
    // looked up through the whole class before its own list.
    void marcaObrigatorio(QWidget* w, bool obrigatorio);
    std::vector<std::pair<QPointer<QWidget>, int>> m_marcasObrigatorio;
    // The fields of the mandatory fields' rule, in its order.
    std::vector<QPointer<QWidget>> m_camposObrigatorios;
    void aplicaAbasAdiadas(QTabWidget* pc);
    // controle()'s names, read once.
    mutable ui::MapaControles m_controles{this};
    // The control each name (by the address of its text) and type led to:
    // the display rules ask for the same names on every move, and hashing
    // each name's text again cost more than the rule itself. A control gone
    // or renamed is looked up again.
    QObject* resolvido(const char* nome, const QMetaObject& tipo) const;
    mutable QHash<std::pair<const char*, const QMetaObject*>, QPointer<QObject>> m_resolvidos;
    // The menu items the display rules name, found once (the menus are
    // built with the window); one gone is looked for by its name again.
    static QAction* acaoDoMenu(QPointer<QAction>& guardada, const QMenu* menu, const char* nome);
    QPointer<QAction> m_acaoCompetencia;
    QPointer<QAction> m_acaoSenha;
    QPointer<QAction> m_acaoBeiraLeito;
    QPointer<QAction> m_acaoObito;
    // The regime list (of the row type 1, 2 or 3) w_TPAtend holds; 0 before the first.
    int m_regimesDoTipo = 0;
    // The detail lists of the inner pages (Cad_CPSPaginas.cpp): read when a
    // page showing one comes into sight, closed while none is in sight.
    struct DetalhePagina {
        db::Query* dados;
        std::vector<QWidget*> paginas;
    };
    std::vector<DetalhePagina> m_detalhesPaginas;
    void ligaDetalhesPaginas();
    bool paginaEmVista(QWidget* pagina) const;
    bool detalheMostradoFora(const db::Query* dados) const;
    // Opens the lists of the pages in sight that are closed and, with
    // `fechaOcultos`, closes those no page in sight shows.
    void sincronizaDetalhes(bool fechaOcultos);
    // Closes a list out of sight, unless a row is being typed in it or
    // another window shows it.
    void fechaDetalheOculto(db::Query* dados);
    // The card terminals (shown for insurer kinds 2 and 18) are read while
    // their panel is in sight and closed while it is not.
    void sincronizaMaquinetas();
};

// The window of the run, or null when none was opened yet.
TCad_CPS* Cad_CPS();
// Opens the window (created on first use, brought back maximised later).
TCad_CPS* AbreCadCPS();
