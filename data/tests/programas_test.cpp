/*
 * Checks how the program deals with the world around it: running other programs, opening documents
 * and maps, downloading, keeping the record folder, reading fingerprints and asking a directory
 * about logins. Where a real counterpart would be needed the tests put one of their own: an opener
 * that records addresses, an HTTP server in a thread, a fake reader, a directory that knows one
 * password. These are installed through global setters, so a fixture that sets one in SetUp has to
 * take it back in TearDown. Helpers for certificates and raw HTTP answers come before the download
 * tests that use them.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "core/NBioBSP.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/ArquivosValores.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/DirectoryLogin.h"
#include "platform/os/FingerprintFake.h"
#include "platform/os/IniFile.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// ---------------------------------------------------------------- outside programs

TEST(ExecutaEAguarda, GivesTheExitCodeOfTheProgramAndMinusOneWhenItDidNotRun)
{
    // The expected value is the program's own exit status, or -1 when there is none: killed by a
    // signal, not found, or an empty line. In the third case sh takes x as $0, so $# counts two
    // arguments; a split at the blank inside the quotes would make it 3.
    const struct {
        const char* linha;
        int codigo;
    } casos[] = {
        {"/bin/sh -c 'exit 0'", 0},
        {"/bin/sh -c 'exit 3'", 3},
        // Quoted arguments stay whole: $1 is "a b", $2 is c.
        {"/bin/sh -c 'exit $#' x \"a b\" c", 2},
        {"/bin/sh -c 'kill -9 $$'", -1},
        {"/nao/existe/programa", -1},
        {"", -1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExecutaEAguarda(QString::fromUtf8(c.linha), SW_HIDE), c.codigo) << c.linha;
}

TEST(ExecutaEAguarda, CommandLinesAreSplitWithoutExpansion)
{
    // Blanks separate words, and quotes keep them together even when empty. A backslash escapes
    // inside double quotes and outside quotes, but is plain text inside single ones. Characters
    // special to a shell stay as they are. A quote left open gives an empty list, the same as an
    // empty line, so no partly read command is run.
    const struct {
        const char* linha;
        QStringList partes;
    } casos[] = {
        {"  /usr/bin/conv  -q   a.dcm ", {"/usr/bin/conv", "-q", "a.dcm"}},
        {"viewer \"/dados/exame 1.dcm\" 'com espaço'", {"viewer", "/dados/exame 1.dcm", "com espaço"}},
        {"p \"aspas \\\" dentro\" 'sem \\ escape'", {"p", "aspas \" dentro", "sem \\ escape"}},
        {"p \"\" ''", {"p", "", ""}},
        {"p a\\ b $HOME;`x`|y", {"p", "a b", "$HOME;`x`|y"}},
        {"p 'aberta", {}},
        {"", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DivideLinhaComando(QString::fromUtf8(c.linha)), c.partes) << c.linha;
}

TEST(ExecutaEAguarda, NoShellInterpretsTheCommandLine)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("criado");
    // /bin/true ignores its arguments and exits 0. Had a shell read the line, either the part
    // after the semicolon or the $( ) would have created the file.
    EXPECT_EQ(ExecutaEAguarda("/bin/true x; touch " + alvo + " $(touch " + alvo + ")"), 0);
    EXPECT_FALSE(QFile::exists(alvo));
}

TEST(ExecutaEAguarda, WindowsKeepBeingServedWhileWaiting)
{
    // The program waits for a file that only a timer of ours creates; it
    // exits 0 when it appears and 1 when it gives up.
    QTemporaryDir pasta;
    const QString sinal = pasta.filePath("sinal");
    // A timer fires only from a running event loop, so the file appears only if the wait keeps
    // processing events. A wait that blocked the thread would end with 1.
    QTimer::singleShot(0, [&] {
        QFile f(sinal);
        f.open(QIODevice::WriteOnly);
    });
    // Gives up after 400 rounds of 0.05 s, about 20 seconds, so a failure ends the test and does
    // not hang it.
    const QString script = "i=0; while [ ! -f \"$1\" ]; do i=$((i+1)); [ $i -gt 400 ] && exit 1; sleep 0.05; done; exit 0";
    // This form takes the arguments as a list, so the script passes whole without quoting. The
    // "sh" after it becomes $0, which makes the file's path $1.
    EXPECT_EQ(ExecutaEAguarda("/bin/sh", {"-c", script, "sh", sinal}), 0);
}

// ---------------------------------------------------------------- documents and maps

class AbridorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers true as if the document had been opened, and notes the address so that nothing
        // appears on the desktop.
        setAbridorDeDocumentos([this](const QUrl& u) {
            abertos << u;
            return true;
        });
    }
    // The opener holds a pointer to this fixture, so it must be gone before the fixture is.
    void TearDown() override { setAbridorDeDocumentos({}); }
    QList<QUrl> abertos;
};

TEST_F(AbridorFixture, DocumentsAreFilesAndAddressesAreUrls)
{
    // The path has a blank and no scheme, the address has a query; the first must become a file
    // URL and the second must stay as it was.
    EXPECT_TRUE(AbreDocumento("/tmp/laudo 1.pdf"));
    EXPECT_TRUE(AbreDocumento("https://exemplo.com.br/a?b=1"));
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0], QUrl::fromLocalFile("/tmp/laudo 1.pdf"));
    EXPECT_EQ(abertos[1], QUrl("https://exemplo.com.br/a?b=1"));
}

TEST_F(AbridorFixture, MapOfAServedCityKeepsEachValueWhole)
{
    ScriptedMessages msgs;
    // Left unencoded, the & would end the street at "Rua A " and the # would begin a fragment.
    // Outer blanks are trimmed from street and city, and only the city is put in capitals.
    MostraMapaEndereco("Rua A & B #2  ", "salvador ", "BA");
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].path(), "/mapas/busca.asp");
    const QUrlQuery q(abertos[0]);
    EXPECT_EQ(q.queryItemValue("uf", QUrl::FullyDecoded), "BA");
    EXPECT_EQ(q.queryItemValue("cidade", QUrl::FullyDecoded), "SALVADOR");
    EXPECT_EQ(q.queryItemValue("rua", QUrl::FullyDecoded), "Rua A & B #2");
    // Exactly three items: no piece of the street turned into a parameter of its own.
    EXPECT_EQ(q.queryItems().size(), 3);

    msgs.expect(MsgKind::Error, "Cidade ainda não Disponível");
    // A city that is not served gives the message and opens nothing, so the count stays at 1.
    MostraMapaEndereco("Rua A", "Recife", "PE");
    EXPECT_EQ(abertos.size(), 1);
}

// ---------------------------------------------------------------- download

// A self-signed certificate for 127.0.0.1 and its key, in PEM, made afresh.
struct CertificadoLocal {
    QByteArray certificado, chave;
};

// Lets a PEM writer fill a memory BIO and returns what it wrote. BIO_get_mem_data only lends a
// pointer into the BIO, so the bytes are copied into the QByteArray before BIO_free.
QByteArray pemDe(const std::function<int(BIO*)>& escreve)
{
    BIO* b = BIO_new(BIO_s_mem());
    escreve(b);
    char* dados = nullptr;
    const long n = BIO_get_mem_data(b, &dados);
    QByteArray pem(dados, n);
    BIO_free(b);
    return pem;
}

CertificadoLocal criaCertificadoLocal()
{
    EVP_PKEY* chave = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // Versions are counted from zero in X.509, so 2 means version 3, the one that allows the
    // extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from a day ago until a day ahead, so the test does not depend on a stored certificate
    // that would expire.
    X509_gmtime_adj(X509_getm_notBefore(x), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24L * 3600);
    X509_NAME* nome = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, and the signature below is made with the certificate's
    // own key: that is what makes it self-signed.
    X509_set_issuer_name(x, nome);
    X509_set_pubkey(x, chave);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // A client that connects to an IP address looks for it in the subject alternative name, so the
    // CN alone would not do. CA:TRUE lets the certificate act as its own authority when it is
    // given as the list of authorities.
    for (const auto& [nid, valor] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_add_ext(x, e, -1);
        X509_EXTENSION_free(e);
    }
    // Signed last, because the signature covers the names, dates, key and extensions set above.
    X509_sign(x, chave, EVP_sha256());
    CertificadoLocal c{pemDe([x](BIO* b) { return PEM_write_bio_X509(b, x); }),
                       pemDe([chave](BIO* b) { return PEM_write_bio_PrivateKey(b, chave, nullptr, nullptr, 0, nullptr, nullptr); })};
    X509_free(x);
    EVP_PKEY_free(chave);
    return c;
}

// Keeps the accepted sockets' descriptors, so that they can be wrapped in TLS.
class ServidorTcpCru : public QTcpServer {
public:
    QList<qintptr> aceitos;

protected:
    // The base version is not called, so Qt makes no socket for the descriptor. It waits in the
    // list until the server thread gives it to a plain or a TLS socket.
    void incomingConnection(qintptr descritor) override { aceitos << descritor; }
};

// An HTTP server on 127.0.0.1 in a thread of its own (the download blocks
// ours), plain or, given a certificate, over TLS. Each path has its raw
// answer; it records the paths asked for.
class ServidorHttp {
public:
    explicit ServidorHttp(QMap<QByteArray, QByteArray> respostas, const CertificadoLocal* tls = nullptr)
        : m_respostas(std::move(respostas))
    {
        // Set before the thread starts, since the thread reads both without taking the lock.
        if (tls) {
            m_certificado = QSslCertificate(tls->certificado);
            m_chave = QSslKey(tls->chave, QSsl::Ec);
        }
        // The thread picks the port and hands it back through the promise. The constructor waits
        // for it, so endereco gives a usable address as soon as the object exists.
        std::promise<quint16> porta;
        auto pronta = porta.get_future();
        m_thread = std::thread([this, &porta] { atende(porta); });
        m_porta = pronta.get();
    }
    ~ServidorHttp()
    {
        // The thread looks at the flag between connections, so the join waits for a request being
        // served. The join must come before the members go away, since the thread uses them.
        m_parar = true;
        m_thread.join();
    }
    QString endereco(const QString& caminho) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(m_certificado.isNull() ? "http" : "https")).arg(m_porta).arg(caminho);
    }
    // Adds or replaces an answer while the server runs. Redirects between two servers need this,
    // because each address contains a port known only after the server has started.
    void responde(const QByteArray& caminho, const QByteArray& resposta)
    {
        std::lock_guard l(m_mutex);
        m_respostas[caminho] = resposta;
    }
    QList<QByteArray> pedidos() const
    {
        std::lock_guard l(m_mutex);
        return m_pedidos;
    }

private:
    void atende(std::promise<quint16>& porta)
    {
        // Server and sockets are made inside this thread because Qt sockets belong to the thread
        // that creates them. Connections are served one after the other, so the order in m_pedidos
        // is the order of the requests.
        ServidorTcpCru servidor;
        // Port 0 lets the system choose a free one, so test runs side by side do not collide.
        servidor.listen(QHostAddress::LocalHost, 0);
        porta.set_value(servidor.serverPort());
        while (!m_parar) {
            // The short wait of 20 ms is what lets the loop notice m_parar when nobody connects.
            if (!servidor.waitForNewConnection(20) || servidor.aceitos.isEmpty())
                continue;
            std::unique_ptr<QTcpSocket> s;
            if (m_certificado.isNull()) {
                s = std::make_unique<QTcpSocket>();
                s->setSocketDescriptor(servidor.aceitos.takeFirst());
            } else {
                auto ssl = std::make_unique<QSslSocket>();
                ssl->setSocketDescriptor(servidor.aceitos.takeFirst());
                ssl->setLocalCertificate(m_certificado);
                ssl->setPrivateKey(m_chave);
                ssl->startServerEncryption();
                // A client that rejects the certificate ends here. Its connection is dropped and
                // leaves no trace in m_pedidos, as no request was read.
                if (!ssl->waitForEncrypted(5000))
                    continue;
                s = std::move(ssl);
            }
            // Over TLS the request may have arrived with the handshake.
            QByteArray pedido = s->readAll();
            // A request may come in pieces; it is complete at the blank line that ends the
            // headers. Two seconds of silence end the wait too, and no body is expected.
            while (!pedido.contains("\r\n\r\n") && s->waitForReadyRead(2000))
                pedido += s->readAll();
            // The second word of the request line: "GET /doc.pdf HTTP/1.1" gives "/doc.pdf". With
            // fewer words value(1) gives an empty path, which is then answered like any other
            // path.
            const QByteArray caminho = pedido.split(' ').value(1);
            QByteArray resposta;
            {
                // The lock covers only the record and the lookup, so a slow client does not hold
                // up pedidos or responde in the test's thread.
                std::lock_guard l(m_mutex);
                m_pedidos << caminho;
                resposta = m_respostas.value(caminho, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            }
            s->write(resposta);
            s->waitForBytesWritten(2000);
            s->disconnectFromHost();
            // The socket may already be unconnected after disconnectFromHost, and Qt does not
            // allow waiting for a disconnection in that state.
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(2000);
        }
    }

    QMap<QByteArray, QByteArray> m_respostas;
    QSslCertificate m_certificado;
    QSslKey m_chave;
    std::thread m_thread;
    std::atomic<bool> m_parar{false};
    quint16 m_porta = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_pedidos;
};

// Builds a raw HTTP answer. A negative tamanhoAnunciado announces the real size; a larger one
// imitates a cut transfer, as with "metade", 6 bytes announced as 1000 before the connection
// closes. Header lines in extra must bring their own line ends.
QByteArray resposta(const QByteArray& corpo, const QByteArray& status = "200 OK", const QByteArray& extra = {},
                    qsizetype tamanhoAnunciado = -1)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " +
           QByteArray::number(tamanhoAnunciado < 0 ? corpo.size() : tamanhoAnunciado) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + corpo;
}

// A file that cannot be opened gives a marker and not an empty array, so it is not mistaken for an
// empty file.
QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

TEST(BaixaArquivo, StoresTheWholeFileOrLeavesTheOldOne)
{
    // The length is given because the text has a zero byte after "PDF"; without it the array would
    // stop at 3 bytes. The content shows that nothing treats the download as text.
    const QByteArray binario("PDF\0\x01\xff fim", 10);
    ServidorHttp http({
        {"/doc.pdf", resposta(binario)},
        {"/movido", resposta({}, "302 Found", "Location: /doc.pdf\r\n")},
        {"/cortado", resposta("metade", "200 OK", {}, 1000)},
        {"/erro", resposta("pagina de erro", "500 Internal Server Error")},
    });
    QTemporaryDir pasta;
    const QString destino = pasta.filePath("baixado.pdf");

    EXPECT_TRUE(BaixaArquivo(http.endereco("/doc.pdf"), destino));
    EXPECT_EQ(conteudo(destino), binario);

    // Removed so that the content checked next cannot be what the first download left.
    QFile::remove(destino);
    EXPECT_TRUE(BaixaArquivo(http.endereco("/movido"), destino));
    EXPECT_EQ(conteudo(destino), binario);

    // Failures keep what was there: a missing page, a server error, a cut transfer.
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("anterior");
    f.close();
    for (const char* caminho : {"/nao-existe", "/erro", "/cortado"}) {
        // The error page has a body and the cut transfer delivers part of the file; neither may
        // end up in the destination, so the old content has to survive all three.
        EXPECT_FALSE(BaixaArquivo(http.endereco(caminho), destino)) << caminho;
        EXPECT_EQ(conteudo(destino), QByteArray("anterior")) << caminho;
    }
    // "/movido" is followed by the second "/doc.pdf", the redirect being followed. The failing
    // paths appear once each, so a failure is not tried again.
    EXPECT_EQ(http.pedidos(), (QList<QByteArray>{"/doc.pdf", "/movido", "/doc.pdf", "/nao-existe", "/erro", "/cortado"}));
}

TEST(BaixaArquivo, OnlyWebAddressesAreFetched)
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath("x");
    // A readable file is used on purpose: the refusal must come from the address not being a web
    // one, and not from a missing source.
    QFile origem(pasta.filePath("origem"));
    ASSERT_TRUE(origem.open(QIODevice::WriteOnly));
    origem.write("segredo");
    origem.close();
    EXPECT_FALSE(BaixaArquivo(QUrl::fromLocalFile(origem.fileName()).toString(), destino));
    EXPECT_FALSE(BaixaArquivo("sem esquema", destino));
    EXPECT_FALSE(QFile::exists(destino));
}

TEST(BaixaArquivo, FromAnHttpsAddressRedirectsAreFollowedOnlyToHttps)
{
    const CertificadoLocal certificado = criaCertificadoLocal();
    QTemporaryDir pasta;
    const QString autoridades = pasta.filePath("autoridades.pem");
    {
        QFile f(autoridades);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(certificado.certificado);
    }
    // The test's own certificate is given as authority, so the https server passes the normal
    // verification without switching it off. The file was closed at the end of the block above,
    // which puts its content on disk first.
    setAutoridadesDeDownload(autoridades);
    // Resets the authorities when the test ends, also when it leaves early, so that later
    // downloads do not inherit them.
    struct Restaura {
        ~Restaura() { setAutoridadesDeDownload({}); }
    } restaura;

    ServidorHttp http({{"/doc.pdf", resposta("claro")}});
    ServidorHttp https({{"/doc.pdf", resposta("seguro")}, {"/mesmo", resposta({}, "302 Found", "Location: /doc.pdf\r\n")}},
                       &certificado);
    // The two crossing redirects are added only now, since each needs the port of the other
    // server.
    https.responde("/para-http", resposta({}, "302 Found", "Location: " + http.endereco("/doc.pdf").toUtf8() + "\r\n"));
    http.responde("/para-https", resposta({}, "302 Found", "Location: " + https.endereco("/doc.pdf").toUtf8() + "\r\n"));
    const QString destino = pasta.filePath("baixado.pdf");

    EXPECT_TRUE(BaixaArquivo(https.endereco("/mesmo"), destino));
    EXPECT_EQ(conteudo(destino), QByteArray("seguro"));
    // Plain http may move up to https.
    EXPECT_TRUE(BaixaArquivo(http.endereco("/para-https"), destino));
    EXPECT_EQ(conteudo(destino), QByteArray("seguro"));

    // The servers answer with different texts, "claro" and "seguro", so the content tells which
    // one was used. Here the download fails and the earlier file stays.
    EXPECT_FALSE(BaixaArquivo(https.endereco("/para-http"), destino));
    EXPECT_EQ(conteudo(destino), QByteArray("seguro"));
    // The redirect was refused before it was followed: the plain server was not asked for
    // "/doc.pdf" at all.
    EXPECT_EQ(http.pedidos(), QList<QByteArray>{"/para-https"});
    // The first "/doc.pdf" comes from "/mesmo", the second from the plain server's redirect up to
    // https.
    EXPECT_EQ(https.pedidos(), (QList<QByteArray>{"/mesmo", "/doc.pdf", "/doc.pdf", "/para-http"}));
}

// ---------------------------------------------------------------- record folder

class PastaProntuarioTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // The previous cache is remembered and put back, since the program reaches its parameters
        // through one shared pointer and this cache lives only as long as the fixture.
        anterior = cacheParametros();
        setCacheParametros(&cache);
        db::DataSet& cps1 = *DadosAtendimento()->CPS1;
        cps1.close();
        // One constant row stands for the open attendance, so the folder name can be tested
        // without storing one. RDB$DATABASE is Firebird's system table with a single row.
        cps1.setSql(QStringLiteral("SELECT 4321 AS CODIGOCPS FROM RDB$DATABASE"));
        cps1.open();
    }
    void TearDown() override
    {
        setCacheParametros(anterior);
        DadosFixture::TearDown();
    }
    void parametro(const QString& valor)
    {
        // Names and values are parallel lists matched by position, so the two are appended
        // together.
        cache.VetorConfig << "pasta_prontuario";
        cache.VetorConfigVal << valor;
    }

    CacheParametros cache;
    CacheParametros* anterior = nullptr;
    QTemporaryDir base;
};

TEST_F(PastaProntuarioTest, CreatesTheAttendanceSubfolderAndGivesTheBase)
{
    parametro(base.path());
    // The answer is the base folder itself; the attendance's subfolder is created on the way but
    // not returned.
    EXPECT_EQ(PastaProntuario(), base.path());
    EXPECT_TRUE(QDir(base.filePath("prontuario_4321")).exists());
    // Again, with the subfolder there: the same answer, no message.
    EXPECT_EQ(PastaProntuario(), base.path());
}

TEST_F(PastaProntuarioTest, MissingOrUnsetBaseIsReportedAndGivesEmpty)
{
    for (const QString& valor : {base.filePath("nao/existe"), QString()}) {
        // Started anew for each value; otherwise the second round would add another entry of the
        // same name after the first.
        cache = CacheParametros();
        parametro(valor);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "A pasta não foi encontrada Impossivel continuar.\rpasta: " + valor);
        EXPECT_EQ(PastaProntuario(), QString()) << valor.toStdString();
    }
    // A missing base is reported and not created. With the base unset, a folder name joined to
    // nothing would be relative and would land in the working directory, which the second check
    // rules out.
    EXPECT_FALSE(QDir(base.filePath("nao")).exists());
    EXPECT_FALSE(QDir("prontuario_4321").exists());
}

// ---------------------------------------------------------------- fingerprints

class DigitalTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // The factory reads leitor when it is called and not now, so a test may put another fake
        // in its place later.
        os::setFingerprintReaderFactory([this] { return leitor; });
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (2, 'MARIA', 'MARIA', 'S')");
        // ATIVO is NULL here and the user is still recognised in the tests below: a blank flag
        // counts as active.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (3, 'JOAO', 'JOAO', NULL)");
    }
    void TearDown() override
    {
        os::setFingerprintReaderFactory({});
        DadosFixture::TearDown();
    }
    void executa(const QString& sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
    // Counts in the program's own transaction, so it sees what the enrolment stored.
    int digitais(int usuario)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql("SELECT COUNT(*) FROM USUARIOS_DIGITAL WHERE USERID = :U");
        q.setParam("U", usuario);
        q.open();
        return q.field(0)->asInteger();
    }
    // Enrols the finger for the user, expecting it to be stored.
    void cadastra(const QString& dedo, int usuario)
    {
        // The finger stays on the fake reader until another is placed, so the order of calls
        // matters. A failed ASSERT leaves only this helper, not the test that called it.
        leitor->placeFinger(dedo);
        ASSERT_EQ(CadastraDigital(QString::number(usuario), "USUARIOS"), usuario);
    }

    std::shared_ptr<os::FingerprintFake> leitor = std::make_shared<os::FingerprintFake>();
};

TEST_F(DigitalTest, EnrolledFingerIsStoredAndThenRecognised)
{
    ScriptedMessages msgs;
    // A user's code as the first argument enrols and gives the code back; "0" identifies and gives
    // the user found, or 0.
    cadastra("polegar da maria", 2);
    cadastra("indicador do joao", 3);
    EXPECT_EQ(digitais(2), 1);
    EXPECT_EQ(digitais(3), 1);
    // The reader is released after use, also when several enrolments follow one another.
    EXPECT_FALSE(leitor->isOpen());

    leitor->placeFinger("polegar da maria");
    EXPECT_EQ(CadastraDigital("0", "USUARIOS"), 2);
    leitor->placeFinger("indicador do joao");
    EXPECT_EQ(CadastraDigital("0", "USUARIOS"), 3);

    msgs.expect(MsgKind::Information, "Erro ao identificar usuário");
    leitor->placeFinger("dedo de um estranho");
    EXPECT_EQ(CadastraDigital("0", "USUARIOS"), 0);
}

TEST_F(DigitalTest, AFingerAlreadyEnrolledIsNotStoredAgain)
{
    ScriptedMessages msgs;
    cadastra("polegar da maria", 2);
    msgs.expect(MsgKind::Error, "Digital cadastrada");
    leitor->placeFinger("polegar da maria");
    // The finger belongs to user 2 and is offered for user 3, so the search for duplicates has to
    // cover the other users too. Nothing is stored for 3, and the finger still leads to 2.
    EXPECT_EQ(CadastraDigital("3", "USUARIOS"), 0);
    EXPECT_EQ(digitais(3), 0);
    EXPECT_EQ(CadastraDigital("0", "USUARIOS"), 2);
}

TEST_F(DigitalTest, InactiveUsersAreNotIdentified)
{
    ScriptedMessages msgs;
    cadastra("polegar da maria", 2);
    // Deactivated after the enrolment, so the stored fingerprint is still there. The user is left
    // out all the same, with the message a stranger gets.
    executa("UPDATE USUARIOS SET ATIVO = 'N' WHERE CODIGO = 2");
    msgs.expect(MsgKind::Information, "Erro ao identificar usuário");
    EXPECT_EQ(CadastraDigital("0", "USUARIOS"), 0);
}

TEST_F(DigitalTest, FailingStepsAreReportedAndNothingIsStored)
{
    // Enrolling goes on to the capture after the device failed to open, hence two messages;
    // identifying stops at the first. A blank user ends the call before the reader is touched. A
    // blank finger means none was placed.
    const struct {
        const char* codigo;
        bool desligado;
        const char* dedo;
        QStringList mensagens;
    } casos[] = {
        {"", false, "polegar", {"Informar usuario"}},
        {"2", true, "polegar", {"Erro ao Tentar Acessar Dispositivo", "Erro de captura da impressão Digital"}},
        {"2", false, "", {"Erro de captura da impressão Digital"}},
        {"0", true, "polegar", {"Erro ao abrir dispositivo biométrico"}},
        {"0", false, "", {"Erro de execução"}},
    };
    for (const auto& c : casos) {
        // A new fake for each case, so the count of openings and the unplugged state do not carry
        // over.
        leitor = std::make_shared<os::FingerprintFake>();
        leitor->setUnplugged(c.desligado);
        leitor->placeFinger(c.dedo);
        ScriptedMessages msgs;
        for (const QString& m : c.mensagens)
            msgs.expect(MsgKind::Information, m);
        EXPECT_EQ(CadastraDigital(c.codigo, "USUARIOS"), 0) << c.codigo << c.desligado;
        msgs.verifyDone();
        EXPECT_EQ(digitais(2), 0);
        EXPECT_FALSE(leitor->isOpen());
        // Without a user there is nothing to enrol, so the device must not even be opened.
        if (QString(c.codigo).isEmpty()) {
            EXPECT_EQ(leitor->opens(), 0);
        }
    }
}

TEST_F(DigitalTest, NoReaderIsAnErrorOfTheCaller)
{
    // A factory that gives no reader is a different thing from a reader that fails: it ends in an
    // exception and not in a message, both when identifying and when enrolling.
    os::setFingerprintReaderFactory([] { return std::shared_ptr<os::FingerprintReader>(); });
    EXPECT_THROW(CadastraDigital("0", "USUARIOS"), LeitorBiometricoAusente);
    EXPECT_THROW(CadastraDigital("2", "USUARIOS"), LeitorBiometricoAusente);
}

TEST(NBioBSP, TheLoginSequenceIdentifiesByTheLatestCaptureOnly)
{
    auto leitor = std::make_shared<os::FingerprintFake>();
    TNBioBSP bsp(leitor);
    // Nothing has been opened yet, and the failure is left in ErrorCode, not thrown. Each part of
    // the object keeps its own code, so it has to be read from the part just called.
    bsp.Extraction.Capture(1);
    EXPECT_EQ(bsp.Extraction.ErrorCode, ErroBiometrico::DispositivoFechado);

    bsp.Device.Open(255);
    EXPECT_EQ(bsp.Device.ErrorCode, 0);
    // Opening twice is reported as an error; the device stays usable for the enrolments that
    // follow.
    bsp.Device.Open(255);
    EXPECT_EQ(bsp.Device.ErrorCode, 258);
    leitor->placeFinger("a");
    bsp.Extraction.Enroll(5, 0);
    const QString modeloA = bsp.Extraction.TextEncodeFIR();
    leitor->placeFinger("b");
    bsp.Extraction.Enroll(7, 0);
    const QString modeloB = bsp.Extraction.TextEncodeFIR();
    bsp.IndexSearch.AddFIR(modeloA, 5);
    bsp.IndexSearch.AddFIR(modeloB, 7);
    // A text that is no fingerprint sets the error and adds nothing, so the count stays at the two
    // templates.
    bsp.IndexSearch.AddFIR("isto não é uma digital", 9);
    EXPECT_EQ(bsp.IndexSearch.ErrorCode, ErroBiometrico::DigitalInvalida);
    EXPECT_EQ(bsp.IndexSearch.Count(), 2);

    // Finger b is still on the reader from its enrolment; a is placed only after this capture,
    // which makes the one of b outdated.
    bsp.Extraction.Capture(1);
    const QString capturaB = bsp.Extraction.TextEncodeFIR();
    leitor->placeFinger("a");
    bsp.Extraction.Capture(1);
    const QString capturaA = bsp.Extraction.TextEncodeFIR();
    bsp.Device.Close(255);
    EXPECT_EQ(bsp.Device.ErrorCode, 0);

    // The device is already closed: the identification works on the encoded capture and the index
    // alone.
    bsp.IndexSearch.IdentifyUser(capturaA, 6);
    EXPECT_EQ(bsp.IndexSearch.ErrorCode, 0);
    EXPECT_EQ(bsp.IndexSearch.UserID, 5);
    // An earlier capture is no reading any more.
    bsp.IndexSearch.IdentifyUser(capturaB, 6);
    EXPECT_NE(bsp.IndexSearch.ErrorCode, 0);
    EXPECT_EQ(bsp.IndexSearch.UserID, 0);
    // A capture cannot be enrolled as if it were a template.
    bsp.IndexSearch.AddFIR(capturaA, 9);
    EXPECT_EQ(bsp.IndexSearch.ErrorCode, ErroBiometrico::DigitalInvalida);
}

// ---------------------------------------------------------------- directory

class DiretorioTest : public ::testing::Test {
protected:
    struct Pedido {
        os::DirectorySettings ajustes;
        QString dominio, usuario, senha;
    };
    // Stands in for the directory. It notes what it was asked in the test's list and not in
    // itself, because the login object belongs to the code under test and may be gone when the
    // test looks.
    class Diretorio : public os::DirectoryLogin {
    public:
        Diretorio(DiretorioTest* t, os::DirectorySettings s) : t(t), s(std::move(s)) {}
        bool check(const QString& d, const QString& u, const QString& p) override
        {
            t->pedidos.push_back({s, d, u, p});
            return p == "certa";
        }
        DiretorioTest* t;
        os::DirectorySettings s;
    };

    void SetUp() override
    {
        // The program's configuration is moved aside and put back in TearDown. The new one points
        // to a file that does not exist yet; the test writes it afterwards, so the settings have
        // to be read at the time of the login.
        anterior = std::move(Arquivos::IniConfig);
        Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta.filePath("config.ini"));
        os::setDirectoryLoginFactory([this](const os::DirectorySettings& s) {
            return std::make_unique<Diretorio>(this, s);
        });
    }
    void TearDown() override
    {
        // Taken back because the factory holds a pointer to this fixture.
        os::setDirectoryLoginFactory({});
        Arquivos::IniConfig = std::move(anterior);
    }

    QTemporaryDir pasta;
    std::unique_ptr<os::IniFile> anterior;
    std::vector<Pedido> pedidos;
};

TEST_F(DiretorioTest, AsksTheConfiguredDirectoryAndNeverWithABlankPassword)
{
    QFile f(pasta.filePath("config.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The values differ from one another and from common defaults where possible, so a setting
    // read from the wrong key shows. The base DN has equal signs and commas of its own and must
    // arrive whole.
    f.write("[LDAP]\nservidor=dc1.hosp.local\nporta=1636\nseguranca=LDAPS\nmodo=busca\n"
            "basedn=ou=people,dc=hosp,dc=local\natributo=sAMAccountName\ntempo=7\n");
    f.close();

    // Refused before the directory is asked, as the empty list shows. Many LDAP servers accept a
    // bind without a password as an anonymous one, so asking could turn a blank into a successful
    // login.
    EXPECT_FALSE(ValidaLoginDominio("HOSP", "jsilva", "   "));
    EXPECT_TRUE(pedidos.empty());

    EXPECT_TRUE(ValidaLoginDominio("HOSP", "jsilva", "certa"));
    EXPECT_FALSE(ValidaLoginDominio("HOSP", "jsilva", "errada"));
    // Both attempts reached the directory, the wrong password included; the answer is the
    // directory's and not decided beforehand.
    ASSERT_EQ(pedidos.size(), 2u);
    const Pedido& p = pedidos[0];
    EXPECT_EQ(p.dominio, "HOSP");
    EXPECT_EQ(p.usuario, "jsilva");
    EXPECT_EQ(p.ajustes.server, "dc1.hosp.local");
    EXPECT_EQ(p.ajustes.port, 1636);
    // The words of the file are turned into enumerators: LDAPS gives Tls and busca gives Search.
    EXPECT_EQ(p.ajustes.security, os::DirectorySettings::Security::Tls);
    EXPECT_EQ(p.ajustes.mode, os::DirectorySettings::Mode::Search);
    EXPECT_EQ(p.ajustes.baseDn, "ou=people,dc=hosp,dc=local");
    EXPECT_EQ(p.ajustes.attribute, "sAMAccountName");
    EXPECT_EQ(p.ajustes.timeoutSeconds, 7);
}

} // namespace
