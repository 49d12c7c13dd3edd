/*
 * Exercises the operations a scheduling book performs on the rows of MARCACAO: moving, copying,
 * clearing, blocking, reassigning and marking a slot, plus the search for free slots and the
 * listing of cleared appointments. Each test calls the opmarc functions through the shared handle
 * b, then reads the tables back with SQL, so what is checked is the stored row and not only the
 * reply. An operation answers with an empty string when it went through and with the refusal text
 * otherwise. MARCACAO_REG_LIMPOS is the log that moves, clearings and patient changes add to, and
 * a refused operation must leave it untouched.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <string>
#include <vector>

#include "data/tests/AtendimentoFixture.h"
#include "scheduling/OperacoesMarcacao.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Builds one small agenda that the tests share: professional 900 has five slots today (9000 to
// 9004), one a week ahead (9005) and one yesterday (9006). Slot 9000 is booked for MARIA, 9001 is
// blocked and the others are free. GoogleTest runs SetUp before each test, and many expected
// counts follow directly from these rows, so adding or changing a slot here changes results
// further down.
class OperacoesMarcacaoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Taken once, so that the slots, the day arguments and the expected dates of a test all
        // rest on the same day.
        hoje = QDate::currentDate();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (900, 'DRA. LUCIA', 'S', 'S', 'S')");
        // Each slot starts free: status 1, no patient and no ESTADO. CODIGO is 1 on purpose
        // different from the user 7 passed to the operations, so a log row showing 7 must have
        // taken it from the call and not from the slot.
        const auto slot = [this](int numero, const QDate& d, const char* hora) {
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOAMB) VALUES (:P0, 900, :P1, :P2, 1, 1, '00010014')",
                    {numero, d, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm"))});
        };
        slot(9000, hoje, "08:00");
        slot(9001, hoje, "08:30");
        slot(9002, hoje, "09:00");
        slot(9003, hoje, "09:30");
        slot(9004, hoje, "10:00");
        slot(9005, hoje.addDays(7), "08:00");
        slot(9006, hoje.addDays(-1), "08:00");
        // The booking is filled in full because the move, copy and clear tests each check which of
        // these columns travel, stay or are emptied.
        executa("UPDATE MARCACAO SET CODIGOPAC = 1, PACIENTE = 'MARIA', CONVENIO = 10, TELEFONE = '7133330000', "
                "TELEFONEAUX = '71999990000', OBSERVACAO = 'TRAZER EXAMES', TIPO = 'C' WHERE NUMERO = 9000");
        // This mark is written by plain SQL and not through bloqueia, so the row carries no user
        // stamp. The day unblock test relies on it as a slot that was blocked separately from the
        // day.
        executa("UPDATE MARCACAO SET ESTADO = 'Ï' WHERE NUMERO = 9001");
        b = opmarc::bancoPrincipal();
    }
    // The column name is joined into the text because SQL cannot bind an identifier; only the slot
    // number is a parameter. The raw QVariant is returned so that a test can tell NULL from an
    // empty text.
    QVariant col(int numero, const char* coluna)
    {
        return valor(QStringLiteral("SELECT ") + QLatin1String(coluna) + QStringLiteral(" FROM MARCACAO WHERE NUMERO = :P0"), {numero});
    }
    // Trims padding blanks, and a NULL also comes out as an empty string. Where NULL itself
    // matters, the tests use col() with isNull() instead.
    std::string texto(int numero, const char* coluna) { return s(col(numero, coluna).toString().trimmed()); }
    // Counts the whole table with no filter, so the expected 0 and 1 hold only if the log is empty
    // when a test begins.
    int logs() { return valor(QStringLiteral("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS")).toInt(); }

    QDate hoje;
    opmarc::Banco b;
};

// A move rewrites the observation on both sides: the target gets the old note between a
// "Remarcado-" prefix and the reason, while the log gets the old note behind the new date and
// professional. The caller's reason goes to the target only; the log's MOTIVOEXC is the fixed word
// "Remarcar".
TEST_F(OperacoesMarcacaoTest, AMoveCarriesThePatientToTheFreeSlotEmptiesTheSourceAndIsLogged)
{
    EXPECT_EQ(s(opmarc::transfere(b, 9000, 9002, QStringLiteral("MEDICO VIAJOU"), 7)), "");
    EXPECT_EQ(texto(9002, "PACIENTE"), "MARIA");
    EXPECT_EQ(col(9002, "CODIGOPAC").toInt(), 1);
    EXPECT_EQ(col(9002, "CONVENIO").toInt(), 10);
    EXPECT_EQ(col(9002, "STATUS").toInt(), 1);
    EXPECT_EQ(texto(9002, "OBSERVACAO"), "Remarcado-TRAZER EXAMES, motivo da transf. MEDICO VIAJOU");
    EXPECT_EQ(texto(9000, "PACIENTE"), "");
    EXPECT_TRUE(col(9000, "CODIGOPAC").isNull());
    EXPECT_EQ(texto(9000, "TELEFONEAUX"), "71999990000");   // the mobile number stays on the source
    EXPECT_EQ(texto(9000, "TELEFONE"), "");
    // An assertion that stops the test, because the selects below have no WHERE and mean something
    // only when the log holds exactly one row.
    ASSERT_EQ(logs(), 1);
    EXPECT_EQ(s(valor("SELECT MOTIVOEXC FROM MARCACAO_REG_LIMPOS").toString()), "Remarcar");
    EXPECT_EQ(valor("SELECT CODIGO FROM MARCACAO_REG_LIMPOS").toInt(), 7);
    EXPECT_EQ(s(valor("SELECT PACIENTE FROM MARCACAO_REG_LIMPOS").toString()), "MARIA");
    EXPECT_EQ(s(valor("SELECT OBSERVACAO FROM MARCACAO_REG_LIMPOS").toString()),
              "Consulta Remarcada p/ :" + s(hoje.toString(QStringLiteral("dd/MM/yyyy"))) + ", Prof. :900 TRAZER EXAMES");
}

// The cases run one after another on the same rows with no reset between them. That works only
// because each refusal writes nothing; a case that went through would spoil the ones after it.
TEST_F(OperacoesMarcacaoTest, AMoveThatCannotBeMadeLeavesBothSlotsAndTheLogAsTheyWere)
{
    executa("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE' WHERE NUMERO = 9003");
    // Gives the fourth case a source with a patient but status 2, so the refusal comes from its
    // state and not from an empty slot.
    executa("UPDATE MARCACAO SET CODIGOPAC = 3, PACIENTE = 'ANA', STATUS = 2 WHERE NUMERO = 9004");
    struct Caso {
        const char* nome;
        int origem, destino;
        const char* motivo;
        const char* recusa;
    };
    // Each case breaks one condition and keeps the rest valid, so the text returned shows which
    // check answered. A reason made only of blanks counts as no reason.
    const std::vector<Caso> casos = {
        {"a booked target", 9000, 9003, "X", opmarc::DestinoOcupado},
        {"a blocked target", 9000, 9001, "X", opmarc::DestinoOcupado},
        {"no reason", 9000, 9002, "  ", "Favor informar o Motivo. Impossivel Transferir"},
        {"a source already attended", 9004, 9002, "X", opmarc::JaAtendido},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(s(opmarc::transfere(b, c.origem, c.destino, QString::fromUtf8(c.motivo), 7)), s(QString::fromUtf8(c.recusa))) << c.nome;
        EXPECT_EQ(texto(9000, "PACIENTE"), "MARIA") << c.nome;
        EXPECT_EQ(texto(9000, "OBSERVACAO"), "TRAZER EXAMES") << c.nome;
        EXPECT_EQ(texto(9003, "PACIENTE"), "JOSE") << c.nome;
        EXPECT_EQ(texto(9004, "PACIENTE"), "ANA") << c.nome;
        EXPECT_EQ(texto(9002, "PACIENTE"), "") << c.nome;
        EXPECT_EQ(logs(), 0) << c.nome;
    }
}

// Unlike a move, a copy keeps the observation as it was, takes no reason or user, and writes no
// log row. The target also keeps its own DATA: the patient goes to the slot, the slot does not
// take the source's day.
TEST_F(OperacoesMarcacaoTest, ACopyAsReturnLandsOnItsDayAndLeavesTheSource)
{
    EXPECT_EQ(s(opmarc::copia(b, 9000, 9005)), "");
    EXPECT_EQ(texto(9005, "PACIENTE"), "MARIA");
    EXPECT_EQ(col(9005, "DATA").toDate(), hoje.addDays(7));
    EXPECT_EQ(col(9005, "CODIGOPAC").toInt(), 1);
    EXPECT_EQ(texto(9005, "OBSERVACAO"), "TRAZER EXAMES");
    EXPECT_EQ(texto(9000, "PACIENTE"), "MARIA");
    EXPECT_EQ(logs(), 0);
    // The return slot is taken now: a second copy onto it is refused.
    EXPECT_EQ(s(opmarc::copia(b, 9000, 9005)), s(QString::fromUtf8(opmarc::CopiaOcupada)));
}

TEST_F(OperacoesMarcacaoTest, AClearedAppointmentIsLoggedWithItsPatientAndUser)
{
    // One hundred characters, longer than what the log keeps: the logged copy must come out at 80,
    // and the clearing must still succeed instead of failing on the length.
    executa("UPDATE MARCACAO SET OBSERVACAO = :P0 WHERE NUMERO = 9000", {QString(100, QLatin1Char('A'))});
    EXPECT_EQ(s(opmarc::limpa(b, 9000, QStringLiteral("PACIENTE DESISTIU"), 7)), "");
    ASSERT_EQ(logs(), 1);
    EXPECT_EQ(s(valor("SELECT PACIENTE FROM MARCACAO_REG_LIMPOS").toString()), "MARIA");
    EXPECT_EQ(valor("SELECT CODIGOPAC FROM MARCACAO_REG_LIMPOS").toInt(), 1);
    EXPECT_EQ(valor("SELECT CODIGO FROM MARCACAO_REG_LIMPOS").toInt(), 7);
    EXPECT_EQ(valor("SELECT A_MEDICOS FROM MARCACAO_REG_LIMPOS").toInt(), 900);
    EXPECT_EQ(s(valor("SELECT MOTIVOEXC FROM MARCACAO_REG_LIMPOS").toString()), "PACIENTE DESISTIU");
    EXPECT_EQ(valor("SELECT CHAR_LENGTH(OBSERVACAO) FROM MARCACAO_REG_LIMPOS").toInt(), 80);
    EXPECT_FALSE(valor("SELECT DATAEXC FROM MARCACAO_REG_LIMPOS").isNull());
    // The slot is free again; its state, procedure and observation note stay.
    EXPECT_EQ(texto(9000, "PACIENTE"), "");
    EXPECT_TRUE(col(9000, "CODIGOPAC").isNull());
    // Clearing empties the mobile number as well, whereas a move leaves it on the source slot.
    EXPECT_TRUE(col(9000, "TELEFONEAUX").isNull());
    EXPECT_EQ(texto(9000, "OBSERVACAO"), "Desmarcou");
    EXPECT_EQ(col(9000, "STATUS").toInt(), 1);
    EXPECT_EQ(texto(9000, "CODIGOAMB"), "00010014");
}

// The order of the cases matters. The first four are refused and leave MARIA in place for the next
// one, and only the last clears the slot, so a case added after it would start from an empty row.
TEST_F(OperacoesMarcacaoTest, OnlyABookingNotYetAttendedIsCleared)
{
    struct Caso {
        const char* nome;
        const char* ajuste;
        const char* motivo;
        bool bloqImpressa;
        const char* recusa;   // empty: cleared
    };
    // Each adjustment sets STATUS again, since the row keeps what the previous case wrote. The two
    // label cases store identical rows and differ only in the rule flag, which shows that the
    // printed label alone does not prevent clearing.
    const std::vector<Caso> casos = {
        {"no reason", "UPDATE MARCACAO SET STATUS = 1 WHERE NUMERO = 9000", "", false, opmarc::SemMotivo},
        {"absent (state 0)", "UPDATE MARCACAO SET STATUS = 0 WHERE NUMERO = 9000", "X", false, opmarc::JaIniciado},
        {"arrived (state 2)", "UPDATE MARCACAO SET STATUS = 2 WHERE NUMERO = 9000", "X", false, opmarc::JaIniciado},
        {"label printed under the rule", "UPDATE MARCACAO SET STATUS = 1, IMPRESSOETIQUETA = 'S' WHERE NUMERO = 9000", "X", true,
         opmarc::JaImpressa},
        {"label printed without the rule", "UPDATE MARCACAO SET STATUS = 1, IMPRESSOETIQUETA = 'S' WHERE NUMERO = 9000", "X", false, ""},
    };
    for (const Caso& c : casos) {
        executa(QString::fromUtf8(c.ajuste));
        opmarc::Regras r;
        r.bloqMarcacaoImpressa = c.bloqImpressa;
        EXPECT_EQ(s(opmarc::limpa(b, 9000, QString::fromUtf8(c.motivo), 7, r)), s(QString::fromUtf8(c.recusa))) << c.nome;
        // Testing the first character of the expected refusal tells the two outcomes apart: a text
        // means the patient stays and the log is at 0, an empty string means the slot is empty and
        // the log is at 1.
        EXPECT_EQ(texto(9000, "PACIENTE"), *c.recusa ? "MARIA" : "") << c.nome;
        EXPECT_EQ(logs(), *c.recusa ? 0 : 1) << c.nome;
    }
    // The menu offers clearing only where it works.
    EXPECT_FALSE(opmarc::podeLimpar(0, QStringLiteral("MARIA")));
    EXPECT_FALSE(opmarc::podeLimpar(1, QStringLiteral("  ")));
    EXPECT_TRUE(opmarc::podeLimpar(1, QStringLiteral("MARIA")));
}

// The day is blocked by user 7 and unblocked by user 8, so the USERB1 and USERB2 stamps cannot be
// confused. Four slots bear the mark after blocking, yet unblocking the day answers 3, because
// 9001 was blocked before the day was.
TEST_F(OperacoesMarcacaoTest, ADayBlockedAndUnblockedLeavesExactlyItsOwnMarks)
{
    opmarc::Bloqueio k;
    k.hoje = hoje;
    // Starts at a value no count can have, so the 3 below proves that the call wrote it.
    int n = -1;
    EXPECT_EQ(s(opmarc::bloqueiaDia(b, 900, hoje, 7, k, &n)), "");
    EXPECT_EQ(n, 3);   // 9002, 9003, 9004: the booked 9000 and the blocked 9001 are skipped
    for (int numero : {9001, 9002, 9003, 9004}) EXPECT_EQ(texto(numero, "ESTADO"), "Ï") << numero;
    EXPECT_EQ(texto(9000, "ESTADO"), "");
    EXPECT_EQ(col(9002, "USERB1").toInt(), 7);
    EXPECT_EQ(texto(9005, "ESTADO"), "");   // another day

    EXPECT_EQ(s(opmarc::desbloqueiaDia(b, 900, hoje, 8, k, &n)), "");
    EXPECT_EQ(n, 3);
    for (int numero : {9002, 9003, 9004}) {
        EXPECT_EQ(texto(numero, "ESTADO"), "") << numero;
        EXPECT_EQ(col(numero, "USERB2").toInt(), 8) << numero;
    }
    // The slot blocked on its own stays blocked, and rows never blocked are not stamped.
    EXPECT_EQ(texto(9001, "ESTADO"), "Ï");
    EXPECT_TRUE(col(9001, "USERB2").isNull());
    EXPECT_TRUE(col(9000, "USERB2").isNull());

    // The single unblock clears the mark itself.
    EXPECT_EQ(s(opmarc::desbloqueia(b, 9001, 8, k)), "");
    EXPECT_EQ(texto(9001, "ESTADO"), "");
    EXPECT_EQ(col(9001, "USERB2").toInt(), 8);
}

// The switches in Bloqueio decide what a user may do, and the current day is handed in through
// hoje instead of being read by the test's callee from nowhere visible: yesterday is refused and
// today is accepted.
TEST_F(OperacoesMarcacaoTest, BlockingFollowsTheUserSwitchesAndTheDay)
{
    opmarc::Bloqueio k;
    k.hoje = hoje;
    EXPECT_EQ(s(opmarc::bloqueia(b, 9006, 7, k)), s(QString::fromUtf8(opmarc::DataPassada)));   // yesterday
    EXPECT_EQ(texto(9006, "ESTADO"), "");
    EXPECT_EQ(s(opmarc::bloqueia(b, 9002, 7, k)), "");   // today
    EXPECT_EQ(texto(9002, "ESTADO"), "Ï");
    // Status 4 is refused while podeConcluido is left at its default; the same call on the same
    // row passes once the switch is on.
    executa("UPDATE MARCACAO SET STATUS = 4 WHERE NUMERO = 9003");
    EXPECT_EQ(s(opmarc::bloqueia(b, 9003, 7, k)), s(QString::fromUtf8(opmarc::Concluido)));
    k.podeConcluido = true;
    EXPECT_EQ(s(opmarc::bloqueia(b, 9003, 7, k)), "");

    // Without the unblock switch a single slot is blocked but the day is not.
    opmarc::Bloqueio semDesbloquear;
    semDesbloquear.hoje = hoje;
    semDesbloquear.podeDesbloquear = false;
    EXPECT_EQ(s(opmarc::bloqueia(b, 9004, 7, semDesbloquear)), "");
    // A refused day must still set the count, here from -1 to 0, so a caller never reads a
    // leftover number.
    int n = -1;
    EXPECT_EQ(s(opmarc::bloqueiaDia(b, 900, hoje.addDays(7), 7, semDesbloquear, &n)), s(QString::fromUtf8(opmarc::SemDesbloquear)));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(texto(9005, "ESTADO"), "");
    opmarc::Bloqueio semBloquear;
    semBloquear.hoje = hoje;
    semBloquear.podeBloquear = false;
    EXPECT_EQ(s(opmarc::bloqueia(b, 9005, 7, semBloquear)), s(QString::fromUtf8(opmarc::SemBloquear)));
    EXPECT_EQ(s(opmarc::bloqueiaDia(b, 900, hoje.addDays(7), 7, semBloquear)), s(QString::fromUtf8(opmarc::SemBloquear)));
    EXPECT_EQ(texto(9005, "ESTADO"), "");
    // A past day is refused whole.
    EXPECT_EQ(s(opmarc::bloqueiaDia(b, 900, hoje.addDays(-1), 7, k)), s(QString::fromUtf8(opmarc::DataPassada)));
    EXPECT_EQ(texto(9006, "ESTADO"), "");
}

// The search yields one entry per professional and day, with free, booked and blocked counts and
// the time of the first free slot. Today's five slots for 900 give 3 free (9002 to 9004), 1 booked
// (9000) and 1 blocked (9001), with 09:00 as the first free time.
TEST_F(OperacoesMarcacaoTest, FreeSlotsAreCountedBySpecialityAndProcedureOverARange)
{
    executa("UPDATE MEDICOS SET ESPECIAL = '07' WHERE A_MEDICOS = 900");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA, ESPECIAL) VALUES (901, 'DR. PAULO', 'S', 'S', 'S', '120')");
    // Dr. Paulo's next day is wholly blocked within the hours; his 20:00 booking is outside them.
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, ESTADO) VALUES (9010, 901, :P0, '08:00', 1, 'Ï')", {hoje.addDays(1)});
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, ESTADO) VALUES (9011, 901, :P0, '08:30', 1, 'Ï')", {hoje.addDays(1)});
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, PACIENTE) VALUES (9012, 901, :P0, '20:00', 1, 'ANA')", {hoje.addDays(1)});
    // Only 9003, at 09:30, gets this procedure. The others of 900 keep the code from SetUp, so the
    // search by procedure must count 1 free and leave the booked and blocked slots out of its
    // totals.
    executa("UPDATE MARCACAO SET CODIGOAMB = '10101012' WHERE NUMERO = 9003");
    // Flattens each entry to one line of text so that a whole result, order included, is compared
    // at once. An invalid first time prints as nothing, which is why the line for a day with no
    // free slot ends in a blank.
    const auto linhas = [](const QVector<opmarc::DiaLivre>& r) {
        std::vector<std::string> v;
        for (const opmarc::DiaLivre& d : r)
            if (d.medico == 900 || d.medico == 901)   // the demo's own agendas aside
                v.push_back(std::to_string(d.medico) + " " + s(d.data.toString(QStringLiteral("yyyy-MM-dd"))) + " " + s(opmarc::textoLivreTotal(d)) +
                        " " + s(d.primeiro.toString(QStringLiteral("hh:mm"))));
        return v;
    };
    const auto dia = [this](int n) { return s(hoje.addDays(n).toString(QStringLiteral("yyyy-MM-dd"))); };

    opmarc::FiltroLivres f;
    // Professional 901 has speciality 120, so none of his days may appear in this first result.
    f.especialidade = opmarc::codigoEspecialidade(7);
    f.inicio = hoje.addDays(-1);
    f.fim = hoje.addDays(7);
    EXPECT_EQ(linhas(opmarc::procuraLivres(b, f)), (std::vector<std::string>{
                                                      "900 " + dia(-1) + " Livre: 1 / Ocup.:0 / Bloq:0 08:00",
                                                      "900 " + dia(0) + " Livre: 3 / Ocup.:1 / Bloq:1 09:00",
                                                      "900 " + dia(7) + " Livre: 1 / Ocup.:0 / Bloq:0 08:00",
                                                  }));
    // No speciality chosen: every professional; a fully blocked day is not free.
    opmarc::FiltroLivres todos;
    todos.inicio = hoje;
    todos.fim = hoje.addDays(1);
    EXPECT_EQ(linhas(opmarc::procuraLivres(b, todos)), (std::vector<std::string>{
                                                           "900 " + dia(0) + " Livre: 3 / Ocup.:1 / Bloq:1 09:00",
                                                           "901 " + dia(1) + " Livre: 0 / Ocup.:0 / Bloq:2 ",
                                                       }));
    // The same range with full days dropped: 901 has 0 free and disappears, while 900 stays with
    // its booked and blocked counts unchanged.
    todos.soLivres = true;
    EXPECT_EQ(linhas(opmarc::procuraLivres(b, todos)),
              (std::vector<std::string>{"900 " + dia(0) + " Livre: 3 / Ocup.:1 / Bloq:1 09:00"}));
    // By procedure: only the slots kept for it.
    opmarc::FiltroLivres proc = todos;
    proc.procedimento = QStringLiteral("10101012");
    EXPECT_EQ(linhas(opmarc::procuraLivres(b, proc)), (std::vector<std::string>{"900 " + dia(0) + " Livre: 1 / Ocup.:0 / Bloq:0 09:30"}));
    // Speciality codes as the register keeps them.
    EXPECT_EQ(s(opmarc::codigoEspecialidade(7)), "07");
    // Codes are padded to two digits at least and never cut: 7 becomes "07", while 120 and 1205
    // stay as they are.
    EXPECT_EQ(s(opmarc::codigoEspecialidade(120)), "120");
    EXPECT_EQ(s(opmarc::codigoEspecialidade(1205)), "1205");
}

}  // namespace

namespace {

TEST_F(OperacoesMarcacaoTest, EachStatusActionWritesItsStateAndStamps)
{
    // A fixed time of day, so a stamp written by the action (10:17:05) is told apart from one
    // already in the row, such as 09:40.
    const QDateTime agora(QDate::currentDate(), QTime(10, 17, 5));
    struct Caso {
        const char* nome;
        const char* antes;   // the row before the action
        opmarc::AcaoStatus acao;
        int status;
        const char* hora1;   // "" null
        const char* hora3;
        const char* confirmado;
    };
    // Entry goes to HORA1 and arrival to HORA3, and each is written only when empty, so repeating
    // an action does not lose the first time. Confirming works as a toggle and leaves the status
    // alone: NULL becomes S, and S becomes N.
    const std::vector<Caso> casos = {
        {"absent clears entry and exit", "STATUS = 3, HORA1 = '09:00', HORA2 = CURRENT_TIMESTAMP", opmarc::AcaoStatus::NaoCompareceu, 0, "", "", ""},
        {"entry stamped when empty", "STATUS = 10", opmarc::AcaoStatus::EntradaSala, 3, "10:17:05", "", ""},
        {"entry kept when filled", "STATUS = 10, HORA1 = '09:40'", opmarc::AcaoStatus::EntradaSala, 3, "09:40:00", "", ""},
        {"arrival stamped when empty", "STATUS = 1", opmarc::AcaoStatus::Chegou, 10, "", "10:17:05", ""},
        {"arrival kept when filled", "STATUS = 1, HORA3 = '08:05'", opmarc::AcaoStatus::Chegou, 10, "", "08:05:00", ""},
        {"dilating", "STATUS = 3", opmarc::AcaoStatus::Dilatando, 11, "", "", ""},
        {"confirmed", "STATUS = 1", opmarc::AcaoStatus::Confirmado, 1, "", "", "S"},
        {"confirmation cancelled to N", "STATUS = 1, CONFIRMADO = 'S'", opmarc::AcaoStatus::Confirmado, 1, "", "", "N"},
    };
    for (const Caso& c : casos) {
        // Empties the columns the actions write, so nothing leaks from one case to the next.
        // STATUS needs no reset because each case's own text sets it.
        executa("UPDATE MARCACAO SET HORA1 = NULL, HORA2 = NULL, HORA3 = NULL, CONFIRMADO = NULL WHERE NUMERO = 9000");
        executa(QStringLiteral("UPDATE MARCACAO SET ") + QString::fromUtf8(c.antes) + QStringLiteral(" WHERE NUMERO = 9000"));
        EXPECT_EQ(s(opmarc::acaoStatus(b, 9000, c.acao, agora)), "") << c.nome;
        EXPECT_EQ(col(9000, "STATUS").toInt(), c.status) << c.nome;
        // A NULL column gives an invalid QTime, whose text is empty, so "" in the table stands for
        // no stamp.
        EXPECT_EQ(s(col(9000, "HORA1").toTime().toString(QStringLiteral("hh:mm:ss"))), c.hora1) << c.nome;
        EXPECT_EQ(s(col(9000, "HORA3").toTime().toString(QStringLiteral("hh:mm:ss"))), c.hora3) << c.nome;
        EXPECT_EQ(texto(9000, "CONFIRMADO"), c.confirmado) << c.nome;
    }
    // A slot without a patient takes no visit state.
    EXPECT_EQ(s(opmarc::acaoStatus(b, 9002, opmarc::AcaoStatus::Chegou, agora)), s(QString::fromUtf8(opmarc::SemPaciente)));
    EXPECT_EQ(col(9002, "STATUS").toInt(), 1);
    // The state menu: any code, but never away from an attended visit.
    EXPECT_EQ(s(opmarc::poeStatus(b, 9000, 4)), "");
    EXPECT_EQ(col(9000, "STATUS").toInt(), 4);
    EXPECT_EQ(s(opmarc::poeStatus(b, 9000, 2)), s(QString::fromUtf8(opmarc::JaAtendidoStatus)));
    EXPECT_EQ(col(9000, "STATUS").toInt(), 4);
    // The colour mark goes on any row, an attended or a blocked one too, and comes off.
    EXPECT_EQ(s(opmarc::marcaCor(b, 9000, 65535)), "");
    EXPECT_EQ(texto(9000, "COR"), "65535");
    EXPECT_EQ(s(opmarc::marcaCor(b, 9001, 255)), "");
    EXPECT_EQ(texto(9001, "COR"), "255");
    // Colour 0 means no mark and is stored as NULL, not as the number 0.
    EXPECT_EQ(s(opmarc::marcaCor(b, 9001, 0)), "");
    EXPECT_TRUE(col(9001, "COR").isNull());
}

}  // namespace

namespace {

// MARIA has the earlier appointment but was cleared later. The flag picks which date is both
// filtered and sorted: with true the clearing range would match neither appointment date, and the
// latest clearing comes first; with false the earliest appointment does.
TEST_F(OperacoesMarcacaoTest, TheClearedAppointmentsAreListedByEitherDateWithWholeDays)
{
    executa("INSERT INTO MARCACAO_REG_LIMPOS (NUMERO, CODIGOPAC, PACIENTE, A_MEDICOS, DATA, HORA, CODIGO, MOTIVOEXC, DATAEXC) "
            "VALUES (1, 1, 'MARIA', 900, '2026-03-10', '2026-03-10 08:00', 1, 'DESISTIU', '2026-03-05 23:30')");
    executa("INSERT INTO MARCACAO_REG_LIMPOS (NUMERO, CODIGOPAC, PACIENTE, A_MEDICOS, DATA, HORA, CODIGO, MOTIVOEXC, DATAEXC) "
            "VALUES (2, 2, 'JOSE', 900, '2026-03-12', '2026-03-12 09:00', 1, 'VIAJOU', '2026-03-04 10:00')");
    const auto nomes = [](const QVector<opmarc::Limpo>& r) {
        std::vector<std::string> v;
        for (const opmarc::Limpo& l : r) v.push_back(s(l.paciente + QLatin1Char('/') + l.motivo));
        return v;
    };
    // By clearing date, the last day whole (23:30 on the 5th is listed), newest first.
    EXPECT_EQ(nomes(opmarc::limpos(b, QDate(2026, 3, 4), QDate(2026, 3, 5), true, 0, 99999)),
              (std::vector<std::string>{"MARIA/DESISTIU", "JOSE/VIAJOU"}));
    // By appointment date, in date order; one patient only.
    EXPECT_EQ(nomes(opmarc::limpos(b, QDate(2026, 3, 10), QDate(2026, 3, 12), false, 900, 900)),
              (std::vector<std::string>{"MARIA/DESISTIU", "JOSE/VIAJOU"}));
    // The two numbers after the flag are an inclusive range of professionals, and the optional
    // last one narrows the list to a patient code.
    EXPECT_EQ(nomes(opmarc::limpos(b, QDate(2026, 3, 10), QDate(2026, 3, 12), false, 900, 900, 2)), (std::vector<std::string>{"JOSE/VIAJOU"}));
    EXPECT_TRUE(opmarc::limpos(b, QDate(2026, 3, 10), QDate(2026, 3, 12), false, 901, 999).isEmpty());
}

}  // namespace

namespace {

TEST_F(OperacoesMarcacaoTest, ASlotGivenToAnotherPatientKeepsTheOldOneInTheLog)
{
    // Phone and insurance differ from those on the slot (10 there, 11 here), so the checks below
    // show that they come from the new patient's record. This 900 is a patient code, unrelated to
    // professional 900.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, TELEFONE, CONVENIO) VALUES (900, 'JOSE NOVO', 'M', '7132220000', 11)");
    // The two refusals are kept apart: first a registered patient without a reason, then a reason
    // with a patient code that is not registered. Neither may add a log row.
    EXPECT_EQ(s(opmarc::mudaPaciente(b, 9000, 900, QString(), 7)), s(QString::fromUtf8(opmarc::SemMotivo)));
    EXPECT_EQ(s(opmarc::mudaPaciente(b, 9000, 899, QStringLiteral("X"), 7)), "Paciente não Cadastrado!");
    EXPECT_EQ(logs(), 0);
    EXPECT_EQ(s(opmarc::mudaPaciente(b, 9000, 900, QStringLiteral("TROCA"), 7)), "");
    EXPECT_EQ(col(9000, "CODIGOPAC").toInt(), 900);
    EXPECT_EQ(texto(9000, "PACIENTE"), "JOSE NOVO");
    EXPECT_EQ(texto(9000, "TELEFONE"), "7132220000");
    EXPECT_EQ(col(9000, "CONVENIO").toInt(), 11);
    EXPECT_EQ(texto(9000, "OBSERVACAO"), "");
    EXPECT_TRUE(col(9000, "CODIGOAMB").isNull());
    ASSERT_EQ(logs(), 1);
    EXPECT_EQ(s(valor("SELECT PACIENTE FROM MARCACAO_REG_LIMPOS").toString()), "MARIA");
    EXPECT_EQ(s(valor("SELECT MOTIVOEXC FROM MARCACAO_REG_LIMPOS").toString()), "TROCA");
    // An attended slot keeps its patient.
    executa("UPDATE MARCACAO SET STATUS = 2 WHERE NUMERO = 9000");
    EXPECT_EQ(s(opmarc::mudaPaciente(b, 9000, 1, QStringLiteral("X"), 7)), s(QString::fromUtf8(opmarc::JaIniciado)));
    EXPECT_EQ(col(9000, "CODIGOPAC").toInt(), 900);
}

}  // namespace

namespace {

// Every action the book takes on a slot by its number, given what the book
// showed: a slot whose patient or state changed since is refused naming
// both, and nothing of it is written; as shown, each one goes through.
TEST_F(OperacoesMarcacaoTest, AnActionOnASlotThatChangedSinceShownWritesNothing)
{
    // Both permissions are on and the day is today, so a refusal of the block and unblock cases
    // can only come from the comparison with what was shown.
    const opmarc::Bloqueio k{true, true, false, hoje};
    struct Caso {
        const char* nome;
        std::function<QString(const opmarc::Exibido&)> acao;
    };
    // Each action is wrapped to take only the shown state, so the same loops can run all of them.
    // Their other arguments are fixed, and the lambdas capture by reference, so they must not
    // outlive this test.
    const std::vector<Caso> casos = {
        {"move", [&](const opmarc::Exibido& v) { return opmarc::transfere(b, 9000, 9002, QStringLiteral("X"), 7, v); }},
        {"copy", [&](const opmarc::Exibido& v) { return opmarc::copia(b, 9000, 9002, v); }},
        {"clear", [&](const opmarc::Exibido& v) { return opmarc::limpa(b, 9000, QStringLiteral("X"), 7, {}, v); }},
        {"another patient", [&](const opmarc::Exibido& v) { return opmarc::mudaPaciente(b, 9000, 2, QStringLiteral("X"), 7, {}, v); }},
        {"arrival", [&](const opmarc::Exibido& v) { return opmarc::acaoStatus(b, 9000, opmarc::AcaoStatus::Chegou, QDateTime(QDate::currentDate(), QTime(9, 0)), v); }},
        {"state", [&](const opmarc::Exibido& v) { return opmarc::poeStatus(b, 9000, 3, v); }},
        {"colour", [&](const opmarc::Exibido& v) { return opmarc::marcaCor(b, 9000, 255, v); }},
        {"block", [&](const opmarc::Exibido& v) { return opmarc::bloqueia(b, 9000, 7, k, v); }},
        {"unblock", [&](const opmarc::Exibido& v) { return opmarc::desbloqueia(b, 9000, 7, k, v); }},
    };
    // Joins the columns these actions could touch, on the source and on the target 9002, with the
    // log count. One comparison of the text then shows whether anything was written.
    const auto estado = [&] {
        return texto(9000, "PACIENTE") + "|" + std::to_string(col(9000, "STATUS").toInt()) + "|" + texto(9000, "COR") + "|" +
               texto(9000, "ESTADO") + "|" + texto(9002, "PACIENTE") + "|" + std::to_string(logs());
    };
    const std::string antes = estado();
    struct Visto {
        const char* nome;
        opmarc::Exibido visto;
        const char* agora;
    };
    // The slot really holds MARIA with status 1, so the views differ from it by name alone, by
    // state alone, or by showing it free. The message gives both sides, shown first and current
    // second, separated by a carriage return.
    const Visto vistos[] = {
        {"another patient shown", opmarc::exibido(QStringLiteral("JOSE"), 1), "Exibido: JOSE (Marcado)\rAgora: MARIA (Marcado)"},
        {"another state shown", opmarc::exibido(QStringLiteral("MARIA"), 10), "Exibido: MARIA (Já Chegou)\rAgora: MARIA (Marcado)"},
        {"a free slot shown", opmarc::exibido(QString(), 1), "Exibido: horário livre\rAgora: MARIA (Marcado)"},
    };
    for (const Caso& c : casos)
        for (const Visto& v : vistos) {
            const QString recusa = c.acao(v.visto);
            EXPECT_TRUE(opmarc::mudouDesdeExibido(recusa)) << c.nome << " / " << v.nome << ": " << s(recusa);
            EXPECT_TRUE(recusa.contains(QString::fromUtf8(v.agora))) << c.nome << " / " << v.nome << ": " << s(recusa);
            EXPECT_EQ(estado(), antes) << c.nome << " / " << v.nome;
        }
    // Another station emptied the slot shown booked: it is free now, in no
    // booking's state; a state other than a booking's left on it is told.
    executa("UPDATE MARCACAO SET PACIENTE = NULL, CODIGOPAC = NULL WHERE NUMERO = 9000");
    // With status 1 an empty slot is told simply as free; with 13 the state is added in brackets.
    // The actions must report the change here too, rather than complain about a missing patient.
    for (const auto& [status, agora] : {std::pair{1, "\rAgora: horário livre\rNada foi alterado"},
                                        std::pair{13, "\rAgora: horário livre (Cancelado)\rNada foi alterado"}}) {
        executa("UPDATE MARCACAO SET STATUS = :P0 WHERE NUMERO = 9000", {status});
        for (const Caso& c : casos) {
            const QString recusa = c.acao(opmarc::exibido(QStringLiteral("MARIA"), 1));
            EXPECT_TRUE(recusa.contains(QStringLiteral("Exibido: MARIA (Marcado)") + QString::fromUtf8(agora))) << c.nome << ": " << s(recusa);
        }
    }
    // Restoring these three columns is enough, because the refused actions wrote nothing else to
    // the row.
    executa("UPDATE MARCACAO SET PACIENTE = 'MARIA', CODIGOPAC = 1, STATUS = 1 WHERE NUMERO = 9000");
    // As shown (the name as the grid has it, blanks and all), it goes through.
    EXPECT_EQ(s(opmarc::acaoStatus(b, 9000, opmarc::AcaoStatus::Chegou, QDateTime(QDate::currentDate(), QTime(9, 0)), opmarc::exibido(QStringLiteral("MARIA  "), 1))), "");
    EXPECT_EQ(col(9000, "STATUS").toInt(), 10);
    // The arrival has just moved the slot to status 10, so the shown state must be 10 now; passing
    // 1 again would be refused as changed.
    EXPECT_EQ(s(opmarc::marcaCor(b, 9000, 255, opmarc::exibido(QStringLiteral("MARIA"), 10))), "");
    // A slot gone is not found.
    executa("DELETE FROM MARCACAO WHERE NUMERO = 9004");
    EXPECT_EQ(s(opmarc::poeStatus(b, 9004, 3, opmarc::exibido(QString(), 1))), s(QString::fromUtf8(opmarc::NaoEncontrado)));
}

}  // namespace
