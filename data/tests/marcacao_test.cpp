/*
 * Checks the rules of the appointment agenda and of the surgery agenda by editing their data sets
 * as the windows do. Tests go to an appointment by number, open it for change, set fields and
 * post, then read the outcome from the fields or from the tables. Some rules act when a field is
 * set and others only on edit, append, post or remove, so the call wrapped in EXPECT_THROW shows
 * where each refusal happens. Expected messages are queued before that call. Whatever SQL changes
 * underneath is seen only after the data set concerned is reopened.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include "data/DadosAgenda.h"
#include "data/DadosPacientes.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/RegrasMarcacao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Professional 900's agenda on one day with two appointments: 900 at 08:00
// (patient 1) and 901 at 09:00 (free).
class Marcacao : public AtendimentoFixture {
protected:
    // Appointment numbers and professional numbers both lie around 900, so 901 may mean the free
    // appointment here and a professional in a later test. The agenda is opened last, after its
    // rows exist.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'DRA. LUCIA', 'S')");
        // A fixed birth date gives the age shown in the agenda rows a known value.
        executa("UPDATE PACIENTE SET NASC = '1980-01-01' WHERE CODIGOPAC = 1");
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CODIGO) "
                "VALUES (900, 900, :P0, '08:00', 1, 'MARIA', 1, 1)", {dia});
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO) VALUES (901, 900, :P0, '09:00', 1, 1)", {dia});
        // Moves the generator beyond the numbers chosen by hand, 900 to 902, so that an
        // appointment numbered from it cannot collide with them.
        executa("SET GENERATOR GEN_MARCACAO TO 910");
        // The consultation codes the agenda fills in by itself.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (900, '00010014', 'CONSULTA', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '10101012', 'CONSULTA CBHPM', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (902, '10101039', 'CONSULTA PS', 1)");
        abreAgenda();
    }
    // Closes and reopens the agenda on professional 900, which also makes rows changed by SQL
    // visible. The WHERE clause replaces the line at index 4 of the query text, so this helper
    // depends on the layout of that query.
    void abreAgenda()
    {
        DadosAgenda()->Marcacao->close();
        DadosAgenda()->Marcacao->setSqlLine(4, "WHERE M.A_MEDICOS = 900");
        DadosAgenda()->Marcacao->open();
    }
    // A failed assertion leaves only this helper: the test is marked as failed but continues on
    // whatever row is current.
    void vaiPara(int numero) { ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {numero})); }
    db::Field* campo(const char* nome) { return DadosAgenda()->Marcacao->fieldByName(nome); }
};

// The status is checked when the field is set, not at the post. Once the status has reached 2, the
// patient of the appointment is fixed.
TEST_F(Marcacao, AStatusOfTwoOrMoreNeedsARegisteredPatient)
{
    ScriptedMessages msgs;
    vaiPara(901);
    DadosAgenda()->Marcacao->edit();
    msgs.expect(ui::MsgKind::Information, "Paciente sem número de Prontuário");
    EXPECT_THROW(campo("STATUS")->setValue(2), db::Abort);
    // This refusal also drops the edit, so the appointment has to be opened for change again
    // before the next step.
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT STATUS FROM MARCACAO WHERE NUMERO = 901").toInt(), 1);

    // With a patient the status changes; a patient code that does not exist is refused.
    DadosAgenda()->Marcacao->edit();
    msgs.expect(ui::MsgKind::Information, "Paciente não Cadastrado!");
    EXPECT_THROW(campo("CODIGOPAC")->setValue(999), db::Abort);
    // The unknown patient 999 was refused without closing the edit, so a valid code can follow
    // directly. It brings the patient's name with it and makes status 2 acceptable.
    campo("CODIGOPAC")->setValue(1);
    EXPECT_EQ(campo("PACIENTE")->asString().toStdString(), "MARIA");
    campo("STATUS")->setValue(2);
    DadosAgenda()->Marcacao->post();
    EXPECT_EQ(valor("SELECT STATUS FROM MARCACAO WHERE NUMERO = 901").toInt(), 2);

    // A started appointment keeps its patient.
    vaiPara(901);
    DadosAgenda()->Marcacao->edit();
    msgs.expect(ui::MsgKind::Warning, "o atendimento já esta iniciado.");
    // Neither emptying the code nor typing another name gets past the lock, as both fields
    // identify the patient.
    EXPECT_THROW(campo("CODIGOPAC")->setValue(0), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "o atendimento já esta iniciado.");
    EXPECT_THROW(campo("PACIENTE")->setValue("OUTRO"), db::Abort);
    DadosAgenda()->Marcacao->cancel();
    msgs.verifyDone();
}

// Both checks run at the post. A refused post leaves the row open with its values, so each one is
// put right and posted again within the same edit.
TEST_F(Marcacao, ASaveNeedsATimeAndKeepsTheNameOfABookedPatient)
{
    ScriptedMessages msgs;
    vaiPara(900);
    DadosAgenda()->Marcacao->edit();
    campo("ENTROUEM")->setValue(QDateTime(dia, QTime(7, 50)));
    // A name made only of blanks counts as erased.
    campo("PACIENTE")->setValue("   ");
    msgs.expect(ui::MsgKind::Error, "Não é Permitido apagar o nome de Paciente Marcado");
    EXPECT_THROW(DadosAgenda()->Marcacao->post(), db::Abort);
    // The type is already worked out although the post was refused: entry at 07:50 for the 08:00
    // slot gives "J".
    EXPECT_EQ(campo("TIPO")->asString().toStdString(), "J");   // on time
    campo("PACIENTE")->setValue("MARIA");
    // An empty QVariant stores null, which stands for a missing time, unlike midnight, which is a
    // valid one.
    campo("HORA")->setValue(QVariant());
    msgs.expect(ui::MsgKind::Error, "Favor preencher o horário do Atendimento");
    EXPECT_THROW(DadosAgenda()->Marcacao->post(), db::Abort);
    campo("HORA")->setValue(QTime(8, 0));
    DadosAgenda()->Marcacao->post();
    EXPECT_EQ(valor("SELECT TIPO FROM MARCACAO WHERE NUMERO = 900").toString().toStdString(), "J");
}

// The room entry is an instant: "J" (on time) when the slot's day and time
// are not earlier than it, "K" (late) otherwise. An entry after midnight
// for a slot of the evening before is late although its time of day reads
// earlier; the time of day stored beside it (for the programs that read
// only that) follows the instant.
TEST_F(Marcacao, TheEntryIsOnTimeOrLateByItsDayAndTime)
{
    ScriptedMessages msgs;
    struct Caso {
        const char* nome;
        QTime slot;
        QDateTime entrada;
        const char* tipo;
    };
    // The cases after midnight tell the two ways of comparing apart. For the slot at 23:40, an
    // entry at 00:15 the next day would look early by time of day alone, yet it is 35 minutes late
    // and must give "K". Equality counts as on time.
    const Caso casos[] = {
        {"before the slot", QTime(8, 0), QDateTime(dia, QTime(7, 50)), "J"},
        {"at the slot", QTime(8, 0), QDateTime(dia, QTime(8, 0)), "J"},
        {"a minute after", QTime(8, 0), QDateTime(dia, QTime(8, 1)), "K"},
        {"the next morning, earlier time of day", QTime(8, 0), QDateTime(dia.addDays(1), QTime(7, 50)), "K"},
        {"after midnight for 23:40", QTime(23, 40), QDateTime(dia.addDays(1), QTime(0, 15)), "K"},
        {"23:40 entered 23:35", QTime(23, 40), QDateTime(dia, QTime(23, 35)), "J"},
    };
    for (const Caso& c : casos) {
        // Clears the entry and puts back type "P", so that a result left by the case before cannot
        // pass for the result of this one. The update goes past the data set, hence the reopening
        // that follows.
        executa("UPDATE MARCACAO SET HORA = :P0, ENTROUEM = NULL, TIPO = 'P' WHERE NUMERO = 900", {c.slot});
        abreAgenda();
        vaiPara(900);
        DadosAgenda()->Marcacao->edit();
        campo("ENTROUEM")->setValue(c.entrada);
        DadosAgenda()->Marcacao->post();
        EXPECT_EQ(s(valor("SELECT TIPO FROM MARCACAO WHERE NUMERO = 900").toString()), c.tipo) << c.nome;
        EXPECT_EQ(valor("SELECT ENTROUEM FROM MARCACAO WHERE NUMERO = 900").toDateTime(), c.entrada) << c.nome;
        // HORA1 holds only the time of day of the entry, so the case of the next morning stores
        // 07:50 here while ENTROUEM keeps the day as well.
        EXPECT_EQ(valor("SELECT HORA1 FROM MARCACAO WHERE NUMERO = 900").toTime(), c.entrada.time()) << c.nome;
    }
    msgs.verifyDone();
}

// Covers the clash in three situations: an appointment moved to a taken time, one left at its own
// time and a new one. The last part repeats the clash with the professional's own setting in place
// of the parameter.
TEST_F(Marcacao, ATakenSlotIsRefusedToANewAppointmentAndToOneMovedOntoIt)
{
    ScriptedMessages msgs;
    parametro("BloqueiaHorarioIgual", "S");
    // Another workstation books 10:00 meanwhile.
    {
        // A second connection with its own transaction plays the other workstation. The agenda was
        // opened before this booking was made, so the clash is with a row that was not there at
        // the time.
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName("SYSDBA");
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO) VALUES (902, 900, :D, '10:00', 1, 1)");
        q.setParam("D", dia);
        q.execSQL();
        // Until this commit, the booking is invisible to the transactions of other connections.
        outra.defaultTransaction()->commit();
    }
    vaiPara(901);
    DadosAgenda()->Marcacao->edit();
    // The booking is at 10:00:00 and this time is 10:00:30, so the refusal shows that times within
    // the same minute clash.
    campo("HORA")->setValue(QTime(10, 0, 30));
    msgs.expect(ui::MsgKind::Error, "Horário ja existente na Agenda. Impossível duplicidade de horário.");
    EXPECT_THROW(DadosAgenda()->Marcacao->post(), db::Abort);
    // Its own time again is no clash.
    campo("HORA")->setValue(QTime(9, 0));
    DadosAgenda()->Marcacao->post();
    msgs.verifyDone();

    // The new appointment is given a date and a time but no professional. The professional opened
    // here is 900, and the count below finds the new row under that number.
    DadosProfissionais()->PesquisaMed->setSqlLine(2, "WHERE MEDICOS.A_MEDICOS = 900");
    DadosProfissionais()->PesquisaMed->open();
    DadosAgenda()->Marcacao->append();
    campo("DATA")->setValue(dia);
    campo("HORA")->setValue(QTime(8, 0));
    msgs.expect(ui::MsgKind::Error, "Horário ja existente na Agenda.");
    EXPECT_THROW(DadosAgenda()->Marcacao->post(), db::Abort);
    campo("HORA")->setValue(QTime(11, 0));
    DadosAgenda()->Marcacao->post();
    // The four are 900, 901 at its old time, 902 from the other workstation and the new one at
    // 11:00. The refused attempts added nothing.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900").toInt(), 4);

    // The professional's own setting refuses it without the parameter.
    cache.VetorConfig.clear();
    // With both lists of cached settings emptied, the parameter set at the start no longer
    // applies, so the refusal below must come from HORARIODUPLO.
    cache.VetorConfigVal.clear();
    executa("UPDATE MEDICOS SET HORARIODUPLO = 'N' WHERE A_MEDICOS = 900");
    DadosAgenda()->Marcacao->append();
    campo("DATA")->setValue(dia);
    campo("HORA")->setValue(QTime(8, 0));
    msgs.expect(ui::MsgKind::Error, "Cadastro de Profissionais");
    EXPECT_THROW(DadosAgenda()->Marcacao->post(), db::Abort);
    // The refused insert is still pending. Changing the setting and posting again is enough, which
    // shows that the setting is read anew at each post.
    executa("UPDATE MEDICOS SET HORARIODUPLO = 'S' WHERE A_MEDICOS = 900");
    DadosAgenda()->Marcacao->post();
    // Appointment 900 and the new one now share 08:00.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900 AND HORA = '08:00'").toInt(), 2);
}

// Takes the two obstacles one at a time: first a concluded appointment, then an open one with a
// user who lacks the right to delete.
TEST_F(Marcacao, DeletingNeedsTheRightAndAnAppointmentNotConcluded)
{
    ScriptedMessages msgs;
    executa("UPDATE MARCACAO SET STATUS = 4 WHERE NUMERO = 900");
    abreAgenda();
    vaiPara(900);
    msgs.expect(ui::MsgKind::Warning, "o mesmo encontra-se Concluido!");
    EXPECT_THROW(DadosAgenda()->Marcacao->remove(), db::Abort);

    // EXCLUIR 'N' on the agenda's program is what denies the deletion to user 5. The rights are
    // opened for that operator before the login.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, EXCLUIR) VALUES (900, 5, 'TMARCACAO', 'N')");
    DadosUsuarios()->Acesso->setSqlLine(1, "WHERE OPERADOR = 5");
    DadosUsuarios()->Acesso->open();
    logaUsuario(5);
    // Appointment 901 still has status 1, so only the missing right can stop this deletion.
    vaiPara(901);
    msgs.expect(ui::MsgKind::Error, "Você não tem Acesso a Excluir Horário");
    EXPECT_THROW(DadosAgenda()->Marcacao->remove(), db::Abort);
    // The administrator deletes without a question.
    logaUsuario(1);
    // No message is queued for this call, not even a confirmation. The rights open in Acesso are
    // still those of user 5, so the refusal does not carry over to the administrator.
    DadosAgenda()->Marcacao->remove();
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE NUMERO = 901").toInt(), 0);
}

// Tries the same user on another professional's agenda, on her own and again on the other one once
// the restriction is gone.
TEST_F(Marcacao, ARestrictedUserTouchesOnlyHisOwnProfessionalsAgenda)
{
    ScriptedMessages msgs;
    // Ana (user 5) is professional 901 and may not book for another one;
    // she may otherwise include and delete.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (901, 'DR. PAULO', 'S')");
    // Links the user to professional 901, which is what makes an agenda her own.
    executa("UPDATE USUARIOS SET MEDICO = 901 WHERE CODIGO = 5");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, EXCLUIR) VALUES (901, 5, 'TMARCACAO', 'S', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA) VALUES (902, 5, 'Não Marca para Outro Médico')");
    DadosUsuarios()->Acesso->setSqlLine(1, "WHERE OPERADOR = 5");
    DadosUsuarios()->Acesso->open();
    // Two rights rows are open for this user, so the one that rules the agenda is made current
    // explicitly.
    ASSERT_TRUE(DadosUsuarios()->Acesso->locate("PROGRAMA", {"TMARCACAO"}));
    logaUsuario(5);
    DadosProfissionais()->PesquisaMed->setSqlLine(2, "WHERE MEDICOS.A_MEDICOS = 900");
    DadosProfissionais()->PesquisaMed->open();

    // 901 is the appointment number here. Its professional is 900, while the user is professional
    // 901, so the appointment belongs to somebody else.
    vaiPara(901);
    msgs.expect(ui::MsgKind::Error, "Impossível marcar para outro profissional");
    EXPECT_THROW(DadosAgenda()->Marcacao->edit(), db::Abort);
    // The refused edit must leave the data set browsing, otherwise the remove that follows would
    // meet a row still open for change.
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    msgs.expect(ui::MsgKind::Error, "Impossível excluir a agenda de outro profissional");
    EXPECT_THROW(DadosAgenda()->Marcacao->remove(), db::Abort);
    msgs.expect(ui::MsgKind::Error, "Impossível marcar para outro profissional");
    EXPECT_THROW(DadosAgenda()->Marcacao->append(), db::Abort);
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900").toInt(), 2);

    // In her own agenda the rights row of the agenda still rules the delete.
    executa("UPDATE MARCACAO SET A_MEDICOS = 901 WHERE NUMERO = 901");
    abreAgenda();
    // The call above brings back the filter for professional 900, so the query line is set again
    // for 901, to whom the appointment now belongs.
    DadosAgenda()->Marcacao->close();
    DadosAgenda()->Marcacao->setSqlLine(4, "WHERE M.A_MEDICOS = 901");
    DadosAgenda()->Marcacao->open();
    vaiPara(901);
    DadosAgenda()->Marcacao->edit();
    campo("OBSERVACAO")->setValue("retorno");
    DadosAgenda()->Marcacao->post();
    // Unlike the administrator, an ordinary user with the right to delete is asked first, and the
    // row goes only after a yes.
    msgs.expect(ui::MsgKind::Confirmation, "Eliminar o Registro?", ui::Answer::Yes);
    DadosAgenda()->Marcacao->remove();
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE NUMERO = 901").toInt(), 0);

    // Without the right, another professional's agenda is open to her.
    executa("DELETE FROM ACESSOSM WHERE ACESSO = 902");
    // The row just deleted is the restriction itself. The rights are reopened because the loaded
    // rows would still contain it, and the reopening makes it necessary to locate the agenda's row
    // again.
    DadosUsuarios()->Acesso->close();
    DadosUsuarios()->Acesso->open();
    ASSERT_TRUE(DadosUsuarios()->Acesso->locate("PROGRAMA", {"TMARCACAO"}));
    abreAgenda();
    vaiPara(900);
    // No message is queued, so an edit that goes through quietly is the proof that the limit is
    // lifted. It is cancelled, as nothing needs to be saved.
    DadosAgenda()->Marcacao->edit();
    DadosAgenda()->Marcacao->cancel();
    msgs.verifyDone();
}

// Each insurer number fails for a different reason: 999 does not exist, 901 has no link, 902 is
// suspended and 903 is barred for professional 900 through MEDICOREST. Insurer 10 is the one
// accepted at the end.
TEST_F(Marcacao, TheInsurerMustExistBeLinkedAndAllowTheProfessional)
{
    ScriptedMessages msgs;
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (901, 'SEM VINCULO', 'C')");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (902, 'SUSPENSO', 'B')");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (903, 'RESTRITO')");
    executa("INSERT INTO MEDICOREST (INDICE, A_MEDICOS, CONVENIO, TIPO) VALUES (900, 900, 903, '1')");
    abreAtendimento();
    abreAgenda();
    vaiPara(901);
    DadosAgenda()->Marcacao->edit();
    const struct {
        int convenio;
        ui::MsgKind tipo;
        const char* mensagem;
    } casos[] = {{999, ui::MsgKind::Error, "Convênio não Cadastrado"},
                 {901, ui::MsgKind::Information, "nenhum vinculo com o convênio selecionado"},
                 {902, ui::MsgKind::Information, "suspenso provisoriamente"},
                 {903, ui::MsgKind::Error, "Profissional nº 900 não pode realizar esse tipo de atendimento nesse Convênio"}};
    // All the attempts share one edit. Since a refusal puts the field back to null and keeps the
    // row open, each case starts from the same state.
    for (const auto& c : casos) {
        msgs.expect(c.tipo, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(campo("CONVENIO")->setValue(c.convenio), db::Abort) << c.convenio;
        EXPECT_TRUE(campo("CONVENIO")->isNull()) << c.convenio;
    }
    campo("CONVENIO")->setValue(10);
    EXPECT_EQ(s(campo("A_NOME")->asString()), "PLANO SAUDE");
}

// The consultation code is filled in by edit itself, before any field is typed. The insurer's own
// standard code comes first. Without one, TABCBHPM decides between 10101012 when it is 1 and
// 00010014 when it is 0.
TEST_F(Marcacao, AChangedAppointmentWithoutProcedureTakesTheInsurersConsultation)
{
    ScriptedMessages msgs;
    executa("UPDATE MARCACAO SET CONVENIO = 10 WHERE NUMERO IN (900, 901)");
    // This appointment already has a procedure and serves as the counterexample: it must keep
    // 40301010 in every round.
    executa("UPDATE MARCACAO SET CODIGOAMB = '40301010' WHERE NUMERO = 901");
    const struct {
        const char* padrao;
        int cbhpm;
        const char* esperado;
    } casos[] = {{nullptr, 0, "00010014"}, {nullptr, 1, "10101012"}, {"10101039", 1, "10101039"}};
    for (const auto& c : casos) {
        // A missing standard code is passed as null. In the third case TABCBHPM is 1 as in the
        // second, yet 10101039 is expected, so the standard code wins over the table.
        executa("UPDATE CONVENIO SET PADRAOCONSULTA = :P0, TABCBHPM = :P1 WHERE CONVENIO = 10",
                {c.padrao ? QVariant(QString::fromLatin1(c.padrao)) : QVariant(), c.cbhpm});
        abreAgenda();
        vaiPara(900);
        DadosAgenda()->Marcacao->edit();
        EXPECT_EQ(s(campo("CODIGOAMB")->asString()), c.esperado);
        EXPECT_EQ(s(campo("TIPO")->asString()), "P");
        // Cancelling throws away the code just filled in, so the appointment has no procedure
        // again when the next case begins.
        DadosAgenda()->Marcacao->cancel();
        vaiPara(901);
        DadosAgenda()->Marcacao->edit();
        EXPECT_EQ(s(campo("CODIGOAMB")->asString()), "40301010");
        DadosAgenda()->Marcacao->cancel();
    }
}

// Calls the booking rule directly with an attendance and a professional. An empty text in return
// means that there is nothing to report, and the tables then show whether a row was made.
TEST_F(Marcacao, AnEmergencyAttendanceGoesIntoTheProfessionalsList)
{
    ScriptedMessages msgs;
    TRegrasMarcacao regras(*dados);
    abreAtendimento();
    regras.IncluirMarcacaoEmerg(1, 900);   // an outpatient attendance: nothing
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE CODIGOCPS = 1").toInt(), 0);
    // Plan type 2 is what turns the attendance into one that is booked. It is reopened afterwards
    // so that the rule sees the new type.
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    abreAtendimento();
    EXPECT_TRUE(regras.IncluirMarcacaoEmerg(1, 900).isEmpty());
    // The joined text reads professional, patient, name and status, so the new row starts at
    // status 2 for patient 1.
    EXPECT_EQ(s(valorGravado("SELECT A_MEDICOS || ':' || CODIGOPAC || ':' || PACIENTE || ':' || STATUS FROM MARCACAO "
                             "WHERE CODIGOCPS = 1").toString()),
              "900:1:MARIA:2");
    // The patient data set is expected to stand on the patient of the attendance after the call.
    EXPECT_EQ(DadosPacientes()->Paciente->fieldByName("CODIGOPAC")->asInteger(), 1);
    // Patients already in the professional's list at this second and the
    // next ones: the emergency takes the next free second, one patient per time.
    executa("DELETE FROM MARCACAO WHERE CODIGOCPS = 1");
    // Occupies the current second and the three after it. For i = 2 the row gets number 98002, a
    // time two seconds ahead and the name 'OUTRO 2', because the second arg replaces both places
    // marked %2.
    for (int i = 0; i < 4; ++i)
        executa(QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, PACIENTE) "
                               "VALUES (%1, 900, CURRENT_DATE, DATEADD(%2 SECOND TO CAST(CURRENT_TIME AS TIME)), 1, 'OUTRO %2')")
                    .arg(98000 + i)
                    .arg(i));
    EXPECT_TRUE(regras.IncluirMarcacaoEmerg(1, 900).isEmpty());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO WHERE CODIGOCPS = 1").toInt(), 1);
    // The inner query keeps only the times shared by more than one named patient today, so zero
    // means that the emergency did not land on an occupied second.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM (SELECT HORA FROM MARCACAO WHERE A_MEDICOS = 900 AND DATA = CURRENT_DATE "
                           "AND PACIENTE IS NOT NULL GROUP BY HORA HAVING COUNT(*) > 1)")
                  .toInt(),
              0);
}

// The surgery agenda has its own data set, with its own defaults, checks and question before
// deleting.
TEST_F(Marcacao, SurgeryBookingsOpenForTheProfessionalAndAskBeforeDeleting)
{
    ScriptedMessages msgs;
    // The professional opened here supplies the A_MEDICOS expected in the new booking. The filter
    // on the surgery data set only chooses the rows shown.
    DadosProfissionais()->PesquisaMed->setSqlLine(2, "WHERE MEDICOS.A_MEDICOS = 900");
    DadosProfissionais()->PesquisaMed->open();
    DadosAgenda()->MarcaCir->setSqlLine(5, "WHERE MarcaCirurgia.A_Medicos = 900");
    DadosAgenda()->MarcaCir->open();
    DadosAgenda()->MarcaCir->append();
    EXPECT_EQ(DadosAgenda()->MarcaCir->fieldByName("A_MEDICOS")->asInteger(), 900);
    EXPECT_EQ(s(DadosAgenda()->MarcaCir->fieldByName("FEITO")->asString()), "0");
    msgs.expect(ui::MsgKind::Information, "Paciente não Cadastrado!");
    EXPECT_THROW(DadosAgenda()->MarcaCir->fieldByName("CODIGOPAC")->setValue(999), db::Abort);
    DadosAgenda()->MarcaCir->fieldByName("CODIGOPAC")->setValue(1);
    DadosAgenda()->MarcaCir->fieldByName("DATA")->setValue(dia);
    DadosAgenda()->MarcaCir->fieldByName("HORA")->setValue(QTime(14, 0));
    // Ten minutes after the 14:00 booking, which gives the type "K" checked below. In this agenda
    // the test types the entry directly as a time of day in HORA1.
    DadosAgenda()->MarcaCir->fieldByName("HORA1")->setValue(QTime(14, 10));
    DadosAgenda()->MarcaCir->post();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE || ':' || TIPO FROM MARCACIRURGIA WHERE A_MEDICOS = 900").toString()), "MARIA:K");
    // Answering no ends in db::Abort like a refusal, and the booking stays.
    msgs.expect(ui::MsgKind::Confirmation, "Eliminar o Registro?", ui::Answer::No);
    EXPECT_THROW(DadosAgenda()->MarcaCir->remove(), db::Abort);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACIRURGIA").toInt(), 1);
}

// The result depends on the patient as well as on the code, so the same codes are tried on an
// appointment without a patient and then on one with a female patient.
TEST_F(Marcacao, TheProcedureCodeMustExistAndSuitThePatientsSex)
{
    ScriptedMessages msgs;
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_SEXO) "
            "VALUES (903, '40901122', 'ULTRASSONOGRAFIA OBSTETRICA COM NOME LONGO DEMAIS PARA A AGENDA', 2, 'F')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_SEXO) VALUES (904, '40901130', 'PROSTATA', 1, 'M')");
    vaiPara(901);   // no patient yet
    DadosAgenda()->Marcacao->edit();
    const struct {
        const char* codigo;
        const char* mensagem;
    } recusados[] = {{"99999999", "Procedimento não Cadastrado!"},
                     {"40901122", "Procedimento indicado apenas p/ o Sexo Feminino"},
                     {"40901130", "Procedimento indicado apenas p/ o Sexo Masculino"}};
    // Without a patient the sex is unknown, so codes bound to either sex are refused, not only
    // those for the opposite one.
    for (const auto& c : recusados) {
        msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(campo("CODIGOAMB")->setValue(c.codigo), db::Abort) << c.codigo;
    }
    // Fee-line codes are not checked.
    campo("CODIGOAMB")->setValue("17120000");
    EXPECT_TRUE(campo("CODIGOPROC")->isNull());
    DadosAgenda()->Marcacao->cancel();

    vaiPara(900);   // MARIA, female
    DadosAgenda()->Marcacao->edit();
    // The code refused a moment ago is accepted now that the patient is female. It sets the
    // service number and the name, which is cut to 40 characters.
    campo("CODIGOAMB")->setValue("40901122");
    EXPECT_EQ(campo("CODIGOPROC")->asInteger(), 903);
    EXPECT_EQ(s(campo("A_NOME1")->asString()), "ULTRASSONOGRAFIA OBSTETRICA COM NOME LON");
    msgs.expect(ui::MsgKind::Error, "Sexo Masculino");
    EXPECT_THROW(campo("CODIGOAMB")->setValue("40901130"), db::Abort);
    // The refused code leaves the earlier valid one in place.
    EXPECT_EQ(s(campo("CODIGOAMB")->asString()), "40901122");
    DadosAgenda()->Marcacao->cancel();
    msgs.verifyDone();
}

// Checks the values that the agenda adds to each row when it is read, some from linked tables and
// some worked out on the way.
TEST_F(Marcacao, RowsShowTheUnitsThePatientsAgeAndTheAttendanceMadeFromThem)
{
    ScriptedMessages msgs;
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME) VALUES (900, 'CLINICA NORTE')");
    executa("UPDATE PACIENTE SET MATRICULA = 'M-77', CIDADE = 'SALVADOR' WHERE CODIGOPAC = 1");
    executa("UPDATE MARCACAO SET UNIDADENEGOCIO = 900 WHERE NUMERO = 900");
    // The link is stored on the attendance side only. The agenda has to find it from there for
    // appointment 900.
    executa("UPDATE CPS1 SET MARCACAO = 900 WHERE CODIGOCPS = 1");
    abreAgenda();
    vaiPara(900);
    // Numbers the rows in the order shown: the 08:00 appointment is 1 and the 09:00 one is 2.
    EXPECT_EQ(campo("Contax")->asInteger(), 1);
    EXPECT_EQ(s(campo("UND_NOME")->asString()), "CLINICA NORTE");
    // Only the unit of the appointment was filled in, so the name of the requesting unit stays
    // null.
    EXPECT_TRUE(campo("UND_SOLICITANTE")->isNull());
    EXPECT_EQ(s(campo("MATRICULA")->asString()), "M-77");
    EXPECT_EQ(s(campo("CIDADE")->asString()), "SALVADOR");
    EXPECT_EQ(s(campo("Idade")->asString()), "46");   // born 1980-01-01, seen 2026-03-10
    // The attendance found is shown and stored with the appointment.
    EXPECT_EQ(campo("CODCPS")->asInteger(), 1);
    // Nothing was edited or posted in this test, so showing the row is enough to write the
    // attendance number into the appointment.
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM MARCACAO WHERE NUMERO = 900").toInt(), 1);
    vaiPara(901);
    EXPECT_EQ(campo("Contax")->asInteger(), 2);
    // Without a patient there is no birth date to count from, and the age stays null instead of
    // zero.
    EXPECT_TRUE(campo("Idade")->isNull());

    // A second appointment of the patient that day marks the age.
    executa("UPDATE MARCACAO SET CODIGOPAC = 1, PACIENTE = 'MARIA' WHERE NUMERO = 901");
    // The second booking was made by SQL, so the agenda is reopened for the mark to be worked out
    // again.
    abreAgenda();
    vaiPara(900);
    EXPECT_EQ(s(campo("Idade")->asString()), "ƒ 46");
    msgs.verifyDone();
}

// One booking goes through all the field checks before it is saved. The values refused on the way
// must leave the insert open, as the post at the end depends on it.
TEST_F(Marcacao, SurgeryBookingsCheckInsurerProcedureAndSpeciality)
{
    ScriptedMessages msgs;
    executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('97', 'CIRURGIA TESTE')");
    DadosProfissionais()->PesquisaMed->setSqlLine(2, "WHERE MEDICOS.A_MEDICOS = 900");
    DadosProfissionais()->PesquisaMed->open();
    DadosAgenda()->MarcaCir->setSqlLine(5, "WHERE MarcaCirurgia.A_Medicos = 900");
    DadosAgenda()->MarcaCir->open();
    DadosAgenda()->MarcaCir->append();
    db::DataSet* c = DadosAgenda()->MarcaCir;
    msgs.expect(ui::MsgKind::Error, "Convênio não Cadatrado");
    EXPECT_THROW(c->fieldByName("CONVENIO")->setValue(999), db::Abort);
    c->fieldByName("CONVENIO")->setValue(10);
    EXPECT_EQ(s(c->fieldByName("A_NOME")->asString()), "PLANO SAUDE");
    // Without a patient the speciality is not looked up.
    c->fieldByName("ESPECIALIDADE")->setValue("99");
    // Setting the patient turns on the speciality check. That is why the unregistered 99 was
    // accepted a moment earlier and 98 is refused now.
    c->fieldByName("CODIGOPAC")->setValue(1);
    msgs.expect(ui::MsgKind::Error, "Especialidade não Cadastrado");
    EXPECT_THROW(c->fieldByName("ESPECIALIDADE")->setValue("98"), db::Abort);
    c->fieldByName("ESPECIALIDADE")->setValue("97");
    EXPECT_EQ(s(c->fieldByName("NOME")->asString()), "CIRURGIA TESTE");
    // The surgery agenda checks the code the appointment agenda skips.
    msgs.expect(ui::MsgKind::Error, "Procedimento não Cadastrado!");
    EXPECT_THROW(c->fieldByName("CODIGOAMB")->setValue("17120000"), db::Abort);
    // No message is queued for this code, so it must be accepted, although 17120000 was refused
    // just before. It is then replaced by the code that the booking keeps.
    c->fieldByName("CODIGOAMB")->setValue("17120012");
    c->fieldByName("CODIGOAMB")->setValue("10101012");
    // 901 is the service number given to 10101012 in SetUp.
    EXPECT_EQ(c->fieldByName("CODIGOPROC")->asInteger(), 901);
    c->fieldByName("DATA")->setValue(dia);
    c->fieldByName("HORA")->setValue(QTime(15, 0));
    c->post();
    // The stored speciality is 97, so the unchecked 99 typed earlier did not survive into the
    // saved row.
    EXPECT_EQ(s(valorGravado("SELECT CONVENIO || ':' || ESPECIALIDADE || ':' || CODIGOPROC FROM MARCACIRURGIA").toString()),
              "10:97:901");
    // The row is read afresh before its order number is checked, and the only booking gets 1.
    c->close();
    c->open();
    EXPECT_EQ(c->fieldByName("Ordem")->asInteger(), 1);
    msgs.verifyDone();
}

}  // namespace
