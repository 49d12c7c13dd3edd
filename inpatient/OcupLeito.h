#pragma once
// The bed occupation map "Ocupação de Leitos": today's inpatients (nine at a
// time, moved by a name search), the wards with their beds, occupants and
// occupancy rates, the pre-admissions, the emergency and outpatient queues
// and the picture map of all beds. One instance for the run, shown modally;
// windows that need an inpatient read Codigocps and Pac after it closes.
#include <QtGui/QImage>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TMapaLeitos;

namespace Ui {
class TOcupLeito;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TOcupLeito : public QDialog {
    Q_OBJECT
public:
    // Tabs of PageControl1 by index.
    enum Aba { Internados, PorAla, PreInternados, EmergenciaOculta, Distribuicao, Emergencia, Ambulatorio, Interconsultas };

    explicit TOcupLeito(QWidget* parent = nullptr);
    ~TOcupLeito() override;

    double Codigocps = 0;   // the attendance picked; 0 when none
    double Pac = 0;         // its patient
    QString VemdeOnde;
    bool MudarTela = false;
    QString altasparciais;

    void FormShow();
    void FormActivate();
    void PageControl1Change();
    // The ward moved: its beds and rate.
    void xAlasDataChange();
    void SomenteOcupadosClick();
    void CheckBox1Click();
    // Typing in the search: the query waits for a pause.
    void w_BuscaChange();
    // A tick of the search timer; runs the search when due.
    void Timer1Timer();
    // Runs the pending search at once (what the timer does when due).
    void Busca();
    void SpeedButton10Click();
    // Up arrow on the list: the page one patient earlier.
    void SobeUm();
    // A double-click on a list: the attendance of its row is picked (the
    // window closes with Codigocps set) or handed to the window named by
    // VemdeOnde. The emergency and outpatient queues are `fila`.
    void DBGridPacientesDblClick(db::Query* lista, bool fila = false);
    // "Mudar Paciente de Leito" / "Transferência": the transfer summary
    // window places the inpatient of the list (of the ward view's bed on
    // any tab but Internados) in another bed, after the check of the
    // user's access to it.
    void MudarPacientedeLeito1Click();
    // "Etiqueta": the label sheet or plain-text labels of the inpatient of
    // the list; the map then closes with no patient picked.
    void BitBtn3Click();
    // "TLP 2844" (EPL2) of the inpatient of the list.
    void BitBtn4Click();
    // "Bematech" (ZPL) of the inpatient of the list, or of the ward's bed on
    // "Busca por Unidades"; nothing on the other tabs.
    void BitBtn5Click();
    // "Pacientes Internados": the vacant beds with "Mapa de Leitos Vagos.",
    // otherwise the inpatient list by the panel's order and column options.
    void BitBtn2Click();
    // "Ficha de Beira Leito": the bedside sheet of the list's inpatient (of
    // the ward view's bed on any tab but Internados).
    void FichadeBeiraLeito1Click();
    // Whether the user may open the transfer summary window.
    static bool PodeTransferir();
    // "Ir para Prescrição do Paciente": today's prescription of the row in
    // the prescription window.
    void IrparaPrescriodoPaciente1Click(db::Query* lista);
    // "Ir para o Atendimento do Paciente" (emergency queue): the
    // physician's record on the attendance, after the check of the user's
    // access to it.
    void IrparaoAtendimentodoPaciente1Click();
    // "Reavaliação": an emergency attendance in progress ready for reassessment.
    void SpeedButton11Click();

    // Partial discharges of the current inpatient's account parts (shown
    // with the company parameter AltasParciais).
    void AtualizaAltas();
    void AlterarClick();
    void ConfirmarClick();
    void NaoConfirmarClick();

    // Interconsultations: the tab's lists, the filter ("Aplicar Filtro",
    // with the sheet when "Excel" is ticked), the conclusion with the
    // specialist's evolution, the message to the speciality.
    void AbreInterconsultas();
    void Button2Click();
    // The sheet of the listed requests written to `arquivo`; false when it
    // could not be written.
    bool ExportaInterconsultas(const QString& arquivo);
    void Button4Click();
    void Button3Click();
    void BotaoAjudaClick();
    // Where the sheet goes (unset: the user chooses the file); empty: none.
    std::function<QString()> arquivoPlanilha;
    // Opens the sheet or the help address (unset: the desktop's program).
    std::function<void(const QString&)> abreEndereco;
    // Reopens the occupancy rates of the hospital and of the current ward.
    void AbreTaxas();
    // The row's extras: patient, age, prescription, evolution, exams and the
    // sepsis score from the newest assessment.
    void calculaLinha(db::Query& q, bool completa);

    // The sepsis score of an assessment (2 or more: the sepsis alert).
    struct Sinais {
        QVariant temperatura, fc, fr, so2, pas;
        bool alerta = false;   // drowsiness, confusion, agitation, coma, dyspnoea or oxygen
    };
    static int Sepse(const Sinais& s);
    // The ward restriction of user.ini [ala] codala (",3,7"): the codes, 0 first.
    static QList<int> AlasDoUsuario(const QString& codala);
    // A rate as the window shows it ("#,##%").
    static QString TextoTaxa(const QVariant& taxa);

    db::Query* LeitoPac = nullptr;
    db::Query* Alas = nullptr;
    db::Query* Leitos = nullptr;
    db::Query* preinternados = nullptr;
    db::Query* TaxaOcupacao = nullptr;
    db::Query* Tx_Ocupacao_Ala = nullptr;
    db::Query* PacientesEmergencia = nullptr;
    db::Query* PacientesAmbulatorio = nullptr;
    db::DataSet* Inter2 = nullptr;
    db::DataSet* Interconsulta = nullptr;
    db::DataSource* xLeitoPac = nullptr;
    db::DataSource* xAlas = nullptr;
    db::DataSource* xLeitos = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    QCheckBox* SomenteOcupados = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    ui::DBGrid* DBGridPacientes = nullptr;
    ui::DBGrid* DBGridAlas = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    TMapaLeitos* Mapa = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* MenuPop = nullptr;
    QMenu* MenuEmergencia = nullptr;
    QAction* MudarPacientedeLeito1 = nullptr;

    // The patient's photo for the picture column (the image bank's "FOTO"
    // of "paciente" + code), read once per list opening; a placeholder
    // without one.
    QImage FotoPaciente(qint64 codigoPac);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void calculaLinhaExtras(db::Query& q, bool completa);
    void montaFiltro();
    void mostraLeito();
    void pintaGrades();
    void criaAltasInterconsultas();
    void mostraAltas();
    void mostraInterconsulta();

    std::unique_ptr<Ui::TOcupLeito> m_ui;
    QString m_filtroBusca;   // the search's condition, :BUSCA bound
    QString m_textoBusca;
    int m_ticks = 0;
    bool m_pendente = false;
    bool m_exibirfoto = false;
    QHash<qint64, QImage> m_fotos;  // photos of the list shown
    int m_abaAnterior = 0;
};

// The bed map of the run, made on first use with `dono` as its owner (kept
// while that owner lives).
TOcupLeito* OcupLeito(QWidget* dono);
// Shows the map modally as the plain inpatient picker (no hand-over mode):
// the attendance chosen, 0 when the user closed it without a choice.
qint64 EscolheInternado(QWidget* dono);
