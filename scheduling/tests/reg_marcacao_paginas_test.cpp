#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTimeEdit>
#include <memory>
#include <string>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/RegMarcacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Professional 900 (serves by arrival) today: 08:00 MARIA (patient 1),
// 08:30 blocked, 09:00 and 10:00 free, 14:00 free, 15:00 JOSE (patient 2);
// tomorrow 08:00 free; yesterday 08:00 MARIA. Professional 901 today 08:00 free.
class RegMarcacaoPaginasTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hoje = QDate::currentDate();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA, ORDEMCHEGADA, SEGUNDAH, SEGUNDAHT) "
                "VALUES (900, 'DRA. LUCIA', 'S', 'S', 'S', 'S', '07:30', '2000-01-01 13:30')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (901, 'DR. PAULO', 'S', 'S', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE, CONVENIO) VALUES (2, 'JOSE', 'M', 'RUA B', '9', 10)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (900, '00010014', 'CONSULTA', 1)");
        slot(9000, 900, hoje, "08:00");
        slot(9001, 900, hoje, "08:30");
        slot(9002, 900, hoje, "09:00");
        slot(9003, 900, hoje, "10:00");
        slot(9004, 900, hoje, "14:00");
        slot(9005, 900, hoje, "15:00");
        slot(9006, 900, hoje.addDays(1), "08:00");
        slot(9007, 900, hoje.addDays(-1), "08:00");
        slot(9008, 901, hoje, "08:00");
        executa("UPDATE MARCACAO SET CODIGOPAC = 1, PACIENTE = 'MARIA', CONVENIO = 10 WHERE NUMERO IN (9000, 9007)");
        executa("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE', CONVENIO = 10 WHERE NUMERO = 9005");
        executa("UPDATE MARCACAO SET ESTADO = 'Ï' WHERE NUMERO = 9001");
        janela = std::make_unique<TRegMarcacao>();
        janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 0.0; };
        janela->exibeModal = [this](QDialog&) { ++resumos; };
        janela->FormActivate();
    }
    void TearDown() override
    {
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        janela.reset();
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        AtendimentoFixture::TearDown();
    }
    void slot(int numero, int medico, const QDate& d, const char* hora)
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOAMB) VALUES (:P0, :P1, :P2, :P3, 1, 1, '00010014')",
                {numero, medico, d, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm"))});
    }
    void escolhe(int medico, const QDate& d)
    {
        janela->w_Data->setSelectedDate(d);
        janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(medico));
        janela->w_MedicosExit();
    }
    void vaiPara(int numero) { ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {numero})); }
    db::Field* campo(const char* nome) { return DadosAgenda()->Marcacao->fieldByName(nome); }
    db::State estado() { return DadosAgenda()->Marcacao->state(); }
    std::string gravado(int numero, const char* coluna)
    {
        const QVariant v = valorGravado(QStringLiteral("SELECT ") + QLatin1String(coluna) + QStringLiteral(" FROM MARCACAO WHERE NUMERO = ") +
                                        QString::number(numero));
        if (v.isNull()) return "null";
        if (v.typeId() == QMetaType::QTime) return s(v.toTime().toString(QStringLiteral("hh:mm")));
        if (v.typeId() == QMetaType::QDateTime) return s(v.toDateTime().toString(QStringLiteral("hh:mm")));
        return s(v.toString().trimmed());
    }
    void clica(int status) { janela->Estados->button(status)->click(); }
    void tecla(Qt::Key k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(janela.get(), &e);
    }
    std::vector<std::string> linhas(QTableWidget* t, std::initializer_list<int> colunas)
    {
        std::vector<std::string> r;
        for (int i = 0; i < t->rowCount(); ++i) {
            std::string l;
            for (int c : colunas) l += (l.empty() ? "" : "|") + s(t->item(i, c) ? t->item(i, c)->text() : QString());
            r.push_back(l);
        }
        return r;
    }

    QDate hoje;
    int resumos = 0;
    std::unique_ptr<TRegMarcacao> janela;
};

TEST_F(RegMarcacaoPaginasTest, TheStateGroupWritesTheStateWithItsStampsAndChecks)
{
    ScriptedMessages msgs;
    parametro("CPSMarcacaoProntoAtender", "S");
    QDateTime agora(hoje, QTime(10, 17));
    janela->relogio = [&agora] { return agora; };
    escolhe(900, hoje);
    vaiPara(9000);

    // "Já Chegou" at 10:17 for a professional who serves by arrival: the
    // arrival is stamped and the slot takes the arrival's time; no summary.
    clica(10);
    EXPECT_EQ(estado(), db::State::Edit);
    janela->ActGravar();
    EXPECT_EQ(gravado(9000, "STATUS"), "10");
    EXPECT_EQ(gravado(9000, "HORA3"), "10:17");
    EXPECT_EQ(gravado(9000, "HORA"), "10:17");
    EXPECT_EQ(resumos, 0);

    // "Pronto p/ Atender" later: the patient's summary, the arrival kept, the
    // attendance time stamped by the company's switch.
    agora = QDateTime(hoje, QTime(10, 40));
    clica(2);
    EXPECT_EQ(resumos, 1);
    janela->ActGravar();
    EXPECT_EQ(gravado(9000, "STATUS"), "2");
    EXPECT_EQ(gravado(9000, "HORA3"), "10:17");
    EXPECT_EQ(gravado(9000, "HORAFATURA"), "10:40");

    // "Já atendido" on a row being edited stamps the exit, without summary;
    // "Marcado" clears the arrival. Cancelling keeps what was stored.
    clica(4);
    EXPECT_EQ(resumos, 1);
    EXPECT_EQ(s(campo("HORA2")->asDateTime().toString(QStringLiteral("hh:mm"))), "10:40");
    clica(1);
    EXPECT_TRUE(campo("CHEGOUEM")->isNull());
    janela->ActCancelar();
    EXPECT_EQ(gravado(9000, "STATUS"), "2");
    EXPECT_EQ(gravado(9000, "HORA2"), "null");
    EXPECT_EQ(gravado(9000, "HORA3"), "10:17");

    // "Exame realizado" barred by the company: nothing written, the group back on the row's state.
    parametro("BloqueiaExameRealizadoMarcacao", "S");
    msgs.expect(ui::MsgKind::Warning, "Não é possivel selecionar esta opção a partir deste modulo");
    clica(8);
    EXPECT_EQ(estado(), db::State::Browse);
    EXPECT_TRUE(janela->Estados->button(2)->isChecked());

    // A free slot: the question, and on No the appointment's own refusal.
    vaiPara(9002);
    msgs.expect(ui::MsgKind::Confirmation, "Marcação sem Número de Prontuário\rDeseja Cadastrar esse paciente ?", ui::Answer::No);
    msgs.expect(ui::MsgKind::Information, "Paciente sem número de Prontuário");
    clica(3);
    EXPECT_EQ(estado(), db::State::Browse);
    EXPECT_EQ(gravado(9002, "STATUS"), "1");
    EXPECT_TRUE(janela->Estados->button(1)->isChecked());

    // A patient code that is not registered: the check fails and, not corrected, nothing is written.
    executa("UPDATE MARCACAO SET CODIGOPAC = 77, PACIENTE = 'FULANO' WHERE NUMERO = 9003");
    escolhe(901, hoje);
    escolhe(900, hoje);
    vaiPara(9003);
    msgs.expect(ui::MsgKind::Warning, "Paciente não Cadastrado!");
    msgs.expect(ui::MsgKind::Confirmation, "Deseja Corrigir o problema encontrado ?", ui::Answer::No);
    clica(5);
    EXPECT_EQ(resumos, 2);
    EXPECT_EQ(estado(), db::State::Browse);
    EXPECT_EQ(gravado(9003, "STATUS"), "1");
    EXPECT_EQ(gravado(9003, "HORA3"), "null");
    msgs.verifyDone();
}

// The evening's last slots of yesterday and patients who come after
// midnight, the book still on yesterday: each stamp is today's, later than
// its slot, though its time of day reads earlier; the entry reads late
// ("K") once the row is saved; the panel shows the times of day, and the
// times of day stored beside the instants (for the programs that read only
// those) are the same.
TEST_F(RegMarcacaoPaginasTest, AVisitAfterMidnightForASlotOfTheEveningBeforeKeepsItsDay)
{
    ScriptedMessages msgs;
    const QDate ontem = hoje.addDays(-1);
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE, CONVENIO) VALUES (3, 'PEDRO', 'M', 'RUA C', '10', 10)");
    slot(9010, 901, ontem, "23:40");
    slot(9011, 901, ontem, "23:45");
    slot(9012, 901, ontem, "23:50");
    executa("UPDATE MARCACAO SET CODIGOPAC = 1, PACIENTE = 'MARIA', CONVENIO = 10 WHERE NUMERO = 9010");
    executa("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE', CONVENIO = 10 WHERE NUMERO = 9011");
    executa("UPDATE MARCACAO SET CODIGOPAC = 3, PACIENTE = 'PEDRO', CONVENIO = 10 WHERE NUMERO = 9012");
    QDateTime agora(hoje, QTime(0, 15));
    janela->relogio = [&agora] { return agora; };
    janela->confirmaNovoAtendimento = [] { return true; };
    const auto instante = [&](int numero, const char* coluna) {
        return valorGravado(QStringLiteral("SELECT %1 FROM MARCACAO WHERE NUMERO = %2").arg(QLatin1String(coluna)).arg(numero)).toDateTime();
    };
    escolhe(901, ontem);

    // MARIA arrives at 00:15 and enters the room at 00:20; the clerk then
    // marks her attended and saves.
    vaiPara(9010);
    janela->PacienteChegou->trigger();
    agora = QDateTime(hoje, QTime(0, 20));
    vaiPara(9010);
    janela->EntradaSala->trigger();
    EXPECT_EQ(instante(9010, "CHEGOUEM"), QDateTime(hoje, QTime(0, 15)));
    EXPECT_EQ(instante(9010, "ENTROUEM"), QDateTime(hoje, QTime(0, 20)));
    vaiPara(9010);
    clica(4);
    janela->ActGravar();
    EXPECT_EQ(gravado(9010, "STATUS"), "4");
    EXPECT_EQ(gravado(9010, "TIPO"), "K");
    EXPECT_EQ(gravado(9010, "HORA3"), "00:15");
    EXPECT_EQ(gravado(9010, "HORA1"), "00:20");
    EXPECT_EQ(instante(9010, "HORA2"), QDateTime(hoje, QTime(0, 20)));
    vaiPara(9010);
    EXPECT_EQ(s(janela->findChild<QLineEdit*>("r_hora3")->text()), "00:15");
    EXPECT_EQ(s(janela->findChild<QLineEdit*>("r_Chegada")->text()), "00:20");

    // JOSE's attendance is registered at 00:30: arrival and registering are today's.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    agora = QDateTime(hoje, QTime(0, 30));
    vaiPara(9011);
    janela->RegistraroAtendimento1->trigger();
    // The attendance of the appointment, stored or before the clerk to complete.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("MARCACAO"))->asInteger(), 9011);
    if (DadosAtendimento()->CPS1->state() != db::State::Browse) DadosAtendimento()->CPS1->cancel();
    EXPECT_EQ(instante(9011, "CHEGOUEM"), QDateTime(hoje, QTime(0, 30)));
    EXPECT_EQ(instante(9011, "FATURADOEM"), QDateTime(hoje, QTime(0, 30)));
    EXPECT_EQ(gravado(9011, "HORAFATURA"), "00:30");

    // PEDRO is registered only on the appointment at 00:35.
    agora = QDateTime(hoje, QTime(0, 35));
    vaiPara(9012);
    janela->Registrarsomentenamarcao1->trigger();
    EXPECT_EQ(gravado(9012, "STATUS"), "2");
    EXPECT_EQ(instante(9012, "CHEGOUEM"), QDateTime(hoje, QTime(0, 35)));
    for (int numero : {9010, 9011, 9012})
        EXPECT_GT(instante(numero, "CHEGOUEM"), valorGravado(QStringLiteral("SELECT DATA + HORA FROM MARCACAO WHERE NUMERO = %1").arg(numero)).toDateTime())
            << numero;
    delete Cad_CPS();
    Sessao() = TSessao();
}

TEST_F(RegMarcacaoPaginasTest, TheProcedureSearchCountsEachShiftAndOpensTheDay)
{
    ScriptedMessages msgs;
    // Neither search runs without what it searches by.
    msgs.expect(ui::MsgKind::Error, "Selecione primeiro a especialidade");
    janela->FiltrarLivresClick();
    msgs.expect(ui::MsgKind::Error, "Selecione primeiro o procedimento");
    janela->FiltrarProcedimentosClick();
    EXPECT_EQ(janela->DBCtrlGrid1->rowCount(), 0);

    // No speciality chosen: every professional. Today from 06:00 to 19:00:
    // 900's morning has 08:00 booked, 08:30 blocked, 09:00 and 10:00 free;
    // its afternoon 14:00 free and 15:00 booked; 901's morning 08:00 free.
    janela->w_CodigoAMB->setText(QStringLiteral("00010014"));
    janela->w_Intervalo1->setCurrentIndex(0);
    Q_EMIT janela->w_Intervalo1->activated(0);   // "Hoje"
    EXPECT_EQ(janela->Data11->date(), hoje);
    EXPECT_EQ(janela->Data21->date(), hoje);
    EXPECT_TRUE(janela->CheckBox3->isChecked());
    janela->FiltrarProcedimentosClick();
    std::vector<std::string> r;
    for (const opmarc::DiaLivre& d : janela->livresProcedimento)
        if (d.medico == 900 || d.medico == 901) r.push_back(std::to_string(d.medico) + " " + s(d.turno) + " " + s(opmarc::textoLivreTotal(d)));
    // By day, professional's name ("DR. PAULO" before "DRA. LUCIA") and shift.
    EXPECT_EQ(r, (std::vector<std::string>{"901 Manhã Livre: 1 / Ocup.:0 / Bloq:0", "900 Manhã Livre: 2 / Ocup.:1 / Bloq:1",
                                           "900 Tarde Livre: 1 / Ocup.:1 / Bloq:0"}));
    EXPECT_EQ(janela->DBCtrlGrid1->rowCount(), janela->livresProcedimento.size());

    // The afternoon of 900 opens her day on the booking page.
    int tarde = -1;
    for (int i = 0; i < janela->livresProcedimento.size(); ++i)
        if (janela->livresProcedimento[i].medico == 900 && janela->livresProcedimento[i].turno == QStringLiteral("Tarde")) tarde = i;
    ASSERT_GE(tarde, 0);
    janela->PageControl1->setCurrentWidget(janela->DBCtrlGrid1->parentWidget());
    janela->AbreResultadoProcedimento(tarde);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);
    EXPECT_EQ(janela->medicoEscolhido(), 900);
    EXPECT_EQ(janela->diaEscolhido(), hoje);
    EXPECT_EQ(DadosAgenda()->Marcacao->recordCount(), 6);
    msgs.verifyDone();
}

TEST_F(RegMarcacaoPaginasTest, TheMonthOccupationShowsEachDayAndOpensIt)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    janela->PaginasCalendario->setCurrentIndex(1);
    // Today: 3 free of the 5 not blocked (08:00 and 15:00 booked); yesterday
    // and tomorrow when they fall in this month.
    std::vector<std::string> esperado;
    if (hoje.addDays(-1).month() == hoje.month()) esperado.push_back(s(hoje.addDays(-1).toString(QStringLiteral("dd/MM"))) + " 0/1");
    esperado.push_back(s(hoje.toString(QStringLiteral("dd/MM"))) + " 3/5");
    if (hoje.addDays(1).month() == hoje.month()) esperado.push_back(s(hoje.addDays(1).toString(QStringLiteral("dd/MM"))) + " 1/1");
    const auto mes = [this] {
        std::vector<std::string> r;
        for (const opmarc::DiaLivre& d : janela->ocupacao)
            r.push_back(s(d.data.toString(QStringLiteral("dd/MM"))) + " " + s(opmarc::textoLivreMes(d)));
        return r;
    };
    EXPECT_EQ(mes(), esperado);
    // Only days with a free slot: yesterday's single booked slot goes.
    janela->cbOcupLivre->setChecked(true);
    if (hoje.addDays(-1).month() == hoje.month()) esperado.erase(esperado.begin());
    EXPECT_EQ(mes(), esperado);
    janela->cbOcupLivre->setChecked(false);

    // February of a leap year ends on the 29th.
    slot(9100, 900, QDate(2028, 2, 29), "08:00");
    slot(9101, 900, QDate(2028, 3, 1), "08:00");
    slot(9102, 900, QDate(2028, 2, 1), "08:00");
    janela->DataOcup->setDate(QDate(2028, 2, 10));
    EXPECT_EQ(mes(), (std::vector<std::string>{"01/02 1/1", "29/02 1/1"}));
    // A click on a day opens it in the book.
    janela->AbreDiaOcupacao(1);
    EXPECT_EQ(janela->diaEscolhido(), QDate(2028, 2, 29));
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9100);
    msgs.verifyDone();
}

TEST_F(RegMarcacaoPaginasTest, TheClearedPageListsThePatientsFutureAndPastAppointments)
{
    ScriptedMessages msgs;
    ASSERT_GE(janela->PageControl1->indexOf(janela->TabExcluidas), 0);
    janela->PageControl1->setCurrentWidget(janela->TabExcluidas);
    // The page opens on the professionals of the list, by clearing date, from the month's first day.
    EXPECT_EQ(janela->w_TipoData->currentIndex(), 1);
    EXPECT_EQ(janela->w_data1->date(), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_LE(janela->w_Medico1->text().toInt(), 900);
    EXPECT_GE(janela->w_Medico2->text().toInt(), 901);
    janela->Edit3->setText(QStringLiteral("1"));
    janela->ConsultaExcluidasClick();
    EXPECT_EQ(linhas(janela->GradeFuturas, {0, 1, 3, 4}),
              (std::vector<std::string>{s(hoje.toString(QStringLiteral("dd/MM/yyyy"))) + "|08:00|DRA. LUCIA|MARIA"}));
    EXPECT_EQ(linhas(janela->GradePassadas, {0, 1, 3, 4}),
              (std::vector<std::string>{s(hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))) + "|08:00|DRA. LUCIA|MARIA"}));
    // Without a patient every booked appointment is listed, JOSE's too.
    janela->Edit3->clear();
    janela->ConsultaExcluidasClick();
    std::vector<std::string> nomes;
    for (const std::string& l : linhas(janela->GradeFuturas, {1, 4}))
        if (l == "08:00|MARIA" || l == "15:00|JOSE") nomes.push_back(l);
    EXPECT_EQ(nomes, (std::vector<std::string>{"08:00|MARIA", "15:00|JOSE"}));
    msgs.verifyDone();
}

TEST_F(RegMarcacaoPaginasTest, TheProfessionalsPageListsStartTimesAndOwnAgendaUsersDoNotSeeIt)
{
    ScriptedMessages msgs;
    // F8 opens the professionals' page with each weekday's start times.
    tecla(Qt::Key_F8);
    EXPECT_EQ(janela->PageControl1->currentWidget(), janela->Tela2);
    int lucia = -1;
    for (int i = 0; i < janela->IBQuery1->rowCount(); ++i)
        if (janela->IBQuery1->item(i, 1)->text() == QStringLiteral("DRA. LUCIA")) lucia = i;
    ASSERT_GE(lucia, 0);
    EXPECT_EQ(s(janela->IBQuery1->item(lucia, 2)->text()), "07:30 / 13:30");
    EXPECT_EQ(s(janela->IBQuery1->item(lucia, 3)->text()), "");
    tecla(Qt::Key_F7);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);

    // A user kept to his own agenda sees neither the others' agendas nor their pages.
    executa("UPDATE USUARIOS SET MEDICO = 900 WHERE CODIGO = 1");
    executa("UPDATE MEDICOS SET PODEVERAGENDAS = 'N' WHERE A_MEDICOS = 900");
    logaUsuario(1);
    janela->FormActivate();
    QTabWidget* p = janela->PageControl1;
    EXPECT_FALSE(p->isTabVisible(p->indexOf(janela->Tela2)));
    EXPECT_FALSE(p->isTabVisible(p->indexOf(janela->TabExcluidas)));
    EXPECT_TRUE(p->isTabVisible(p->indexOf(janela->DBCtrlGrid1->parentWidget())));
    tecla(Qt::Key_F8);
    EXPECT_EQ(p->currentIndex(), 0);
    executa("UPDATE MEDICOS SET PODEVERAGENDAS = 'S' WHERE A_MEDICOS = 900");
    janela->FormActivate();
    EXPECT_TRUE(p->isTabVisible(p->indexOf(janela->Tela2)));
    msgs.verifyDone();
}

}  // namespace
