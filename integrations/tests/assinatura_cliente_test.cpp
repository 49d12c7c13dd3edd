/*
 * Checks the document signing client over a real HTTPS connection to a local server, then the
 * window that shows the signing page. Each client test sets the next answer on one server shared
 * by the suite, calls the client, and compares both the result and the request the server
 * recorded. Because the record of calls is shared too, tests that depend on it note its size
 * before they start. The window tests need no server: they drive the dialog from inside its own
 * event loop and read its return value.
 */
#include <gtest/gtest.h>

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <memory>

#include "integrations/AssinaturaCliente.h"
#include "integrations/BrowseAssinatura.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

// One HTTPS signing service for the suite, trusted through its own certificate.
class AssinaturaCliente : public ::testing::Test {
protected:
    // The server is given a pointer to the certificate, so the certificate is built first. Trust
    // is set last, from the certificate's file; without it the client would have no reason to
    // accept this certificate.
    static void SetUpTestSuite()
    {
        cert = std::make_unique<Certificate>();
        servidor = std::make_unique<HttpServer>(cert.get());
        net::setTrustedCaFile(cert->certFile());
    }
    static void TearDownTestSuite()
    {
        // Undone in the reverse order: the trust is withdrawn first, and the server goes before
        // the certificate it was given.
        net::setTrustedCaFile({});
        servidor.reset();
        cert.reset();
    }
    // The server outlives each test, so its answer is set afresh here rather than carried over
    // from the test before.
    void SetUp() override { servidor->answerWith({}); }
    static inline std::unique_ptr<Certificate> cert;
    static inline std::unique_ptr<HttpServer> servidor;
};

}  // namespace

TEST_F(AssinaturaCliente, StoresTheDocumentWithTheBearerTokenAndReadsThePageInAnyLayout)
{
    // The two answers carry the same facts in different shapes: the code as text or as a number,
    // the slashes escaped or plain, the members in either order, and reg first or last in the
    // query. A reader that relied on position or spacing would fail one of them.
    const char* respostas[] = {
        R"({"code":"200","url":"https:\/\/assina.exemplo\/assinar?reg=000000000123&x=1"})",
        "{\n  \"url\" : \"https://assina.exemplo/assinar?x=1&reg=000000000123\" ,\n  \"code\" : 200\n}",
    };
    for (const char* resposta : respostas) {
        SCOPED_TRACE(resposta);
        servidor->answer({200, resposta});
        // The two spaces after the base address must be dropped before the path is added, or the
        // server would not see exactly /envio/store below.
        const auto e = integracoes::enviaDocumentoAssinatura(servidor->baseUrl() + "  ", "tk1", "{\"a\":1}", 5000);
        EXPECT_TRUE(e.aceito) << s(e.mensagem);
        EXPECT_EQ(s(e.registro), "000000000123");
        EXPECT_TRUE(e.pagina.startsWith("https://assina.exemplo/assinar?"));
    }
    const auto c = servidor->calls().back();
    EXPECT_EQ(c.method, "POST");
    EXPECT_EQ(c.path, "/envio/store");
    EXPECT_EQ(c.header("Authorization"), "Bearer tk1");
    EXPECT_EQ(c.body, "{\"a\":1}");
}

TEST_F(AssinaturaCliente, RefusalsTimeOutsAndMalformedAnswersAreNeverAcceptance)
{
    // Acceptance needs more than HTTP 200. The code in the body may refuse (202, 400), the HTTP
    // status may (404, 500, 503), and code 200 with an address lacking reg is still invalid, since
    // there is no register to keep. In the last row the final true makes the server hold back its
    // answer, to reach the time limit.
    const struct {
        HttpAnswer resposta;
        const char* mensagem;
    } casos[] = {
        {{200, R"({"code":"202"})"}, "FALHA! Prontuário já foi assinado anteriormente"},
        {{200, R"({"code": 400, "message":"x"})"}, "Profissional não cadastrado para liberação de assinatura avançada"},
        {{404, "not found", "text/plain"}, "end point não encontrado"},
        {{500, R"({"code":"500"})"}, "Erro interno no WebService"},
        {{503, "down", "text/plain"}, "O serviço de assinatura recusou o documento (código 503)"},
        {{200, R"({"code":"200","url":"https://a/assinar"})"}, "Resposta inválida do serviço de assinatura"},
        {{200, "<html>ok</html>", "text/html"}, "Resposta inválida do serviço de assinatura"},
        {{200, "", "application/json", true}, "O serviço de assinatura não respondeu no tempo limite"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta.body);
        servidor->answer(c.resposta);
        // The limit of 400 ms keeps the case without an answer short; the others answer at once.
        const auto e = integracoes::enviaDocumentoAssinatura(servidor->baseUrl(), "t", "{}", 400);
        EXPECT_FALSE(e.aceito);
        EXPECT_TRUE(e.registro.isEmpty());
        EXPECT_EQ(s(e.mensagem), c.mensagem);
    }
}

TEST_F(AssinaturaCliente, TheTokenOnlyTravelsToAnHttpsAddressThatAnswers)
{
    // Earlier tests have already left calls on the shared server, so the count is compared with
    // this one and not with zero.
    const size_t antes = servidor->calls().size();
    // Same host and port, only the scheme changed. The unchanged count below shows that the
    // refusal comes before anything is sent, so the token stays here.
    const auto e = integracoes::enviaDocumentoAssinatura(QString(servidor->baseUrl()).replace("https:", "http:"), "t",
                                                         "{}", 2000);
    EXPECT_FALSE(e.aceito);
    EXPECT_EQ(s(e.mensagem), "Endereço do serviço de assinatura (WEBSERVICEPD) ausente ou sem https");
    // The hash is asked of the same service: the same refusal, the same words.
    const auto h = integracoes::consultaHashAssinatura(QString(servidor->baseUrl()).replace("https:", "http:"), "t",
                                                       "000000000123", 2000);
    EXPECT_FALSE(h.ok);
    EXPECT_EQ(s(h.mensagem), "Endereço do serviço de assinatura (WEBSERVICEPD) ausente ou sem https");
    EXPECT_EQ(servidor->calls().size(), antes);
    // The scheme is right this time but the port is a free one, which leads to the connection
    // message instead of the address one.
    const auto f = integracoes::enviaDocumentoAssinatura(QStringLiteral("https://127.0.0.1:%1").arg(freePort()), "t",
                                                         "{}", 2000);
    EXPECT_FALSE(f.aceito);
    EXPECT_EQ(s(f.mensagem), "Não foi possível conectar ao serviço de assinatura");
}

TEST_F(AssinaturaCliente, TheHashIsReadByItsMemberWhateverItsPlaceOrLength)
{
    const size_t antes = servidor->calls().size();
    // Eighty characters, to show that the hash is not cut to or expected at a fixed length.
    const QString longo(80, QLatin1Char('f'));
    const struct {
        HttpAnswer resposta;
        QString hash;   // empty: no hash, with a message
    } casos[] = {
        {{200, R"({"hash":"ab12","status":"ok"})"}, "ab12"},
        {{200, "{ \"status\" : \"ok\" ,\n \"hash\" : \"cd34\" }"}, "cd34"},   // last member, spaced
        {{200, ("{\"hash\":\"" + longo + "\"}").toStdString()}, longo},
        {{200, R"({"status":"ok"})"}, ""},
        {{200, "hash=ab12", "text/plain"}, ""},
        {{404, R"({"hash":"ab12"})"}, ""},
        {{500, "x"}, ""},
        {{200, "", "application/json", true}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta.body);
        servidor->answer(c.resposta);
        const auto r = integracoes::consultaHashAssinatura(servidor->baseUrl(), "tk", "000000000123", 400);
        // The three fields must agree: ok goes with a hash and no message, a failure with a
        // message and no hash. The 404 row does hold a hash in its body, and it must be ignored.
        EXPECT_EQ(r.ok, !c.hash.isEmpty());
        EXPECT_EQ(s(r.hash), s(c.hash));
        EXPECT_EQ(r.mensagem.isEmpty(), r.ok);
    }
    // Counting from zero, the number of calls before the test is the index of the first call it
    // made.
    const auto chamada = servidor->calls().at(antes);
    EXPECT_EQ(chamada.method, "GET");
    EXPECT_EQ(chamada.path, "/prontuario/consultRegister/000000000123");
    EXPECT_EQ(chamada.header("Authorization"), "Bearer tk");
}

TEST(BrowseAssinatura, ShowsTheServicesPageAndSaysWhetherTheProfessionalSigned)
{
    QWidget dono;
    struct Caso {
        const char* botao;
        bool assinou;
    } casos[] = {{"BotaoConcluido", true}, {"BotaoCancelar", false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.botao);
        QString visto;
        QSize tamanho;
        QString titulo;
        // The call that shows the page returns only when the window is closed, so the click is
        // queued beforehand and runs in the window's event loop. The values are copied out while
        // the window is open and checked afterwards. A failed ASSERT here leaves only the lambda.
        QTimer::singleShot(0, [&] {
            auto* janela = dono.findChild<TBrowseAssinatura*>();
            ASSERT_TRUE(janela);
            visto = janela->w_endereco->text();
            tamanho = janela->size();
            titulo = janela->windowTitle();
            janela->findChild<QPushButton*>(QLatin1String(caso.botao))->click();
        });
        // The address has a space at each end, and the window must show it without them.
        EXPECT_EQ(integracoes::MostraPaginaAssinatura(&dono, QStringLiteral(" https://assina.exemplo/p?reg=000000000123 ")),
                  caso.assinou);
        EXPECT_EQ(s(visto), "https://assina.exemplo/p?reg=000000000123");
        EXPECT_EQ(s(titulo), "Assinatura de Documentos");
        EXPECT_EQ(tamanho, QSize(609, 692));
    }
    // One window for the run, reused.
    EXPECT_EQ(dono.findChildren<TBrowseAssinatura*>().size(), 1);
}

TEST(BrowseAssinatura, OnlyAnHttpsPageIsHandedToTheBrowser)
{
    TBrowseAssinatura janela;
    for (const char* pagina : {"http://assina.exemplo/p?reg=1", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(pagina);
        // The link is set before the window is shown. Plain http, a local file, a script and an
        // empty address must each make abrePagina return false.
        janela.link = QString::fromLatin1(pagina);
        janela.show();
        EXPECT_FALSE(janela.abrePagina());
        janela.hide();
    }
}
