// The post of a web-service message to the insurer: cpp-httplib servers on
// 127.0.0.1, over HTTP and HTTPS (the fixture's self-signed certificate).
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tiss/tests/TissTeste.h"

namespace {

using tav::nettest::HttpAnswer;
using tav::nettest::HttpServer;
using tav::tisstest::Componente;
using tav::tisstest::leArquivo;
using namespace tiss;

// Drives WSConsomeWebservice from the written file to the returned list of lines, with local
// servers recording what arrives. A test sets the address and options through webserviceConfig,
// writes a request with escreve, posts it and compares both the answer and the recorded call.
// Failures come back in two forms: a check that fails before the post returns one line starting
// with "ERRO:", while a failed post shows an error message and returns an empty list. An answered
// post deletes the request file, so a new one is written for each further post; a refusal before
// the post leaves it for reuse.
const std::string wsFalha =
    "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<soapenv:Body><soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Guia inexistente</faultstring>"
    "</soapenv:Fault></soapenv:Body></soapenv:Envelope>";

class TissWebservice : public ::testing::Test {
protected:
    // The trusted CA is set through a free function, outside the fixture. Clearing it here also
    // covers a test that an ASSERT ended early, so the certificate of one test isn't trusted in
    // the next.
    void TearDown() override { net::setTrustedCaFile(QString()); }
    // An eligibility request in the component's private folder.
    QString escreve()
    {
        c.preencheCabecalho(TversionXSD::v3_05_00);
        // An empty name leaves the choice of file to the component. It also drops the name left by
        // an earlier call on the same component, and the path is known only after writing.
        c.XMLConfig().setFileName(QString());
        c.escreveElegibilidade();
        return c.XMLConfig().fileName();
    }
    Componente c;
};

TEST_F(TissWebservice, CorpoComoGravadoECabecalhosDoSOAP11)
{
    HttpServer servidor;
    // Three lines with a final CR LF give three strings: the last line break doesn't add an empty
    // one.
    servidor.answer({200, "<resposta>\r\n<ok>S</ok>\r\n</resposta>\r\n", "text/xml; charset=utf-8"});
    const QString arquivo = escreve();
    // Read before the post, because the file no longer exists afterwards.
    const QByteArray gravado = leArquivo(arquivo);
    // A reference into the component: the changes made further down apply to the next post without
    // being set again.
    auto& cfg = c.webserviceConfig();
    cfg.urlConsumo = servidor.baseUrl() + QStringLiteral("/tiss/elegibilidade");
    cfg.SOAPAction = QStringLiteral("urn:pedidoElegibilidade");
    const QStringList resposta = c.WSConsomeWebservice(arquivo);
    EXPECT_EQ(resposta, QStringList({QStringLiteral("<resposta>"), QStringLiteral("<ok>S</ok>"), QStringLiteral("</resposta>")}));
    const auto chamadas = servidor.calls();
    // Stops the test here if nothing arrived, since front() on an empty list is undefined.
    ASSERT_EQ(chamadas.size(), 1u);
    const auto& ch = chamadas.front();
    EXPECT_EQ(ch.method, "POST");
    EXPECT_EQ(ch.path, "/tiss/elegibilidade");
    // The file's UTF-8 bytes and a final CR LF.
    EXPECT_EQ(QByteArray::fromStdString(ch.body), gravado + "\r\n");
    // Compared on raw bytes, so a byte order mark before the declaration would fail.
    EXPECT_TRUE(gravado.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_EQ(ch.header("Content-Type"), "text/xml; charset=utf-8");
    // The quotes are part of the header's value: SOAP 1.1 has the action sent as a quoted string.
    EXPECT_EQ(ch.header("SOAPAction"), "\"urn:pedidoElegibilidade\"");
    EXPECT_EQ(ch.header("Accept"), "*/*");
    EXPECT_EQ(ch.header("User-Agent"), "ZAruvEDE SOAP");
    // Searches within the header, so other encodings may be listed beside gzip.
    EXPECT_NE(ch.header("Accept-Encoding").find("gzip"), std::string::npos);
    // The request held the password: it is gone.
    EXPECT_FALSE(QFileInfo::exists(arquivo));

    // An empty action is sent as empty quotes; without SOAPUTF8 no charset;
    // the agent as set, no gzip when not asked for.
    cfg.SOAPAction.clear();
    cfg.SOAPUTF8 = false;
    cfg.SOAPGZIP = false;
    cfg.SOAPAgent = QStringLiteral("Mozilla");
    c.WSConsomeWebservice(escreve());
    // The server keeps both calls; back() is the one made with the changed settings.
    const auto ch2 = servidor.calls().back();
    EXPECT_EQ(ch2.header("SOAPAction"), "\"\"");
    EXPECT_EQ(ch2.header("Content-Type"), "text/xml");
    EXPECT_EQ(ch2.header("User-Agent"), "Mozilla");
    EXPECT_EQ(ch2.header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(TissWebservice, HttpsComCertificadoConfiavelERecusaDoNaoConfiavel)
{
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    // Given a certificate, the server speaks HTTPS, which the check of the address below confirms.
    HttpServer servidor(&cert);
    servidor.answer({200, "<ok/>", "text/xml"});
    c.webserviceConfig().urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    ASSERT_TRUE(servidor.baseUrl().startsWith(QStringLiteral("https://")));

    // Not trusted: refused, one message, nothing answered, nothing sent.
    {
        // The block ends the scripted messages before the trusted post, which has none to expect.
        tav::test::ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Erro de consumo: "));
        EXPECT_TRUE(c.WSConsomeWebservice(escreve()).isEmpty());
        msgs.verifyDone();
        // The client gives up during the TLS handshake, before any HTTP request, so the password
        // in the message never leaves.
        EXPECT_TRUE(servidor.calls().empty());
    }
    // The certificate is self-signed, so it serves as its own authority.
    net::setTrustedCaFile(cert.certFile());
    const QString arquivo = escreve();
    const QByteArray gravado = leArquivo(arquivo);
    EXPECT_EQ(c.WSConsomeWebservice(arquivo), QStringList({QStringLiteral("<ok/>")}));
    // One call in all: the refused attempt isn't among them.
    ASSERT_EQ(servidor.calls().size(), 1u);
    EXPECT_EQ(QByteArray::fromStdString(servidor.calls().front().body), gravado + "\r\n");
}

TEST_F(TissWebservice, Erro500ComFalhaSOAPEARespostaSemMensagem)
{
    HttpServer servidor;
    // A SOAP 1.1 fault travels with status 500, so its body must reach the caller like any other
    // answer and not be treated as a failed post.
    servidor.answer({500, wsFalha, "text/xml; charset=utf-8"});
    c.webserviceConfig().urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    tav::test::ScriptedMessages msgs;   // no message expected
    const QStringList resposta = c.WSConsomeWebservice(escreve());
    ASSERT_EQ(resposta.size(), 1);
    EXPECT_EQ(resposta.front().toStdString(), wsFalha);
}

TEST_F(TissWebservice, RespostaVaziaEUmaLinhaVaziaNaoUmaFalha)
{
    HttpServer servidor;
    servidor.answer({200, "", "text/xml"});
    c.webserviceConfig().urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    tav::test::ScriptedMessages msgs;   // no message expected
    // One empty string, not an empty list: an empty list is what a failed post returns, and a
    // caller can tell the two apart.
    EXPECT_EQ(c.WSConsomeWebservice(escreve()), QStringList{QString()});
    EXPECT_EQ(servidor.calls().size(), 1u);
}

TEST_F(TissWebservice, ServidorMudoTerminaNoTempoLimite)
{
    HttpServer servidor;
    HttpAnswer mudo;
    // The request is accepted but never answered, so only the time limit can end the call.
    mudo.hang = true;
    servidor.answer(mudo);
    c.webserviceConfig().urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    // In milliseconds: 700 appears in the message as 0,7 seconds, with a decimal comma.
    c.webserviceConfig().timeOut = 700;
    tav::test::ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Erro de consumo: o servidor do webservice não respondeu dentro do tempo limite de 0,7 segundo(s)."));
    const QStringList resposta = c.WSConsomeWebservice(escreve());
    msgs.verifyDone();
    EXPECT_TRUE(resposta.isEmpty());
    // The timeout is reported once, with no second message for the empty answer.
    EXPECT_EQ(msgs.seen().size(), 1u);
}

TEST_F(TissWebservice, ArquivoAusenteSemTocarNaRede)
{
    HttpServer servidor;
    auto& cfg = c.webserviceConfig();
    cfg.urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    // With the connection check on, the result must still be the one about the file.
    cfg.checaInternet = true;
    QTemporaryDir pasta;
    EXPECT_EQ(c.WSConsomeWebservice(pasta.filePath(QStringLiteral("nao.xml"))),
              QStringList({QStringLiteral("ERRO: Arquivo XML informado não localizado para consumir webservice!")}));
    // A name made only of blanks counts as a missing file.
    EXPECT_EQ(c.WSConsomeWebservice(QStringLiteral("  ")),
              QStringList({QStringLiteral("ERRO: Arquivo XML informado não localizado para consumir webservice!")}));
    EXPECT_TRUE(servidor.calls().empty());
}

TEST_F(TissWebservice, SemConexaoComOHostDaOperadora)
{
    auto& cfg = c.webserviceConfig();
    // Nothing listens on this port, so the check of the connection to the host fails.
    cfg.urlConsumo = QStringLiteral("http://127.0.0.1:%1/ws").arg(tav::nettest::freePort());
    cfg.checaInternet = true;
    // Written once and used for both posts below: the second succeeds only because the first left
    // the file in place.
    const QString arquivo = escreve();
    EXPECT_EQ(c.WSConsomeWebservice(arquivo),
              QStringList({QStringLiteral("ERRO: Sem conexão com a Internet para consumir webservice!")}));
    // Nothing was posted: the request is still there for another try.
    EXPECT_TRUE(QFileInfo::exists(arquivo));

    HttpServer servidor;
    servidor.answer({200, "<ok/>", "text/xml"});
    cfg.urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    EXPECT_TRUE(c.temInternet());
    EXPECT_EQ(c.WSConsomeWebservice(arquivo), QStringList({QStringLiteral("<ok/>")}));
}

TEST_F(TissWebservice, RespostaQuebradaEntreAsTags)
{
    HttpServer servidor;
    servidor.answer({200, "<a><b>valor</b></a>", "text/xml"});
    auto& cfg = c.webserviceConfig();
    cfg.urlConsumo = servidor.baseUrl() + QStringLiteral("/ws");
    // Without the option, a body with no line breaks comes back as a single line, as received.
    EXPECT_EQ(c.WSConsomeWebservice(escreve()), QStringList({QStringLiteral("<a><b>valor</b></a>")}));
    // Breaks only where one tag directly follows another. "valor" stands between its tags, so
    // <b>valor</b> stays together and the result is three lines. The server gives the same answer
    // to both posts.
    cfg.SOAPResponseCRLF = true;
    EXPECT_EQ(c.WSConsomeWebservice(escreve()),
              QStringList({QStringLiteral("<a>"), QStringLiteral("<b>valor</b>"), QStringLiteral("</a>")}));
}

TEST_F(TissWebservice, PeloProxyConfigurado)
{
    // The proxy is a server of ours: the request reaches it, addressed to
    // the insurer's host, which nothing serves.
    HttpServer proxy;
    proxy.answer({200, "<pelo-proxy/>", "text/xml"});
    auto& cfg = c.webserviceConfig();
    // No server listens at the destination, so the answer can only have come from the proxy.
    const QString destino = QStringLiteral("http://127.0.0.1:%1/ws").arg(tav::nettest::freePort());
    cfg.urlConsumo = destino;
    cfg.proxy = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    cfg.usuario = QStringLiteral("usu");
    cfg.senha = QStringLiteral("sen");
    EXPECT_EQ(c.WSConsomeWebservice(escreve()), QStringList({QStringLiteral("<pelo-proxy/>")}));
    ASSERT_EQ(proxy.calls().size(), 1u);
    // A plain HTTP request through a proxy carries the full address in its request line, not just
    // the path, and this shows that the proxy was really used.
    EXPECT_EQ(QString::fromStdString(proxy.calls().front().rawTarget), destino);
}

}  // namespace
