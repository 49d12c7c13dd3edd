#pragma once
// The appointment book: a professional's agenda of a day in the shared
// appointment dataset, chosen by professional and calendar day and narrowed
// by unit, procedure and shift; the slot grid (TGradeMarcacao) over it, the
// detail panel of the current slot and the booking of patients into free
// slots with their insurer, procedure, telephones and remarks.
// One window for the run, a child of the main window.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "scheduling/AgendaDia.h"
#include "scheduling/OperacoesMarcacao.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QTableWidget;
class QTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TGradeMarcacao;
class TListaMarcados;
class TPainelChamada;
class TAuditoriaMarcacao;
class TAuditMarcacao;

// The observation column's pick list of ordinary professionals.
extern const char* const regMarcacaoPainelObservacoes[12];

namespace Ui {
class TRegMarcacao;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
}
namespace report {
struct Document;
}

class TRegMarcacao : public QWidget {
    Q_OBJECT
    // -1 after creation, 0 when another window asks for a booking, the
    // booked NUMERO once the booking is made.
    Q_PROPERTY(int Autorizacao READ autorizacao WRITE setAutorizacao)
    // The procedure the next booking of the armed "Marcar" receives.
    Q_PROPERTY(QString x_Codamb MEMBER x_Codamb)
    Q_PROPERTY(bool marcarArmado READ marcarArmado)
public:
    explicit TRegMarcacao(QWidget* parent = nullptr);
    ~TRegMarcacao() override;

    int autorizacao() const { return Autorizacao; }
    void setAutorizacao(int v) { Autorizacao = v; }

    // ---- set-up and the day
    // Every time the window comes to the front: the professionals the user
    // may see, the day of the recorded pair reloaded.
    Q_INVOKABLE void FormActivate();
    // The first showing: today, the user's own or last professional.
    void FormShow();
    // The professional shown by w_Medicos chosen (by the list or the unit).
    void w_MedicosExit(bool pelaUnidade = false);
    // Loads the day of the calendar for the professional.
    void w_DataClick();
    // The grid gets the focus: reloads when the pair changed.
    void DBGrid1Enter();
    // The box title and the calendar colour by whether the professional is a user here.
    void ConfereProfissionalNaCasa(const QString& codigo);
    // The shift of the grid's menu: all, morning, afternoon.
    void escolheTurno(agenda::Turno t);
    // A typed professional code looked up (the type-ahead's tick).
    void Timer1Timer();

    // ---- the grid
    void DBGrid1CellClick();
    void DBGrid1TitleClick(int coluna);
    void DBGrid1DblClick();
    Q_INVOKABLE void PanelMarcarClick();
    void MostraMarcacaoPendente();
    // The banner's cancel: every pending booking ends.
    void CancelaPendentes();
    bool marcarArmado() const { return m_marcar; }

    // ---- moving, copying, clearing and blocking
    // "Remarcar": the first click remembers the booked slot, the second (or a
    // double click on the grid) moves it to the current free slot.
    void PanelTransferirClick();
    // "Copiar/Retorno": the same two steps copy the booking as a return.
    void PanelRemarcarClick();
    // "&Limpar Dados da Marcação": empties the slot, logging it with a reason.
    void LimparDadosClick();
    void BloquearHorarioClick();
    void DesbloquearHorarioClick();
    void BloquearDiaClick();
    void DesbloquearDiaClick();
    // The page "Especialidade": free, booked and blocked slots per
    // professional and day; a double click opens that day.
    void FiltrarLivresClick();
    void AbreResultadoLivre(int linha);
    // "&Procurar primeiro Horário Vago": the first row without a name from the current one on.
    void ProcuraPrimeiroVagoClick();
    QComboBox* x_Especialidade = nullptr;
    QLineEdit* w_CodigoAMB = nullptr;
    QDateEdit* Data1 = nullptr;
    QDateEdit* Data2 = nullptr;
    QTimeEdit* HoraInicio = nullptr;
    QTimeEdit* HoraFim = nullptr;
    QCheckBox* cbLivre = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QTableWidget* GradeLivres = nullptr;
    QAction* ProcuraVago = nullptr;
    QVector<opmarc::DiaLivre> livres;
    // The page "Excluídas": the cleared, re-patiented and moved appointments.
    void ConsultaExcluidasClick();
    QWidget* TabExcluidas = nullptr;
    QDateEdit* w_data1 = nullptr;
    QDateEdit* w_data2 = nullptr;
    QComboBox* w_TipoData = nullptr;
    QLineEdit* w_Medico1 = nullptr;
    QLineEdit* w_Medico2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* BitBtnx1 = nullptr;
    QTableWidget* GradeExcluidas = nullptr;
    // The patient's appointments from today on and before today, listed
    // with the cleared ones (all booked ones when no patient is given).
    QTableWidget* GradeFuturas = nullptr;
    QTableWidget* GradePassadas = nullptr;
    void ConsultasPacienteClick();

    // ---- pages and tabs of RegMarcacaoPaginas.cpp
    void montaPaginasBusca();
    // The free-slot results, one row per professional, day and shift, by weekday colour.
    static void preencheLivres(QTableWidget* t, const QVector<opmarc::DiaLivre>& livres);
    // The page "Por Procedimentos": the free slots of a procedure, by
    // speciality (every one when none is chosen).
    void FiltrarProcedimentosClick();
    void AbreResultadoProcedimento(int linha);
    QComboBox* x_Especialidade1 = nullptr;
    QDateEdit* Data11 = nullptr;
    QDateEdit* Data21 = nullptr;
    QTimeEdit* HoraInicio1 = nullptr;
    QTimeEdit* HoraFim1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* SpeedButton24 = nullptr;
    QTableWidget* DBCtrlGrid1 = nullptr;
    QVector<opmarc::DiaLivre> livresProcedimento;
    // The period choices of the two search pages.
    QComboBox* w_Intervalo = nullptr;
    QComboBox* w_Intervalo1 = nullptr;
    // The tab "Ocupação" beside the calendar: the professional's month, a
    // day's free slots over its open ones; a click opens that day.
    QTabWidget* PaginasCalendario = nullptr;
    QDateEdit* DataOcup = nullptr;
    QCheckBox* cbOcupLivre = nullptr;
    QTableWidget* DBCtrlGrid2 = nullptr;
    QVector<opmarc::DiaLivre> ocupacao;
    void CarregaOcupacao();
    void AbreDiaOcupacao(int linha);
    // The page "Prof-F8": the professionals' weekly start times.
    QWidget* Tela2 = nullptr;
    QTableWidget* IBQuery1 = nullptr;
    void AbreListaProfissionais();
    void PageControl1Change(int pagina);
    // The state group: the chosen state with its stamps and checks.
    void dbrgEstadoClick(int status);
    // The clock of the visit's stamps: states, arrival, room entry,
    // registering (tests set it).
    std::function<QDateTime()> relogio;
    QDateTime agora() const { return relogio ? relogio() : QDateTime::currentDateTime(); }
    // A user kept to his own agenda does not see the pages of the others'.
    void ajustaPaginasDoUsuario(bool restrito);
    // The patient's summary shown by the state group; tests answer it here.
    std::function<void(QDialog&)> exibeModal;
    // "Ajuda do Sistema": the book's page of the online help.
    QPushButton* BotaoAjuda = nullptr;
    std::function<void(const QString&)> abreEndereco;
    void BotaoAjudaClick();
    // The pending move or copy (0 none, 1 move, 2 copy) and its source slot.
    int pendente() const { return m_pendente; }
    int origemPendente() const { return m_origem; }

    // ---- the search page, the column options and the patient's record
    // (RegMarcacaoBusca.cpp); the physiotherapy sessions (ControleSessoes)
    void montaPaginaBusca();
    QWidget* TabSheet1 = nullptr;                 // "Buscar-F9"
    QLabel* DBText1 = nullptr;                    // the found patient's name
    QLineEdit* edBuscaPacNome = nullptr;
    QLineEdit* Edit2 = nullptr;                   // identity or registration number
    QPushButton* SB2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton14 = nullptr;
    QPushButton* Panel13 = nullptr;               // "Marcar Rápido"
    QPushButton* BtMarcarBusca = nullptr;         // "Marcar"
    QTableWidget* DBGrid3 = nullptr;              // the patient's appointments
    QTableWidget* DBGrid4 = nullptr;              // the day's follow-up
    QDateEdit* AcompData = nullptr;
    QPushButton* BtConfigAgenda = nullptr;
    QAction* ExibirTelefone1 = nullptr;
    QAction* ExibirSolicitaoAutorizao1 = nullptr;
    QAction* ExibirProcedimento1 = nullptr;
    QAction* ExibirMatrcula1 = nullptr;
    QAction* ExibirPronturio1 = nullptr;
    void edBuscaPacChange();
    void SpeedButton1Click();
    void SpeedButton14Click();
    void DBGrid3DblClick(int linha);
    void AbreAcompMedico();
    void DBGrid4TitleClick(int coluna);
    void DBGrid4CellClick(int linha);
    void Db_Grid1DblClick(int linha);
    void BtConfigAgendaClick();
    void SpeedButton15Click();
    void ExibirPronturio1Click();
    void ColunasOpcionaisClick(QAction* item);
    // The units narrowed to those with appointments of the chosen procedure from today on.
    void DBLookupComboBoxProcExit();
    // The found rows, in the order the grids show them.
    struct LinhaBusca {
        int numero = 0, status = -1, medico = 0, convenio = 0;
        bool semStatus = true;
        qlonglong codigoPac = 0;
        QDate data;
        QTime hora;
        QString nomeConvenio, nomeMedico, observacao, paciente;
    };
    QVector<LinhaBusca> buscaMarcacao, acompMedico;
    QString acompOrdem = QStringLiteral("order by mc.data, mc.hora"), acompDirecao = QStringLiteral("asc");
    class TControleSessoes* ControleSessoes = nullptr;
    void ajustaControleSessoes();
    // The patient field of "Excluídas": the list by F1 or a letter, the name beside.
    void montaPacienteExcluidas();
    QPushButton* SpeedButton18 = nullptr;
    QLabel* DBText9 = nullptr;

    // ---- booking
    void ActGravar();
    void ActCancelar();
    void BotaoNovoClick();
    void SpeedButton5Click();
    // The patient list for the current slot; `tecla` the letter typed.
    void BuscaPaciente(const QString& tecla = QString(), bool comInclusao = true);
    void BuscaConvenio(const QString& tecla = QString());
    void BuscaProcedimento(const QString& tecla = QString());
    // The checks of leaving the grid's cell of `campo` (also run by save).
    void DBGrid1ColExit(const QString& campo);
    // The registered patients of the typed name, each asked in turn.
    void ProcuraMesmoNome();
    // Leaving the patient code: the patient's other bookings of the day.
    void r_CodigoPacExit();
    void r_TelefoneExit();
    void DBEdit1Exit();
    // The return-visit check: the patient's attendances of the insurer in its
    // revision period turn the booking into a return ("Revisão").
    void ChecaRevisaoMarcacao();
    // "Paciente já Tem Registro Marcação nesta Data": the patient's other
    // appointments of the row's day, told once per patient written into the row.
    void ChecaMarcacaoNoDia();
    // "&Alterar Ficha do Paciente": the register on the slot's patient, in edit.
    void AlterarFichaClick();
    // "Ir para o cadastro do Paciente": the register on the slot's patient.
    void IrCadastroClick();

    // The professional of the window (0 when none).
    int medicoEscolhido() const;
    QDate diaEscolhido() const;
    // The professional list of the window (its current row the chosen one).
    db::Query* PesquisaMed = nullptr;
    db::Query* QtdeMarcada = nullptr;
    db::Query* UnidadeNegocio = nullptr;
    db::Query* ProcMarcacao = nullptr;
    db::DataSource* DataSource = nullptr;
    db::DataSet* Marcacao = nullptr;

    // Controls by the names of the form.
    QLineEdit* w_Codigo = nullptr;
    QComboBox* w_Medicos = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* DBText2 = nullptr;
    QGroupBox* GroupBox01 = nullptr;
    QCalendarWidget* w_Data = nullptr;
    QLabel* w_dias = nullptr;
    QLabel* w_D1 = nullptr;
    QLabel* w_D2 = nullptr;
    QLabel* w_Qtde = nullptr;
    QLabel* w_horario = nullptr;
    QGroupBox* GroupUnidade = nullptr;
    QLineEdit* w_CodUnidade = nullptr;
    QComboBox* w_Unidade = nullptr;
    QCheckBox* CheckBoxUnidade = nullptr;
    QGroupBox* GroupProcedimento = nullptr;
    QComboBox* DBLookupComboBoxProc = nullptr;
    QCheckBox* CheckBoxProc = nullptr;
    QPushButton* PanelTopo = nullptr;
    TGradeMarcacao* DBGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* BotaoNovo = nullptr;
    QPushButton* PanelMarcar = nullptr;
    QPushButton* PanelRemarcar = nullptr;
    QPushButton* PanelTransferir = nullptr;
    QCheckBox* Automatico = nullptr;
    QFrame* pnMarcacao = nullptr;
    QLabel* PacienteMarcado = nullptr;
    ui::DBEdit* r_CodigoPac = nullptr;
    ui::DBEdit* r_Nome = nullptr;
    ui::DBEdit* r_Telefone = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    ui::DBEdit* r_CodConv = nullptr;
    ui::DBEdit* r_CodigoProc = nullptr;
    ui::DBEdit* w_grupoSUS = nullptr;
    QComboBox* r_Obs = nullptr;
    QPushButton* w_Post = nullptr;
    QPushButton* w_Cancel = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QGroupBox* dbrgEstado = nullptr;
    QButtonGroup* Estados = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* OpcaoM1 = nullptr;
    QAction* OpcaoM2 = nullptr;
    QAction* OpcaoM3 = nullptr;
    QAction* IncluirFicha = nullptr;
    QAction* AlterarFicha = nullptr;
    QAction* IrCadastro = nullptr;
    QAction* LimparDados = nullptr;
    // The state menu of the state group, for users with "Modifica Estado Marcação".
    QMenu* PopupEstado = nullptr;
    void PoeEstadoClick(int status);
    QAction* MudarPaciente = nullptr;
    // "Mudar de Paciente": the slot given to a patient chosen from the list.
    void MudarPacienteClick();
    // The colour mark of the current slot: a colour chosen from its menu.
    QToolButton* ColorGrid1 = nullptr;
    void MarcaCorClick(const QColor& cor);
    // The insurer's budget of the month, "used/balance", at the left of the day's title.
    QLabel* LabelUtilizado = nullptr;
    QLabel* w_Utilizado = nullptr;
    QAction* NaoCompareceu = nullptr;
    QAction* EntradaSala = nullptr;
    QAction* ConfirmadoPaciente = nullptr;
    QAction* PacienteChegou = nullptr;
    QAction* Dilatando = nullptr;
    // A status action of the grid's menu on the current slot.
    void AcaoStatusClick(opmarc::AcaoStatus a);
    // Registering the attendance of the current appointment (menu item,
    // toolbar button w_CPS), and marking only the arrival on it.
    QAction* RegistraroAtendimento1 = nullptr;
    QAction* Registrarsomentenamarcao1 = nullptr;
    QPushButton* w_CPS = nullptr;
    void RegistraroAtendimento1Click();
    void Registrarsomentenamarcao1Click();
    // "Associar Marcação a CPS": reassociation with an attendance picked in
    // the attendance lookup; tests give the attendance here.
    QPushButton* SpeedButton2 = nullptr;
    void SpeedButton2Click();
    std::function<int()> escolheAtendimento;
    // "Buscar Marcação por Código": the appointment of a protocol number
    // (typed or read by a barcode reader); tests answer the prompt here.
    QAction* BuscarMarcaoporCdigo1 = nullptr;
    void BuscarMarcaoporCdigo1Click();
    std::function<std::optional<QString>()> pedeProtocolo;
    // "Lembrete SMS": the SMS reminders of the day shown; tests give the
    // gateway's answer time here.
    QPushButton* SpeedButton21 = nullptr;
    void SpeedButton21Click();
    int tempoLimiteSms = 30000;
    // "Envio de mensagem de confirmação" by e-mail to the current patient,
    // from the company's account (else the user's).
    QAction* bt_EnviaEmail = nullptr;
    QAction* cbRemetente = nullptr;   // the company's mail account (ticked) or the user's
    void bt_EnviaEmailClick();
    // Tests answer the question before a new attendance here.
    std::function<bool()> confirmaNovoAtendimento;
    // ---- WhatsApp
    // "Envio de mensagem de confirmação  para todos a agenda": the reminder
    // with the confirmation link to every booked row of the day.
    QPushButton* SpeedButton7 = nullptr;
    void SpeedButton7Click();
    // "WHATSAPP CONFIRMAÇÃO": the confirmation request of the current
    // appointment with its "Confirmar" and "Cancelar" buttons.
    QPushButton* SpeedButton8 = nullptr;
    void SpeedButton8Click();
    // The gateway's answer time (tests shorten it).
    int tempoLimiteWhats = 30000;
    // "Enviar SMS somente para este paciente": the SMS reminder of the current appointment.
    QAction* EnviarSMSsomenteparaestepaciente1 = nullptr;
    void EnviarSMSsomenteparaestepaciente1Click();
    // "Enviar Email para lista de Pacientes": the company's notice to every
    // patient of the day with an e-mail address, from the user's account.
    QAction* mandaremail = nullptr;
    void mandaremailClick();
    // "Ir para a Conta do Paciente": the attendance of the appointment.
    QAction* IrparaaContadoPaciente1 = nullptr;
    // The hidden reader button: the protocol search with the reader's prompt.
    QPushButton* SpeedButton23 = nullptr;
    // "Busca Procedimento": the further procedures of the current appointment.
    QPushButton* SpeedButton22 = nullptr;
    void SpeedButton22Click();
    // ---- prints of the book
    // "Imprimir Agenda por Profissional": the day's agenda of the professional.
    QPushButton* SpeedButton6 = nullptr;
    void SpeedButton6Click();
    // "Imprimir Agenda por Convênio": the attended list, the identification
    // sheet or the agenda by insurer, by the installation's parameters.
    QPushButton* SpeedButton17 = nullptr;
    void SpeedButton17Click();
    // "Imprimir Etiqueta de Comprovação de Marcação": the voucher of the
    // current appointment, a form or text for the printer port.
    QPushButton* SpeedButton16 = nullptr;
    void SpeedButton16Click();
    QCheckBox* CheckBox1 = nullptr;         // "Direto p/ Impressora" of the first agenda button
    QCheckBox* CheckBox2 = nullptr;         // and of the second
    QCheckBox* cbObsNaEtiqueta = nullptr;   // the punctuality line; the QR voucher at once
    QCheckBox* BoxTelefone = nullptr;       // ticked: the agenda prints the telephones; shown by botaomostratel
    // The preparation orientation of the appointment's procedure.
    void Label18DblClick();
    // The authorisation sheet restricted to the services of kind `letra`
    // ("E", "P", "R", "U", "Q"); null keeps the last letter. The EEG sheet.
    void AutorizacaoClick(const std::optional<QString>& letra);
    void FichadeEGC1Click();
    QString TIPOEXAMEREL;
    QMenu* AutorizacaoExames = nullptr;
    QAction* AutorizaodeProcedimento1 = nullptr;
    QAction* FichadeEGC1 = nullptr;
    // While set, every print of the book is written to this PDF file.
    QString CaminhoPDF;
    // Where the book's prints go; tests catch them here. True: it went out.
    std::function<bool(const report::Document& doc, bool direto)> saidaImpressao;
    // The question "Lista de Espera ?" of the QR voucher; tests answer here.
    std::function<bool()> perguntaListaEspera;
    QPushButton* SpeedButton9 = nullptr;    // "Bloquear Horário"
    QPushButton* SpeedButton10 = nullptr;   // "Desbloquear Horário"
    QPushButton* SpeedButton19 = nullptr;   // "Bloquear Toda agenda"
    QPushButton* SpeedButton20 = nullptr;   // "Desbloquear Toda agenda"
    // The patient to book while "Marcar" is armed (the search page's field).
    QLineEdit* edBuscaPac = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerAtualiza = nullptr;

    // Pending state.
    bool InserePaciente = false;
    // Row, patient and day last told by ChecaMarcacaoNoDia.
    QString m_avisoNoDia;
    QString x_Codamb = QStringLiteral("00010014");
    int Autorizacao = -1;
    QString x_procedimento;

    // The lookups, replaced by tests: the chosen patient (0 none; `incluir`
    // set when the user asked to register one; `soNome` the name to book
    // without a code), insurer (0 none) and procedure code (empty none).
    std::function<double(const QString& tecla, bool comInclusao, bool* incluir, QString* soNome)> escolhePaciente;
    std::function<int(const QString& tecla)> escolheConvenio;
    std::function<QString(const QString& tecla, QString* grupo)> escolheProcedimento;
    // The reason of a move or a clearing (empty: none given); the input box by default.
    std::function<QString()> pedeMotivo;

    // ---- the day list, the periodic refresh, the call panel and the audit
    // (RegMarcacaoLista.cpp, PainelChamada.cpp, AuditoriaMarcacao.cpp)
    TListaMarcados* TabLista = nullptr;
    TPainelChamada* Chamador = nullptr;
    QAction* ChamarPaciente1 = nullptr;
    QToolButton* BotaoAuditoria = nullptr;
    void montaLista();
    void montaAuditoria();
    // The tick of "Automático": the page in front read again, the book only in front.
    void AtualizaTempoTimer();
    // The current appointment is a return inside the insurer's return period.
    bool MarcacaoEmRevisao();
    void ChamarPaciente1Click();
    void BotaoAuditoriaClick();
    // Tests: the refresh runs as if the book were the window in front.
    bool ignoraFrente = false;
    bool livroNaFrente() const;
    bool revisao(int paciente, const QVariant& convenio, const QDate& dia, const QVariant& medico);
    QHash<QString, bool> m_revisoes;
    QString m_marcaAtualizacao;
    TAuditoriaMarcacao* m_autoria = nullptr;
    TAuditMarcacao* m_historico = nullptr;

    // ---- the label button, the insurer sheet, the professional lookups of
    // "Excluídas" (RegMarcacaoInformacoes.cpp) and the follow-up's refresh
    void montaInformacoes();
    QPushButton* SpeedButton3 = nullptr;          // "Imprime Etiqueta"
    QAction* ImprimirEtiqueta1 = nullptr;
    QAction* InformaessoConvnio1 = nullptr;
    QLabel* NomeMedico1 = nullptr;                // the names of the "Excluídas" range
    QLabel* NomeMedico2 = nullptr;
    void SpeedButton3Click();
    void InformaessoConvnio1Click();
    // The day's follow-up read again on a connection of its own, the row
    // in view kept; the window answers meanwhile.
    void atualizaAcompMedico();
    bool lendoAcomp() const { return m_leitorAcomp != nullptr; }
    class QThread* m_leitorAcomp = nullptr;

    // The last loaded pair, for the whole run.
    static QDate ultimoDia;
    static int ultimoMedico;

protected:
    void showEvent(QShowEvent* e) override;
    // The observation column comes back and the DICOM column goes whenever
    // the window is sized (the main window hides the first on preparing it).
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void leParametros();
    void carregaFiguras();
    void montaListaMedicos();
    void abreListaMedicos();
    void poeMedicoNaCombo(int codigo);
    void posicionaMedicoCompartilhado(int codigo);
    void escreveCondicaoEAbre(bool ultimaLinha);
    agenda::FiltroDia filtroAtual(bool comProcedimentoDoUsuario) const;
    agenda::Jornada jornada(int codigo) const;
    void marcaDiasDoMes(bool comTarde);
    void atualizaQtde();
    bool feriadoBloqueia();
    void estadoMudou();
    void mostraLinha();
    void limpaRetornoPaciente();
    void poeEmEdicao();
    void escreveCampo(const char* campo, const QVariant& valor);
    void carregaUnidades();
    double pacienteNaLista(const QString& tecla, bool comInclusao, bool* incluir, QString* soNome);
    QString codigoMedicoDoUsuario() const;
    bool ExibirProcMarcacao() const;

    std::unique_ptr<Ui::TRegMarcacao> m_ui;
    agenda::Turno m_turno = agenda::Turno::Todos;
    bool m_porUnidade = false;
    bool m_turnoLigado = false;
    bool m_feriadoLivre = false;
    bool m_audiometria = false;
    bool m_mostrado = false;
    bool m_marcar = false;
    QString m_ultimaDica;
    QString m_celulaAnterior;
    int m_contaTecla = 0;
    bool m_digitouCodigo = false;
    bool m_unidadeObrigatoria = false;
    QVector<int> m_diasMes;
    QDate m_mesMarcado;
    int m_naCasaMedico = -1;
    QDate m_mesFeriados;
    QHash<QDate, QPair<QString, QString>> m_feriados;
    bool m_checaTelefone = false;
    bool m_checaConvenio = true;
    // The save the shared booking dataset had before this window gave it its own.
    std::function<void(db::DataSet&)> m_gravaAnterior;
    // The flag boxes of the detail panel: their column, the value ticked
    // writes and the one unticked writes (none for a radio button).
    struct MarcaLinha {
        QAbstractButton* botao;
        const char* campo;
        const char* ligado;
        const char* desligado;
    };
    QList<MarcaLinha> m_marcas;
    int m_pendente = 0;
    int m_origem = 0;
    // What the grid showed of the source when a move or copy was armed.
    opmarc::Exibido m_origemVista;
    void armaPendente(int tipo, QPushButton* painel);
    bool completaPendente();
    QString motivo();
    int numeroAtual() const;
    // The current slot's patient and state as the grid shows them, for the
    // direct actions to stand on (opmarc::Exibido).
    opmarc::Exibido exibidoAtual() const;
    void recarregaEm(int numero);
    // Shows an action's refusal; a slot changed by another station since it
    // was shown is read again.
    void mostraRecusa(const QString& recusa, int numero);
    void atualizaBotoesBloqueio();
    void montaOrcamento();
    void montaControles();
    void atualizaOrcamento(bool forcar);
    QString m_chaveOrcamento;
    // The current appointment's panel: patient code lock, plans, address and
    // the transport professionals' columns.
    void montaPainel();
    void atualizaPainel(bool forcar);
    void aplicaColunasTransporte(bool transporte);
    QLabel* w_Endereco = nullptr;
    bool m_habMudarPacGlobal = true;
    bool m_habMudarPacUser = true;
    QString m_xmarcacaosemconvenio;
    QString m_chavePainel;
    QString m_convenioPlanos = QStringLiteral("?");
    QString m_medicoPainel = QStringLiteral("?");
    void montaPaginaLivres();
    void montaPaginaExcluidas();
    void montaRegistroAtendimento();
    void sincronizaRegistroAtendimento();
    void montaImpressoes();
    void montaWhats();
    void whatsAtual();
    QString m_promptProtocolo;
    bool emiteImpressao(const report::Document& doc, bool direto);
    QString rodapeImpressao() const;
};

TRegMarcacao* RegMarcacao();
