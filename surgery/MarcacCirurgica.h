#pragma once
// The surgery booking window ("Marcação de Cirúrgias"): the surgeon and day
// chosen from a month calendar, the surgeon's bookings of the day, the room
// map of the day, and the booking's detail with its OPME items. The record
// and its rules are TMarcaCirurgia (surgery/MarcaCirurgia.h); the window
// binds its controls to those datasets and runs the lookups.
#include <QtCore/QDate>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "surgery/MarcaCirurgia.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;
class TListaCirurgiaSalas;
class TListaCirurgiaSalasPaisagem;
class TListaOpmeAutorizados;
class TRelMarcacaoCir;
class TRelMarcacaoCir2;
class QKeyEvent;

namespace Ui {
class TMarcacCirurgica;
}
namespace db {
class DataSource;
class Query;
class Transaction;
}  // namespace db

namespace marcacir {

// What "Criar Solicitação de Internamento" hands the request window: the new
// admission request's header and its first item, from the booking.
struct PedidoInternamento {
    QVariant convenio;      // the booking's insurer
    qint64 codigopac = 0;   // 0 for a patient not registered
    QVariant medresp;       // the surgeon's council number, as a whole number
    QString cid;            // the booking's diagnosis
    QString codigoamb;      // the booking's procedure
    qint64 marcacao = 0;    // the booking's number
    QDate data;             // the booking's day
    QVariant codigocps;     // the booking's attendance; null without one
};
// Opens the request window on a new admission request filled from the
// booking and stores its header and first item; false when nothing was
// stored. The authorisation requests set it at start: their window is
// beyond the reach of this library.
using AbreSolicitacao = std::function<bool(QWidget* dono, const PedidoInternamento& pedido)>;
AbreSolicitacao& abreSolicitacaoInternamento();

}  // namespace marcacir

class TMarcacCirurgica : public QWidget {
    Q_OBJECT
    // Watched by the authorisation follow-up: -1 after creation, 0 after
    // "Cancelar" or when it opens the window for a request, the booking's
    // number once a booking for a request is saved from here.
    Q_PROPERTY(int Autorizacao MEMBER Autorizacao)
public:
    explicit TMarcacCirurgica(QWidget* parent = nullptr);
    ~TMarcacCirurgica() override;

    int Autorizacao = -1;
    // Picks an attendance for the bookings grid's "Cps" column (F1 or
    // Space there); 0 when none was picked. Unset: the attendance lookup.
    std::function<double()> escolheAtendimento;

    // The patient (as a whole number, 0 for none) and the insurer of the
    // booking "Remarcar" or "Copiar/Retorno" memorised, for other windows.
    qint64 xy_CodigoPac() const { return m_memoria.valida ? m_memoria.codigopac.toLongLong() : 0; }
    QVariant xy_Convenio() const { return m_memoria.valida ? m_memoria.convenio : QVariant(); }

    TMarcaCirurgia& registro() const { return *m_reg; }
    Ui::TMarcacCirurgica* form() const { return m_ui.get(); }
    db::Query* Medicos = nullptr;      // professionals who operate (the lookup)
    db::Query* Profissionais = nullptr;   // page "Seleção do Profissional"
    db::Query* Horario = nullptr;      // the chosen professional's weekly hours
    db::DataSource* DataSource = nullptr;

    // The professional and day of the list shown.
    int chaveMedico() const { return m_chaveMedico; }
    QDate chaveData() const { return m_chaveData; }
    // The days the calendar bolds (database marks and weekday marks).
    QSet<int> diasMarcados() const { return m_marcas1 + m_marcas2; }

    void w_CodigoExit();
    void w_MedicosClick();
    void w_DataClick();
    void DBGrid2DblClick();
    void ActIncluirExecute();
    void ActGravarExecute();
    void ActCancelarExecute();
    void SpeedButton14Click();
    void SpeedButton16Click();
    void BotaoAuditoriaClick();

    // ---- the commands on the booking (MarcacCirurgicaComandos.cpp)
    // "Remarcar" and "Copiar/Retorno": the first click memorises the current
    // booking (red panel), the second fills the current free slot with it.
    void PanelTransferirClick();
    void PanelRemarcarClick();
    void LimparDadosdaMarcao1Click();
    void NoCompareceu1Click();
    void Registrarsomentenamarcao1Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void ExibirSolicitacaoautorizacao1Click();
    // "Criar Solicitação de Internamento": an admission request for the booking.
    void w_solicitaClick();
    // "Alterar Cadastro do Paciente" (the booking's patient, in edit; this
    // window closes) and "Incluir Ficha do Paciente" (a new patient).
    void IrparaoCadastrodoPaciente1Click();
    void IncluirFichadoPaciente1Click();
    // "Imprimir Agenda do Profissional" / "por Procedimento" of the day shown.
    void SpeedButton6Click();
    void SpeedButton15Click();
    // "Lista de Opmes Autorizados" and "Marcações com Procedimentos " of the OPME page's period.
    void SpeedButton20Click();
    void SpeedButton21Click();
    // "sms/Whatsapp": the patient's reminder by WhatsApp when the
    // installation has the gateway's key, else by SMS to the patient and the surgeon.
    void BotaoSMSClick();
    QPushButton* BotaoSMS = nullptr;
    int tempoLimiteSms = 30000;
    // A double click on the agenda frame's list: its surgeon and day on page "Marcação".
    void AgendaCirurgica1DbGrid1DblClick();

    QPushButton* PanelTransferir = nullptr;
    QPushButton* PanelRemarcar = nullptr;
    QPushButton* SpeedButton6 = nullptr;
    QPushButton* SpeedButton15 = nullptr;
    QPushButton* SpeedButton9 = nullptr;
    QPushButton* SpeedButton10 = nullptr;
    QPushButton* SpeedButton20 = nullptr;
    QPushButton* SpeedButton21 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QDateEdit* OpmeData1 = nullptr;
    QDateEdit* OpmeData2 = nullptr;
    QComboBox* OpmeConvenio1 = nullptr;
    QComboBox* OpmeConvenio2 = nullptr;
    QMenu* MenuGrade = nullptr;
    QAction* LimparDadosdaMarcao1 = nullptr;
    QAction* NoCompareceu1 = nullptr;
    QAction* Registrarsomentenamarcao1 = nullptr;
    QAction* ExibirSolicitacaoautorizacao1 = nullptr;
    QAction* w_solicita = nullptr;
    QAction* IrparaoCadastrodoPaciente1 = nullptr;
    QAction* IncluirFichadoPaciente1 = nullptr;
    TRelMarcacaoCir* MapaProfissional = nullptr;
    TRelMarcacaoCir2* MapaProcedimento = nullptr;
    TListaOpmeAutorizados* ListaOpme = nullptr;
    TListaCirurgiaSalas* ListaRetrato = nullptr;
    TListaCirurgiaSalasPaisagem* ListaPaisagem = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaComandos();
    void agendaDoDia(db::Query* q, int linhaFiltro, QString* de, QString* ate);
    bool exigeProfissional();
    marcacir::Memoria m_memoria;
    bool m_enviando = false;
    void montaDados();
    void ligaControles();
    void ligaGrades();
    void ligaStatus();
    void carregaListas();
    void mostraRegistro();
    void estadoMudou();
    void recarregaDia(int medico, const QDate& dia);
    // Bolds the days of both mark lists in the month shown.
    void w_DataGetMonthInfo();
    int medicoEscolhido() const;
    void escolheMedico(int codigo, bool clique);
    // Puts the booking into editing when it is not (a lookup about to write).
    bool editaSeNecessario();
    void escreve(const char* campo, const QVariant& valor);
    void procuraProcedimento(int par);
    void procuraPaciente();
    void procuraConvenio();
    void procuraAtendimento();
    void procuraEspecialidade();
    void procuraCid();
    void procuraMatMed(int coluna);
    bool teclaConsulta(QKeyEvent* k) const;

    std::unique_ptr<Ui::TMarcacCirurgica> m_ui;
    std::unique_ptr<db::Transaction> m_trans;
    TMarcaCirurgia* m_reg = nullptr;
    db::DataSource* m_dsMatMed = nullptr;
    db::DataSource* m_dsMapa = nullptr;
    db::DataSource* m_dsProfissionais = nullptr;
    // The holiday of the day chosen, read again for each day.
    db::Query* m_feriado = nullptr;
    QButtonGroup* m_status = nullptr;
    QButtonGroup* m_acomodacao = nullptr;
    QButtonGroup* m_tipoCirurgia = nullptr;
    QStringList m_valoresStatus;
    int m_chaveMedico = 0;
    QDate m_chaveData;
    QSet<int> m_marcas1, m_marcas2;
    bool m_mostrando = false;
    bool m_gruposSus = false;
    bool m_umConvenio = false;
    QAction* m_actIncluir = nullptr;
    QAction* m_actGravar = nullptr;
    QAction* m_actCancelar = nullptr;
};
