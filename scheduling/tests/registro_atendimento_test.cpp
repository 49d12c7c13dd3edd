#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "attendance/GravaCPS.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "scheduling/RegistroAtendimento.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Appointment 7000 of patient 1 with professional 1 (one specialty) today,
// insurer 10, main procedure the consultation 10101012, business unit 3,
// an authorisation item with its code, and two further procedures: 31000010
// with its public-system group "03" and 40301010 (quantity 2).
// Prices, worked out from the fixture: the insurer's outpatient consultation
// is 80.00; 31000010 is 10 CH and 2 CO at currency 5 (0.50) = 6.00; 40301010
// is 100 CH = 50.00. Surcharges are off (insurer ADCAMB "N", services DHE
// "N"), so the hour of the run does not matter.
class RegistroAtendimento : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hoje = QDate::currentDate();
        executa("UPDATE CONVENIO SET ADCAMB = 'N' WHERE CONVENIO = 10");
        for (const char* v : {"701, '10101012', 1, 'H', 1, 0, 'CONSULTA'", "702, '31000010', 1, 'H', 10, 2, 'EXAME'",
                              "703, '40301010', 1, 'H', 100, 0, 'CIRURGIA'"})
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, CH, CO, A_NOME, ATIVO, DHE) "
                                   "VALUES (%1, 'S', 'N')")
                        .arg(QLatin1String(v)));
        executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (901, 1, '07')");
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE, CONVENIO, CODIGOAMB, "
                "UNIDADENEGOCIO, OBSERVACAO) VALUES (7000, 1, :P0, '08:00', 1, 1, 'MARIA', 10, '10101012', 3, 'Urgência')",
                {hoje});
        executa("INSERT INTO MARCACAO_PROC (ID_MARCACAO, ID_SERVICO, PROCEDIEMNTO, QTDE) VALUES (7000, 702, '0331000010', 1)");
        executa("INSERT INTO MARCACAO_PROC (ID_MARCACAO, ID_SERVICO, PROCEDIEMNTO, QTDE) VALUES (7000, 703, '40301010', 2)");
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, MARCACAO, STATUS, DATA, VALIDADE, SENHA) "
                "VALUES (1, 0, 7000, 3, :P0, :P1, 'AUT-123')",
                {hoje, hoje.addDays(30)});
        grava = std::make_unique<TGravaCPS>();
    }
    void TearDown() override
    {
        grava.reset();
        AtendimentoFixture::TearDown();
    }
    regatend::Resultado registra(const regatend::Opcoes& o = {}, int numero = 7000)
    {
        return regatend::registra(numero, o, *grava, [this] {
            ++perguntas;
            return true;
        });
    }
    QVariant marcacao(const char* coluna)
    {
        return valorGravado(QStringLiteral("SELECT ") + QLatin1String(coluna) + QStringLiteral(" FROM MARCACAO WHERE NUMERO = 7000"));
    }
    int conta(const char* sql) { return valorGravado(QLatin1String(sql)).toInt(); }

    QDate hoje;
    int perguntas = 0;
    std::unique_ptr<TGravaCPS> grava;
};

TEST_F(RegistroAtendimento, TheAppointmentBecomesAnAttendanceWithItsAccountLinesAndPointsToIt)
{
    ScriptedMessages msgs;
    const regatend::Resultado r = registra();
    EXPECT_EQ(s(r.recusa), "");
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.cps, 2);
    EXPECT_EQ(perguntas, 1);
    // The header, as stored.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 2 AND MARCACAO = 7000 AND CODIGOPAC = 1 AND CONVENIO = 10 "
                    "AND MEDRESP = 1 AND CODIGOPLA = 1 AND TIPODOENCA = 'A' AND PRINCIPAL = '10101012' "
                    "AND ESPECIALIDADE = '07' AND AUTORIZA = 'AUT-123'"),
              1);
    // The account: the main procedure first, then one line per further
    // procedure, each at quantity 1 and in the appointment's unit.
    struct Linha {
        const char* codigo;
        const char* grupo;
        double valor;
    } const linhas[] = {{"10101012", "", 80.00}, {"31000010", "03", 6.00}, {"40301010", "", 50.00}};
    ASSERT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2"), 3);
    for (const Linha& l : linhas) {
        const QString onde = QStringLiteral(" FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '%1'").arg(QLatin1String(l.codigo));
        EXPECT_DOUBLE_EQ(valorGravado(QStringLiteral("SELECT VALOR") + onde).toDouble(), l.valor) << l.codigo;
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT QUANTIDADE") + onde).toInt(), 1) << l.codigo;
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT UNIDADENEGOCIO") + onde).toInt(), 3) << l.codigo;
        if (*l.grupo) {
            EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT GRUPOSUS") + onde).toString()), l.grupo);
        }
    }
    // The appointment: ready, arrived, and pointing to its attendance; its
    // authorisation item billed.
    EXPECT_EQ(marcacao("STATUS").toInt(), 2);
    EXPECT_FALSE(marcacao("HORA3").isNull());
    EXPECT_FALSE(marcacao("HORAFATURA").isNull());
    EXPECT_EQ(marcacao("CODIGOCPS").toInt(), 2);
    EXPECT_EQ(conta("SELECT STATUS FROM SOLICITAGUIA2 WHERE INDICE = 1"), 5);
    // The shared attendance dataset holds the new attendance, at rest unless the installation leaves it open for editing.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 2);
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
}

TEST_F(RegistroAtendimento, TheInstallationCanLeaveTheStoredAttendanceOpenForEditing)
{
    ScriptedMessages msgs;
    regatend::Opcoes o;
    o.reabreParaEdicao = true;
    const regatend::Resultado r = registra(o);
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), r.cps);
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Edit);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2"), 3);
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(RegistroAtendimento, RegisteringTwiceReusesTheAttendanceWithoutAsking)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(registra().gravado);
    const regatend::Resultado r = registra();
    EXPECT_TRUE(r.reutilizado);
    EXPECT_EQ(r.cps, 2);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2"), 3);
    // An admission registered from it does not count as its attendance.
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 2");
    EXPECT_EQ(regatend::atendimentoDaMarcacao(7000), 0);
}

// A failure at the last account line stores nothing: no header, no line,
// the appointment and its authorisation item as they were.
TEST_F(RegistroAtendimento, AFailureHalfWayStoresNothing)
{
    executa("CREATE EXCEPTION REG_FALHA 'falha forçada'");
    executa("CREATE TRIGGER REG_FALHA_CPS2 FOR CPS2 BEFORE INSERT AS BEGIN "
            "IF (NEW.CODIGOAMB = '40301010') THEN EXCEPTION REG_FALHA; END");
    ScriptedMessages msgs;
    EXPECT_THROW(registra(), db::Error);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2"), 0);
    EXPECT_EQ(marcacao("STATUS").toInt(), 1);
    EXPECT_TRUE(marcacao("HORA3").isNull());
    EXPECT_TRUE(marcacao("CODIGOCPS").isNull());
    EXPECT_EQ(conta("SELECT STATUS FROM SOLICITAGUIA2 WHERE INDICE = 1"), 3);
}

// A second clerk answers "register a new one?" after the first one's
// attendance was stored: no second attendance, and the clerk is told which
// one the appointment has (it stands in the attendance dataset), with one
// specialty and with two.
TEST_F(RegistroAtendimento, TheSecondClerkIsToldWhichAttendanceTheAppointmentHas)
{
    for (const bool duasEspecialidades : {false, true}) {
        SCOPED_TRACE(duasEspecialidades);
        if (duasEspecialidades) {
            executa("DELETE FROM CPS1 WHERE MARCACAO = 7000");
            executa("UPDATE MARCACAO SET CODIGOCPS = NULL, STATUS = 1 WHERE NUMERO = 7000");
            executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (902, 1, '08')");
        }
        const int outro = duasEspecialidades ? 951 : 950;
        ScriptedMessages msgs;
        msgs.allowAny();
        const regatend::Resultado r = regatend::registra(7000, {}, *grava, [&] {
            // Meanwhile the other desk registered it and stored it.
            db::Database outra;
            ligaOutraEstacao(outra);
            outra.executeImmediate(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, MARCACAO) "
                                                  "VALUES (%1, 1, 10, 1, 1, 7000)").arg(outro));
            outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = %1, STATUS = 2 WHERE NUMERO = 7000").arg(outro));
            outra.defaultTransaction()->commit();
            outra.disconnect();
            return true;
        });
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(s(r.recusa), "Esta marcação já tem o atendimento nº " + std::to_string(outro) +
                                   ", registrado em outra estação.\nNenhum atendimento novo foi feito.");
        EXPECT_EQ(r.cps, outro);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = 7000"), 1);
        EXPECT_EQ(marcacao("CODIGOCPS").toInt(), outro);
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
        EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), outro);
    }
}

// A procedure of the appointment that cannot be priced (not in the
// procedure table) stores nothing: no header, no line, the appointment and
// its authorisation item as they were, and the refusal names the code.
TEST_F(RegistroAtendimento, AProcedureThatCannotBePricedStoresNothingAndIsNamed)
{
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* codigo;
    };
    const Caso casos[] = {
        {"the main procedure", "UPDATE MARCACAO SET CODIGOAMB = '99999999' WHERE NUMERO = 7000", "99999999"},
        {"a further procedure", "UPDATE MARCACAO_PROC SET PROCEDIEMNTO = '98888888' WHERE ID_SERVICO = 703", "98888888"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa("UPDATE MARCACAO SET CODIGOAMB = '10101012' WHERE NUMERO = 7000");
        executa("UPDATE MARCACAO_PROC SET PROCEDIEMNTO = '40301010' WHERE ID_SERVICO = 703");
        executa(QString::fromUtf8(c.preparo));
        ScriptedMessages msgs;
        msgs.allowAny();
        const regatend::Resultado r = registra();
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.cps, 0);
        EXPECT_EQ(s(r.recusa), "Não foi possível calcular o preço de: " + std::string(c.codigo) +
                                   ".\nO atendimento não foi registrado e a marcação ficou como estava; corrija o procedimento e registre novamente.");
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = 7000"), 0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2"), 0);
        EXPECT_EQ(marcacao("STATUS").toInt(), 1);
        EXPECT_TRUE(marcacao("HORA3").isNull());
        EXPECT_TRUE(marcacao("CODIGOCPS").isNull());
        EXPECT_EQ(conta("SELECT STATUS FROM SOLICITAGUIA2 WHERE INDICE = 1"), 3);
        EXPECT_NE(DadosAtendimento()->CPS1->state(), db::State::Insert);
    }
}

TEST_F(RegistroAtendimento, WithTwoSpecialtiesTheHeaderWaitsForTheClerkAndNoLineIsWritten)
{
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (902, 1, '08')");
    ScriptedMessages msgs;
    const regatend::Resultado r = registra();
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(s(r.recusa), "");
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("MARCACAO"))->asInteger(), 7000);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2"), 0);
    EXPECT_EQ(marcacao("STATUS").toInt(), 2);   // the patient has arrived all the same
    DadosAtendimento()->CPS1->cancel();
}

// Two specialties: the attendance window is open on the new row while
// another station stores the appointment's attendance (stored before this
// save, or still being stored when this save begins and stored 300 ms
// later). The window's save is refused naming that attendance and stores
// nothing; with no other station, the save points the appointment to the
// attendance it stored.
TEST_F(RegistroAtendimento, WithTwoSpecialtiesTheWindowsSaveHoldsOneAttendancePerAppointment)
{
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (902, 1, '08')");
    enum class Outra { Nenhuma, Gravou, Gravando };
    for (const Outra caso : {Outra::Gravou, Outra::Gravando, Outra::Nenhuma}) {
        SCOPED_TRACE(static_cast<int>(caso));
        executa("DELETE FROM CPS1 WHERE MARCACAO = 7000");
        executa("UPDATE MARCACAO SET CODIGOCPS = NULL, STATUS = 1 WHERE NUMERO = 7000");
        {
            ScriptedMessages msgs;
            const regatend::Resultado r = registra();
            ASSERT_EQ(s(r.recusa), "");
        }
        db::DataSet* c = DadosAtendimento()->CPS1;
        ASSERT_EQ(c->state(), db::State::Insert);
        c->fieldByName(QStringLiteral("ESPECIALIDADE"))->setValue(QStringLiteral("08"));
        const int outro = 953;
        db::Database outra;
        std::thread grava2;
        if (caso != Outra::Nenhuma) {
            // The other station's save: the appointment claimed, its attendance inserted.
            ligaOutraEstacao(outra);
            outra.executeImmediate(QStringLiteral("SELECT CODIGOCPS FROM MARCACAO WHERE NUMERO = 7000 WITH LOCK"));
            outra.executeImmediate(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, MARCACAO) "
                                                  "VALUES (%1, 1, 10, 1, 1, 7000)").arg(outro));
            outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = %1 WHERE NUMERO = 7000").arg(outro));
            if (caso == Outra::Gravou) outra.defaultTransaction()->commit();
            else grava2 = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                outra.defaultTransaction()->commit();
            });
        }
        ScriptedMessages msgs;
        if (caso == Outra::Nenhuma) {
            msgs.allowAny();
            grava->ActGravarExecute();
            ASSERT_EQ(c->state(), db::State::Browse);
            const int cps = c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
            EXPECT_EQ(marcacao("CODIGOCPS").toInt(), cps);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = 7000"), 1);
            continue;
        }
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Esta marcação já tem o atendimento nº %1, registrado em outra estação.\n"
                                                         "Nenhum atendimento novo foi feito.").arg(outro));
        EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
        if (grava2.joinable()) grava2.join();
        msgs.verifyDone();
        EXPECT_EQ(c->state(), db::State::Insert);
        c->cancel();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = 7000"), 1);
        EXPECT_EQ(marcacao("CODIGOCPS").toInt(), outro);
        outra.disconnect();
    }
}

TEST_F(RegistroAtendimento, TheAppointmentsStateAndTheKindOfAttendance)
{
    const struct Caso {
        const char* nome;
        int status;
        bool urgencia, mantem;
        int statusDepois, tipo;
    } casos[] = {
        {"booked", 1, false, false, 2, 1},
        {"urgency with the workstation's setting", 1, true, false, 2, 2},
        {"state kept by the installation", 1, false, true, 1, 1},
    };
    for (const Caso& c : casos) {
        executa("DELETE FROM CPS2");
        executa("DELETE FROM CPS1 WHERE CODIGOCPS > 1");
        executa("UPDATE MARCACAO SET STATUS = :P0, HORA3 = '07:00', CODIGOCPS = NULL WHERE NUMERO = 7000", {c.status});
        ScriptedMessages msgs;
        regatend::Opcoes o;
        o.urgenciaEmergencia = c.urgencia;
        o.mantemStatus = c.mantem;
        const regatend::Resultado r = registra(o);
        ASSERT_TRUE(r.gravado) << c.nome;
        EXPECT_EQ(marcacao("STATUS").toInt(), c.statusDepois) << c.nome;
        EXPECT_EQ(marcacao("HORA3").toTime(), QTime(7, 0)) << c.nome;   // an arrival already stamped stays
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = %1").arg(r.cps)).toInt(), c.tipo) << c.nome;
    }
}

// The attendance rules refuse an appointment already attended: nothing is
// stored and the appointment stays attended.
TEST_F(RegistroAtendimento, AnAttendedAppointmentIsRefusedByTheAttendanceRules)
{
    executa("UPDATE MARCACAO SET STATUS = 4 WHERE NUMERO = 7000");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Não é possivel modificar aten"));
    EXPECT_THROW(registra(), db::Abort);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2"), 0);
    EXPECT_EQ(marcacao("STATUS").toInt(), 4);
    EXPECT_TRUE(marcacao("HORA3").isNull());
}

TEST_F(RegistroAtendimento, RefusalsAndTheSilentEmptySlot)
{
    const struct Caso {
        const char* nome;
        const char* prepara;
        std::string recusa;
    } casos[] = {
        {"no patient name", "UPDATE MARCACAO SET PACIENTE = NULL WHERE NUMERO = 7000", ""},
        {"no patient code", "UPDATE MARCACAO SET CODIGOPAC = 0 WHERE NUMERO = 7000", regatend::SemCodigoPaciente},
        {"patient not registered", "UPDATE MARCACAO SET CODIGOPAC = 77 WHERE NUMERO = 7000", regatend::PacienteNaoCadastrado},
        {"registration number of the wrong length", "UPDATE CONVENIO SET PC_MATRICULA = '1', TAMANHOMAT = 5 WHERE CONVENIO = 10",
         s(regatend::tamanhoMatricula(5))},
    };
    for (const Caso& c : casos) {
        executa("UPDATE MARCACAO SET PACIENTE = 'MARIA', CODIGOPAC = 1 WHERE NUMERO = 7000");
        executa("UPDATE CONVENIO SET PC_MATRICULA = '0', TAMANHOMAT = 0 WHERE CONVENIO = 10");
        executa(QLatin1String(c.prepara));
        ScriptedMessages msgs;
        const regatend::Resultado r = registra();
        EXPECT_EQ(s(r.recusa), c.recusa) << c.nome;
        EXPECT_FALSE(r.gravado) << c.nome;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), 1) << c.nome;
        EXPECT_EQ(marcacao("STATUS").toInt(), 1) << c.nome;
    }
}

// Attendance 1 (patient 1, professional 1) taken by the appointment; one of
// another professional, one of another patient, one already holding
// appointment 7001.
TEST_F(RegistroAtendimento, ReassociatingAnAttendanceFollowsTheProfessionalPatientAndRight)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOSE', 'M')");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE) "
            "VALUES (7001, 1, '2026-03-09', '09:30', 2, 1, 'MARIA')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA, MARCACAO) "
            "VALUES (20, 1, 10, 1, 2, 1, 1, 0, 1, NULL)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA, MARCACAO) "
            "VALUES (21, 2, 10, 1, 1, 1, 1, 0, 1, NULL)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA, MARCACAO) "
            "VALUES (22, 1, 10, 1, 1, 1, 1, 0, 1, 7001)");
    const struct Caso {
        const char* nome;
        int cps;
        bool direito;
        bool feito, recusa;
        std::string texto;
        int marcacaoDepois;
    } casos[] = {
        {"another professional without the right", 20, false, false, true, regatend::MedicoDiferente, 0},
        {"another patient, even with the right", 21, true, false, true, regatend::PacienteDiferente, 0},
        {"held by another appointment, without the right", 22, false, false, false,
         "CPS nº: 22 já associado a uma marcação nº: 7001\nProfissional:1- DR. TESTE\nPaciente:1- MARIA\nData:09/03/2026\n"
         "Horario:09:30\nImpossível reassociar",
         7001},
        {"held by another appointment, with the right", 22, true, true, false, regatend::AssociadaOutra, 7000},
        {"free attendance of the same professional", 1, false, true, false, "", 7000},
        {"another professional with the right", 20, true, true, false, "", 7000},
    };
    for (const Caso& c : casos) {
        const regatend::Reassociacao r = regatend::reassocia(7000, c.cps, c.direito);
        EXPECT_EQ(r.feito, c.feito) << c.nome;
        EXPECT_EQ(r.recusa, c.recusa) << c.nome;
        EXPECT_EQ(s(r.texto), c.texto) << c.nome;
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT COALESCE(MARCACAO, 0) FROM CPS1 WHERE CODIGOCPS = %1").arg(c.cps)).toInt(),
                  c.marcacaoDepois)
            << c.nome;
        if (c.feito) {
            EXPECT_EQ(marcacao("CODIGOCPS").toInt(), c.cps) << c.nome;
        }
    }
}

TEST_F(RegistroAtendimento, TheProtocolQuestionListsThePatientAndEveryProcedure)
{
    executa("UPDATE PACIENTE SET NASC = '1980-05-02', MATRICULA = '700123', MAE = 'JOANA' WHERE CODIGOPAC = 1");
    executa("UPDATE MARCACAO SET CODIGOPROC = 701, GRUPOSUS = '03' WHERE NUMERO = 7000");
    EXPECT_EQ(s(regatend::perguntaRegistro(7000)),
              "Gostaria de Registrar o Atendimento?\nPaciente: MARIA\nNasc.: 02/05/1980\nCNS: 700123\nMãe: JOANA\n"
              "Procedimento(s): \n0310101012 - CONSULTA\n0331000010 - EXAME\n40301010 - CIRURGIA");
    EXPECT_EQ(regatend::localizaProtocolo(7000).value(QStringLiteral("A_MEDICOS")).toInt(), 1);
    EXPECT_TRUE(regatend::localizaProtocolo(7999).isEmpty());
}

TEST(RegistroAtendimentoIntegracao, TheOutsideServiceGetsOnlyWhatItBooksByEncodedOverHttps)
{
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    net::setTrustedCaFile(cert.certFile());
    tav::nettest::HttpServer servidor(&cert);
    servidor.answer({200, "OK", "text/html"});
    const regatend::Integracao i{QStringLiteral(" JOSÉ D'ÁVILA & FILHO "), QStringLiteral("M"), QStringLiteral("10"), QStringLiteral("40301010"),
                                 QDate(1980, 5, 2), QDate(2026, 12, 17), QTime(8, 30)};
    const QString base = servidor.baseUrl() + QStringLiteral("/agenda.asp?");
    EXPECT_EQ(s(regatend::anunciaIntegracao(base, i, 3000)), "");
    ASSERT_EQ(servidor.calls().size(), 1u);
    const auto c = servidor.calls().back();
    EXPECT_EQ(c.path, "/agenda.asp");
    EXPECT_EQ(c.param("NOME_PACIENTE"), "JOSÉ D'ÁVILA & FILHO");
    EXPECT_EQ(c.param("NASCIMENTO_PACIENTE"), "02.05.1980");
    EXPECT_EQ(c.param("HORA_EXAME"), "08:30");
    EXPECT_EQ(c.param("DATA"), "17.12.2026");
    EXPECT_EQ(c.param("CODIGO_EXAME"), "40301010");
    EXPECT_EQ(c.rawTarget.find(' '), std::string::npos);
    for (const char* fora : {"RG_PACIENTE", "CPF_PACIENTE", "TELEFONE_PACIENTE", "CELULAR_PACIENTE"}) EXPECT_EQ(c.param(fora), "") << fora;
    // A refusal, an empty address and a plain-http address are failures, said.
    servidor.answer({500, "erro", "text/html"});
    EXPECT_EQ(s(regatend::anunciaIntegracao(base, i, 3000)), regatend::FalhaIntegracao);
    EXPECT_EQ(s(regatend::anunciaIntegracao(QString(), i)), regatend::SemEnderecoIntegracao);
    EXPECT_EQ(s(regatend::anunciaIntegracao(QStringLiteral("http://127.0.0.1:1/x?"), i)), regatend::FalhaIntegracao);
    EXPECT_EQ(servidor.calls().size(), 2u);
    net::setTrustedCaFile({});
}

TEST(RegistroAtendimentoItem, AProcedureOfTenCharactersCarriesItsGroup)
{
    const struct {
        const char* procedimento;
        const char* grupo;
        const char* codigo;
    } casos[] = {{"0331000010", "03", "31000010"}, {"31000010", "", "31000010"}, {" 0240301010 ", "02", "40301010"}, {"123", "", "123"}};
    for (const auto& c : casos) {
        const regatend::ItemProcedimento i = regatend::itemDoProcedimento(QLatin1String(c.procedimento));
        EXPECT_EQ(s(i.grupoSus), c.grupo) << c.procedimento;
        EXPECT_EQ(s(i.codigo), c.codigo) << c.procedimento;
    }
}

}  // namespace
