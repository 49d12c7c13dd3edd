// The WhatsApp poll window of an appointment against a gateway on
// 127.0.0.1: it goes through the texts' sender, so only over https, with the
// key never shown, and it closes only when the gateway says the poll went.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "data/DadosAgenda.h"
#include "data/WhatsApp.h"
#include "data/tests/AtendimentoFixture.h"
#include "integrations/Sms.h"
#include "platform/db/DataSet.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace tav::nettest;

namespace {

// Each test gets its own gateway, certificate and poll window, with the window pointed at one
// stored appointment.
class EnqueteWhatsapp : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The time limit and the trusted certificate are set for the whole process and not for
        // this object, so TearDown has to put them back or later tests would inherit them.
        whatsapp::defineTempoLimite(2000);
        net::setTrustedCaFile(cert.certFile());
        parametro("tokenwhatappgw", "chave-secreta");
        parametro("numerowhatappgw", "5531900000000");
        // The address is stored with a trailing slash; the first test expects the path without a
        // doubled one.
        parametro("urlwhatappgw", gateway.baseUrl() + "/");
        // The two phones differ so that the test can tell which one was used: the poll must go to
        // TELEFONEAUX.
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, PACIENTE, DATA, HORA, TELEFONE, TELEFONEAUX) "
                "VALUES (1234, 1, 'MARIA SILVA', '2026-12-20', '09:30', '3133330000', '31988887777')");
        db::DataSet* m = DadosAgenda()->Marcacao;
        // The shared appointment dataset is closed before its SQL line is replaced and then opened
        // on this single row, from which the poll takes the patient, date and time.
        m->close();
        m->setSqlLine(4, "WHERE M.NUMERO = 1234");
        m->open();
        // The professional's name is handed to the window directly and is not read from the row.
        janela.profissional = QStringLiteral("JOÃO");
    }
    void TearDown() override
    {
        whatsapp::defineTempoLimite(30000);
        net::setTrustedCaFile({});
        AtendimentoFixture::TearDown();
    }
    // Declared before the gateway because the gateway is built with its address; members are
    // destroyed in reverse order, so the certificate also outlives the server.
    Certificate cert;
    HttpServer gateway{&cert};
    TFromWebService2 janela;
};

}  // namespace

TEST_F(EnqueteWhatsapp, ThePollGoesOverHttpsWithTheKeyInTheHeaderAndClosesTheWindow)
{
    gateway.answer({200, R"({"result":"success","message_id":"9"})"});
    // No message is scripted: a poll that goes out closes the window without a box.
    ScriptedMessages msgs;
    QTest::mouseClick(janela.Button1, Qt::LeftButton);
    msgs.verifyDone();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].path, "/api/WhatsGw/Send");
    // The raw target includes any query string, so this proves that the key is not in the address;
    // it travels in the header and in the body.
    EXPECT_EQ(calls[0].rawTarget.find("chave"), std::string::npos);
    EXPECT_EQ(calls[0].header("apikey"), "chave-secreta");
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(calls[0].body)).object();
    EXPECT_EQ(s(o.value("apikey").toString()), "chave-secreta");
    EXPECT_EQ(s(o.value("phone_number").toString()), "5531900000000");
    EXPECT_EQ(s(o.value("contact_phone_number").toString()), "5531988887777");
    EXPECT_EQ(s(o.value("message_type").toString()), "poll");
    EXPECT_EQ(s(o.value("message_custom_id").toString()), "mar+1234");
    const QJsonObject poll = o.value("poll").toObject();
    EXPECT_TRUE(poll.value("name").toString().contains(QString::fromUtf8("Sr(a) MARIA SILVA. Podemos confirmar seu agendamento com Dr(a) JOÃO em 20/12/2026 às 09:30.")));
    EXPECT_EQ(poll.value("values").toArray(), (QJsonArray{QStringLiteral("Sim"), QString::fromUtf8("Não")}));
    // The window shows the request without the key, and the answer.
    EXPECT_FALSE(janela.Memo2->toPlainText().contains(QStringLiteral("chave")));
    EXPECT_TRUE(janela.Memo2->toPlainText().contains(QStringLiteral("mar+1234")));
    EXPECT_TRUE(janela.Memo1->toPlainText().contains(QStringLiteral("success")));
}

TEST_F(EnqueteWhatsapp, AGatewayThatSaysErrorOrGivesNoConfirmationKeepsTheWindowOpen)
{
    // The first two cases answer 200, so the status alone must not close the window: the gateway
    // has to confirm in its JSON. When it reports an error, its own message is what the user sees.
    const struct {
        HttpAnswer resposta;
        const char* mensagem;
    } casos[] = {
        {{200, R"({"result":"error","message":"numero invalido"})"}, "numero invalido"},
        {{200, "<html>ok</html>", "text/html"}, "Resposta inválida do gateway do Whatsapp"},
        {{502, "bad gateway", "text/plain"}, "o gateway recusou a mensagem (código 502)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        gateway.answer(c.resposta);
        // The window is used again for each case, so its result is put back first; otherwise an
        // acceptance in one case would carry over to the next.
        janela.setResult(QDialog::Rejected);
        ScriptedMessages msgs;
        // The expected box is announced before the click, because it opens while the click is
        // being handled.
        msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        QTest::mouseClick(janela.Button1, Qt::LeftButton);
        msgs.verifyDone();
        EXPECT_NE(janela.result(), QDialog::Accepted);
    }
    // One request for each click: a failed poll is not sent again by itself.
    EXPECT_EQ(gateway.calls().size(), 3u);
}

TEST_F(EnqueteWhatsapp, APlainHttpAddressSendsNothing)
{
    // Built without a certificate, so its address is plain http; it replaces the address stored by
    // SetUp.
    HttpServer aberto;
    parametro("urlwhatappgw", aberto.baseUrl());
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QString::fromUtf8("precisa começar com https://"));
    QTest::mouseClick(janela.Button1, Qt::LeftButton);
    msgs.verifyDone();
    EXPECT_NE(janela.result(), QDialog::Accepted);
    EXPECT_TRUE(aberto.calls().empty());
    // The earlier https gateway must stay silent too: the refusal does not fall back to it.
    EXPECT_TRUE(gateway.calls().empty());
}
