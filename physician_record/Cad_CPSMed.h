#pragma once
// The physician's record: where the doctor works all day. The page
// "Pacientes" shows the day's booked patients (the shared appointments,
// Dados()->Marcacao) and the attendances the reception registered
// (ListaPaciente) for the professional and date chosen; taking one checks
// that it may be taken, records who is responsible and when the physician
// started, stands the shared attendance on it and opens the page
// "Atendimento", whose sub-pages hold the clinical texts: the running record
// of the patient (anamnesis and evolution, CPSAMEV) and the texts of the
// attendance itself (complaint, examination, conclusion, treatment, results,
// observations). Texts are rich text, stored as RTF.
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/NomesControles.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTcpSocket;
class QTimer;
class TConsultaAPac;
class TConsultaFrases2;
class TfrImpresso;
class TBancoImagens;
class Tframe1;
class TfrImpressoV2;
class TfrManipulado;
class TFicha_CPSMed4;
class TPaginaOftalmo;
class TPaginaRegistro;
class TPaginaEndocrino;
class TPaginaNutricao;
class TPaginaGinecologia;
class TPaginaFisioterapia;
class TPaginaOncologia;
class TPaginaObstetrica;
class TOdontograma;
class TPaginaAlergias;
class TPaginaPaciente;
class QLabel;
class TfrProntuario;
class TQuelvardCampo;
class TSelecaoProc1;
class TSolicitaInter;

namespace Ui {
class TCad_CPSMed;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBRichEdit;
}

class TCad_CPSMed : public QWidget {
    Q_OBJECT
public:
    explicit TCad_CPSMed(QWidget* parent = nullptr);
    ~TCad_CPSMed() override;

    // ---- taking an attendance (Cad_CPSMedAtende.cpp)
    // Takes the attendance of the appointment selected in "Pacientes Marcados".
    void AtendeMarcacao();
    // Takes the attendance selected in "Pacientes Atendidos".
    void DBGrid14DblClick();
    // The patient's appointment of the day (in the loaded list) marked as in attendance.
    void MarcaAgendamentoEmAtendimento(int codigoCps, int codigoPac);
    // Ctrl+D, Ctrl+F, Ctrl+S and Ctrl+A.
    void Action1Execute();
    void Action2Execute();
    void Action3Execute();
    void Action4Execute();
    // Creates the appointment's attendance when it has none yet.
    void AbreAtendimentoMarcacao();
    // "No &Consultório": a scheduled or ready appointment goes in attendance.
    void Registrarsomentenamarcao1Click();
    // The attendance registered for the appointment (0: none); stands the
    // shared attendance on it.
    double LocalizaAtendimentoMarcacao();
    // "Remarcar": the two-step move of an appointment into a free slot.
    void PanelRemarcarClick();
    // The outside triage's risk classes brought into the attendances: the
    // SOAP service ("ToLife") and the REST one ("SALUS", `mostraMensagem`
    // "S" reports a classification it does not import). Each does nothing
    // unless its company parameter is "S"; the transfer itself is the
    // integration's (importaToLife, importaSalus).
    void pegatolife();
    void pegaSalus(const QString& mostraMensagem);

    // ---- pages and lists (Cad_CPSMed.cpp)
    // Rebuilds the day's lists for the professional and date of the page.
    void w_DataClick();
    void MontaListaAtendidos();
    // The texts of the patient's previous attendances on "Ultimos Atend.".
    void CarregaUltimosAtendimentos();
    // "Confirmar": saves the attendance and the pending record data.
    void ActGravarExecute();
    // "Concluir": the attendance concluded (ESTADO 4), its appointment attended.
    void BotaoConcluirAtendimentoClick();
    // "Busca Todos Atendimentos do Paciente".
    void SpeedButton4Click();
    void TabSheet3Show();
    void Tela2Show();
    void Tela3Show();
    void AbasAtendimentoChange();
    void PageControl1Change();

    // ---- clinical texts (Cad_CPSMedTextos.cpp)
    // Leaving the running record's pages: offers to save it.
    void TabSheet3Hide();
    void DBMemo1Exit();
    void TabEvolucaoEnter();
    void SpeedButton50Click();
    void SpeedButton52Click();
    void BotaoAdicionarAMEVClick();
    void QueixadoPacienteEnter();
    // F1 in the complaint: the phrase lookup, the phrase pasted into the complaint.
    void QueixadoPacienteF1();
    void Tela3Exit();
    // The one-field editor "Atendimento Médico" over a long text: the
    // patient's observations, HPP, HFAN, medication in use, the
    // complementary exams and the definitive hypothesis.
    void SpeedButton60Click();
    void SpeedButton62Click();
    void SpeedButton63Click();
    void SpeedButton25Click();
    void SpeedButton57Click();
    void SpeedButton59Click();
    void DBMemo25Exit();
    void BotaoIncluirObsClick();
    // "Imprime Evolução Médica" (with Tag 7: the PDF of the record folder too)
    // and "Assinatura Avançada".
    void ImprimeEvolucaoClick();
    void cClick();

    // ---- formatting (Cad_CPSMedFormato.cpp)
    // The "A" buttons: the font dialog on the editor's current attributes.
    void SpeedButton29Click();
    void BotaoFonteClick();
    void SpeedButton34Click();
    void SpeedButton35Click();
    void SpeedButton36Click();
    void SpeedButton37Click();
    void ToolButtonBLClick();
    void ToolButtonITClick();
    void ToolButtonULClick();
    void BulletsButton2Click();
    void FontSize2Change();
    void ToolButton22Click();
    void ToolButton23Click();
    void ToolButton24Click();
    void ToolButton15Click();
    void ToolButton17Click();
    void ToolButton18Click();
    // The evolution toolbar brought in line with the caret.
    void DBMemo2SelectionChange();

    // ---- state read at creation (company parameters, user file)
    QString xDuzedized, xToLife, xSalus, xClassificacaoRisco, xidadecompleta, SomenteVermelho, xansobrigatorio;
    QString medicoplantonista = QStringLiteral("0");
    // The responsible professional of the attended-list row taken last.
    int medicoantigo = 0;
    // The appointment whose attendance is being taken; the conclusion updates it.
    int NumeroMarcacaoAtendida = 0;
    // The "Imprime Evolução Médica" button's tag: 7 while the signing runs.
    int TagImprimeEvolucao = 0;

    // ---- datasets of the window
    db::Query* ListaPaciente = nullptr;    // the attended list
    db::Query* Medicos = nullptr;          // the window's own professional list
    db::DataSet* CPSAMEV = nullptr;        // the running record of the patient
    db::DataSet* RegistroPaciente = nullptr;
    db::Query* AtendAnterior = nullptr;    // the patient's previous attendances
    db::DataSource* DataSource = nullptr;  // the shared attendance, for the text editors
    db::DataSource* xCPSAMEV = nullptr;
    db::DataSource* xListaPaciente = nullptr;
    db::DataSource* xMarcacao = nullptr;
    db::DataSource* xObservacoes = nullptr;

    QTimer* TimerChamada = nullptr;    // the patient call (stopped while a take runs)
    QTimer* AtualizaTempo = nullptr;   // the lists read again every 35 s
    QAction* Action1 = nullptr;
    QAction* Action2 = nullptr;
    QAction* Action3 = nullptr;
    QAction* Action4 = nullptr;

    // The move buffer of "Remarcar", filled by its first click.
    struct Remarcacao {
        bool armada = false;
        int numero = 0;
        QVariantMap campos;
    } MarcacaoARemarcar;

    // ---- what the window shows or asks elsewhere (tests replace them)
    // Shows the phrase lookup modally; its result (Accepted on a choice).
    std::function<int(TConsultaFrases2&)> mostraFrases;
    // Shows the patient-attendances lookup modally.
    std::function<int(TConsultaAPac&)> mostraConsultaAPac;
    // The font dialog; no value when cancelled.
    std::function<std::optional<QFont>(const QFont&)> escolheFonte;
    // Shows a print (preview); prints it when `direto`.
    std::function<void(const report::Document&, bool direto)> mostraImpressao;
    // The triage integrations' transfers; none while no integration is installed.
    std::function<void()> importaToLife;
    std::function<void(const QString& mostraMensagem)> importaSalus;

    // ---- patient call, timers and pause (Cad_CPSMedChamada.cpp)
    // "Chamar Paciente": the selected appointment called (status 10, its
    // room), the older call of the professional given back, the panel told.
    void ChamarPaciente1Click();
    // The panel's connection is up: it gets "name;room" of the call.
    void ChamaPainelConnect();
    void TimerChamadaTimer();
    void AtualizarListapacTimer();
    void TimerTempoAtendTimer();
    void w_TempoAtendExit();
    void BotaoPausaClick();
    void PausaAtendimento();
    // The text the panel gets for an appointment ("name;room"); empty without a room.
    QByteArray mensagemPainel(int numero) const;
    QTcpSocket* ChamaPainel = nullptr;
    QString painelHost;
    quint16 painelPorta = 2411;
    int MarcacaoChamada = 0;   // the appointment whose call the panel gets
    QTimer* AtualizarListapac = nullptr;
    QTimer* TimerTempoAtend = nullptr;
    QPushButton* BotaoPausa = nullptr;
    QString xExigeCIDAtendimentoProf;
    // The room dialog; the chosen room (0: none).
    std::function<int()> escolheSala;
    // Scroll Lock on the exams page: the screen, with the outside exam viewer
    // in front, lands in the attendance's digital exams ("exdigitais").
    void FormKeyUp();
    // Takes the picture of the screen (the window steps aside meanwhile).
    std::function<QImage()> capturaTela;

    // ---- day lists (Cad_CPSMedListas.cpp)
    void w_BuscaPacExit();
    void Edit5Exit();
    void DBGrid1TitleClick(int coluna);
    void OpcaoM1Click();
    void OpcaoM2Click();
    void OpcaoM3Click();
    void PageControl11Change();
    void xListaPacienteDataChange();
    // The ordering expression of an appointments column; empty when the column cannot order.
    static QString origemColunaMarcacao(const QString& campo);
    QLineEdit* w_BuscaPac = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* w_Entrada = nullptr;
    QLineEdit* w_Saida = nullptr;

    // ---- list menus, agenda copy, pause and reopen (Cad_CPSMedAgenda.cpp)
    void PopupMenu2Popup(QMenu* menu);
    void CancelaroAgendimento1Click();
    void ColocarcomoemAtraso1Click();
    void Idad1Click(QAction* item);
    void VisualizarPronturios1Click();
    // Copies the page's day of the professional to a typed day; the copies made.
    int Copiaragendaparadia1Click();
    void MenuItem8Click();
    void MenuItem11Click();
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu8 = nullptr;
    QAction* ChamarPaciente1 = nullptr;
    QAction* ChamarPaciente8 = nullptr;
    QAction* MenuItem8 = nullptr;
    QAction* MenuItem11 = nullptr;
    QAction* OpcaoM[3] = {nullptr, nullptr, nullptr};
    QList<QAction*> colunasOpcionais;

    // ---- outside triage (Cad_CPSMedTriagem.cpp)
    void importaToLifeSoap();
    void importaSalusRest(const QString& mostraMensagem);
    // Addresses of the services (config.ini [triagem] "tolife", "salus").
    QString enderecoToLife, enderecoSalus;
    QString token;
    bool vemClassificacao = false;

    // ---- previous attendances and other patients' records (Cad_CPSMedAnteriores.cpp)
    void Btn_TodosClick();
    void DBGrid13CellClick();
    void cbSoEspecialidadeClick();
    void CheckBox2Click();
    void sbPesqProntClick();
    void edBuscaPacChange();
    void mvEvolucaoClick();
    // Chooses a patient in the patient lookup (tests replace it); 0: none.
    std::function<int()> escolhePaciente;
    TfrProntuario* frProntuario = nullptr;
    // The tab "Receitas" (Cad_CPSMedReceitas.cpp).
    TfrImpresso* frImpresso1 = nullptr;
    TfrImpressoV2* frImpressoV21 = nullptr;
    TfrManipulado* frManipulado1 = nullptr;
    // The exams page (Cad_CPSMedExames.cpp): requesting and printing the
    // attendance's exams, and its digital exams in the image bank.
    QPushButton* BotaoIncluirExame = nullptr;
    QPushButton* BotaoImprimirExames = nullptr;
    TBancoImagens* BancoImagensExame = nullptr;
    QCheckBox* CheckBox14 = nullptr;   // "Mostrar Todas as Imagens"
    // The patient's older exam reports, page "Laudos Antigos" (Cad_CPSMedLaudos.cpp).
    Tframe1* Frame11 = nullptr;
    void ligaLaudosAntigos();
    void IncluirExameClick();
    void ImprimirExamesClick();
    // Requests, reports and signing of the exams page (Cad_CPSMedPacotes.cpp).
    QTabWidget* PageControl4 = nullptr;
    QPushButton* BitBtn41 = nullptr;  // "Torax P.A."
    QPushButton* BitBtn42 = nullptr;  // "E.C.G."
    // The ten package buttons, top to bottom; Tag (property "Tag") is the package.
    QList<QPushButton*> BotoesPacote;
    QPushButton* assinaturaexames = nullptr;
    QLineEdit* wPesqExame = nullptr;
    ui::DBGrid* DBGridExamesSolicitados = nullptr;
    db::Query* LAUDOSLAB = nullptr;
    QString enderecoweblaudos;
    // The kit quantity of a package (the lookup's kit field, 1 unless changed).
    int quantidadeKit = 1;
    void LancamentoPacotePadrao();
    void BitBtn41Click(QPushButton* botao);
    void BitBtn43Click(QPushButton* botao);
    void wPesqExameChange();
    void SpeedButton58Click();
    void assinaturaexamesClick();
    // Prints the external requests of an attendance; with `pdf` also writes
    // them into the record folder. False when nothing was printed or the PDF
    // could not be written.
    bool ImprimeExameExt(const QString& tipo, double cps, double medico, bool pdf = false);
    // Automatic capture and the request print's options (Cad_CPSMedCaptura.cpp).
    QTimer* Captura = nullptr;
    QString pastaCaptura, mascaraCaptura;
    int capturaEsperaMs = 2000;
    QCheckBox* CheckBox4 = nullptr;  // "Direto p/ Impressora" of the request print
    QMenu* PopExames = nullptr;
    // The kind chosen last for the request print ("T": all).
    QString tipoExamesImpresso;
    // Starts the capture of the folder user.ini [captura] exame1; false when it did not start.
    bool BancoImagensExameBitBtn3Click();
    void CapturaTimer();
    void N0SolicitExterna1Click();
    void N7SolicitExternasrelatrio1Click();
    // "SUS": the public-system print of the requests of one kind.
    QPushButton* BotaoSUS = nullptr;
    void BotaoSUSClick();
    // The kind dialog of "SUS" (tests replace it); empty: cancelled.
    std::function<QString()> escolheTipoSUS;
    // "Outros" and the "Exames" button's kinds (Cad_CPSMedSolicitacao.cpp).
    QPushButton* BitBtn17 = nullptr;
    void ligaSolicitacao();
    void BitBtn17Click();
    void bbExamExtClick();
    // A request being typed: saved or dropped, as the physician answers.
    void gravaPedidoEmEdicao();
    // The authorisation request shown modally, and the kind dialog of
    // "Exames" (empty: cancelled); tests replace them.
    std::function<void(TSolicitaInter&)> mostraSolicitaInter;
    std::function<QString()> escolheTipoExames;

    // ---- specialty pages (Cad_CPSMedEspecialidades.cpp)
    // The eye examination on "Emergência-F7" (PaginaOftalmo.h).
    TPaginaOftalmo* PanelOftalmologia = nullptr;
    // The page "Odontologia" (the professional's ODONTOLOGIA) and its dental chart (Odontograma.h).
    QWidget* tsOdontologia = nullptr;
    // The patient's allergies, read again each time the page is shown.
    TPaginaAlergias* tsAlergias = nullptr;
    // The patient's record images, listed again each time the page is shown.
    QWidget* TabProntuario = nullptr;
    TBancoImagens* BancoImagensPront = nullptr;
    void TabProntuarioShow();
    TOdontograma* Odontograma1 = nullptr;
    // The patient's important observation on "Odontologia" and its consent term.
    ui::DBRichEdit* DBRichEdit6 = nullptr;
    void BtTermoOdontoClick();
    // The eye examination of the earlier attendance current in AtendAnterior
    // as the summary shows it; empty without one.
    QString leituraoftalmo();
    // The pages "Endocrinologia", "Nutrição", "Ginecologista" and
    // "Fisioterapia", "Oncologia" and "Aval. Obstetrica", shown by the
    // professional's flags (Cad_CPSMedPaginas.cpp).
    TPaginaEndocrino* tsEndocrinologia = nullptr;
    TPaginaNutricao* tsNutricao = nullptr;
    TPaginaGinecologia* tsGinecologista = nullptr;
    TPaginaFisioterapia* tsFisio = nullptr;
    TPaginaOncologia* tsOncologia = nullptr;
    TPaginaObstetrica* tsAvalObstetrica = nullptr;

    // ---- patient sub-page and header fields (Cad_CPSMedPaciente.cpp)
    // The sub-page "Paciente" (its tab "Dados" holds the allergies, tsAlergias).
    TPaginaPaciente* tsPaciente = nullptr;
    db::DataSource* xRegistroPaciente = nullptr;
    // The patient's photo; `fotoPadrao` is shown for a patient without images.
    QLabel* Foto1 = nullptr;
    QImage fotoPadrao;
    ui::DBEdit* DBEdit1 = nullptr;       // the attendance's code
    ui::DBEdit* w_CID10 = nullptr;
    ui::DBEdit* w_TempoDoenca = nullptr;
    // The photo of the shared attendance's patient into `foto` (reloaded only for another patient).
    void CarregaFotoPaciente(QLabel* foto);
    // The CID's description as the field's hint.
    void w_CID10MouseDown();
    // The attendance's controls enabled again and the attendance into edit.
    void w_TempoDoencaDblClick();
    // The per-patient record follows the attendance's patient.
    void DBEdit1Change();
    void xRegistroPacienteStateChange();
    // "Assinatura Avançada" of the attendance (Cad_CPSMedAssinatura.cpp).
    QPushButton* BotaoAssinaturaAvancada = nullptr;
    void BotaoAssinaturaAvancadaClick();

    // A control of the window by name, outside the frames that keep names
    // of their own (for the handlers and the tests).
    template <class T>
    T* controle(const char* nome) const
    {
        return static_cast<T*>(m_controles.procura(QLatin1String(nome), T::staticMetaObject));
    }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    void criaDataSets();
    void liga();
    void ligaTextos();
    void ligaFormato();
    // The tab "Receitas": the documents component and the prescription items (Cad_CPSMedReceitas.cpp).
    void ligaReceitas();
    void ligaExames();
    void ligaPacotes();
    void ligaCaptura();
    // Appends a request of the code to the shared CPS6 and posts it; a
    // refusal cancels the row and throws.
    void postaPedido(const QString& codigo);
    // Opens the signing page of a record file ("\\prontuario_<cps>\\<name>").
    void abrePaginaAssinatura(const QString& nomeArquivo);
    void mostraExamesDigitais();
    void ligaAtalhos();
    void ligaChamada();
    void ligaListas();
    void ligaMenus();
    void ligaTriagem();
    void ligaAnteriores();
    void ligaEspecialidades();
    void ligaPaciente();
    void ligaAssinatura();
    void especialidadesTela3Show();
    // The specialty pages shown for the user and the page's professional.
    void especialidadesMostra();
    // Saves the specialty records being edited; true when one was.
    bool especialidadesGrava();
    void ligaPaginasRegistro();
    void paginasRegistroMostra();
    bool paginasRegistroGrava();
    bool painelAtivo() const;
    void reabrePainel();
    int salaDaChamada();
    bool naFrenteNaLista(bool marcados) const;
    void periodoMarcacoes(int periodo);
    void aplicaColunasOpcionais();
    bool posicionaNaLista();
    void reabreLista();
    void restauraAtendimento(const QString& codigo);
    // The WHERE of the previous attendances for the page's filters.
    void filtraAtendAnterior(int codigoPac, int codigoCps);
    bool avisouSalusSemTls = false;
    void CPSAMEVAfterInsert(db::DataSet& ds);
    void CPSAMEVAfterEdit(db::DataSet& ds);
    void CPSAMEVBeforePost(db::DataSet& ds);
    void CPSAMEVBeforeClose();
    void XCPSAMEVStateChange();
    // Opens CPSAMEV for the patient and the window's professional; with
    // `garanteLinha` a patient without a row gets an empty one, saved.
    void abreCPSAMEV(int codigoPac, bool garanteLinha);
    // Writes what the text editors of a data source hold into its fields.
    void gravaEditores(db::DataSource* fonte);
    // The logged-in professional (for a user who is none, the page's) on the window's list.
    void posicionaMedicoLogado();
    // The professional shown on the page (the shared PesquisaMed row).
    QString medicoPagina(const char* campo) const;
    int codigoMedicoPagina() const;
    // Stands the shared attendance on the code when it is on another one.
    void fixaAtendimento(double codigo);
    // Records the physician's start on the attendance (first take only).
    void registraInicio(double codigo);
    // The public-system charge buttons shown for the attendance's insurer.
    void mostraBotoesCobranca();
    // The public-system consultation on the account when the physician takes
    // an emergency attendance and the account has none yet.
    void lancaConsultaSUS();
    void mostraPagina(QWidget* pagina);
    // What a sub-page of "Atendimento" does when it is shown.
    void mostraConteudo(QWidget* pagina);
    void mostraCabecalho();
    void idade();
    void fonte(ui::DBRichEdit* editor, db::DataSet* emEdicao);
    void alinhamento(Qt::Alignment a);
    void mostra(const report::Document& doc, bool direto);
    // The print of the running record's row; false when nothing was shown
    // (no row, or the record PDF of a signing could not be written).
    bool imprimeEvolucao();

    std::unique_ptr<Ui::TCad_CPSMed> m_ui;
    TConsultaFrases2* m_frases = nullptr;
    TFicha_CPSMed4* m_ficha4 = nullptr;
    TQuelvardCampo* m_campo = nullptr;
    TSelecaoProc1* m_selecaoSUS = nullptr;
    QWidget* m_paginaAnterior = nullptr;
    QWidget* m_paginaPrincipalAnterior = nullptr;
    // The evolution toolbar is being brought in line with the caret.
    bool m_atualizando = false;
    // The professional and patient CPSAMEV was last opened for.
    int m_amevPaciente = 0, m_amevMedico = 0;
    bool m_criado = false;
    QString m_chaveFoto;
    // controle()'s names, read once.
    mutable ui::MapaControles m_controles{this};
};

// The window of the run, or null when none was opened yet.
TCad_CPSMed* Cad_CPSMed();

// A room typed in the workstation's settings as the number it is ("05" is
// room 5); 0 when it is no room.
int CadCpsMedNumeroSala(const QString& texto);
// Colour of a risk class in the lists; with `somenteVermelho` only red shows.
QColor CorClassificacaoRisco(const QString& gravidade, bool somenteVermelho);
// Icon index of the attended list's state column.
int IconeEstadoAtendimento(const QString& estado, const QString& temperatura, int quantLaudos, int statusMarcacao);
// Background of a plain row of the attended list (row from 0).
QColor CorLinhaAtendidos(int linha, const QString& situacao);
// The code of the fixed quick exam buttons ("Torax P.A." 40805018, "E.C.G."
// 40101010) for the attendance's insurer.
QString CodigoBotaoExameFixo(int tag, const QString& nomeConvenio, int fromConvenio, const QString& tabCbhpm);
// The TABHONREL column of a fee table's edition (PADRAO); empty: none.
QString ColunaEdicaoTabHonRel(const QString& padrao);
// Risk classes of the outside triage services.
QString GravidadeToLife(const QString& prioridadeId);
std::optional<QString> GravidadeSalus(const QString& cor);
std::optional<QString> EspecialidadeSalus(const QString& especializacao);
