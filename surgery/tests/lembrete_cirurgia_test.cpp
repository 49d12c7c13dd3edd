// The booking window's reminder ("sms/Whatsapp") against local gateways the
// test starts on ports of their own: the WhatsApp text and contact, the SMS
// posts of the patient and the surgeon, the refusals, a gateway error, the
// password kept out of every address, and a click that waited meanwhile.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <string>

#include "data/DadosEmpresa.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "surgery/LembreteCirurgia.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace tav::nettest;

namespace {

// The space, the @ and the & are deliberate: a body built without escaping would cut the password
// at the & and the comparison would fail.
const char* const kSenha = "s3nh@ secreta&1";

// The form fields of a POST body.
QString campoForm(const HttpCall& c, const char* nome)
{
    // FullyDecoded undoes the percent escapes. QUrlQuery leaves a plus sign as it is, so a space
    // sent as + would not compare equal.
    return QUrlQuery(QString::fromStdString(c.body)).queryItemValue(QLatin1String(nome), QUrl::FullyDecoded);
}

TEST(LembreteTextos, TheTextsAndTheMobileNumber)
{
    const QDate d(2031, 3, 10);
    const QTime h(7, 30);
    // The name arrives with spaces around it and must be trimmed. The ¿ stands where a line break
    // belongs; the WhatsApp test below shows what is sent in its place.
    EXPECT_EQ(lembrete::textoWhatsapp(QStringLiteral("HOSPITAL"), QStringLiteral(" ANA CIRURGIA "), QStringLiteral("DR. CIRURGIAO"), d, h,
                                      QStringLiteral("HOSPITAL DEMO LTDA")),
              QStringLiteral("😄HOSPITAL¿Bom dia!¿Sr(a) ANA CIRURGIA. Podemos confirmar seu agendamento cirurgico com DR. CIRURGIAO em "
                             "10/03/2031 às 07:30 no HOSPITAL DEMO LTDA"));
    EXPECT_EQ(lembrete::textoPaciente(QStringLiteral("HOSPITAL"), QStringLiteral("ANA C. SILVA"), d, h),
              QStringLiteral("Lembrete HOSPITAL.\rSr(a) ANA C. SILVA marcacao cirurgica agendada para o dia 10/03/2031 a partir das 07:30. Em jejum"));
    EXPECT_EQ(lembrete::textoProfissional(QStringLiteral("HOSPITAL"), QStringLiteral("ANA C. SILVA"), d, h),
              QStringLiteral("Dr(a). Lembrete HOSPITAL.\rCirurgia marcada para o Sr(a). ANA C. SILVA agendada para o dia 10/03/2031 a partir das 07:30."));
    struct Caso {
        QStringList fones;
        const char* esperado;
    };
    // The numbers are tried in order and the first mobile wins. Ten-digit landlines and empty
    // entries are passed over, and without a mobile the result is empty.
    const Caso casos[] = {
        {{"71988887777", "", ""}, "71988887777"},   // eleven digits arrive whole
        {{"7133330000", "", "71987776666"}, "71987776666"},
        {{"", "", ""}, ""},
        {{"7133330000", "7132221111", ""}, ""},
        {{"98887777", "", ""}, "71398887777"},   // eight digits take the company's area code
    };
    for (const Caso& c : casos) EXPECT_EQ(s(lembrete::celular(c.fones, QStringLiteral("7132000000"))), c.esperado) << s(c.fones.join(','));
    // A bare host gets https in front and loses its final slash, so a path can be appended. An
    // address that names plain http gives an empty text, the same as no address at all.
    EXPECT_EQ(s(lembrete::enderecoGateway(QStringLiteral("sms.example.com/"))), "https://sms.example.com");
    EXPECT_EQ(s(lembrete::enderecoGateway(QStringLiteral("http://sms.example.com"))), "");
    EXPECT_EQ(s(lembrete::enderecoGateway(QString())), "");
}

// Runs the booking window against an HTTPS server inside the test. SetUp stores a booking for
// 10/03/2031 at 07:30, a mobile for the patient and one for the surgeon, and points the SMS
// parameters at that server.
class LembreteCirurgiaTest : public MarcaCirurgiaFixture {
protected:
    void SetUp() override
    {
        MarcaCirurgiaFixture::SetUp();
        // The server uses the test's own certificate; without this the client would have no reason
        // to accept it and every send would fail.
        net::setTrustedCaFile(cert.certFile());
        whatsapp::defineTempoLimite(3000);
        executa("UPDATE MEDICOS SET TELEFONE3 = '71987776666' WHERE A_MEDICOS = 950");
        executa("UPDATE EMPRESAS SET APELIDO = 'HOSPITAL', RAZAOSOCIAL = 'HOSPITAL DEMO LTDA', TELEFONE = '7132000000'");
        // The dataset was opened before the UPDATE, so it is reopened to read the new company name
        // and telephone.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, TELEFONE) VALUES "
                "(98101, 950, '2031-03-10', '07:30', 9501, 'ANA CIRURGIA', 950, '0', '71988887777')");
        parametro(QStringLiteral("enderecosms"), gateway.baseUrl());
        parametro(QStringLiteral("senhasms"), QString::fromLatin1(kSenha));
    }
    void TearDown() override
    {
        janela.reset();
        net::setTrustedCaFile({});
        // The time limit outlives the test, so the short one from SetUp is replaced by 30 seconds
        // for whatever runs next.
        whatsapp::defineTempoLimite(30000);
        MarcaCirurgiaFixture::TearDown();
    }
    // Opens a fresh window and chooses professional and day as a user would. Tests call it again
    // after changing data or parameters, so that the new window starts from the changed state.
    void abre(const QDate& dia)
    {
        janela = std::make_unique<TMarcacCirurgica>();
        janela->tempoLimiteSms = 3000;
        janela->setProperty("programa", QString::fromUtf8(marcacir::Programa));
        ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
        QLineEdit* codigo = janela->findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
        tav::test::clica(codigo);
        tav::test::digita(codigo, QStringLiteral("950"));
        // Tab leaves the code edit, which completes the choice of the professional before the day
        // is selected.
        tav::test::tecla(Qt::Key_Tab);
        janela->findChild<QCalendarWidget*>(QStringLiteral("w_Data"))->setSelectedDate(dia);
        tav::test::processa();
    }
    // The server keeps a pointer to the certificate, so cert must stay declared before gateway:
    // members are built in this order and destroyed in reverse.
    Certificate cert;
    HttpServer gateway{&cert};
    std::unique_ptr<TMarcacCirurgica> janela;
};

TEST_F(LembreteCirurgiaTest, TheSmsGoesToThePatientAndTheSurgeonWithThePasswordOnlyInTheBody)
{
    abre(diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Mensagem Enviadas com sucesso!"));
        tav::test::clica(janela->BotaoSMS);
    }
    const auto calls = gateway.calls();
    // ASSERT rather than EXPECT, because the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    for (const HttpCall& c : calls) {
        EXPECT_EQ(c.method, "POST");
        EXPECT_EQ(c.path, "/send_sms.cgi");
        EXPECT_EQ(s(campoForm(c, "password")), kSenha);
        // The search uses only the start of the password, which has no character that needs
        // escaping, so it would also find an encoded copy in the address.
        EXPECT_EQ(c.rawTarget.find("s3nh"), std::string::npos) << c.rawTarget;
        EXPECT_EQ(c.rawTarget.find("password"), std::string::npos);
    }
    // The order is fixed: the patient's message goes first, the surgeon's second.
    EXPECT_EQ(s(campoForm(calls[0], "phone_number")), "71988887777");
    EXPECT_EQ(s(campoForm(calls[0], "sms")),
              "Lembrete HOSPITAL.\rSr(a) ANA CIRURGIA marcacao cirurgica agendada para o dia 10/03/2031 a partir das 07:30. Em jejum");
    EXPECT_EQ(s(campoForm(calls[1], "phone_number")), "71987776666");
    EXPECT_TRUE(campoForm(calls[1], "sms").startsWith(QStringLiteral("Dr(a). Lembrete HOSPITAL.\rCirurgia marcada para o Sr(a). ANA CIRURGIA")));
    EXPECT_TRUE(janela->BotaoSMS->isEnabled());
}

TEST_F(LembreteCirurgiaTest, RefusalsSendNothing)
{
    // A past day.
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, TELEFONE) VALUES "
            "(98102, 950, '2025-03-10', '07:30', 9501, 'ANA CIRURGIA', 950, '0', '71988887777')");
    // This booking has a mobile like the one in SetUp, so its date alone causes the refusal.
    abre(QDate(2025, 3, 10));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Impossivel envio com data retroativa"));
        tav::test::clica(janela->BotaoSMS);
    }
    // No mobile among the booking's phone and the patient's two: nothing sent, no success said.
    executa("UPDATE MARCACIRURGIA SET TELEFONE = '7133330000' WHERE NUMERO = 98101");
    // Both of the patient's own numbers must be unusable too, since the search goes on to them
    // when the booking's phone is a landline.
    executa("UPDATE PACIENTE SET CELULAR = NULL, TELEFONE = '7133330000' WHERE CODIGOPAC = 9501");
    abre(diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Nenhuma mensagem enviada"));
        tav::test::clica(janela->BotaoSMS);
        EXPECT_FALSE(m.transcript().contains(QStringLiteral("sucesso")));
    }
    // A plain http gateway is refused before anything leaves.
    parametro(QStringLiteral("enderecosms"), QStringLiteral("http://127.0.0.1:1"));
    // The mobile comes back so that the refusal can only be due to the gateway address.
    executa("UPDATE MARCACIRURGIA SET TELEFONE = '71988887777' WHERE NUMERO = 98101");
    abre(diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("enderecosms"));
        tav::test::clica(janela->BotaoSMS);
    }
    EXPECT_EQ(gateway.calls().size(), 0u);
}

TEST_F(LembreteCirurgiaTest, AGatewayErrorIsShownAndTheSurgeonsMessageStillGoes)
{
    gateway.answerWith([](const HttpCall& c) {
        // The patient's number in the body tells the two posts apart: his gets a 500, the
        // surgeon's a 200.
        return c.body.find("71988887777") != std::string::npos ? HttpAnswer{500, "erro"} : HttpAnswer{200, "OK"};
    });
    abre(diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Erro no Envio do SMS para o Paciente!"));
        // The failed post does not stop the second one; the closing message counts one success in
        // two attempts and takes the place of the plain success text.
        m.expect(ui::MsgKind::Information, QStringLiteral("Mensagem enviada: 1 de 2."));
        tav::test::clica(janela->BotaoSMS);
        EXPECT_FALSE(m.transcript().contains(QStringLiteral("Mensagem Enviadas com sucesso!")));
    }
    ASSERT_EQ(gateway.calls().size(), 2u);
    EXPECT_EQ(s(campoForm(gateway.calls()[1], "phone_number")), "71987776666");
}

TEST_F(LembreteCirurgiaTest, AClickThatWaitedWhileSendingSendsNothingMore)
{
    abre(diaCirurgia);
    QPushButton* botao = janela->BotaoSMS;
    int vezes = 0;
    // While the first request is at the gateway the user clicks again.
    gateway.answerWith([botao, &vezes](const HttpCall&) {
        // The click is queued to the button's own thread instead of running inside the handler.
        // Only the first request queues one; otherwise each send would bring on another click.
        if (vezes++ == 0) QMetaObject::invokeMethod(botao, "click", Qt::QueuedConnection);
        return HttpAnswer{200, "OK"};
    });
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Mensagem Enviadas com sucesso!"));
        tav::test::clica(botao);
        // Handles events once more, so that a click still in the queue is delivered before the
        // calls are counted. If it were obeyed there would be four posts instead of two.
        tav::test::processa();
    }
    EXPECT_EQ(gateway.calls().size(), 2u);
}

TEST_F(LembreteCirurgiaTest, WithTheWhatsappKeyThePatientGetsTheWhatsappText)
{
    gateway.answer({200, R"({"result":"success"})"});
    // A stored key is enough to switch the same button from SMS to WhatsApp; the SMS parameters
    // from SetUp are still there.
    parametro(QStringLiteral("tokenwhatappgw"), QStringLiteral("chave-secreta"));
    // The final slash is deliberate: the path checked below must still begin with a single slash.
    parametro(QStringLiteral("urlwhatappgw"), gateway.baseUrl() + QStringLiteral("/"));
    parametro(QStringLiteral("numerowhatappgw"), QStringLiteral("71999990000"));
    abre(diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Whatsapp enviado com sucesso para nº 5571988887777"));
        tav::test::clica(janela->BotaoSMS);
    }
    // One call in all: the patient's WhatsApp message replaces his SMS, and the surgeon gets
    // nothing.
    ASSERT_EQ(gateway.calls().size(), 1u);
    const HttpCall c = gateway.calls().front();
    EXPECT_EQ(c.path, "/api/WhatsGw/Send");
    // The country code 55 goes in front of the eleven digits on the booking.
    EXPECT_EQ(c.param("contact_phone_number"), "5571988887777");
    EXPECT_EQ(c.param("phone_number"), "71999990000");
    EXPECT_EQ(c.param("message_custom_id"), "uousygjgkuaf");
    // Each ¿ of the text has become a backslash followed by the letter n, two characters and not a
    // real line break.
    EXPECT_EQ(c.param("message_body"),
              "😄HOSPITAL\\nBom dia!\\nSr(a) ANA CIRURGIA. Podemos confirmar seu agendamento cirurgico com DR. CIRURGIAO em 10/03/2031 "
              "às 07:30 no HOSPITAL DEMO LTDA");
    // Without a phone on the booking nothing goes.
    executa("UPDATE MARCACIRURGIA SET TELEFONE = NULL WHERE NUMERO = 98101");
    abre(diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Número WhatsApp no Paciente não está\rpreenchido. Impossivel enviar mensagem"));
        tav::test::clica(janela->BotaoSMS);
    }
    // Still the one call from the first half, so the refused message never reached the gateway.
    EXPECT_EQ(gateway.calls().size(), 1u);
}

}  // namespace
