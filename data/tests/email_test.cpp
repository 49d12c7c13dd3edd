// E-mail sending against a real SMTP server on 127.0.0.1.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace tav::nettest;

namespace {

// The password the test server accepts. The same constant is searched for in logs and error texts,
// so a leak shows up as a plain match.
const QString kEmailSenha = QStringLiteral("Pw-9f8e7d!");

// Every log line written while it lives.
class EmailLogCapture {
public:
    // The previous handler is kept and put back by the destructor, so nested captures must end in
    // the reverse order of their creation.
    EmailLogCapture() { anterior = qInstallMessageHandler(&EmailLogCapture::guarda); }
    ~EmailLogCapture() { qInstallMessageHandler(anterior); }
    // Static because Qt calls the handler as a plain function with no object to hand it. The text
    // outlives each capture, which is why SetUp clears it.
    static QString& texto()
    {
        static QString t;
        return t;
    }

private:
    static void guarda(QtMsgType, const QMessageLogContext&, const QString& msg) { texto() += msg + '\n'; }
    QtMessageHandler anterior;
};

// Base for tests that need TLS but no database: one certificate is made for the whole suite and
// shared, while trust and time limit are set for each test and reset afterwards.
class EmailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cert = new Certificate; }
    static void TearDownTestSuite()
    {
        delete cert;
        cert = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(cert->valid());
        // The client must trust this certificate or the TLS handshakes below would be refused, as
        // the test with a foreign certificate shows.
        net::setTrustedCaFile(cert->certFile());
        email::defineTempoLimite(5000);
        EmailLogCapture::texto().clear();
    }
    void TearDown() override
    {
        // Both settings are global to the process, so they are reset for the tests that follow.
        net::setTrustedCaFile({});
        email::defineTempoLimite(60000);
    }
    static Certificate* cert;
};
Certificate* EmailTest::cert = nullptr;

}  // namespace

TEST_F(EmailTest, HostAndSubjectAreCheckedBeforeAnyConnection)
{
    ScriptedMessages msgs;
    const struct {
        const char* host;
        const char* assunto;
        const char* erro;
    } casos[] = {{" ", "Assunto", "O host não foi informado"}, {"127.0.0.1", "", "O assunto da mensagem não foi informado"}};
    // Each case breaks one field: a host made of one blank, then an empty subject. No server is
    // started and port 1 is a filler, since the check has to fail before a connection is tried.
    for (const auto& c : casos) {
        try {
            EnviaEmailSSL(c.host, "ana", 1, c.assunto, {"x"}, "a@x.test", "b@x.test", "", "", "S", "S");
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), QString::fromUtf8(c.erro).toStdString());
        }
        EXPECT_THROW(EnviaEmail(c.host, "ana", 1, c.assunto, {"x"}, "a@x.test", "b@x.test", "", ""), std::runtime_error);
    }
    EXPECT_TRUE(msgs.seen().empty());
}

TEST_F(EmailTest, ImplicitTlsWithLoginSendsWithoutTheMissingAttachmentAndSaysSo)
{
    SmtpServer server(SmtpServer::Mode::ImplicitTls, cert, "ana", kEmailSenha);
    ASSERT_TRUE(server.started()) << s(server.log());
    EmailLogCapture log;
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, "Email enviado com sucesso!");
    // The last two arguments ask for login and for TLS from the first byte. The recipients arrive
    // as one text split at the semicolon, and the attachment path does not exist.
    EnviaEmailSSL("127.0.0.1", "ana", server.port(), "Agenda", {"Linha 1", "Linha 2"}, "ana@hosp.test",
                  "p1@x.test;p2@x.test", kEmailSenha, "/nao/existe.pdf", "S", "S");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(s(got[0].login), "ana");
    EXPECT_EQ(got[0].rcptTos, QStringList({"p1@x.test", "p2@x.test"}));
    // The mail goes out without the missing file, and the two body lines are joined by CRLF, the
    // line end SMTP uses.
    EXPECT_FALSE(got[0].content.contains("filename="));
    EXPECT_TRUE(got[0].content.contains("Linha 1\r\nLinha 2"));
    EXPECT_FALSE(EmailLogCapture::texto().contains(kEmailSenha));
}

TEST_F(EmailTest, StartTlsIsUsedWhenOfferedAndRefusalsReachTheCaller)
{
    SmtpServer server(SmtpServer::Mode::StartTls, cert, "ana", kEmailSenha);
    ASSERT_TRUE(server.started()) << s(server.log());
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, "Email enviado com sucesso!");
        // With the last argument "N" the connection starts plain and is upgraded, because this
        // server offers STARTTLS.
        EnviaEmailSSL("127.0.0.1", "ana", server.port(), "Agenda", {"x"}, "ana@hosp.test", "p@x.test", kEmailSenha, "",
                      "S", "N");
        EXPECT_EQ(server.received().size(), 1);
    }
    EmailLogCapture log;
    // One message, the cause beneath its title; nothing shown before it.
    ScriptedMessages msgs;
    try {
        EnviaEmail("127.0.0.1", "ana", server.port(), "Agenda", {"x"}, "ana@hosp.test", "p@x.test", "errada", "");
        ADD_FAILURE() << "no error";
    } catch (const net::SendError& e) {
        EXPECT_EQ(e.status(), net::Status::Refused);
        // The text has two parts separated by a carriage return: the title, then the cause with
        // the server's address. 535 is SMTP's reply for failed authentication.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Erro no Envio do Email\rO servidor de e-mail 127.0.0.1:")) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("recusou a mensagem (código 535)")) << e.what();
    }
    EXPECT_TRUE(msgs.seen().empty());
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_FALSE(EmailLogCapture::texto().contains("errada"));
}

// Each cause is named as it is: a server that offers its login without
// STARTTLS (the password is not sent in the clear), a closed plain port, a
// server whose TLS certificate is not trusted.
TEST_F(EmailTest, TheCauseOfAFailedSendIsNamedOnce)
{
    SmtpServer semTls(SmtpServer::Mode::Plain, nullptr, "ana", kEmailSenha);
    ASSERT_TRUE(semTls.started()) << s(semTls.log());
    Certificate outro;
    // From here the client trusts outro's certificate and no longer the suite's, which is the one
    // desconhecido presents; its handshake must therefore fail.
    net::setTrustedCaFile(outro.certFile());
    SmtpServer desconhecido(SmtpServer::Mode::ImplicitTls, cert, "ana", kEmailSenha);
    ASSERT_TRUE(desconhecido.started()) << s(desconhecido.log());
    email::defineTempoLimite(3000);
    const struct {
        int porta;
        const char* usaTLS;
        const char* texto;
        // A fragment that must not appear. It belongs to a different cause, so a text that mixes
        // two causes fails: the closed port, for instance, must not also speak of security.
        const char* nunca;
    } casos[] = {
        {semTls.port(), "N", "não oferece conexão segura (STARTTLS)", "código 250"},
        {freePort(), "N", "o servidor não foi encontrado ou a porta está fechada", "com segurança"},
        {desconhecido.port(), "S", "Não foi possível estabelecer conexão segura", "porta está fechada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        ScriptedMessages msgs;
        try {
            EnviaEmailSSL("127.0.0.1", "ana", c.porta, "Agenda", {"x"}, "ana@hosp.test", "p@x.test", kEmailSenha, "", "S", c.usaTLS);
            ADD_FAILURE() << "no error";
        } catch (const net::SendError& e) {
            const QString texto = QString::fromUtf8(e.what());
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.texto))) << e.what();
            EXPECT_FALSE(texto.contains(QString::fromUtf8(c.nunca))) << e.what();
            EXPECT_FALSE(texto.contains(kEmailSenha));
        }
        EXPECT_TRUE(msgs.seen().empty());
    }
    // The server without STARTTLS received no mail: the send stopped before the message was handed
    // over.
    EXPECT_TRUE(semTls.received().isEmpty());
    net::setTrustedCaFile(cert->certFile());
}

TEST_F(EmailTest, AnAddressWithALineBreakIsRefusedBeforeAnyCommand)
{
    SmtpServer server(SmtpServer::Mode::StartTls, cert, "ana", kEmailSenha);
    ASSERT_TRUE(server.started()) << s(server.log());
    // A break inside a recipient, a break after the second recipient, a break in the sender, and a
    // control character that is no line break (0x01). Passed on as they are, the first and third
    // would add a recipient command of their own to the SMTP dialogue.
    const struct {
        const char* remetente;
        const char* destinatarios;
    } casos[] = {
        {"ana@hosp.test", "p@x.test\r\nRCPT TO:<intruso@x.test>"},
        {"ana@hosp.test", "p@x.test; q@x.test\n"},
        {"ana@hosp.test>\r\nRCPT TO:<intruso@x.test", "p@x.test"},
        {"ana@hosp.test", "p@x\x01.test"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destinatarios);
        ScriptedMessages msgs;
        // Messages shown along the way are let through and checked after both calls, where none
        // may be of the Information kind used for the success notice.
        msgs.allowAny();
        EXPECT_THROW(EnviaEmailSSL("127.0.0.1", "ana", server.port(), "Agenda", {"x"}, c.remetente, c.destinatarios,
                                   kEmailSenha, "", "S", "N"),
                     std::exception);
        try {
            EnviaEmail("127.0.0.1", "ana", server.port(), "Agenda", {"x"}, c.remetente, c.destinatarios, kEmailSenha,
                       "");
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("caractere de controle"))) << e.what();
        }
        for (const auto& m : msgs.seen()) EXPECT_NE(m.kind, ui::MsgKind::Information) << s(m.text);
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(EmailTest, GarbageSilenceAndNoServerAreToldApart)
{
    const QByteArray nada;
    // unique_ptr lets a case own its server or have none. Because such a case can be moved but not
    // copied, the vector is filled by push_back instead of an initializer list.
    struct Caso {
        std::unique_ptr<TcpServer> servidor;
        int porta;
        net::Status status;
        const char* texto;
    };
    std::vector<Caso> casos;
    // A mail server greets with 220, so 123 counts as a malformed answer and not as a refusal.
    casos.push_back({std::make_unique<TcpServer>(TcpServer::Script{"123 pronto\r\n", nada, nada}), 0,
                     net::Status::Malformed, "Resposta inválida do servidor de e-mail"});
    // This server accepts the connection and stays silent, so the case ends only when the time
    // limit runs out; the lower limit set below keeps that wait short.
    casos.push_back({std::make_unique<TcpServer>(TcpServer::Script{nada, "never", nada, true}), 0, net::Status::NoAnswer,
                     "não respondeu"});
    casos.push_back({nullptr, freePort(), net::Status::Unreachable, "Não foi possível conectar"});
    email::defineTempoLimite(1000);
    for (auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The real port is known only after the server exists, so the table holds 0 for those
        // cases and the port is read here.
        const int porta = c.servidor ? c.servidor->port() : c.porta;
        ScriptedMessages msgs;
        try {
            EnviaEmailSSL("127.0.0.1", "", porta, "Agenda", {"x"}, "a@x.test", "b@x.test", "", "", "N", "N");
            ADD_FAILURE() << "no error";
        } catch (const net::SendError& e) {
            EXPECT_EQ(e.status(), c.status);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.texto))) << e.what();
        }
    }
}

namespace {

// Needs both a database and a mail server: the sender's account is read from the user row, which
// holds the port of the server just started.
class EnviaArquivoEmailTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        cert = std::make_unique<Certificate>();
        ASSERT_TRUE(cert->valid());
        net::setTrustedCaFile(cert->certFile());
        server = std::make_unique<SmtpServer>(SmtpServer::Mode::StartTls, cert.get(), "ana.smtp", kEmailSenha);
        ASSERT_TRUE(server->started());
        // The server has to be running before this insert, because its port is bound as :P1. The
        // login name differs from the sender's address, so a mix-up of the two would be visible.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL) "
                "VALUES (900, 'ANA', 'Ana Lima', 'S', '127.0.0.1', 'ana.smtp', :P0, 'ana@hosp.test', :P1)",
                {kEmailSenha, server->port()});
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (901, 'BIA', 'Bia', 'S')");
        criaDados();
        loga(900);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
        pdf.close();
    }
    void TearDown() override
    {
        net::setTrustedCaFile({});
        DadosFixture::TearDown();
    }
    void loga(int codigo)
    {
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
    }
    // Members are destroyed from the bottom up: server goes before the certificate it points to,
    // and pdf, whose path is built from dir, must be declared after it.
    std::unique_ptr<Certificate> cert;
    std::unique_ptr<SmtpServer> server;
    QTemporaryDir dir;
    QFile pdf{dir.filePath("receita.pdf")};
};

}  // namespace

TEST_F(EnviaArquivoEmailTest, AskedThenMailedFromTheUsersAccount)
{
    ScriptedMessages msgs;
    // The second argument of the call goes into this question, the third into the subject and the
    // body.
    msgs.expect(ui::MsgKind::Confirmation, "Deseja Enviar e-mail a receita para o e-mail: p@x.test", ui::Answer::Yes);
    EnviaArquivoEmail(pdf.fileName(), "a receita", "Receita", "p@x.test");
    const auto got = server->received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(s(got[0].login), "ana.smtp");
    EXPECT_EQ(s(got[0].mailFrom), "ana@hosp.test");
    const QString empresa = DadosEmpresa()->Empresas->fieldByName("RAZAOSOCIAL")->asString();
    // The company name stands in front of the subject. Base64 UTF-8 and plain text are both
    // accepted, since a name with letters outside ASCII has to be encoded.
    EXPECT_TRUE(got[0].content.contains("Subject: =?UTF-8?B?" + (empresa + " - Receita").toUtf8().toBase64()) ||
                got[0].content.contains(("Subject: " + empresa + " - Receita").toUtf8()))
        << got[0].content.toStdString();
    // Quoted-printable keeps the line's trailing blank as "=20".
    EXPECT_TRUE(got[0].content.contains("Prezado Sr(s).=20\r\n\r\n\r\nSegue anexo Receita\r\n\r\n\r\nAtenciosamente,\r\n\r\nAna Lima\r\n"))
        << got[0].content.toStdString();
    EXPECT_TRUE(got[0].content.contains("filename=\"receita.pdf\""));
}

TEST_F(EnviaArquivoEmailTest, NoSendsNothingAndAUserWithoutAccountIsTold)
{
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, "Deseja Enviar e-mail", ui::Answer::No);
        EnviaArquivoEmail(pdf.fileName(), "a receita", "Receita", "p@x.test");
    }
    loga(901);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, "Deseja Enviar e-mail", ui::Answer::Yes);
    try {
        EnviaArquivoEmail(pdf.fileName(), "a receita", "Receita", "p@x.test");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // User 901 has no SMTP host, so after Yes the call fails with the same error text the
        // direct senders give.
        EXPECT_EQ(std::string(e.what()), QStringLiteral("O host não foi informado").toStdString());
    }
    EXPECT_TRUE(server->received().isEmpty());
}

TEST(EnviarPorEMailSSLAnexos, TheListFormTakesUpToTenPathsEachEndedBySemicolon)
{
    // Without a leading @ the text is one path. With it, a path counts only once its semicolon is
    // read: in "@/tmp/a.pdf;/tmp/b.pdf" the second has none and is dropped. Empty entries are
    // skipped, and the eleventh path of the long list is left out.
    const struct {
        const char* anexo;
        QStringList arquivos;
    } casos[] = {
        {"", {}},
        {"   ", {}},
        {"/tmp/a.pdf", {"/tmp/a.pdf"}},
        {"@/tmp/a.pdf;/tmp/b.pdf;", {"/tmp/a.pdf", "/tmp/b.pdf"}},
        {"@/tmp/a.pdf;/tmp/b.pdf", {"/tmp/a.pdf"}},
        {"@;;/tmp/c.pdf;", {"/tmp/c.pdf"}},
        {"@1;2;3;4;5;6;7;8;9;10;11;", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anexo);
        EXPECT_EQ(AnexosDoEmail(QString::fromUtf8(c.anexo)), c.arquivos);
    }
}

TEST_F(EmailTest, TheMailModuleSendsOverTlsWithItsAttachmentsAndSaysSuccessOnlyWhenSent)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    for (const QString& f : {a, b}) {
        QFile arq(f);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        arq.write("conteudo");
    }
    SmtpServer server(SmtpServer::Mode::ImplicitTls, cert, "ana", kEmailSenha);
    ASSERT_TRUE(server.started()) << s(server.log());
    ScriptedMessages msgs;
    // The result is returned as text instead of shown, so the script must stay empty to the end.
    // "@" opens the list form and each path ends with a semicolon.
    EXPECT_EQ(s(EnviarPorEMailSSL("127.0.0.1", "ana", server.port(), "Acessos", {"Prezada Sra. Bia, ", "", "fim"},
                                  "ana@hosp.test", "bia@hosp.test", kEmailSenha, "@" + a + ";" + b + ";", "S", "S")),
              "Email enviado com sucesso!");
    // A second call with other settings carries none of the first one's files.
    EXPECT_EQ(s(EnviarPorEMailSSL("127.0.0.1", "ana", server.port(), "Outro", {"x"}, "ana@hosp.test", "bia@hosp.test",
                                  kEmailSenha, "", "S", "S")),
              "Email enviado com sucesso!");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(s(got[0].login), "ana");
    EXPECT_TRUE(got[0].content.contains("filename=\"a.txt\"") || got[0].content.contains("filename=a.txt"));
    EXPECT_TRUE(got[0].content.contains("b.txt"));
    EXPECT_TRUE(got[0].content.contains("Prezada Sra. Bia,=20\r\n\r\nfim"));
    EXPECT_FALSE(got[1].content.contains("a.txt"));
    EXPECT_TRUE(msgs.seen().empty());
}

TEST_F(EmailTest, TheMailModuleTellsEveryFailureAndAnswersEmpty)
{
    SmtpServer server(SmtpServer::Mode::ImplicitTls, cert, "ana", kEmailSenha);
    ASSERT_TRUE(server.started()) << s(server.log());
    email::defineTempoLimite(3000);
    {
        // "s" in lower case is no login: the server wants one and refuses.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Erro na");
        EXPECT_TRUE(EnviarPorEMailSSL("127.0.0.1", "ana", server.port(), "A", {"x"}, "ana@hosp.test", "b@x.test",
                                      kEmailSenha, "", "s", "S")
                        .isEmpty());
    }
    {
        // A wrong password gives the same title as a closed port in the block after it: connection
        // and login share one title, and the cause follows the colon.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Erro na conexão ou autenticação: ");
        EXPECT_TRUE(EnviarPorEMailSSL("127.0.0.1", "ana", server.port(), "A", {"x"}, "ana@hosp.test", "b@x.test",
                                      "errada", "", "S", "S")
                        .isEmpty());
    }
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Erro na conexão ou autenticação: ");
        EXPECT_TRUE(EnviarPorEMailSSL("127.0.0.1", "", freePort(), "A", {"x"}, "a@x.test", "b@x.test", "", "", "N", "S")
                        .isEmpty());
    }
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Erro no envio do e-mail: Arquivo anexo não encontrado");
        // Unlike EnviaEmailSSL, this sender treats a missing attachment as a failure and delivers
        // nothing.
        EXPECT_TRUE(EnviarPorEMailSSL("127.0.0.1", "ana", server.port(), "A", {"x"}, "ana@hosp.test", "b@x.test",
                                      kEmailSenha, "/nao/existe.pdf", "S", "S")
                        .isEmpty());
    }
    {
        // Port 0 is the TLS port 465 (nothing listens there on this machine).
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "127.0.0.1:465");
        EXPECT_TRUE(EnviarPorEMailSSL("127.0.0.1", "", 0, "A", {"x"}, "a@x.test", "b@x.test", "", "", "N", "S").isEmpty());
    }
    EXPECT_TRUE(server.received().isEmpty());
    // A missing host or subject is a caller's error: it throws instead of giving a warning and an
    // empty result.
    for (const char* host : {"", " "}) EXPECT_THROW(EnviarPorEMailSSL(host, "", 0, "A", {}, "", "", "", "", "", ""), std::runtime_error);
    EXPECT_THROW(EnviarPorEMailSSL("h", "", 0, "", {}, "", "", "", "", "", ""), std::runtime_error);
}
