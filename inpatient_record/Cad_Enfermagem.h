#pragma once
// "Evolução de Enfermagem": the multi-professional record of an attendance.
// The user types the attendance number in the header (or picks it from the
// patient's attendances or from the bed map); every profession writes its
// dated evolutions on its own page, and all of them are rows of
// EVOLUCAOENF told apart by TIPO, kept in one dataset (Evolucao) that each
// page points at its profession. The bottom panel includes, changes,
// deletes, saves, cancels, navigates and copies on that dataset; the
// dataset's own events keep the record's rules (author, signature,
// discharge, admission time, edit time lock, re-authentication).
//
// The window saves on a transaction of its own, committed at each save or
// delete, so that it never commits what other windows have pending.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TCad_Enfermagem;
}
namespace db {
class DataSet;
class DataSource;
class Query;
class Transaction;
}
class TAvaliacaoEnf;
class TBancoImagens;
class TDiagnosticoEnf;
class TEscalasProntuario;
class TFerramentasEvolucao;
class TImpressaoEvolucao;
class TPassagemPlantao;
class THistoricoEnf;
class TPacDados;
class TProntuarioExtras;
class TPaginaCurativo;
class TPaginaMedicos;
class TResultadosExames;
class TControleDispositivos;
class TEventosProntuario;
class TFisioProntuario;
class TPaginaControles;
class TPrescricoesProntuario;
class TNutricaoProntuario;
class TfrProntuario;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCad_Enfermagem : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Enfermagem(QWidget* parent = nullptr);
    ~TCad_Enfermagem() override;

    // The evolutions of the page shown, and the data source every list and editor uses.
    db::DataSet* Evolucao = nullptr;
    db::DataSource* DataSource = nullptr;
    db::Transaction* Transacao = nullptr;
    // "Ex. Interc.": the attendance's intercurrence exam requests (read only while shown).
    db::Query* Lista = nullptr;
    db::DataSource* xLista = nullptr;
    // "DOC": the images of the attendance, its record and its patient; "Histórico": the patient's past.
    TBancoImagens* BancoImagens1 = nullptr;
    TfrProntuario* frProntuario1 = nullptr;
    // "Avaliação/Evolução": the nursing assessments of the attendance.
    TAvaliacaoEnf* Avaliacao = nullptr;
    // The scales: launchers, "Escalas" charts and the "Riscos" summary.
    TEscalasProntuario* Escalas = nullptr;
    // The notice, "Todas as Minhas Evoluções", "Sinais Vitais", "Proj. Ter." and the physiotherapy buttons.
    TProntuarioExtras* Extras = nullptr;
    // The bar above each evolution list: read aloud, authorship, observation, font.
    TFerramentasEvolucao* Ferramentas = nullptr;
    // The evolution prints of the bottom bar.
    TImpressaoEvolucao* Impressao = nullptr;
    // "Passagem Plantão": the shift hand-over notes.
    TPassagemPlantao* PassagemPlantao = nullptr;
    // "Histórico": the nursing history built from the configured form.
    THistoricoEnf* Historico = nullptr;
    // "Diagnóstico": the nursing diagnoses with their questionnaires.
    TDiagnosticoEnf* Diagnostico = nullptr;
    // "Curativo": the latest wound-care record on the body map.
    TPaginaCurativo* Curativo = nullptr;
    // "Médica": continuous drugs, ventilation, devices and "CCIH/Infecto".
    TPaginaMedicos* Medicos = nullptr;
    // "Exames" and "Resultado Exames".
    TResultadosExames* ResultadosExames = nullptr;
    // "Ctrl de Dispositivos/Hemodiálise".
    TControleDispositivos* CtrlDispositivo = nullptr;
    // The antibiotic chart as a table into the physician's evolution being written.
    void SpeedButton37Click();
    // "Controle" and "SV": the bedside control sheet and the vital-sign chart.
    TPaginaControles* Controles = nullptr;
    // "Nutrição": the sub-pages of evolutions and of the nutrition prescription.
    TNutricaoProntuario* Nutricao = nullptr;
    // "Eventos": the record's events; the allergies on "Riscos".
    TEventosProntuario* Eventos = nullptr;
    // "Prescrições": the prescriptions of the attendance with their items.
    TPrescricoesProntuario* Prescricoes = nullptr;
    // "Fisio": the physiotherapy procedure buttons.
    TFisioProntuario* Fisio = nullptr;

    // Read once at creation.
    QString diasT;            // DiasTravaEvolucao
    QString EvolucaoEletro;   // the user's EvolucaoEletro ("S": may change other authors' rows after the notice)
    QString xImpEvolucao;
    QString ModeloEvolucaoOrientacao;
    QString inicioprescricao, intervaloprescricao;
    // True while a signature is being made: the save does nothing then.
    bool assinando = false;

    // ---- header and attendance
    // Reads the attendance into the header; `mensagem` reports one not found.
    bool BuscaPaciente(const QString& codigoCPS, bool mensagem);
    // Each change of the typed number; leaving the field.
    void w_PacienteChange();
    void w_PacienteExit();
    // Puts a picked attendance in the header and loads it.
    void EscolheAtendimento(double codigoCPS);
    void SB2Click();
    void SpeedButton1Click();
    void FormActivate();
    void FormDeactivate();
    // Double click on the photo: the patient's basic data.
    void ImageFotoDblClick();
    // Shows the patient data dialog (replaced by tests); unset: modally.
    std::function<void(TPacDados&)> mostraDadosPaciente;
    // "Ajuda do Sistema": the record's topic of the installation's online manual.
    void BotaoAjudaClick();
    // After a save or delete of another dataset of the window (on Transacao):
    // commit the window's work, read the dataset again on the same row and
    // refresh the evolutions. Later pages hang it on their datasets.
    void DrogasBalancoAfterPost(db::DataSet& ds);
    // The pickers (replaced by tests): the attendance chosen, 0 for none.
    std::function<double()> escolheDoPaciente;
    std::function<double()> escolheDoMapa;

    // ---- page loading
    void PageControl1Change();
    // The boxes above five lists: the list of every attendance of the patient, or of this one.
    void TudodoPacienteClick(QCheckBox* caixa);
    // The procedure buttons of the nursing pages: the procedure charged into the attendance's account.
    void BtAnotacao1Click(QPushButton* botao);

    // ---- record actions
    void Button1Click(int tag);
    void ActIncluirExecute();
    void ActEditarExecute();
    void ExcluirClick();
    void ActGravarExecute();
    void ActCancelarExecute();
    void CopiarClick();
    void DataSourceStateChange();

    // ---- signature and text export of the bottom bar (Cad_EnfermagemAssinatura.cpp)
    QPushButton* BotaoAssinaturaAvancada = nullptr;
    QPushButton* BotaoGP = nullptr;
    void BotaoAssinaturaAvancadaClick();
    void BotaoGPClick();
    // "Assinatura Avançada" of the assessment page: the current assessment's PDF for the cloud signer.
    void assinaturaavancada2Click();
    // Replaced by tests: the cloud signer's page of a record file; the file the export is written to (empty: none).
    std::function<void(const QString& nome)> abreAssinador;
    std::function<QString()> escolheArquivoExportacao;

    // ---- re-authentication before a save; false abandons it.
    bool SolicitaSenha();

    // The TIPO a new row of the page shown takes (empty on pages without evolutions).
    QString tipoDaPagina() const;
    // The program whose rights rule writing on the page shown.
    QString programaDaPagina() const;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }
    QLineEdit* w_Paciente() const;
    QTabWidget* pagina(const char* nome) const { return controle<QTabWidget>(nome); }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Atendimento;
    void criaEvolucao();
    void criaOutrasPaginas();
    // The pages that show no evolutions: read when shown, closed otherwise.
    void carregaOutrasPaginas();
    void ligaControles();
    void aplicaParametros();
    // The pictures of the pages' record buttons, from the bottom panel's.
    void figurasDasPaginas();
    void aplicaAparencia();
    void regrasDeDireito();
    // The attendance as stored now (never the copy read before).
    Atendimento leAtendimento(const QString& codigo) const;
    void limpaPaginas();
    void limpaCabecalho();
    // The patient's photo in the header (the default text when he has none).
    void MostraFotoPaciente(const QString& codigoPac);
    // The active page's tab marked, of the top pages and of the nursing sub-pages.
    void DestacaAbaPrincipal();
    void DestacaAbaEnfermagem();
    bool funcaoEnfermagem() const;
    void reabreEvolucao();
    void poeFiltro(const QString& linha, const QString& tipo);
    void limpaTudoDoPaciente();
    void preencheBotoesProcedimento();
    bool direito(const char* coluna) const;
    void exigeDireito(const char* coluna);
    QWidget* editorDaPagina() const;
    QWidget* listaDaPagina() const;
    bool noMedicoDiarista() const;
    void ofereceAdmissao();
    void avisaDiasAutorizados();
    void avisaSepse();
    void gravaEvolucao();
    // The professional linked to the logged-in user (USUARIOS.MEDICO); 0 without one.
    int profissionalDoUsuario() const;
    // Dataset rules.
    void EvolucaoBeforeInsert();
    void EvolucaoAfterInsert();
    void EvolucaoBeforeEdit();
    void EvolucaoAfterEdit();
    void EvolucaoBeforePost();
    void EvolucaoAfterPost();
    void EvolucaoBeforeDelete();
    void EvolucaoCalcFields();
    void EvolucaoDATAHORAValidate(const QDateTime& valor);
    // An entry is changed or deleted by its author only (unless the user parameter EvolucaoEletro is "S").
    void regraDoAutor();
    bool liberaPorCodigo();
    void ligaAssinatura();
    // The current evolution's plain text as its page's editor shows it.
    QString textoDaEvolucao() const;
    // Writes the current evolution's PDF into the attendance's record folder.
    bool pdfDaEvolucao(const QString& cps, const QString& chave);

    std::unique_ptr<Ui::TCad_Enfermagem> m_ui;
    int m_convenios = 0;
    // "Primeiro Selecione um Paciente" was told for the patient box as it
    // stands: other page turns with it still empty only send the focus there.
    bool m_avisouSemPaciente = false;
    QString m_pacienteFoto;
    QString m_codigoPac;   // the patient of the attendance in the header; empty without one
};
