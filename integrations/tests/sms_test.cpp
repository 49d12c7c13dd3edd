// Short messages to patients: the SMS checks and text, the gateway's address
// with its values encoded, success only on the gateway's 2xx answer; the
// WhatsApp poll's body and question (its sending: whatsapp_enquete_test).
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "integrations/Sms.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

TEST(Sms, EachCheckRefusesWithItsOwnTextInOrder)
{
    // The first row breaks several rules at once, with a blocked user and empty fields, and still
    // expects the text about the block, so that check has to come before the others. The remaining
    // refusals break one rule each.
    const struct {
        bool bloqueado;
        const char* remetente;
        const char* digitos;
        const char* mensagem;
        const char* texto;  // empty: it goes
        bool erro;
    } casos[] = {
        {true, "", "", "", "Atenção Usuário não pode utilizar o Sistema de SMS\nControle de Acesso do cadastro do usuário o limita", false},
        {false, " ", "31987654321", "oi", "Atenção favor preencher o nome do emitente", false},
        {false, "ANA", "", "oi", "Atenção favor preencher o número de telefone", false},
        {false, "ANA", "31987654321", "  ", "Atenção favor preencher a mensagem a ser enviada", false},
        {false, "ANA", "3198765432", "oi", "Quantidade de Digitos devem ser de 11 para telefones celulares", true},
        {false, "ANA", "31787654321", "oi", "Atenção não é número de Celular", true},
        {false, "ANA", "31887654321", "oi", "", false},
        {false, "ANA", "31987654321", "oi", "", false},
    };
    for (const auto& c : casos) {
        const auto r = sms::valida(c.bloqueado, QString::fromUtf8(c.remetente), QLatin1String(c.digitos), QString::fromUtf8(c.mensagem));
        // An empty expected text means that the check must return nothing; the loop moves on here
        // because there is no result to read.
        if (!*c.texto) {
            EXPECT_FALSE(r.has_value()) << c.digitos;
            continue;
        }
        // Fatal on purpose, since the lines below read through the result. The number cases show
        // the rule: ten digits fail on the count, and with eleven the third digit decides, 7 being
        // refused while 8 and 9 pass.
        ASSERT_TRUE(r.has_value()) << c.texto;
        EXPECT_EQ(s(r->texto), c.texto);
        EXPECT_EQ(r->erro, c.erro) << c.texto;
    }
}

TEST(Sms, TheReplyLineNamesTheCompanyPhoneOnlyWhenTheUserHasAMobile)
{
    EXPECT_EQ(s(sms::linhaResposta(QString(), QStringLiteral("3132000000"))), "Favor nao retornar mensagem. Telefone da Central");
    // Characters 1-2, 4-7 and 8-11 of the company's phone.
    EXPECT_EQ(s(sms::linhaResposta(QStringLiteral("31999990000"), QStringLiteral("31332001234"))), "Telefone Resposta-(31) 3200-1234");
}

TEST(Sms, TheGatewayGetsTheWholeTextEncodedAndOnlyA2xxIsSuccess)
{
    HttpServer servidor;
    // Many blanks, accents and an ampersand all arrive as typed.
    QString mensagem = QStringLiteral("Consulta remarcada & confirmada às 10h");
    // Sixty more blanks make the text long as well as full of characters that need encoding.
    for (int i = 0; i < 60; ++i) mensagem += QStringLiteral(" x");
    const QString texto = sms::texto(QStringLiteral("HOSP"), QStringLiteral("ANA"), mensagem, QStringLiteral("Favor nao retornar"));
    servidor.answer({200, "OK", "text/html"});
    const sms::Envio ok = sms::enviaSms(servidor.baseUrl(), QStringLiteral("31987654321"), texto, 3000);
    EXPECT_TRUE(ok.enviado);
    EXPECT_EQ(s(ok.mensagem), "Mensagem Enviada com Sucesso!");
    ASSERT_EQ(servidor.calls().size(), 1u);
    // A copy of the call, so the checks below do not depend on the server's log.
    const HttpCall c = servidor.calls().back();
    EXPECT_EQ(c.path, "/send.html");
    EXPECT_EQ(c.param("smsto"), "31987654321");
    EXPECT_EQ(c.param("smstype"), "sms");
    // The parameter is compared with the text as it was before encoding, so a lost accent, a cut
    // at the ampersand or a merged blank would show here.
    EXPECT_EQ(QString::fromStdString(c.param("smsbody")), texto);
    // A raw blank would end the address early in an HTTP request line.
    EXPECT_EQ(c.rawTarget.find(' '), std::string::npos);

    // The last answer also has status 200 but is still expected to count as not sent, so the
    // status written in the table is not enough for success.
    const struct {
        HttpAnswer resposta;
    } falhas[] = {{{500, "erro", "text/html"}}, {{404, "", "text/html"}}, {{200, "", "text/html", true}}};
    for (const auto& f : falhas) {
        servidor.answer(f.resposta);
        // One server is used again with a new answer each time, and the short limit of 400 bounds
        // the wait.
        const sms::Envio e = sms::enviaSms(servidor.baseUrl(), QStringLiteral("31987654321"), texto, 400);
        EXPECT_FALSE(e.enviado) << f.resposta.status;
        EXPECT_EQ(s(e.mensagem), "Mensagem não Enviada!");
    }
}

TEST(Sms, ThePollAsksTheAppointmentsPatientFromTheAuxiliaryPhone)
{
    // The hospital and the patient come with blanks around them, which must not reach the
    // sentence; the time 09:30 gives the greeting "Bom dia!".
    const QString pergunta = sms::perguntaEnquete(QStringLiteral(" HOSPITAL DEMO "), QStringLiteral("MARIA SILVA "), QStringLiteral("JOÃO"),
                                                  QDate(2026, 12, 20), QTime(9, 30));
    EXPECT_EQ(s(pergunta), "HOSPITAL DEMO. Bom dia! Sr(a) MARIA SILVA. Podemos confirmar seu agendamento com Dr(a) JOÃO em 20/12/2026 às 09:30.");
    const QJsonObject o = sms::corpoEnquete(QStringLiteral("5531900000000"), QStringLiteral("31988887777"), QStringLiteral("1234"), pergunta);
    // The key is the sender's to add.
    EXPECT_FALSE(o.contains("apikey"));
    EXPECT_EQ(s(o.value("phone_number").toString()), "5531900000000");
    // The country code 55 is put before the contact's 31988887777, whereas the sending number
    // already has it and goes unchanged.
    EXPECT_EQ(s(o.value("contact_phone_number").toString()), "5531988887777");
    EXPECT_EQ(s(o.value("message_type").toString()), "poll");
    // The question travels in the poll's name, so the body holds just a placeholder letter.
    EXPECT_EQ(s(o.value("message_body").toString()), "x");
    EXPECT_EQ(s(o.value("message_custom_id").toString()), "mar+1234");
    const QJsonObject poll = o.value("poll").toObject();
    EXPECT_EQ(s(poll.value("name").toString()), s(pergunta));
    EXPECT_EQ(poll.value("values").toArray(), (QJsonArray{QStringLiteral("Sim"), QStringLiteral("Não")}));
    // The default of true makes a missing field fail, so the body has to say false explicitly.
    EXPECT_FALSE(poll.value("multiselect").toBool(true));
    EXPECT_EQ(poll.value("selectableCount").toInt(), 1);
    // Without an auxiliary phone the contact is the country code alone.
    EXPECT_EQ(s(sms::corpoEnquete("n", "", "1", "p").value("contact_phone_number").toString()), "55");
}
