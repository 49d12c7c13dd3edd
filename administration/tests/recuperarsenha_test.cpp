// Password recovery from the login window: CPF and birth date identify the
// user; a temporary password goes to his WhatsApp and he must change it.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "administration/RecuperarSenha.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "core/SenhaHash.h"
#include "data/WhatsApp.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Ana (user 5, CPF 529.982.247-25, born 10/04/1985, mobile 31999990000)
// and the deactivated Bia (CPF 111.444.777-35, born 01/01/1990), seen from
// the login window: Vendedor lists the active users.
class RecuperaSenha : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, SENHA, ATIVO, SOLICITASENHA, A_CPF, NASCIMENTO, CELULAR) "
                "VALUES (5, 'ANA', 'ANA', :P0, 'S', 'N', '52998224725', '1985-04-10', '31999990000')",
                {geraHashSenha(QStringLiteral("Velha123"), 1000)});
        // Bia's SENHA is the plain text 'x', so a later test can tell at once whether her row was
        // touched.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, SENHA, ATIVO, A_CPF, NASCIMENTO, CELULAR) "
                "VALUES (6, 'BIA', 'BIA', 'x', 'N', '11144477735', '1990-01-01', '31988880000')");
        DadosUsuarios()->Vendedor->close();
        // IS DISTINCT FROM also keeps users whose ATIVO is null; a plain <> would drop them, since
        // comparing with null is never true in SQL.
        DadosUsuarios()->Vendedor->setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE ATIVO IS DISTINCT FROM 'N' ORDER BY A_NOME"));
        DadosUsuarios()->Vendedor->open();
        whatsapp::defineTempoLimite(2000);
        // The gateway below runs with this fixture's own certificate, so the network layer has to
        // be told to accept it before a request is made.
        net::setTrustedCaFile(cert.certFile());
        // The two lists are read in parallel, so their order must match: the token is "chave", the
        // address is the test gateway's and the sending number is 553133330000. The first and last
        // turn up again in the request checked below.
        cache.VetorConfig << "tokenwhatappgw" << "urlwhatappgw" << "numerowhatappgw";
        cache.VetorConfigVal << "chave" << gateway.baseUrl() << "553133330000";
        setCacheParametros(&cache);
        gateway.answer({200, R"({"result":"success"})"});
        // Ending the program is replaced by a counter, so the test process survives and the tests
        // can check when it would have ended.
        sgbd->encerraAplicacao = [this] { ++encerramentos; };
        janela = std::make_unique<TRecuperarSenha>();
        janela->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        janela.reset();
        // The cache is a member of this fixture and was handed over by pointer, so the pointer is
        // cleared before the fixture dies. The time limit and certificate file are likewise put
        // back for the tests that follow.
        setCacheParametros(nullptr);
        whatsapp::defineTempoLimite(30000);
        net::setTrustedCaFile({});
        DadosFixture::TearDown();
    }
    // setText does not move the focus, so filling the fields this way does not set off the CPF
    // check made on leaving the field. Dates are given as day, month and year digits: 10041985 is
    // 10 April 1985.
    void preenche(const QString& cpf, const QString& nascimento)
    {
        janela->w_CPF->setText(cpf);
        janela->w_Nascimento->setText(nascimento);
    }
    // Reads the table itself, so the tests compare what was stored and not what the window holds.
    QString senhaGravada(int codigo) { return valorGravado(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(codigo)).toString(); }

    CacheParametros cache;
    // Declared before the gateway, which takes its address. Members are destroyed in reverse
    // order, so the certificate outlives the server.
    tav::nettest::Certificate cert;
    tav::nettest::HttpServer gateway{&cert};
    std::unique_ptr<TRecuperarSenha> janela;
};

// The one answer of every attempt, whatever the CPF and date matched.
const char* const kRecuperaResposta = "Se o C.P.F. e a data de nascimento informados forem de um usuário ativo com celular "
                                      "cadastrado, foi enviada para seu Whatsapp uma senha temporária.";

}  // namespace

TEST_F(RecuperaSenha, TheWindowAsksForCpfAndBirthDate)
{
    ScriptedMessages msgs;
    EXPECT_EQ(s(janela->windowTitle()), "Recuperar Senha");
    EXPECT_EQ(s(janela->BotaoRecuperar->text()), "Recuperar");
    EXPECT_EQ(s(janela->BotaoCancelar->text()), "Cancelar");
    // With both fields empty only the CPF is asked for; the date is asked for once the CPF is
    // filled in. Each message must be scripted before the click that raises it.
    msgs.expect(MsgKind::Error, "Obrigatório preenchimento de CPF");
    janela->BotaoRecuperar->click();
    preenche("52998224725", "");
    msgs.expect(MsgKind::Error, "Obrigatório preenchimento da Data de Nascimento");
    janela->BotaoRecuperar->click();
    msgs.verifyDone();
    // The CPF keeps its digits only; a wrong one is refused on leaving it.
    EXPECT_EQ(s(janela->cpf()), "52998224725");
    // The check digits of 529982247 are 25, so the same number ending in 00 is not a valid CPF.
    preenche("52998224700", "");
    // The CPF field needs the focus first, or moving to the birth date would not count as leaving
    // it. The events are processed after each move so that it takes effect.
    janela->w_CPF->setFocus();
    QApplication::processEvents();
    msgs.expect(MsgKind::Warning, "Número de C.P.F. Invalido.");
    janela->w_Nascimento->setFocus();
    QApplication::processEvents();
    msgs.verifyDone();
    // None of the refused inputs above may have reached the gateway.
    EXPECT_TRUE(gateway.calls().empty());
}

TEST_F(RecuperaSenha, ATemporaryPasswordGoesToTheUsersWhatsappAndMustBeChanged)
{
    const QString antiga = senhaGravada(5);
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Information, kRecuperaResposta);
    preenche("52998224725", "10041985");
    janela->BotaoRecuperar->click();
    msgs.verifyDone();
    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    // The password travels in the body, never in the address that gateways
    // and proxies log.
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].rawTarget, "/api/WhatsGw/Send");
    EXPECT_EQ(calls[0].header("apikey"), "chave");
    const QJsonObject pedido = QJsonDocument::fromJson(QByteArray::fromStdString(calls[0].body)).object();
    EXPECT_EQ(s(pedido.value("phone_number").toString()), "553133330000");
    // Ana's mobile is stored as 31999990000, so the country code 55 has been put in front of it.
    EXPECT_EQ(s(pedido.value("contact_phone_number").toString()), "5531999990000");
    EXPECT_EQ(s(pedido.value("message_type").toString()), "text");
    const QString corpo = pedido.value("message_body").toString();
    const QString prefixo = QStringLiteral("Você acabou de receber a seguinte senha ");
    ASSERT_TRUE(corpo.startsWith(prefixo)) << s(corpo);
    // The password is the 8 characters right after the fixed opening text. Cutting it out of the
    // message gives the test the plain password to check against the stored hash.
    const QString temporaria = corpo.mid(prefixo.size(), 8);
    EXPECT_TRUE(corpo.mid(prefixo.size() + 8).startsWith(QStringLiteral(" , para ser utilizada no sistema  "))) << s(corpo);
    EXPECT_TRUE(corpo.endsWith(QStringLiteral(" pelo motivo de solicitação de recuperação de senha"))) << s(corpo);
    static const QString alfabeto =
        QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz023456789@#$%&*<>?");
    for (QChar c : temporaria) EXPECT_TRUE(alfabeto.contains(c)) << s(temporaria);
    // Stored as a hash, never as typed; the next login asks for a new one.
    const QString gravada = senhaGravada(5);
    EXPECT_NE(gravada, antiga);
    EXPECT_FALSE(gravada.contains(temporaria));
    // The stored value differs from the old one and does not contain the password, yet the
    // password sent to the user must verify against it.
    EXPECT_TRUE(confereSenha(temporaria, gravada));
    EXPECT_EQ(s(valorGravado("SELECT SOLICITASENHA FROM USUARIOS WHERE CODIGO = 5").toString()), "S");
    EXPECT_FALSE(janela->isVisible());
    // It lasts one day from now, by the server's clock, and is known as the temporary one.
    EXPECT_EQ(valorGravado("SELECT SENHATEMPORARIA FROM USUARIOS WHERE CODIGO = 5").toString(), gravada);
    // Adding a number to a timestamp adds days here, so 0.99 is 23 h 45 min 36 s. The range leaves
    // a little over 14 minutes for the time that passes between storing the limit and this query.
    EXPECT_EQ(valorGravado("SELECT IIF(SENHAVALIDADE > CURRENT_TIMESTAMP + 0.99 AND SENHAVALIDADE <= CURRENT_TIMESTAMP + 1, 1, 0) "
                           "FROM USUARIOS WHERE CODIGO = 5")
                  .toInt(),
              1);
}

// Whatever the CPF and date matched (nobody, a deactivated user, a user
// without a mobile, a message the gateway refused, a wrong birth date), the
// person at the screen gets the same one answer and no password changes.
TEST_F(RecuperaSenha, NoPasswordChangesWhenTheMessageCannotBeSentOrTheUserIsInactive)
{
    const QString antiga = senhaGravada(5);
    // The near misses differ in one thing each: the wrong birth date is one day off, 31021985 is
    // no calendar date, and "nobody" joins Bia's CPF to Ana's birth date, so each value exists but
    // not in the same user.
    const struct {
        const char* caso;
        const char* cpf;
        const char* nascimento;
        const char* antes;   // a statement run first, if any
        const char* gateway;
        bool chamaGateway;
    } casos[] = {
        {"gateway refuses", "52998224725", "10041985", nullptr, R"({"result":"error","message":"numero bloqueado"})", true},
        {"wrong birth date", "52998224725", "11041985", nullptr, R"({"result":"success"})", false},
        {"not a date", "52998224725", "31021985", nullptr, R"({"result":"success"})", false},
        {"nobody", "11144477735", "10041985", nullptr, R"({"result":"success"})", false},
        {"deactivated", "11144477735", "01011990", nullptr, R"({"result":"success"})", false},
        {"no mobile", "52998224725", "10041985", "UPDATE USUARIOS SET CELULAR = NULL WHERE CODIGO = 5", R"({"result":"success"})",
         false},
    };
    // The gateway's list of calls grows over all cases, so the expected size is a running total: 1
    // after the first case and still 1 after the last.
    size_t chamadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The change stays in the database for the cases that follow, so the case that removes the
        // mobile stands last.
        if (c.antes) executa(QString::fromUtf8(c.antes));
        gateway.answer({200, c.gateway});
        // Each case gets a new window. Six attempts in one window would pass the limit of three
        // and end the program, which the last check of this test rules out.
        janela = std::make_unique<TRecuperarSenha>();
        janela->show();
        QApplication::processEvents();
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Information, kRecuperaResposta);
        preenche(QString::fromUtf8(c.cpf), QString::fromUtf8(c.nascimento));
        janela->BotaoRecuperar->click();
        msgs.verifyDone();
        EXPECT_EQ(msgs.seen().size(), 1u);
        EXPECT_FALSE(janela->isVisible());
        // This holds for the first case too, where a request did go out: a message the gateway
        // refuses must leave the old password in force.
        EXPECT_EQ(senhaGravada(5), antiga);
        EXPECT_EQ(s(senhaGravada(6)), "x");
        if (c.chamaGateway) ++chamadas;
        EXPECT_EQ(gateway.calls().size(), chamadas);
    }
    EXPECT_EQ(encerramentos, 0);
}

// Every attempt counts, matched or not, and showing the window again does
// not refill the count: the third attempt ends the program.
TEST_F(RecuperaSenha, ThreeUnknownAttemptsEndTheProgram)
{
    ScriptedMessages msgs;
    // Only the second date is Ana's. That attempt matches and sends the one message counted at the
    // end, yet it still uses up one of the three.
    const char* datas[] = {"11041985", "10041985", "12041985"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The same window is shown again each time, not a new one, so its count carries on while
        // the CPF field comes back empty.
        janela->show();
        QApplication::processEvents();
        EXPECT_TRUE(janela->cpf().isEmpty());
        msgs.expect(MsgKind::Information, kRecuperaResposta);
        preenche("52998224725", QString::fromUtf8(datas[i]));
        janela->BotaoRecuperar->click();
        msgs.verifyDone();
        // The counter must stay at 0 for the first two attempts and reach 1 exactly on the third.
        EXPECT_EQ(encerramentos, i == 2 ? 1 : 0);
    }
    EXPECT_EQ(gateway.calls().size(), 1u);
}

TEST(GeraSenhaTemporaria, EachCharacterComesFromTheChosenClassesOnly)
{
    const QString maiusculas = QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZ"), minusculas = QStringLiteral("abcdefghijkmnopqrstuvwxyz"),
                  digitos = QStringLiteral("023456789"), simbolos = QStringLiteral("@#$%&*<>?");
    // The flags stand in the order GeraSenha takes them after the length: upper case, lower case,
    // digits, symbols.
    const struct {
        bool m, n, d, s;
    } casos[] = {{true, false, false, false}, {false, true, false, false}, {false, false, true, false},
                 {false, false, false, true}, {false, true, true, false},  {true, true, true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.m << c.n << c.d << c.s);
        QString permitidos;
        if (c.m) permitidos += maiusculas;
        if (c.n) permitidos += minusculas;
        if (c.d) permitidos += digitos;
        if (c.s) permitidos += simbolos;
        // Enough draws that a class left out would show.
        const QString senha = GeraSenha(400, c.m, c.n, c.d, c.s);
        ASSERT_EQ(senha.size(), 400);
        for (const QChar ch : senha) EXPECT_TRUE(permitidos.contains(ch)) << QString(ch).toStdString();
        for (const QString& classe : {maiusculas, minusculas, digitos, simbolos}) {
            // Each chosen class was appended whole, so finding its full text in permitidos tells
            // whether it was chosen. Classes left out are skipped, and at least one character of
            // each of the others must appear.
            if (!permitidos.contains(classe)) continue;
            bool achou = false;
            for (const QChar ch : classe) achou = achou || senha.contains(ch);
            EXPECT_TRUE(achou);
        }
    }
    // With no class chosen there is nothing to draw from, so the call must throw. ADD_FAILURE is
    // reached only if it returns, and an exception not derived from std::invalid_argument is not
    // caught here and fails the test.
    try {
        GeraSenha(8, false, false, false, false);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Nenhum tipo de caractere foi selecionado para a senha"));
    }
    // The recovery's password: 8 characters of all four classes, none of I, l, 1.
    const QString temporaria = TRecuperarSenha::SenhaTemporaria();
    EXPECT_EQ(temporaria.size(), 8);
    for (const QChar ch : temporaria) EXPECT_TRUE((maiusculas + minusculas + digitos + simbolos).contains(ch));
}
