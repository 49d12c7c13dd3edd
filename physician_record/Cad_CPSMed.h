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
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QTimer;
class TConsultaAPac;
class TConsultaFrases2;
class TfrImpresso;
class TfrImpressoV2;
class TFicha_CPSMed4;
class TQuelvardCampo;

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

    // The tab "Receitas" (Cad_CPSMedReceitas.cpp).
    TfrImpresso* frImpresso1 = nullptr;
    TfrImpressoV2* frImpressoV21 = nullptr;

    // Convenience for the handlers and the tests.
    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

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
    void ligaAtalhos();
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
    QWidget* m_paginaAnterior = nullptr;
    QWidget* m_paginaPrincipalAnterior = nullptr;
    // The evolution toolbar is being brought in line with the caret.
    bool m_atualizando = false;
    // The professional and patient CPSAMEV was last opened for.
    int m_amevPaciente = 0, m_amevMedico = 0;
    bool m_criado = false;
};

// The window of the run, or null when none was opened yet.
TCad_CPSMed* Cad_CPSMed();
