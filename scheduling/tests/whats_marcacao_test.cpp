/*
 * Drives the appointment window against local HTTPS servers that record the calls they get, and
 * compares what leaves the program and what the user is told. SetUp stores one day of
 * appointments, sets the messaging parameters and brings the window to that day before a test
 * clicks anything. A click on SpeedButton7 sends the day's reminders, one on SpeedButton8 asks
 * confirmation for the row the Marcacao dataset stands on. Message boxes are scripted beforehand
 * with expect and settled by verifyDone. The last two tests leave that path: one calls the sending
 * function directly, the other works on the procedures window.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <memory>
#include <string>

#include "data/DadosAgenda.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RegMarcacaoProcedimentos.h"
#include "scheduling/WhatsMarcacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace tav::nettest;

namespace {

// LUIZA ALVES MOURA's day 17/12/2026: ANA CAROLINA PEREIRA at 08:00 (her
// WhatsApp number on the appointment), CARLOS EDUARDO ROCHA at 08:30
// (another number) and JOAO DA SILVA SANTOS at 09:00 without a number.
class WhatsMarcacao : public AtendimentoFixture {
protected:
    // The order matters: rows first, then the parameters, then the window, which finds both in
    // place when it is activated. The window is brought to doctor 51 on 17/12/2026 by calling the
    // handlers a user's actions would run.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("WhatsMarcacao"), [this] {
            executa("UPDATE MEDICOS SET AGENDA = 'S', SEXO = 'F' WHERE A_MEDICOS = 51");
            // The name is stored with a blank at each end, while the texts expected below carry it
            // without them.
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE, TELEFONEAUX, CODIGO) VALUES "
                    "(8100, 51, '2026-12-17', '08:00', 1, 51, ' ANA CAROLINA PEREIRA ', '31988887777', 1)");
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE, TELEFONEAUX, CODIGO) VALUES "
                    "(8101, 51, '2026-12-17', '08:30', 1, 52, 'CARLOS EDUARDO ROCHA', '31977776666', 1)");
            // TELEFONEAUX is left out of this insert and so stays null; this is the row that has
            // to be passed over.
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE, CODIGO) VALUES "
                    "(8102, 51, '2026-12-17', '09:00', 1, 54, 'JOAO DA SILVA SANTOS', 1)");
        });
        // The limit belongs to the whatsapp namespace and not to the window, so it outlives the
        // test unless TearDown sets it back.
        whatsapp::defineTempoLimite(3000);
        // The servers present the fixture's own certificate; without this file the client would
        // have no reason to accept it and the HTTPS calls would fail.
        net::setTrustedCaFile(cert.certFile());
        parametro("tokenwhatappgw", "chave-secreta");
        // The address ends in a slash, and the path expected later is /api/WhatsGw/Send with a
        // single one at its start.
        parametro("urlwhatappgw", gateway.baseUrl() + "/");
        // Stored without the country code: 31999990000 has to leave as 5531999990000.
        parametro("numerowhatappgw", "31999990000");
        parametro("linkconfirmamarcacao", "https://confirma.hospitaldemo.example/c.asp");
        janela = std::make_unique<TRegMarcacao>();
        janela->tempoLimiteWhats = 3000;
        janela->FormActivate();
        janela->w_Data->setSelectedDate(QDate(2026, 12, 17));
        janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(51));
        janela->w_MedicosExit();
        // The date is chosen again after w_MedicosExit, so that w_DataClick works on 17/12/2026
        // whatever the change of doctor did to the calendar.
        janela->w_Data->setSelectedDate(QDate(2026, 12, 17));
        janela->w_DataClick();
    }
    // Undoes what outlives a test. The window goes before the base fixture is taken down, while
    // the data it works with is still there.
    void TearDown() override
    {
        // A test that stopped halfway may leave an edit or insert pending; it is cancelled while
        // the dataset is still there.
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        janela.reset();
        // The last day and doctor are static members, so without this the next window would start
        // from this test's choice.
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        whatsapp::defineTempoLimite(30000);
        net::setTrustedCaFile({});
        AtendimentoFixture::TearDown();
    }

    // A company parameter set again takes its new value.
    void poeParametro(const QString& nome, const QString& valor)
    {
        // Names and values sit in two lists matched by position: the value of VetorConfig[i] is
        // VetorConfigVal[i].
        const int i = cache.VetorConfig.indexOf(nome);
        if (i < 0)
            parametro(nome, valor);
        else
            cache.VetorConfigVal[i] = valor;
    }

    // Must be declared before the gateway, which takes its address. Members are destroyed in
    // reverse, so the window goes first, then the server, then the certificate.
    Certificate cert;
    HttpServer gateway{&cert};
    std::unique_ptr<TRegMarcacao> janela;
};

// Of the three rows, 8100 is accepted, 8101 is refused and 8102 has no number. That gives two
// calls, one message counted as sent and one as not sent; the row without a number enters neither
// count.
TEST_F(WhatsMarcacao, TheDaysReminderCountsOnlyWhatTheGatewayTookAndPassesOverRowsWithoutNumber)
{
    // The gateway refuses CARLOS's number.
    gateway.answerWith([](const HttpCall& c) {
        // Both answers have status 200, so the refusal can be told from the success by the result
        // in the body alone.
        return c.param("contact_phone_number") == "5531977776666" ? HttpAnswer{200, R"({"result":"error","message":"numero invalido"})"}
                                                                   : HttpAnswer{200, R"({"result":"success"})"};
    });
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Whatsapp não enviado para nº 5531977776666"));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Agenda enviada por WhatsApp\rForam enviadas 1 mensagens\r1 mensagens não enviadas"));
    janela->SpeedButton7Click();
    msgs.verifyDone();
    const auto calls = gateway.calls();
    // An ASSERT and not an EXPECT, because calls[0] and calls[1] are read below and must exist.
    ASSERT_EQ(calls.size(), 2u);
    const HttpCall& c = calls[0];
    // The country code 55 is put before the stored 31988887777.
    EXPECT_EQ(c.param("contact_phone_number"), "5531988887777");
    // The message's own id is mar+ followed by the appointment's NUMERO.
    EXPECT_EQ(c.param("message_custom_id"), "mar+8100");
    // The key travels in a header, never in the address.
    EXPECT_EQ(c.header("apikey"), "chave-secreta");
    EXPECT_EQ(c.rawTarget.find("chave-secreta"), std::string::npos);
    // The company's number 3132000000 is cut by position (area code, 4-7, 8-11).
    const QString corpo = QString::fromStdString(c.param("message_body"));
    // The doubled backslash stands for a backslash and the letter n in the text itself, not for a
    // line feed. The pieces are looked for one by one, so a failure names the piece that is
    // absent.
    for (const char* t : {"Olá Sra ANA CAROLINA PEREIRA\\n", "para o dia 17/12/2026", "Cosnulta com Dra LUIZA ALVES MOURA às 08:00",
                          "Call-center (31) 2000-000 ", "https://confirma.hospitaldemo.example/c.aspid=8100 ",
                          "click no link a seguir para confirmar: https://confirma.hospitaldemo.example/c.aspid=8100"})
        EXPECT_TRUE(corpo.contains(QString::fromUtf8(t))) << t << " in " << s(corpo);
    // The refused message was still sent, so it counts as a call; it comes second, as 08:30
    // follows 08:00.
    EXPECT_EQ(calls[1].param("message_custom_id"), "mar+8101");
}

// Walks the same button through three outcomes: accepted, refused by the gateway, and stopped
// because the row has no number.
TEST_F(WhatsMarcacao, TheConfirmationGoesAsJsonWithItsTwoLinksAndTheKeyInAHeader)
{
    gateway.answer({200, R"({"result":"success","contact_phone_number":"5531988887777"})"});
    // The button works on the dataset's current row, so locate is what chooses the patient.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {8100}));
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Mensagem enviada com sucesso"));
    janela->SpeedButton8Click();
    msgs.verifyDone();
    ASSERT_EQ(gateway.calls().size(), 1u);
    // A copy is taken, so the call stays readable whatever becomes of the list that calls()
    // returned.
    const HttpCall c = gateway.calls().front();
    EXPECT_EQ(c.method, "POST");
    EXPECT_EQ(c.path, "/api/WhatsGw/Send");
    EXPECT_EQ(c.header("apikey"), "chave-secreta");
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(c.body)).object();
    // The key is in the header checked above and must not be repeated in the body.
    EXPECT_FALSE(o.contains(QStringLiteral("apikey")));
    EXPECT_EQ(s(o.value(QStringLiteral("phone_number")).toString()), "5531999990000");
    EXPECT_EQ(s(o.value(QStringLiteral("contact_phone_number")).toString()), "5531988887777");
    const QString texto = o.value(QStringLiteral("message_body")).toString();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("🏥 Atendimento Hospital Demo\\nOlá Sra ANA CAROLINA PEREIRA\\n"))) << s(texto);
    const QJsonArray botoes = o.value(QStringLiteral("buttons")).toArray();
    ASSERT_EQ(botoes.size(), 2);
    // The link carries the appointment in ID and the choice in TIPO: 1 confirms. The second button
    // is the one labelled Cancelar.
    EXPECT_EQ(s(botoes[0].toObject().value(QStringLiteral("value")).toString()), "https://confirma.hospitaldemo.example/c.asp?ID=8100&TIPO=1");
    EXPECT_EQ(s(botoes[1].toObject().value(QStringLiteral("buttonText")).toObject().value(QStringLiteral("displayText")).toString()),
              "Cancelar");

    // A refusal is said with the number the gateway names; a row without a number sends nothing.
    gateway.answer({200, R"({"result":"error","contact_phone_number":"5531988887777"})"});
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Não foi possivel enviar a mensagem para o número:5531988887777"));
    janela->SpeedButton8Click();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {8102}));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Não é possivel continuar, por favor informe o número do paciente"));
    janela->SpeedButton8Click();
    msgs.verifyDone();
    // One accepted and one refused call make two; the click on 8102 added none.
    EXPECT_EQ(gateway.calls().size(), 2u);
}

// Setting an instance and its address moves the confirmation to another service, with another path
// and body. The test then goes through a refusal, a server that is gone and an address without
// TLS, all with the same button.
TEST_F(WhatsMarcacao, WithAnInstanceTheConfirmationIsPostedToTheInstanceServiceAndItsAnswersAreSaid)
{
    // It shares the fixture's certificate, so the CA file set in SetUp covers this server as well.
    HttpServer servico{&cert};
    servico.answer({200, R"({"status":"enviado"})"});
    // The blank in the name is there to be escaped: the address must carry it as %20.
    parametro("instanciawpp_bv", "recepcao 1");
    parametro("enderecowpp_bv", servico.baseUrl() + "/");
    executa("UPDATE MARCACAO SET TELEFONEAUX = '31 98888 7777' WHERE NUMERO = 8100");
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {8100}));
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Mensagem enviada com sucesso!"));
    janela->SpeedButton8Click();
    msgs.verifyDone();
    ASSERT_EQ(servico.calls().size(), 1u);
    const HttpCall c = servico.calls().front();
    EXPECT_EQ(c.method, "POST");
    EXPECT_EQ(c.rawTarget, "/api/instances/recepcao%201/send");
    EXPECT_EQ(c.header("Content-Type"), "application/json");
    // Every blank of the number goes; the lines are joined by blanks and CR LF
    // (escaped in the JSON), the two links inside the text.
    const std::string esperado =
        R"({"number":"5531988887777","message":"🏥 Atendimento Hospital Demo \r\n Olá Sra ANA CAROLINA PEREIRA \r\n )"
        R"(Gostaríamos de confirmar o seu atendimento para o dia 17/12/2026 \r\n Consulta com Dra LUIZA ALVES MOURA às 08:00 \r\n  )"
        R"(Lembre-se de trazer documentos com foto e solicitação médica  \r\n Qualquer dúvida entre em contato com nosso )"
        R"(Call-center (31) 2000-000 \r\n 📍Local: Hospital Demonstração Ltda \r\n \r\n \r\n Confirme o agendamento em:  )"
        R"(https://confirma.hospitaldemo.example/c.asp?ID=8100&TIPO=1\r\n \r\n \r\n⚠ Cancele o agendamento em:  )"
        R"(https://confirma.hospitaldemo.example/c.asp?ID=8100&TIPO=2\r\n\r\n\r\n⚠IMPORTANTE: Para o Link ficar disponível, )"
        R"(deve adicionar esse número a sua agenda telefonica"})";
    // The body is compared as a whole, so the order of the keys and each blank in the text count.
    EXPECT_EQ(c.body, esperado);
    // The gateway of the other route is not used.
    EXPECT_TRUE(gateway.calls().empty());

    // A refusal of the service is said with its words; an unreachable one too.
    servico.answer({500, "instancia desconectada", "text/plain"});
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Erro ao enviar mensagem: instancia desconectada"));
    janela->SpeedButton8Click();
    msgs.verifyDone();
    QString morto;
    {
        HttpServer fechado{&cert};
        // Leaving the block destroys the server, so morto keeps an address where nobody answers
        // any more.
        morto = fechado.baseUrl();
    }
    poeParametro(QStringLiteral("enderecowpp_bv"), morto);
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Erro ao conectar na API: "));
    janela->SpeedButton8Click();
    msgs.verifyDone();
    // A plain-http address sends nothing at all.
    HttpServer claro;
    poeParametro(QStringLiteral("enderecowpp_bv"), claro.baseUrl());
    msgs.expect(ui::MsgKind::Error, QStringLiteral("precisa começar com https://"));
    janela->SpeedButton8Click();
    msgs.verifyDone();
    EXPECT_TRUE(claro.calls().empty());
    // Nothing of the appointment is marked by a confirmation request.
    EXPECT_TRUE(valorGravado("SELECT SMS FROM MARCACAO WHERE NUMERO = 8100").isNull());
}

// With the installation switch on, the reminder takes the clinic's name and place from two
// parameters instead of the hospital's own.
TEST_F(WhatsMarcacao, AnInstallationWithItsOwnTextsNamesItsClinicInTheDaysReminder)
{
    setChaveInstalacao(QStringLiteral("MensagemMarcPersonalizada"), true);
    struct Desliga {
        // Runs also when an ASSERT leaves the test early, so the switch does not stay on for the
        // tests that follow.
        ~Desliga() { setChaveInstalacao(QStringLiteral("MensagemMarcPersonalizada"), false); }
    } desliga;
    parametro("clinicamarcacao", "CLÍNICA SANTA LUZIA");
    parametro("localmarcacao", "CLÍNICA SANTA LUZIA LTDA - RUA DAS FLORES, 100");
    gateway.answer({200, R"({"result":"success"})"});
    ScriptedMessages msgs;
    // Rows 8100 and 8101 are both accepted now. With no failure to report the box is an
    // Information, where the mixed result of the first test gave a Warning.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Foram enviadas 2 mensagens"));
    janela->SpeedButton7Click();
    msgs.verifyDone();
    ASSERT_EQ(gateway.calls().size(), 2u);
    const QString corpo = QString::fromStdString(gateway.calls().front().param("message_body"));
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("🏥 Atendimento CLÍNICA SANTA LUZIA\\n"))) << s(corpo);
    EXPECT_TRUE(corpo.contains(QStringLiteral("📍Local: CLÍNICA SANTA LUZIA LTDA - RUA DAS FLORES, 100\\n"))) << s(corpo);
    EXPECT_FALSE(corpo.contains(QStringLiteral("Hospital Demo"))) << s(corpo);
}

// Calls the sending function without the window. The server is running and reachable, so an empty
// list of calls shows that the address was turned down before a request went out.
TEST_F(WhatsMarcacao, ThePlainHttpGatewayIsRefusedBeforeAnythingLeaves)
{
    HttpServer claro;
    const whatsmarc::Resposta r = whatsmarc::enviaConfirmacao(claro.baseUrl(), QStringLiteral("k"), "{}", 2000);
    EXPECT_FALSE(r.enviado);
    EXPECT_TRUE(claro.calls().empty());
}

TEST_F(WhatsMarcacao, TheProceduresWindowAddsACheckedProcedureAndRefusesOneOfTheOtherSex)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, ATIVO, A_MINIMO, A_MAXIMO) VALUES (820, '40301010', 'HEMOGRAMA', 1, 'S', 0, 120)");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, ATIVO, A_SEXO, A_MINIMO, A_MAXIMO) "
            "VALUES (821, '40601013', 'COLPOSCOPIA', 1, 'S', 'F', 0, 120)");
    // CONVENIO 2 gets TABHON 1, the number both services carry in TABELA, and the next line puts
    // the appointment on that CONVENIO.
    executa("UPDATE CONVENIO SET TABHON = 1 WHERE CONVENIO = 2");
    executa("UPDATE MARCACAO SET CONVENIO = 2 WHERE NUMERO = 8101");
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {8101}));
    TRegMarcacaoProcedimentos janelaProc(janela.get());
    janelaProc.FormActivate(8101);
    QString proximo;
    // Stands in for the user's choice of a procedure. The variable is captured by reference, so
    // each assignment to proximo decides what the next click receives.
    janelaProc.escolheProcedimento = [&proximo](const QString&) { return proximo; };
    ScriptedMessages msgs;
    // CARLOS is male: the female-only procedure is refused with its text, nothing stored.
    proximo = QStringLiteral("0040601013");
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente"));
    ui::runGuarded([&] { janelaProc.SpeedButton1Click(); });
    EXPECT_EQ(janelaProc.DBGrid1->rowCount(), 0);
    proximo = QStringLiteral("0040301010");
    janelaProc.Quantidade->setValue(2);
    ui::runGuarded([&] { janelaProc.SpeedButton1Click(); });
    // The row must exist before item(0, 1) is read, since a table without that cell returns a null
    // pointer.
    ASSERT_EQ(janelaProc.DBGrid1->rowCount(), 1);
    EXPECT_EQ(s(janelaProc.DBGrid1->item(0, 1)->text()), "HEMOGRAMA");
    EXPECT_EQ(valorGravado("SELECT QTDE FROM MARCACAO_PROC WHERE ID_MARCACAO = 8101 AND ID_SERVICO = 820").toInt(), 2);
    // Removing asks first.
    janelaProc.DBGrid1->selectRow(0);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria realmente de excluir o procedimento?"), ui::Answer::Yes);
    ui::runGuarded([&] { janelaProc.SpeedButton2Click(); });
    msgs.verifyDone();
    EXPECT_EQ(janelaProc.DBGrid1->rowCount(), 0);
    // Counted in the database too, so that a row gone from the grid alone would not pass.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_PROC WHERE ID_MARCACAO = 8101").toInt(), 0);
}

}  // namespace
