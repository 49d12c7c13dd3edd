// The attendance's calls to outside services: the worklist order over MLLP
// and the two WhatsApp messages to the patient.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QPushButton>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "core/SenhaHash.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/HL7.h"
#include "patients/SenhaWeb.h"
#include "platform/db/DataSet.h"
#include "platform/net/TcpClient.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 of patient "MARIA"; the company "HOSPITAL TESTE", phone
// 3133334444; every WhatsApp message is kept instead of sent.
class CadCpsChamadas : public CadCpsJanelaFixture {
protected:
    // Calls the setup of AtendimentoFixture itself, because the company and patient rows must be
    // changed before abre() builds the window. The order matters: rows first, then the session,
    // then the scripted messages, and only then the window on attendance 1.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // A process-wide setting, not one of the fixture, so TearDown has to put the default back
        // or later tests would hash with this count.
        senhaweb::setIteracoes(1000);
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL TESTE', TELEFONE = '3133334444', HTML1 = 'https://resultados.teste'");
        // Every test starts with no mobile, CPF or password, so the refusals can be met one at a
        // time as the fields are filled.
        executa("UPDATE PACIENTE SET CELULAR = NULL, A_CPF = NULL, SENHA = NULL WHERE CODIGOPAC = 1");
        // An open dataset keeps the rows it has read; reopening makes it see the name, phone and
        // site just written.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
    }
    void TearDown() override
    {
        senhaweb::setIteracoes(IteracoesSenhaPadrao);
        CadCpsJanelaFixture::TearDown();
    }
    void antesDeMostrar(TCad_CPS& j) override
    {
        // Stands in for the gateway and must be in place before a button is clicked. It records
        // the call as "sender|contact|body" and answers with the value aceita has at that moment,
        // so a test can switch between refusal and acceptance from click to click. A refused
        // message is recorded too.
        j.enviaWhatsappPaciente = [this](const QString& remetente, const QString& contato, const QString& corpo) {
            enviados << remetente + QLatin1Char('|') + contato + QLatin1Char('|') + corpo;
            return aceita;
        };
    }
    // A NULL password reads as an empty string, so isEmpty() is the check for "none stored".
    QString senhaGuardada() { return valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 1").toString(); }

    QStringList enviados;
    bool aceita = true;
};

}  // namespace

TEST_F(CadCpsChamadas, TheWarningAboutPaymentRequestsGoesToThePatientsMobile)
{
    // No gateway key: said, nothing sent.
    geral->expect(ui::MsgKind::Warning, "Empresa não liberada para enviar whatsapp. Parametro tokenwhatappgw vazio!");
    clica("SpeedButton19");
    geral->verifyDone();
    EXPECT_TRUE(enviados.isEmpty());
    // No mobile number: nothing, silently.
    parametro("tokenwhatappgw", "chave");
    parametro("numerowhatappgw", "5531900000000");
    clica("SpeedButton19");
    EXPECT_TRUE(enviados.isEmpty());
    // The number as stored now, though the window read the patient before.
    executa("UPDATE PACIENTE SET CELULAR = '31988887777' WHERE CODIGOPAC = 1");
    // The attendance is not loaded again after the UPDATE, so the number has to be read at the
    // click. 31988887777 goes out as 5531988887777, with the country code 55 in front.
    clica("SpeedButton19");
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(s(enviados[0]),
              "5531900000000|5531988887777|Caro Cliente. Caso receba alguma ligação telefônica de alguém se identificando como do "
              "Hospital, para solicitar pagamento via depósito bancário ou qualquer outra forma, desconsidere.O hospital só "
              "comunica cobranças pessoalmente. Qualquer dúvida, entre em contato conosco pelo telefone 3133334444. HOSPITAL TESTE");
    EXPECT_EQ(s(c<QPushButton>("SpeedButton19")->toolTip()), "Envio de mensagem de Internamento");
}

TEST_F(CadCpsChamadas, TheResultsPasswordIsSentOnceAndKeptOnlyAsItsHash)
{
    // No mobile number: said, and no password is kept.
    geral->expect(ui::MsgKind::Information, "Número do Celular do Paciente não está preenchido\rImpossivel enviar mensagem");
    // Mobile and CPF are both missing here; only the mobile is reported, so that check comes
    // first.
    clica("BitBtn30");
    executa("UPDATE PACIENTE SET CELULAR = '31988887777' WHERE CODIGOPAC = 1");
    geral->expect(ui::MsgKind::Information, "O sistema só pode enviar mensagens para paciente com C.P.F. preenchidos");
    clica("BitBtn30");
    geral->verifyDone();
    EXPECT_TRUE(senhaGuardada().isEmpty());
    EXPECT_TRUE(enviados.isEmpty());

    // A gateway that does not take the message: nothing kept.
    executa("UPDATE PACIENTE SET A_CPF = '12345678909' WHERE CODIGOPAC = 1");
    aceita = false;
    // The attempt counts in enviados although it was refused, which is why the accepted message
    // below is number two, at index 1. The hash may be stored only after the gateway accepts.
    clica("BitBtn30");
    EXPECT_EQ(enviados.size(), 1);
    EXPECT_TRUE(senhaGuardada().isEmpty());

    aceita = true;
    clica("BitBtn30");
    ASSERT_EQ(enviados.size(), 2);
    const QString corpo = enviados[1];
    // The text begins with "|" because this test sets no numerowhatappgw, leaving the sender
    // empty.
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("|5531988887777|😄HOSPITAL TESTE¿Olá!¿Prezado(a), MARIA. ")));
    EXPECT_TRUE(corpo.contains(QStringLiteral("através do site https://resultados.teste. Login:12345678909\r\n senha: ")));
    // Takes whatever follows the last " senha: ", so the length of 10 also proves that the
    // password ends the message.
    const QString senha = corpo.section(QStringLiteral(" senha: "), -1);
    EXPECT_EQ(senha.size(), 10);
    EXPECT_FALSE(senhaGuardada().contains(senha));
    EXPECT_TRUE(confereSenha(senha, senhaGuardada()));

    // Pressed again: the password cannot be repeated, only replaced, and
    // only when the user says so.
    geral->expect(ui::MsgKind::Confirmation, "O paciente já tem senha", ui::Answer::No);
    // Answering No must leave both sides alone: still two messages, and the first password still
    // matches the stored hash.
    clica("BitBtn30");
    EXPECT_EQ(enviados.size(), 2);
    EXPECT_TRUE(confereSenha(senha, senhaGuardada()));
    geral->expect(ui::MsgKind::Confirmation, "O paciente já tem senha", ui::Answer::Yes);
    clica("BitBtn30");
    ASSERT_EQ(enviados.size(), 3);
    const QString nova = enviados[2].section(QStringLiteral(" senha: "), -1);
    EXPECT_TRUE(confereSenha(nova, senhaGuardada()));
    // Replacing the password ends the old one: only the newest message holds a password that
    // works.
    EXPECT_FALSE(confereSenha(senha, senhaGuardada()));
}

TEST_F(CadCpsChamadas, AUserWhoMayNotChangeAttendancesSendsNothing)
{
    // Key, mobile and CPF are all filled, so none of the refusals in the tests above can be what
    // stops the buttons.
    parametro("tokenwhatappgw", "chave");
    executa("UPDATE PACIENTE SET CELULAR = '31988887777', A_CPF = '12345678909' WHERE CODIGOPAC = 1");
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'USUARIO 906', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (906, 906, 'Atendimentos Convênios', 'S', 'N', 'N')");
    // The window was opened under user 1, so the refusal depends on the user in session after this
    // switch.
    sessao(906);
    for (const char* botao : {"SpeedButton19", "BitBtn30"}) {
        SCOPED_TRACE(botao);
        geral->expect(ui::MsgKind::Warning, "Você não tem permissão para alterar atendimentos.");
        janela->findChild<QPushButton*>(QLatin1String(botao))->click();
        // Checked inside the loop, so each button has to give its own warning.
        geral->verifyDone();
    }
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_TRUE(senhaGuardada().isEmpty());
}

// The archive's refusals, silences and garbage are the sender's own tests
// (data/tests/envios_test.cpp); here the button sends the line shown.
TEST_F(CadCpsChamadas, WorkListSendsTheCurrentExamLineOfTheAttendance)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_CODAMB) VALUES (900, 'RX TORAX', '90000001')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, A_CODMOE, QUANTIDADE, VALOR, DATA, HORA) "
            "VALUES (900, 1, 900, '90000001', 1, 5, 1, 10, CURRENT_DATE, CURRENT_TIMESTAMP)");
    // The scripted reply is a framed ACK: AA accepts the message, and the MSA segment repeats the
    // control id hl7::ControleMensagem to tie it to the order sent.
    tav::nettest::TcpServer arquivo(
        {"", QByteArray("\x1c\x0d"),
         net::mllp::frame(QByteArray("MSH|^~\\&|ARQ|ARQ|KORVANTELO|RADIOLOGIA|20261212||ACK^O01|1|P|2.3.1\rMSA|AA|") +
                          hl7::ControleMensagem + "\r")});
    parametro("WorklistIP", "127.0.0.1");
    // The port is known only once the server exists, so the parameter is set after it.
    parametro("WorklistPorta", QString::number(arquivo.port()));
    vaiPara(1);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    // The button works on the current row of CPS2. The dataset is reopened to see the inserted
    // line, then placed on it.
    ASSERT_TRUE(DadosConta()->CPS2->locate(QStringLiteral("INDICE"), {900}));
    janela->findChild<QPushButton*>(QStringLiteral("Button5"))->click();
    geral->verifyDone();
    ASSERT_EQ(arquivo.received().size(), 1);
    const QString mensagem = QString::fromLatin1(arquivo.received()[0]);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("^RX TORAX^DSS_MESA|"))) << s(mensagem);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("|||1|1|||||CR|"))) << s(mensagem);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("PID|||1^^^ADT1|| & ^MARIA|"))) << s(mensagem);
    // The INSERT above gave no DICOM value; the 1 marks the line as sent, and it is read back from
    // the database, not from the window's dataset.
    EXPECT_EQ(valorGravado("SELECT DICOM FROM CPS2 WHERE INDICE = 900").toInt(), 1);
}
