/*
 * Exercises the appointment reminders against local test servers: rows of one professional's day
 * are read with linhasDoDia and sent through an SMS gateway, and e-mails go to an SMTP server. The
 * SMS outcome is checked in three places, the returned report, the requests the server recorded
 * and the SMS column of MARCACAO. A row marked 'S' there is passed over by the next run, so tests
 * that send twice depend on what the first run wrote. The tests of the e-mail itself and of the
 * date rule use no database fixture.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVector>
#include <string>

#include "data/tests/AtendimentoFixture.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "scheduling/LembretesMarcacao.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

// Professional 1's day 2026-12-17 with four booked slots and a free one:
// JOSÉ DA CONCEIÇÃO SANTOS (mobile on the appointment), ANA (only the patient's
// mobile), PEDRO (only a landline) and LUCIA (already reminded).
class LembretesMarcacao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below need its database. Patient 1 and
        // professional 1 are referred to here without being inserted.
        AtendimentoFixture::SetUp();
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, CELULAR) VALUES (2, 'ANA', 'F', '31988887777')");
        // Values in the order of the INSERT below, from NUMERO to SMS; the professional, the day
        // and the status are the same for the five rows and stand in the statement itself. So 7201
        // has its mobile in TELEFONEAUX with a blank typed in it, and 7203 has just a TELEFONE.
        const char* linhas[] = {
            "7201, '08:00', 1, 'JOSÉ DA CONCEIÇÃO SANTOS', '31 999990000', NULL, NULL",
            "7202, '08:30', 2, 'ANA', NULL, NULL, NULL",
            "7203, '09:00', NULL, 'PEDRO', NULL, '3133334444', NULL",
            "7204, '09:30', NULL, 'LUCIA', '31977776666', NULL, 'S'",
            "7205, '10:00', NULL, NULL, NULL, NULL, NULL",
        };
        // The text is pasted into the statement rather than bound, since one string carries seven
        // column values; fromUtf8 keeps the accents of the names.
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO MARCACAO (NUMERO, HORA, CODIGOPAC, PACIENTE, TELEFONEAUX, TELEFONE, SMS, A_MEDICOS, DATA, "
                                   "STATUS) VALUES (%1, 1, '2026-12-17', 1)")
                        .arg(QString::fromUtf8(l)));
    }
};

TEST_F(LembretesMarcacao, EachPatientWithAMobileGetsTheEncodedTextOnceAndTheOthersAreSaid)
{
    HttpServer servidor;
    // The gateway refuses ANA's number.
    servidor.answerWith([](const HttpCall& c) {
        return c.param("smsto") == "31988887777" ? HttpAnswer{500, "erro", "text/html"} : HttpAnswer{200, "OK", "text/html"};
    });
    const auto linhas = lembrete::linhasDoDia(1, QDate(2026, 12, 17));
    // The free slot and the already reminded LUCIA are still among the rows read, so passing over
    // them is the work of the sending step.
    ASSERT_EQ(linhas.size(), 5);
    const lembrete::Relatorio r = lembrete::enviaSms(servidor.baseUrl(), linhas, QStringLiteral("CLÍNICA SÃO JOÃO"),
                                                     QStringLiteral("3132220000"), 3000);
    // JOSÉ is sent, ANA is refused with a 500 and PEDRO has no mobile. LUCIA and the free slot
    // enter no count, so the three add up to 3 of the 5 rows.
    EXPECT_EQ(r.enviados, 1);
    EXPECT_EQ(r.falhas, 1);
    EXPECT_EQ(r.semCelular, 1);
    // The line of a sent row shows the last ten digits, 31999990000 giving 1999990000, while the
    // line of a refused one shows the whole number.
    EXPECT_EQ(s(r.memo.join(QLatin1Char('|'))),
              "1999990000 -> Ok|Erro na transmisão mensagem para ANA - 31988887777|Sem número de celular: PEDRO");
    // A refused message is still a request, so JOSÉ and ANA make two; the other three rows must
    // not reach the gateway.
    ASSERT_EQ(servidor.calls().size(), 2u);
    const HttpCall c = servidor.calls().front();
    EXPECT_EQ(c.param("smsto"), "31999990000");   // the blank of the typed number goes
    // Accents and every blank arrive as written, the address holding none.
    EXPECT_EQ(c.param("smsbody"), "CLÍNICA SÃO JOÃO informa Sr(a) JOSÉ DA C. SANTOS sua consulta foi agendada para 17/12/2026 as 08 horas.");
    EXPECT_EQ(c.rawTarget.find(' '), std::string::npos);
    // C3 is the first UTF-8 byte of É, Í, Ã and Ç; finding it raw would mean that an accent went
    // out without percent-encoding.
    EXPECT_EQ(c.rawTarget.find("\xC3"), std::string::npos);
    // Only the sent one is marked; a second run sends to ANA alone.
    EXPECT_EQ(s(valorGravado("SELECT LIST(NUMERO, ',') FROM (SELECT NUMERO FROM MARCACAO WHERE SMS = 'S' ORDER BY NUMERO)").toString()),
              "7201,7204");
    servidor.answerWith([](const HttpCall&) { return HttpAnswer{200, "OK", "text/html"}; });
    // The rows are read again, not reused, because the mark written for JOSÉ by the first run is
    // seen through the database.
    const lembrete::Relatorio de_novo = lembrete::enviaSms(servidor.baseUrl(), lembrete::linhasDoDia(1, QDate(2026, 12, 17)),
                                                           QStringLiteral("CLÍNICA"), QStringLiteral("3132220000"), 3000);
    EXPECT_EQ(de_novo.enviados, 1);
    EXPECT_EQ(servidor.calls().back().param("smsto"), "31988887777");
}

TEST_F(LembretesMarcacao, TheInstallationsOwnGatewayGetsTheCodeTextWithItsSettingsAndRefusesAreCounted)
{
    Certificate cert;
    // The gateway speaks https with a certificate made for the test, which the client accepts once
    // its CA file is set.
    net::setTrustedCaFile(cert.certFile());
    // Clears the CA in a destructor because a failed ASSERT returns from the test at once; a plain
    // call at the end would be skipped and the setting would reach later tests.
    struct Volta {
        ~Volta() { net::setTrustedCaFile({}); }
    } volta;
    HttpServer gw{&cert};
    // The gateway refuses ANA's number.
    gw.answerWith([](const HttpCall& c) {
        // The values stand in the path itself, with no question mark before them, so the number is
        // searched in the decoded path instead of being asked for with param().
        return c.path.find("phoneNumber=31988887777") != std::string::npos ? HttpAnswer{500, "erro", "text/html"}
                                                                             : HttpAnswer{200, "OK", "text/html"};
    });
    // The settings must be stored before gatewayProprio reads them. The address is given a final
    // slash on purpose: the path expected below still starts with a single one.
    parametro("gatewaysmsproprio", gw.baseUrl() + "/");
    parametro("usuariosms", "clinica01");
    parametro("senhasms", "p@ss 9&1");
    parametro("linkcodigomarcacao", "https://confirma.clinica.example/cfag.asp");
    const lembrete::GatewayProprio g = lembrete::gatewayProprio();
    // An empty text means that the gateway's settings are accepted.
    EXPECT_EQ(s(lembrete::recusaGateway(g)), "");
    const lembrete::Relatorio r = lembrete::enviaSmsProprio(g, lembrete::linhasDoDia(1, QDate(2026, 12, 17)), QStringLiteral("CLÍNICA"),
                                                            QStringLiteral("3132220000"), false, 3000);
    EXPECT_EQ(r.enviados, 1);
    EXPECT_EQ(r.falhas, 1);
    EXPECT_EQ(r.semCelular, 1);
    ASSERT_EQ(gw.calls().size(), 2u);
    const HttpCall c = gw.calls().front();
    // The user and password where the gateway takes them, every value encoded.
    EXPECT_EQ(c.path,
              "/SendSms/User=clinica01&password=p@ss 9&1&phoneNumber=31999990000&msg=Sr(a) JOSÉ DA C. SANTOS sua consulta foi agendada "
              "para 17/12/2026 as 08 horas. Click no link abaixo e digite o codigo para confirmar a sua agenda SEU CODIGO:7201. "
              "\"https://confirma.clinica.example/cfag.asp\"");
    // Here '@' becomes %40, the blank %20 and '&' %26. A raw '&' would end the password at "p@ss
    // 9" and start another field called 1.
    EXPECT_NE(c.rawTarget.find("password=p%40ss%209%261&phoneNumber="), std::string::npos) << c.rawTarget;
    EXPECT_EQ(c.rawTarget.find(' '), std::string::npos);
    EXPECT_EQ(c.rawTarget.find("\xC3"), std::string::npos);
    // Only the sent one is marked; the memo never holds the password.
    EXPECT_EQ(s(valorGravado("SELECT LIST(NUMERO, ',') FROM (SELECT NUMERO FROM MARCACAO WHERE SMS = 'S' ORDER BY NUMERO)").toString()),
              "7201,7204");
    EXPECT_FALSE(r.memo.join(QLatin1Char('|')).contains(QStringLiteral("p@ss")));

    // The single appointment's reminder goes the same way with its own text.
    QVector<lembrete::Linha> ana;
    // ANA was refused in the run above, so her row is still unmarked and can be sent now.
    for (const lembrete::Linha& l : lembrete::linhasDoDia(1, QDate(2026, 12, 17)))
        if (l.numero == 7202) ana << l;
    gw.answerWith([](const HttpCall&) { return HttpAnswer{200, "OK", "text/html"}; });
    // True picks the single appointment's text, false the one with the code. The blanks around the
    // clinic's name must be trimmed.
    EXPECT_EQ(lembrete::enviaSmsProprio(g, ana, QStringLiteral(" CLÍNICA SÃO JOÃO "), QStringLiteral("3132220000"), true, 3000).enviados, 1);
    // The text travels in smsbody here, not in msg, and gives the hour without its minutes: 08:30
    // reads "08 horas".
    EXPECT_EQ(gw.calls().back().path, "/SendSms/User=clinica01&password=p@ss 9&1&phoneNumber=31988887777&smsbody=CLÍNICA SÃO JOÃO Lembrete. "
                                      "Sr(a) ANA marcacao confirmada para o dia 17/12/2026 as 08 horas");

    // Without https, a user or a password nothing leaves.
    HttpServer claro;
    // One case for each reason of refusal: an http address, no user, no password, and settings
    // left wholly empty.
    for (const lembrete::GatewayProprio& ruim :
         {lembrete::GatewayProprio{claro.baseUrl(), "u", "p", ""}, lembrete::GatewayProprio{gw.baseUrl(), "", "p", ""},
          lembrete::GatewayProprio{gw.baseUrl(), "u", "", ""}, lembrete::GatewayProprio{}}) {
        EXPECT_FALSE(lembrete::recusaGateway(ruim).isEmpty());
        // Clearing the marks makes the rows eligible again, so that zero sent can be put down to
        // the refusal and not to rows already reminded.
        executa("UPDATE MARCACAO SET SMS = NULL");
        EXPECT_EQ(lembrete::enviaSmsProprio(ruim, lembrete::linhasDoDia(1, QDate(2026, 12, 17)), QStringLiteral("C"), QStringLiteral("3132220000"),
                                            false, 500).enviados, 0);
    }
    EXPECT_TRUE(claro.calls().empty());
    // Two requests of the first run and ANA's single reminder; the refused settings added none.
    EXPECT_EQ(gw.calls().size(), 3u);
}

TEST_F(LembretesMarcacao, AnUnreachableGatewayIsAFailureForEveryRow)
{
    QString base;
    {
        // The server lives just long enough to give an address; once it is destroyed nothing
        // listens on that port.
        HttpServer servidor;
        base = servidor.baseUrl();
    }
    const lembrete::Relatorio r =
        lembrete::enviaSms(base, lembrete::linhasDoDia(1, QDate(2026, 12, 17)), QStringLiteral("CLÍNICA"), QStringLiteral("3132220000"), 500);
    EXPECT_EQ(r.enviados, 0);
    // JOSÉ and ANA, the two rows with a mobile and no mark. The one mark counted below is LUCIA's
    // from the set-up, so a failed send writes nothing.
    EXPECT_EQ(r.falhas, 2);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO WHERE SMS = 'S'").toInt(), 1);
}

TEST_F(LembretesMarcacao, TheSenderIsTheCompanysAccountWhenTickedElseTheUsersOwn)
{
    executa("UPDATE EMPRESAS SET SMTP = 'smtp.hosp.test', USERID = 'recepcao', SENHASMTP = 'emp', EMAIL = 'marcacao@hosp.test' WHERE CODIGO = 1");
    executa("UPDATE USUARIOS SET SMTP = 'smtp.pessoal.test', SMTPUSERID = 'marina', SMTPSENHA = 'usu', EMAIL = 'marina@pessoal.test', "
            "PORTAEMAIL = 587 WHERE CODIGO = 1");
    // True reads the account from EMPRESAS, false from USUARIOS. The company's update names no
    // port and 465 is expected, while the user's own 587 is kept.
    const lembrete::ContaEmail e = lembrete::contaRemetente(true, 1, 1);
    EXPECT_EQ(s(e.host + '|' + e.usuario + '|' + e.senha + '|' + e.email), "smtp.hosp.test|recepcao|emp|marcacao@hosp.test");
    EXPECT_EQ(e.porta, 465);
    const lembrete::ContaEmail u = lembrete::contaRemetente(false, 1, 1);
    EXPECT_EQ(s(u.host + '|' + u.usuario + '|' + u.senha + '|' + u.email), "smtp.pessoal.test|marina|usu|marina@pessoal.test");
    EXPECT_EQ(u.porta, 587);
    // The user without a server of his own is not sent through the company's.
    executa("UPDATE USUARIOS SET SMTP = NULL WHERE CODIGO = 1");
    // The company's server is still configured at this point, so the missing-host text shows that
    // there is no falling back to it.
    EXPECT_EQ(s(lembrete::enviaEmail(lembrete::contaRemetente(false, 1, 1), QStringLiteral("jose@pac.test"), {})), lembrete::SemHostEmail);
}

TEST(LembretesEmail, ThePatientGetsTheAppointmentByTlsAndAFailureIsSaid)
{
    Certificate cert;
    ASSERT_TRUE(cert.valid());
    net::setTrustedCaFile(cert.certFile());
    SmtpServer servidor(SmtpServer::Mode::ImplicitTls, &cert, "recepcao", "s3nh@-smtp");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    lembrete::ContaEmail conta{QStringLiteral("127.0.0.1"), QStringLiteral("recepcao"), QStringLiteral("s3nh@-smtp"),
                               QStringLiteral("marcacao@hosp.test"), servidor.port()};
    lembrete::DadosEmail d{QStringLiteral("José da Silva"), QStringLiteral("LEANDRO TAVARES"), QStringLiteral("CONSULTA"),
                           QStringLiteral("MARINA"), QStringLiteral("HOSPITAL DEMO"), QStringLiteral("3132005300"),
                           QDate(2026, 12, 17), QTime(8, 30)};
    // An empty text means sent. The blank after the address must be gone in the recipient the
    // server saw.
    EXPECT_EQ(s(lembrete::enviaEmail(conta, QStringLiteral("jose@pac.test "), d)), "");
    const auto recebidas = servidor.received();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(s(recebidas[0].login), "recepcao");
    EXPECT_EQ(s(recebidas[0].rcptTos.join(QLatin1Char(','))), "jose@pac.test");
    // Just the unaccented start of "Marcação" is searched, as the accented letters may be encoded
    // in the message.
    EXPECT_NE(recebidas[0].content.indexOf("Marca"), -1);
    EXPECT_EQ(s(lembrete::corpoEmail(d).join(QLatin1Char('|'))),
              "Prezado Sr(s). |JOSÉ DA SILVA|Marcação para o dia 17/12/2026 ás 08:30|Com o profissional Dr°(ª) LEANDRO TAVARES|"
              "Procedimento marcado: CONSULTA||Atenciosamente,|MARINA|HOSPITAL DEMO|Tel.: 3132005300");
    // A wrong password: refused and said, not counted as sent.
    conta.senha = QStringLiteral("errada");
    EXPECT_NE(s(lembrete::enviaEmail(conta, QStringLiteral("jose@pac.test"), d)), "");
    EXPECT_EQ(servidor.received().size(), 1);
    // No address for the patient, no host: said, nothing sent.
    EXPECT_EQ(s(lembrete::enviaEmail(conta, QString(), d)), "O paciente José da Silva\nnão tem e-mail cadastrado");
    conta.host.clear();
    EXPECT_EQ(s(lembrete::enviaEmail(conta, QStringLiteral("jose@pac.test"), d)), lembrete::SemHostEmail);
    net::setTrustedCaFile({});
}

TEST(LembretesSms, TheUsersSwitchAndTheDay)
{
    const QDate hoje(2026, 12, 16);
    // dias counts from hoje. A past day is refused, today and four days ahead need the user's
    // confirmation, one and three days ahead go without it; a user without SMS is refused even on
    // a day that would pass.
    const struct {
        bool semSms;
        int dias;
        const char* recusa;
        bool pergunta;
    } casos[] = {{true, 1, lembrete::UsuarioSemSms, false}, {false, -1, lembrete::DataRetroativa, false}, {false, 0, "", true},
                 {false, 1, "", false},                     {false, 3, "", false},                       {false, 4, "", true}};
    for (const auto& c : casos) {
        // Reset for each case, so that a true left by one case cannot pass for the answer of the
        // next.
        bool pergunta = false;
        EXPECT_EQ(s(lembrete::recusaSms(c.semSms, hoje.addDays(c.dias), hoje, &pergunta)), c.recusa) << c.dias;
        EXPECT_EQ(pergunta, c.pergunta) << c.dias;
    }
}

}  // namespace
