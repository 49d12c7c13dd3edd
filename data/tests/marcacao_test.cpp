#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QTime>

#include "data/Arquivos.h"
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
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'DRA. LUCIA', 'S')");
        executa("UPDATE PACIENTE SET NASC = '1980-01-01' WHERE CODIGOPAC = 1");
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CODIGO) "
                "VALUES (900, 900, :P0, '08:00', 1, 'MARIA', 1, 1)", {dia});
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO) VALUES (901, 900, :P0, '09:00', 1, 1)", {dia});
        executa("SET GENERATOR GEN_MARCACAO TO 910");
        abreAgenda();
    }
    void abreAgenda()
    {
        dados->Marcacao->close();
        dados->Marcacao->setSqlLine(4, "WHERE M.A_MEDICOS = 900");
        dados->Marcacao->open();
    }
    void vaiPara(int numero) { ASSERT_TRUE(dados->Marcacao->locate("NUMERO", {numero})); }
    db::Field* campo(const char* nome) { return dados->Marcacao->fieldByName(nome); }
};

TEST_F(Marcacao, AStatusOfTwoOrMoreNeedsARegisteredPatient)
{
    ScriptedMessages msgs;
    vaiPara(901);
    dados->Marcacao->edit();
    msgs.expect(ui::MsgKind::Information, "Paciente sem número de Prontuário");
    EXPECT_THROW(campo("STATUS")->setValue(2), db::Abort);
    EXPECT_EQ(dados->Marcacao->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT STATUS FROM MARCACAO WHERE NUMERO = 901").toInt(), 1);

    // With a patient the status changes; a patient code that does not exist is refused.
    dados->Marcacao->edit();
    msgs.expect(ui::MsgKind::Information, "Paciente não Cadastrado!");
    EXPECT_THROW(campo("CODIGOPAC")->setValue(999), db::Abort);
    campo("CODIGOPAC")->setValue(1);
    EXPECT_EQ(campo("PACIENTE")->asString().toStdString(), "MARIA");
    campo("STATUS")->setValue(2);
    dados->Marcacao->post();
    EXPECT_EQ(valor("SELECT STATUS FROM MARCACAO WHERE NUMERO = 901").toInt(), 2);

    // A started appointment keeps its patient.
    vaiPara(901);
    dados->Marcacao->edit();
    msgs.expect(ui::MsgKind::Warning, "o atendimento já esta iniciado.");
    EXPECT_THROW(campo("CODIGOPAC")->setValue(0), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "o atendimento já esta iniciado.");
    EXPECT_THROW(campo("PACIENTE")->setValue("OUTRO"), db::Abort);
    dados->Marcacao->cancel();
    msgs.verifyDone();
}

TEST_F(Marcacao, ASaveNeedsATimeAndKeepsTheNameOfABookedPatient)
{
    ScriptedMessages msgs;
    vaiPara(900);
    dados->Marcacao->edit();
    campo("HORA1")->setValue(QTime(7, 50));
    campo("PACIENTE")->setValue("   ");
    msgs.expect(ui::MsgKind::Error, "Não é Permitido apagar o nome de Paciente Marcado");
    EXPECT_THROW(dados->Marcacao->post(), db::Abort);
    EXPECT_EQ(campo("TIPO")->asString().toStdString(), "J");   // on time
    campo("PACIENTE")->setValue("MARIA");
    campo("HORA")->setValue(QVariant());
    msgs.expect(ui::MsgKind::Error, "Favor preencher o horário do Atendimento");
    EXPECT_THROW(dados->Marcacao->post(), db::Abort);
    campo("HORA")->setValue(QTime(8, 0));
    dados->Marcacao->post();
    EXPECT_EQ(valor("SELECT TIPO FROM MARCACAO WHERE NUMERO = 900").toString().toStdString(), "J");
}

TEST_F(Marcacao, ATakenSlotIsRefusedToANewAppointmentAndToOneMovedOntoIt)
{
    ScriptedMessages msgs;
    parametro("BloqueiaHorarioIgual", "S");
    // Another workstation books 10:00 meanwhile.
    {
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName("SYSDBA");
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO) VALUES (902, 900, :D, '10:00', 1, 1)");
        q.setParam("D", dia);
        q.execSQL();
        outra.defaultTransaction()->commit();
    }
    vaiPara(901);
    dados->Marcacao->edit();
    campo("HORA")->setValue(QTime(10, 0, 30));
    msgs.expect(ui::MsgKind::Error, "Horário ja existente na Agenda. Impossível duplicidade de horário.");
    EXPECT_THROW(dados->Marcacao->post(), db::Abort);
    // Its own time again is no clash.
    campo("HORA")->setValue(QTime(9, 0));
    dados->Marcacao->post();
    msgs.verifyDone();

    dados->PesquisaMed->setSqlLine(2, "WHERE MEDICOS.A_MEDICOS = 900");
    dados->PesquisaMed->open();
    dados->Marcacao->append();
    campo("DATA")->setValue(dia);
    campo("HORA")->setValue(QTime(8, 0));
    msgs.expect(ui::MsgKind::Error, "Horário ja existente na Agenda.");
    EXPECT_THROW(dados->Marcacao->post(), db::Abort);
    campo("HORA")->setValue(QTime(11, 0));
    dados->Marcacao->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900").toInt(), 4);

    // The professional's own setting refuses it without the parameter.
    cache.VetorConfig.clear();
    cache.VetorConfigVal.clear();
    executa("UPDATE MEDICOS SET HORARIODUPLO = 'N' WHERE A_MEDICOS = 900");
    dados->Marcacao->append();
    campo("DATA")->setValue(dia);
    campo("HORA")->setValue(QTime(8, 0));
    msgs.expect(ui::MsgKind::Error, "Cadastro de Profissionais");
    EXPECT_THROW(dados->Marcacao->post(), db::Abort);
    executa("UPDATE MEDICOS SET HORARIODUPLO = 'S' WHERE A_MEDICOS = 900");
    dados->Marcacao->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900 AND HORA = '08:00'").toInt(), 2);
}

TEST_F(Marcacao, DeletingNeedsTheRightAndAnAppointmentNotConcluded)
{
    ScriptedMessages msgs;
    executa("UPDATE MARCACAO SET STATUS = 4 WHERE NUMERO = 900");
    abreAgenda();
    vaiPara(900);
    msgs.expect(ui::MsgKind::Warning, "o mesmo encontra-se Concluido!");
    EXPECT_THROW(dados->Marcacao->remove(), db::Abort);

    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, EXCLUIR) VALUES (900, 5, 'TMARCACAO', 'N')");
    dados->Acesso->setSqlLine(1, "WHERE OPERADOR = 5");
    dados->Acesso->open();
    logaUsuario(5);
    vaiPara(901);
    msgs.expect(ui::MsgKind::Error, "Você não tem Acesso a Excluir Horário");
    EXPECT_THROW(dados->Marcacao->remove(), db::Abort);
    // The administrator deletes without a question.
    logaUsuario(1);
    dados->Marcacao->remove();
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE NUMERO = 901").toInt(), 0);
}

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
    dados->Marcacao->edit();
    const struct {
        int convenio;
        ui::MsgKind tipo;
        const char* mensagem;
    } casos[] = {{999, ui::MsgKind::Error, "Convênio não Cadastrado"},
                 {901, ui::MsgKind::Information, "nenhum vinculo com o convênio selecionado"},
                 {902, ui::MsgKind::Information, "suspenso provisoriamente"},
                 {903, ui::MsgKind::Error, "Profissional nº 900 não pode realizar esse tipo de atendimento nesse Convênio"}};
    for (const auto& c : casos) {
        msgs.expect(c.tipo, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(campo("CONVENIO")->setValue(c.convenio), db::Abort) << c.convenio;
        EXPECT_TRUE(campo("CONVENIO")->isNull()) << c.convenio;
    }
    campo("CONVENIO")->setValue(10);
    EXPECT_EQ(s(campo("A_NOME")->asString()), "PLANO SAUDE");
}

TEST_F(Marcacao, AChangedAppointmentWithoutProcedureTakesTheInsurersConsultation)
{
    ScriptedMessages msgs;
    executa("UPDATE MARCACAO SET CONVENIO = 10 WHERE NUMERO IN (900, 901)");
    executa("UPDATE MARCACAO SET CODIGOAMB = '40301010' WHERE NUMERO = 901");
    const struct {
        const char* padrao;
        int cbhpm;
        const char* esperado;
    } casos[] = {{nullptr, 0, "00010014"}, {nullptr, 1, "10101012"}, {"10101039", 1, "10101039"}};
    for (const auto& c : casos) {
        executa("UPDATE CONVENIO SET PADRAOCONSULTA = :P0, TABCBHPM = :P1 WHERE CONVENIO = 10",
                {c.padrao ? QVariant(QString::fromLatin1(c.padrao)) : QVariant(), c.cbhpm});
        abreAgenda();
        vaiPara(900);
        dados->Marcacao->edit();
        EXPECT_EQ(s(campo("CODIGOAMB")->asString()), c.esperado);
        EXPECT_EQ(s(campo("TIPO")->asString()), "P");
        dados->Marcacao->cancel();
        vaiPara(901);
        dados->Marcacao->edit();
        EXPECT_EQ(s(campo("CODIGOAMB")->asString()), "40301010");
        dados->Marcacao->cancel();
    }
}

TEST_F(Marcacao, AnEmergencyAttendanceGoesIntoTheProfessionalsList)
{
    ScriptedMessages msgs;
    TRegrasMarcacao regras(*dados);
    abreAtendimento();
    regras.IncluirMarcacaoEmerg(1, 900);   // an outpatient attendance: nothing
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACAO WHERE CODIGOCPS = 1").toInt(), 0);
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    abreAtendimento();
    EXPECT_TRUE(regras.IncluirMarcacaoEmerg(1, 900).isEmpty());
    EXPECT_EQ(s(valorGravado("SELECT A_MEDICOS || ':' || CODIGOPAC || ':' || PACIENTE || ':' || STATUS FROM MARCACAO "
                             "WHERE CODIGOCPS = 1").toString()),
              "900:1:MARIA:2");
    EXPECT_EQ(dados->Paciente->fieldByName("CODIGOPAC")->asInteger(), 1);
}

TEST_F(Marcacao, SurgeryBookingsOpenForTheProfessionalAndAskBeforeDeleting)
{
    ScriptedMessages msgs;
    dados->PesquisaMed->setSqlLine(2, "WHERE MEDICOS.A_MEDICOS = 900");
    dados->PesquisaMed->open();
    dados->MarcaCir->setSqlLine(5, "WHERE MarcaCirurgia.A_Medicos = 900");
    dados->MarcaCir->open();
    dados->MarcaCir->append();
    EXPECT_EQ(dados->MarcaCir->fieldByName("A_MEDICOS")->asInteger(), 900);
    EXPECT_EQ(s(dados->MarcaCir->fieldByName("FEITO")->asString()), "0");
    msgs.expect(ui::MsgKind::Information, "Paciente não Cadastrado!");
    EXPECT_THROW(dados->MarcaCir->fieldByName("CODIGOPAC")->setValue(999), db::Abort);
    dados->MarcaCir->fieldByName("CODIGOPAC")->setValue(1);
    dados->MarcaCir->fieldByName("DATA")->setValue(dia);
    dados->MarcaCir->fieldByName("HORA")->setValue(QTime(14, 0));
    dados->MarcaCir->fieldByName("HORA1")->setValue(QTime(14, 10));
    dados->MarcaCir->post();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE || ':' || TIPO FROM MARCACIRURGIA WHERE A_MEDICOS = 900").toString()), "MARIA:K");
    msgs.expect(ui::MsgKind::Confirmation, "Eliminar o Registro?", ui::Answer::No);
    EXPECT_THROW(dados->MarcaCir->remove(), db::Abort);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MARCACIRURGIA").toInt(), 1);
}

}  // namespace
