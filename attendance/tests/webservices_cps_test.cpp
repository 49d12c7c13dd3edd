// The attendance's TISS web-service requests, driven by clicks on the
// window's buttons, against a stand-in of the insurer's service: a
// cpp-httplib server over HTTPS on a free port of 127.0.0.1 that records
// each request and answers from the test's table.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSWebServices.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

using tav::nettest::HttpAnswer;
using tav::nettest::HttpCall;
using tav::nettest::HttpServer;

// SetUp stores this in the insurer's row, the eligibility test expects it back in senhaPrestador,
// and semSenhaNoDisco searches the disk for its bytes. All three rely on it being the same value.
const char* const kSenha = "s3nh@Prestador!";

// A SOAP answer whose body holds `corpo`, its elements with or without the
// "ans:" prefix.
std::string envelope(const std::string& corpo, bool prefixo = true)
{
    std::string c = corpo;
    if (prefixo) {
        std::string r;
        // Puts "ans:" behind each "<" or "</", so "<a>S</a>" becomes "<ans:a>S</ans:a>". It knows
        // nothing else of XML: a comment or declaration in `corpo` would get the prefix too, so
        // pass plain elements only.
        for (size_t i = 0; i < c.size(); ++i) {
            r += c[i];
            if (c[i] == '<') {
                // The slash is copied first and skipped in the input, so that the prefix lands
                // after it: "</ans:a>" and not "<ans:/a>".
                if (i + 1 < c.size() && c[i + 1] == '/') {
                    r += '/';
                    ++i;
                }
                r += "ans:";
            }
        }
        c = r;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ans=\"http://www.ans.gov.br/padroes/tiss/schemas\">"
           "<soapenv:Body>" +
           c + "</soapenv:Body></soapenv:Envelope>";
}

// Answers with status 200. The failure cases build their HttpAnswer by hand because they need
// another status, type or an empty body.
HttpAnswer xml(const std::string& corpo, bool prefixo = true) { return {200, envelope(corpo, prefixo), "text/xml; charset=utf-8"}; }

// The elements of a recorded request by local name, and the hash over the
// texts of every element before the hash element (no markup, no
// indentation, in ISO-8859-1), worked out here from what the request holds.
struct PedidoLido {
    bool valido = false;
    // Parallel lists: valores[i] is the text of the element nomes[i]. Elements are added as they
    // close, so children come before their parent.
    QStringList nomes, valores;
    QString hashCalculado;
    QString valor(const QString& nome) const
    {
        // Gives the first element closed under that name. The marker for an absent one keeps a
        // missing element apart from an empty one when a comparison fails.
        const qsizetype i = nomes.indexOf(nome);
        return i < 0 ? QStringLiteral("<ausente>") : valores[i];
    }
    bool tem(const QString& nome) const { return nomes.contains(nome); }
};

PedidoLido lePedido(const std::string& corpo)
{
    // One pass over the request that collects the element texts and, alongside, the input of the
    // hash. The reader has already decoded entities, so "MARIA &amp; FILHA" is hashed as "MARIA &
    // FILHA". For <a>12</a><b>3</b><hash>x</hash> the hash is taken over "123".
    PedidoLido p;
    QXmlStreamReader r(QByteArray::fromStdString(corpo));
    QString texto, antesDoHash;
    bool noHash = false, passou = false;
    // atEnd() also turns true on a parse error, so a broken request ends the loop and shows up in
    // `valido`.
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // Cleared at each start and end tag, so a parent that only wraps other elements is
            // recorded with an empty text and not with that of its children.
            texto.clear();
            if (r.name() == u"hash") noHash = true;
        } else if (t == QXmlStreamReader::Characters && !r.isWhitespace()) {
            texto += r.text();
            // Leaves out the hash's own text and whatever follows it. `noHash` is true only inside
            // the element, and `passou` stays true once it has closed.
            if (!noHash && !passou) antesDoHash += r.text();
        } else if (t == QXmlStreamReader::EndElement) {
            p.nomes << r.name().toString();
            p.valores << texto;
            texto.clear();
            if (r.name() == u"hash") {
                noHash = false;
                passou = true;
            }
        }
    }
    p.valido = !r.hasError();
    // The conversion to Latin-1 matters for accented text: "ã" is one byte there and two in UTF-8,
    // which would give another MD5. The hex form is 32 characters long.
    p.hashCalculado = QString::fromLatin1(QCryptographicHash::hash(antesDoHash.toLatin1(), QCryptographicHash::Md5).toHex());
    return p;
}

// Files under the folder whose bytes hold the text.
QStringList arquivosCom(const QString& pasta, const QByteArray& texto)
{
    QStringList r;
    // Hidden and system files and all subfolders are included, because a leftover temporary file
    // could be any of these.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString nome = it.next();
        QFile f(nome);
        // Compares raw bytes, whatever the file's format. A file that cannot be opened is passed
        // over.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(texto)) r << nome;
    }
    return r;
}

// Attendance 1 (outpatient, insurer 10) of "MARIA & FILHA", card CART-1,
// valid until 31/12/2026, CID J189, one consultation item; the insurer's
// three services on the stand-in, which the workstation trusts.
class WebServicesCPS : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override { return bancosComImagens(); }
    void SetUp() override
    {
        // The rows that name nothing of the case's server are the same for
        // every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("webservices_cps"), [this] {
            executa("UPDATE PACIENTE SET A_NOME = 'MARIA & FILHA' WHERE CODIGOPAC = 1");
            executa("UPDATE MEDICOS SET CREMEB2 = '4455', TIPOCONSELHO = 'CRM', UFCREMEB = 'BA', ESPECIAL = '01' WHERE A_MEDICOS = 1");
            executa("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('J189', 'PNEUMONIA NAO ESPECIFICADA') MATCHING (CID10)");
            executa("UPDATE CPS1 SET MATRICULA = 'CART-1', A_VALIDADE = '2026-12-31', A_CID = 'J189', ESPECIALIDADE = '01', A_GUIA = '555', "
                    "AUTORIZA = NULL, DATAAUTORIZA = NULL, VALIDGUIA = NULL WHERE CODIGOCPS = 1");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, TABPADRAOTISS) VALUES (9001, '10101012', 'CONSULTA', 1, '22')");
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, COBRAR, QUANTIDADE) VALUES (GEN_ID(GEN_CPS2, 1), 1, 9001, "
                    "'10101012', 'S', 1)");
        });
        // A fatal assertion inside a called function leaves only that function, so a failed base
        // set-up has to be checked here before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(temporario.isValid());
        // The component's private folder lands in a folder of the test's own.
        tmpAntes = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporario.path().toUtf8());
        ASSERT_TRUE(certificado.valid());
        // Must be running before the insurer's row is written below, since url() takes the
        // address, with its free port, from the server.
        servidor = std::make_unique<HttpServer>(&certificado);
        net::setTrustedCaFile(certificado.certFile());
        wscps::setPastaRespostas(respostas.path());
        wscps::setTempoLimite(12000);
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CNPJ = '11222333000181', CNES = '7654321' WHERE CODIGO = 1");
        // Kept out of the shared rows above because the three addresses change with the port of
        // each case. The ANS number is stored with four digits on purpose: the request must carry
        // it with six.
        executa("UPDATE CONVENIO SET USUARIOPRESTADOR = 'prestador01', SENHAPRESTADOR = :P0, CODCRED = '12345', ANS = '3456', "
                "HTML1 = :P1, HTMLAUT = :P2, HTMLCANCELA = :P3 WHERE CONVENIO = 10",
                {QString::fromLatin1(kSenha), url("/elegibilidade"), url("/autorizacao"), url("/cancelamento")});
        // The row was changed by SQL behind the dataset's back, and closing it drops the copy it
        // may hold. empresa() does the same for the company and opens it again.
        DadosConvenios()->Convenio->close();
        empresa();
        sessao(1);
        // Created before the window opens, so that messages raised while opening are already
        // caught by the script.
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        // Closed and opened again to run its query anew, so that the item list holds what the
        // database holds for attendance 1.
        DadosConta()->CPS2->close();
        DadosConta()->CPS2->open();
    }
    void TearDown() override
    {
        // The base goes first, while the server and the trusted certificate are still in place,
        // and the process-wide settings are reset after it.
        CadCpsJanelaFixture::TearDown();
        servidor.reset();
        net::setTrustedCaFile(QString());
        wscps::setPastaRespostas(QString());
        wscps::setTempoLimite(12000);
        // A null value means there was no TMPDIR before. Putting back an empty string would leave
        // the variable set and change what later tests in the program see.
        if (tmpAntes.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpAntes);
    }
    // The company as the window reads it, after a change in the database.
    void empresa()
    {
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    QString url(const char* caminho) const { return servidor->baseUrl() + QLatin1String(caminho); }
    // A NULL column comes back as an empty string, and blanks at the ends are dropped, so neither
    // can be told from an empty text here. Queries that must show NULL apart from other columns
    // use COALESCE and a separator.
    QString lido(const char* sql) { return valor(QString::fromUtf8(sql)).toString().trimmed(); }
    QVariant imagens(const QString& sql)
    {
        // The image bank is a database of its own, with its own connection and transaction, so
        // valor() and lido() are not used for it. Only the first field of the first row is
        // returned, or an invalid QVariant if there is no row.
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0)->value();
    }
    int linhasImagens() { return imagens(QStringLiteral("SELECT COUNT(*) FROM IMAGENS WHERE TIPO = 'cps1'")).toInt(); }
    // The button's click, as the user gives it.
    void aperta(const char* nome)
    {
        auto* b = c<QPushButton>(nome);
        // These assertions leave only aperta, not the calling test. The test then goes on without
        // a click and normally fails again at verifyDone, with the button's name in the first
        // failure.
        ASSERT_FALSE(b->isHidden()) << nome;
        ASSERT_TRUE(b->isEnabled()) << nome;
        // A real mouse event and not a call of the handler, so a disabled button would do nothing.
        // The pending events are handled before returning, so callers can check the outcome at
        // once.
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Nothing holds the provider's password once a request is over.
    void semSenhaNoDisco()
    {
        // Covers the private temporary folder, the answer folder and the base fixture's folder.
        // `this->` is needed because the loop variable hides the member of the same name. On
        // failure the paths of the files found are printed.
        for (const QString& pasta : {temporario.path(), respostas.path(), this->pasta.path()})
            EXPECT_TRUE(arquivosCom(pasta, QByteArray(kSenha)).isEmpty()) << s(arquivosCom(pasta, QByteArray(kSenha)).join(QLatin1Char(' ')));
    }
    // The texts of the messages seen, from `desde` on.
    QStringList mensagens(size_t desde = 0) const
    {
        QStringList r;
        for (size_t i = desde; i < geral->seen().size(); ++i) r << geral->seen()[i].text;
        return r;
    }

    QTemporaryDir temporario, respostas;
    QByteArray tmpAntes;
    // Declared before the server, which is given its address: members are destroyed in reverse
    // order, so the certificate outlives the server.
    tav::nettest::Certificate certificado;
    std::unique_ptr<HttpServer> servidor;
};

TEST_F(WebServicesCPS, EachCheckRefusesBeforeAnythingIsSent)
{
    // `sql` breaks one setting, `texto` is the message expected for it, and `botoes` names the
    // buttons whose click must be stopped by it. A check shared by the three requests lists all
    // three; an address check lists only the button that uses that address.
    struct Caso {
        const char* nome;
        const char* sql;
        const char* texto;
        std::vector<const char*> botoes;
    };
    // The values vary between NULL, empty and blanks only, because each of them has to count as
    // not filled in. The address case is different: the fields are filled, but with file:, ftp:
    // and plain text.
    const std::vector<Caso> casos = {
        {"login", "UPDATE CONVENIO SET USUARIOPRESTADOR = '  ' WHERE CONVENIO = 10",
         "Favor preencher o codigo \"Login Prestador\", no cadastro do convênio", {"SB4", "webServiceAutorizacao", "webserviceCancela"}},
        {"password", "UPDATE CONVENIO SET SENHAPRESTADOR = NULL WHERE CONVENIO = 10",
         "Favor preencher o codigo \"Senha Prestador\", no cadastro do convênio", {"SB4", "webServiceAutorizacao", "webserviceCancela"}},
        {"provider code", "UPDATE CONVENIO SET CODCRED = '' WHERE CONVENIO = 10", "Favor preencher \"Cod. de Credenciado\", no cadastro de convênio",
         {"SB4", "webServiceAutorizacao", "webserviceCancela"}},
        {"CNES", "UPDATE EMPRESAS SET CNES = ' ' WHERE CODIGO = 1", "Favor preencher \"Código CNES\", no cadastro de empresas",
         {"SB4", "webServiceAutorizacao", "webserviceCancela"}},
        {"eligibility address", "UPDATE CONVENIO SET HTML1 = ' ' WHERE CONVENIO = 10",
         "Favor preencher \"HTML p/ Consulta de Elegibilidade do Paciente\", no cadastro de convênios", {"SB4"}},
        {"authorisation address", "UPDATE CONVENIO SET HTMLAUT = NULL WHERE CONVENIO = 10",
         "Favor preencher \"HTML p/ Solicitação de Procedimento\", no cadastro de convênios", {"webServiceAutorizacao"}},
        {"cancellation address", "UPDATE CONVENIO SET HTMLCANCELA = '' WHERE CONVENIO = 10",
         "Favor preencher \"HTML p/ Solicitação de Cancelamento de Guia\", no cadastro de convênios", {"webserviceCancela"}},
        {"an address that is no web address", "UPDATE CONVENIO SET HTML1 = 'file:///etc/passwd', HTMLAUT = 'ftp://x/y', HTMLCANCELA = 'sem' WHERE CONVENIO = 10",
         "não é um endereço da internet válido", {"SB4", "webServiceAutorizacao", "webserviceCancela"}},
        {"card number", "UPDATE CPS1 SET MATRICULA = '   ' WHERE CODIGOCPS = 1",
         "Impossivel consultar elegibilidade do Paciente sem definição da matricula no atendimento",
         {"SB4", "webServiceAutorizacao", "webserviceCancela"}},
        {"no CBO of the requester's specialty", "UPDATE ESPECIALIDADE SET CBO = NULL WHERE CODESP = '01'",
         "Profissional do atendimento não esta com CBO preenchido", {"webServiceAutorizacao"}},
    };
    // Each case runs once per button, 22 clicks in all. The setting is broken again for each click
    // because the end of the loop body repairs it.
    for (const Caso& k : casos)
        for (const char* botao : k.botoes) {
            SCOPED_TRACE(std::string(k.nome) + " / " + botao);
            executa(QString::fromUtf8(k.sql));
            // The company and the attendance are read again after the SQL, so that the window's
            // checks see the broken values and not those read earlier.
            empresa();
            vaiPara(1);
            // The address case gives only the end of its message, so the expected text may be a
            // part of the one shown.
            geral->expect(ui::MsgKind::Information, QString::fromUtf8(k.texto));
            aperta(botao);
            geral->verifyDone();
            EXPECT_TRUE(servidor->calls().empty());
            // Together with the clear below, this counts the messages of a single click: a check
            // must stop the request with one message and not run on into the next check.
            EXPECT_EQ(geral->seen().size(), 1u) << s(geral->transcript());
            geral->clear();
            EXPECT_EQ(s(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1")), "555");
            // Puts back everything that any case may have changed, without looking at which one
            // ran. A new case that touches another column needs its repair added here, or it will
            // spoil the cases after it.
            executa("UPDATE CONVENIO SET USUARIOPRESTADOR = 'prestador01', SENHAPRESTADOR = :P0, CODCRED = '12345', HTML1 = :P1, HTMLAUT = :P2, "
                    "HTMLCANCELA = :P3 WHERE CONVENIO = 10",
                    {QString::fromLatin1(kSenha), url("/elegibilidade"), url("/autorizacao"), url("/cancelamento")});
            executa("UPDATE EMPRESAS SET CNES = '7654321' WHERE CODIGO = 1");
            executa("UPDATE CPS1 SET MATRICULA = 'CART-1' WHERE CODIGOCPS = 1");
            executa("UPDATE ESPECIALIDADE SET CBO = '225120' WHERE CODESP = '01'");
            empresa();
        }
    EXPECT_EQ(linhasImagens(), 0);
}

TEST_F(WebServicesCPS, EligibilityReleasedAndRefusedWithTheRequestAsRecorded)
{
    servidor->answer(xml("<respostaElegibilidadeWS><respostaSolicitacao>S</respostaSolicitacao></respostaElegibilidadeWS>"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Liberado atendimento pelo convênio para o paciente \rMARIA & FILHA"));
    aperta("SB4");
    geral->verifyDone();
    // expect() may match part of a text, so the full list of messages is compared here, which also
    // proves that there was only one.
    EXPECT_EQ(s(mensagens().join(QLatin1Char('|'))), "Liberado atendimento pelo convênio para o paciente \rMARIA & FILHA");
    ASSERT_EQ(servidor->calls().size(), 1u);
    const HttpCall ch = servidor->calls().front();
    EXPECT_EQ(ch.path, "/elegibilidade");
    EXPECT_EQ(ch.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(ch.header("User-Agent"), "Mozilla");
    const PedidoLido p = lePedido(ch.body);
    ASSERT_TRUE(p.valido) << ch.body;
    // Looks at the raw body, where the ampersand has to be escaped. The parsed value further down
    // must read as a plain "&" again.
    EXPECT_NE(ch.body.find("MARIA &amp; FILHA"), std::string::npos);
    EXPECT_EQ(s(p.valor("tipoTransacao")), "VERIFICA_ELEGIBILIDADE");
    EXPECT_EQ(s(p.valor("codigoPrestadorNaOperadora")), "12345");
    // Stored as "3456" by SetUp and filled up with zeros to six digits in the request.
    EXPECT_EQ(s(p.valor("registroANS")), "003456");
    EXPECT_EQ(s(p.valor("loginPrestador")), "prestador01");
    EXPECT_EQ(s(p.valor("senhaPrestador")), kSenha);
    EXPECT_EQ(s(p.valor("cnpjContratado")), "11222333000181");
    EXPECT_EQ(s(p.valor("nomeContratado")), "HOSPITAL CENTRAL");
    EXPECT_EQ(s(p.valor("numeroCarteira")), "CART-1");
    EXPECT_EQ(s(p.valor("nomeBeneficiario")), "MARIA & FILHA");
    // The card's validity the attendance holds, not one made up.
    EXPECT_EQ(s(p.valor("validadeCarteira")), "2026-12-31");
    // Both sides come from the same request: the hash it carries and the one lePedido works out
    // from its texts. A field added or reordered needs no change here as long as the hash covers
    // it.
    EXPECT_EQ(s(p.valor("hash")), s(p.hashCalculado));
    EXPECT_EQ(p.hashCalculado.size(), 32);
    semSenhaNoDisco();
    // The answer in the memo, in its own file and in the image bank.
    EXPECT_TRUE(c<QPlainTextEdit>("w_Campo1")->toPlainText().contains(QStringLiteral("respostaSolicitacao")));
    ASSERT_EQ(linhasImagens(), 1);
    EXPECT_EQ(s(imagens(QStringLiteral("SELECT NOME || '|' || EXTENSAO FROM IMAGENS WHERE TIPO = 'cps1'")).toString()), "ELEGIBILIDADE|XML");
    EXPECT_EQ(s(imagens(QStringLiteral("SELECT DESCRICAO FROM IMAGENS WHERE TIPO = 'cps1'")).toString()), "Arquivo Retorno de Elegibilidade");
    EXPECT_TRUE(imagens(QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE TIPO = 'cps1'")).toByteArray().contains("respostaSolicitacao"));
    // Answers are filed by kind of request under XML in the folder given to setPastaRespostas; the
    // cancellation test looks in CANCELAGUIA in the same way.
    const QStringList arquivos = QDir(respostas.filePath(QStringLiteral("XML/ELEGIBILIDADE"))).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << s(arquivos.join(QLatin1Char(' ')));
    EXPECT_TRUE(arquivos.front().startsWith(QLatin1String("PACIENTE_1_CPS1_"))) << s(arquivos.front());

    // Refused, without the prefix: the reason; a second answer file, a second row.
    servidor->answer(xml("<respostaElegibilidadeWS><respostaSolicitacao>N</respostaSolicitacao><motivosNegativa><motivoNegativa>"
                         "<codigoGlosa>1013</codigoGlosa><descricaoGlosa>CARTEIRA VENCIDA</descricaoGlosa></motivoNegativa>"
                         "</motivosNegativa></respostaElegibilidadeWS>",
                         false));
    geral->expect(ui::MsgKind::Error, QStringLiteral("ATENCÃO!\rConvênio não liberou atendimento para o paciente\rMARIA & FILHA\rMotivo: 1013\r"
                                                     "Descrição: CARTEIRA VENCIDA\rO atendimento vai ser colocado como pendente!"));
    aperta("SB4");
    geral->verifyDone();
    // The refusal is kept like the release. Both counts go from 1 to 2, so the second answer has
    // not overwritten the first within the same test.
    EXPECT_EQ(linhasImagens(), 2);
    EXPECT_EQ(QDir(respostas.filePath(QStringLiteral("XML/ELEGIBILIDADE"))).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(lido("SELECT AUTORIZA FROM CPS1 WHERE CODIGOCPS = 1").isEmpty());
    semSenhaNoDisco();
}

// An authorisation answer of the insurer.
std::string autorizacao(const std::string& guia, const std::string& status, const std::string& extra)
{
    // An empty `guia` leaves the element out altogether, which is how an answer without a guide
    // looks. `extra` goes in as raw XML inside dadosAutorizacao, while the status follows after
    // that element has closed.
    std::string corpo = "<autorizacaoProcedimentoWS><autorizacaoServico><dadosAutorizacao>";
    if (!guia.empty()) corpo += "<numeroGuiaOperadora>" + guia + "</numeroGuiaOperadora>";
    corpo += extra + "</dadosAutorizacao><statusSolicitacao>" + status + "</statusSolicitacao></autorizacaoServico></autorizacaoProcedimentoWS>";
    return corpo;
}

TEST_F(WebServicesCPS, AuthorisationReleasedDeniedOrWithoutGuide)
{
    struct Caso {
        const char* nome;
        std::string corpo;
        bool prefixo;
        ui::MsgKind tipo;
        const char* mensagem;
        // One string for the four columns, with an empty place for NULL: "900127|||" is a guide
        // number and nothing else. "today" stands for the date of the run.
        const char* colunas;   // A_GUIA|AUTORIZA|DATAAUTORIZA|VALIDGUIA
        const char* imagem;    // NOME of the image-bank row, empty: none
    };
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The answers with status 1, 9 and 7 that carry a guide count as released and store guide,
    // password and today's date. Status 3 stores the guide only, even though the answer has a
    // password. Without a guide nothing is stored, so the old 555 stays. A validity in the wrong
    // form is shown to the user but left NULL in the row.
    const std::vector<Caso> casos = {
        {"released", autorizacao("900123", "1", "<senha>S3N</senha><dataValidadeSenha>2027-01-31</dataValidadeSenha><observacao>OK</observacao>"),
         true, ui::MsgKind::Information,
         "Liberado atendimento pelo convênio para o paciente \rMARIA & FILHA\rStatus da Solicitação: 1 - Autorizado\rnº da Guia do Convênio: "
         "900123\rSenha: S3N\rValidade da Senha:2027-01-31\rObservação: OK",
         "900123|S3N|today|2027-01-31", "SOLICITAÇÃO DE PROCEIMENTO LIBERADA"},
        {"released, no prefix, status 9 bare", autorizacao("900124", "9", "<senha>X1</senha><dataValidadeSenha>2027-02-28</dataValidadeSenha>"),
         false, ui::MsgKind::Information, "Status da Solicitação: 9\r", "900124|X1|today|2027-02-28", "SOLICITAÇÃO DE PROCEIMENTO LIBERADA"},
        {"released with a malformed validity", autorizacao("900125", "7", "<senha>X2</senha><dataValidadeSenha>31/01/2027</dataValidadeSenha>"),
         true, ui::MsgKind::Information, "Validade da Senha:31/01/2027 (data inválida, não gravada)", "900125|X2|today|",
         "SOLICITAÇÃO DE PROCEIMENTO LIBERADA"},
        {"released without a validity", autorizacao("900126", "1", "<senha>X3</senha>"), true, ui::MsgKind::Information,
         "Validade da Senha: não informada pelo convênio", "900126|X3|today|", "SOLICITAÇÃO DE PROCEIMENTO LIBERADA"},
        {"denied: the guide only",
         autorizacao("900127", "3",
                     "<senha>NAO</senha><motivosNegativa><motivoNegativa><codigoGlosa>1801</codigoGlosa><descricaoGlosa>SEM COBERTURA"
                     "</descricaoGlosa></motivoNegativa></motivosNegativa><observacao>VER CONTRATO</observacao>"),
         true, ui::MsgKind::Error,
         "ATENCÃO!\rConvênio não liberou Solicitação de Procedimento para o paciente\rMARIA & FILHA\rnº da Guia do Convênio: 900127\r"
         "Status da Solicitação: 3 - Negado\rCodigo de Glosa: 1801\rDescrição: SEM COBERTURA\rObservação: VER CONTRATO",
         "900127|||", "SOLICITAÇÃO DE PROCEIMENTO NEGADA"},
        {"no guide", autorizacao("", "2", "<senha>Z</senha>"), true, ui::MsgKind::Warning, "não foi possivel solicitar procedimento - COD|001",
         "555|||", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case starts from the same row. Otherwise the guide or validity of the case before
        // could pass for a result of this one.
        executa("UPDATE CPS1 SET A_GUIA = '555', AUTORIZA = NULL, DATAAUTORIZA = NULL, VALIDGUIA = NULL WHERE CODIGOCPS = 1");
        vaiPara(1);
        // Rows of earlier cases stay in the image bank, so the check is on the difference and not
        // on the total.
        const int antes = linhasImagens();
        servidor->answer(xml(k.corpo, k.prefixo));
        geral->expect(k.tipo, QString::fromUtf8(k.mensagem));
        aperta("webServiceAutorizacao");
        geral->verifyDone();
        EXPECT_EQ(geral->seen().size(), 1u) << s(geral->transcript());
        geral->clear();
        // Read back from the database.
        QString colunas = lido("SELECT COALESCE(A_GUIA, '') || '|' || COALESCE(AUTORIZA, '') || '|' || COALESCE(CAST(CAST(DATAAUTORIZA AS DATE) "
                               "AS VARCHAR(10)), '') || '|' || COALESCE(CAST(CAST(VALIDGUIA AS DATE) AS VARCHAR(10)), '') FROM CPS1 WHERE CODIGOCPS = 1");
        // COALESCE in the query keeps one NULL column from turning the whole concatenation into
        // NULL. The date of the run is then swapped for the word used in the table.
        colunas.replace(hoje, QStringLiteral("today"));
        EXPECT_EQ(s(colunas), k.colunas);
        // The window shows what was stored.
        const std::string guia = std::string(k.colunas).substr(0, std::string(k.colunas).find('|'));
        // Reads the same column through the window's dataset. The part before the first "|" is the
        // guide, so "900123|S3N|today|2027-01-31" gives "900123".
        EXPECT_EQ(s(regra::txAberto(DadosAtendimento()->CPS1, "A_GUIA").trimmed()), guia);
        if (*k.imagem) {
            EXPECT_EQ(linhasImagens(), antes + 1);
            // The highest NUMERO is taken as the row just added, since rows of the earlier cases
            // have the same TIPO.
            EXPECT_EQ(s(imagens(QStringLiteral("SELECT FIRST 1 NOME FROM IMAGENS WHERE TIPO = 'cps1' ORDER BY NUMERO DESC")).toString()), k.imagem);
        } else {
            EXPECT_EQ(linhasImagens(), antes);
        }
    }
    semSenhaNoDisco();
}

TEST_F(WebServicesCPS, AuthorisationRequestAsRecorded)
{
    servidor->answer(xml(autorizacao("1", "1", "<senha>A</senha><dataValidadeSenha>2027-01-31</dataValidadeSenha>")));
    // Only the request matters here; the messages for each kind of answer are checked in the test
    // above.
    geral->allowAny();
    aperta("webServiceAutorizacao");
    ASSERT_EQ(servidor->calls().size(), 1u);
    const HttpCall ch = servidor->calls().front();
    EXPECT_EQ(ch.path, "/autorizacao");
    // Without SOAPUTF8: no charset.
    EXPECT_EQ(ch.header("Content-Type"), "text/xml");
    const PedidoLido p = lePedido(ch.body);
    ASSERT_TRUE(p.valido) << ch.body;
    EXPECT_EQ(s(p.valor("tipoTransacao")), "SOLICITACAO_PROCEDIMENTOS");
    // The year of the run followed by the attendance number, so attendance 1 in 2026 gives
    // "20261". The cancellation sends the bare "1" under the same element name.
    EXPECT_EQ(s(p.valor("numeroGuiaPrestador")), s(QString::number(QDate::currentDate().year()) + QStringLiteral("1")));
    EXPECT_EQ(s(p.valor("nomeBeneficiario")), "MARIA & FILHA");
    EXPECT_EQ(s(p.valor("nomeProfissional")), "DR. TESTE");
    // The council is stored as "CRM" and the state as "BA", but the request carries their codes,
    // here 06 and, two lines down, 29.
    EXPECT_EQ(s(p.valor("conselhoProfissional")), "06");
    EXPECT_EQ(s(p.valor("numeroConselhoProfissional")), "4455");
    EXPECT_EQ(s(p.valor("UF")), "29");
    // Not taken from the doctor's row directly: it is the CBO of specialty '01', the column that
    // the refusal test empties to provoke its message.
    EXPECT_EQ(s(p.valor("CBOS")), "225120");
    EXPECT_EQ(s(p.valor("caraterAtendimento")), "1");
    // The description of CID J189 from the CID table, not the code itself.
    EXPECT_EQ(s(p.valor("indicacaoClinica")), "PNEUMONIA NAO ESPECIFICADA");
    EXPECT_EQ(s(p.valor("codigoTabela")), "22");
    EXPECT_EQ(s(p.valor("codigoProcedimento")), "10101012");
    EXPECT_EQ(s(p.valor("descricaoProcedimento")), "CONSULTA - CARDIOLOGIA");
    EXPECT_EQ(s(p.valor("quantidadeSolicitada")), "1");
    EXPECT_EQ(s(p.valor("CNES")), "7654321");
    // The same rule as for eligibility, on a longer request with procedure lines and accents
    // possible in its texts.
    EXPECT_EQ(s(p.valor("hash")), s(p.hashCalculado));
    // Under 3.03.02 no validation code goes, whatever the insurer's setting.
    EXPECT_FALSE(p.tem(QStringLiteral("codValidacao")));
    semSenhaNoDisco();
}

TEST_F(WebServicesCPS, CancellationStatusesComparedWhole)
{
    struct Caso {
        const char* status;
        ui::MsgKind tipo;
        const char* mensagem;
    };
    // "10" is the case that gives the test its name: a comparison by first character or by prefix
    // would take it for "1" and report a successful cancellation. "X" shows that any unknown
    // status ends in the error text with the status as description.
    const std::vector<Caso> casos = {
        {"1", ui::MsgKind::Information, "Cancelamento de Guia para o atendimento,  paciente \rMARIA & FILHA com sucesso"},
        {"2", ui::MsgKind::Information, "Não cancelado, paciente \rMARIA & FILHA"},
        {"3", ui::MsgKind::Information, "Guia inexistente para paciente \rMARIA & FILHA"},
        {"4", ui::MsgKind::Information, "Em analise atendimento, paciente \rMARIA & FILHA"},
        {"10", ui::MsgKind::Error,
         "ATENCÃO!\rConvênio não executou Solicitação de cancelamento de guia para o paciente\rMARIA & FILHA\rDescrição: 10"},
        {"X", ui::MsgKind::Error, "Descrição: X"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.status);
        servidor->answer(xml(std::string("<reciboCancelaGuiaWS><statusCancelamento>") + k.status + "</statusCancelamento></reciboCancelaGuiaWS>"));
        geral->expect(k.tipo, QString::fromUtf8(k.mensagem));
        aperta("webserviceCancela");
        geral->verifyDone();
        EXPECT_EQ(geral->seen().size(), 1u);
        // The error cases may give only part of their text, as "X" does, so the whole text is
        // compared for the information messages alone. Those are short enough to be given in full.
        if (k.tipo == ui::MsgKind::Information) EXPECT_EQ(s(geral->seen().back().text), k.mensagem);
        geral->clear();
    }
    // The six requests differ only in the answer they get, so the last one is enough to check the
    // contents. The guide 555 is the one SetUp stored in A_GUIA.
    const PedidoLido p = lePedido(servidor->calls().back().body);
    ASSERT_TRUE(p.valido);
    EXPECT_EQ(s(p.valor("tipoTransacao")), "CANCELA_GUIA");
    EXPECT_EQ(s(p.valor("numeroGuiaPrestador")), "1");
    EXPECT_EQ(s(p.valor("numeroGuiaOperadora")), "555");
    EXPECT_EQ(s(p.valor("hash")), s(p.hashCalculado));
    // Nothing of the attendance changes, nothing goes to the image bank.
    EXPECT_EQ(s(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1")), "555");
    EXPECT_EQ(linhasImagens(), 0);
    // One file for each of the six statuses: cancellation answers are written to the folder
    // although they are not put in the image bank.
    EXPECT_EQ(QDir(respostas.filePath(QStringLiteral("XML/CANCELAGUIA"))).entryList(QDir::Files).size(), 6);
    semSenhaNoDisco();
}

TEST_F(WebServicesCPS, EachFailureShowsOneMessageAndChangesNothing)
{
    const std::string falha = "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                              "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Servico indisponivel</faultstring></soapenv:Fault>"
                              "</soapenv:Body></soapenv:Envelope>";
    // Accepts the request but never answers it, so the client has to give up by its own time
    // limit.
    HttpAnswer mudo;
    mudo.hang = true;
    struct Caso {
        const char* nome;
        HttpAnswer resposta;
        const char* texto;
    };
    // Three of these are answers that cannot be used, and the last is no answer at all. The fault
    // has to show its faultstring, although it arrives with status 500 and could be treated like
    // any other HTTP error.
    const std::vector<Caso> casos = {
        {"a SOAP fault with 500", {500, falha, "text/xml"}, "O convênio recusou a mensagem: Servico indisponivel"},
        {"an HTML page with 500", {500, "<html><body>Erro interno<br></body></html>", "text/html"}, "não é um XML válido"},
        {"an empty answer", {200, "", "text/xml"}, "não foi possivel"},
        {"a server that never answers", mudo, "Erro de consumo: o servidor do webservice não respondeu dentro do tempo limite de 0,8 segundo(s)."},
    };
    // The limit is in milliseconds: 800 is what the message shows as "0,8 segundo(s)". The short
    // value matters because three of the twelve clicks wait until it runs out. TearDown puts 12000
    // back.
    wscps::setTempoLimite(800);
    for (const Caso& k : casos)
        for (const char* botao : {"SB4", "webServiceAutorizacao", "webserviceCancela"}) {
            SCOPED_TRACE(std::string(k.nome) + " / " + botao);
            servidor->answer(k.resposta);
            // The timeout is reported as an error and the unusable answers as warnings, so the
            // expected kind follows from `hang`.
            geral->expect(k.resposta.hang ? ui::MsgKind::Error : ui::MsgKind::Warning, QString::fromUtf8(k.texto));
            aperta(botao);
            geral->verifyDone();
            EXPECT_EQ(geral->seen().size(), 1u) << s(geral->transcript());
            geral->clear();
            // The guide is still the 555 of SetUp and AUTORIZA is still NULL, whichever of the
            // three requests failed.
            EXPECT_EQ(s(lido("SELECT COALESCE(A_GUIA, '') || '|' || COALESCE(AUTORIZA, '') FROM CPS1 WHERE CODIGOCPS = 1")), "555|");
            EXPECT_EQ(linhasImagens(), 0);
        }
    // Nobody listening at the insurer's address: the connection check finds
    // it, once, and the clerk is told it is the insurer's service that did
    // not answer (the workstation's own Internet may be fine).
    const quint16 porta = tav::nettest::freePort();
    // Only the eligibility address is pointed at the unused port, so only that button is pressed
    // below.
    executa("UPDATE CONVENIO SET HTML1 = :P0 WHERE CONVENIO = 10", {QStringLiteral("https://127.0.0.1:%1/ws").arg(porta)});
    const QString semResposta = QStringLiteral("O serviço do convênio não respondeu (127.0.0.1). Tente novamente mais tarde ou confira o "
                                               "endereço do serviço no cadastro do convênio.");
    geral->expect(ui::MsgKind::Warning, QStringLiteral("não foi possivel consultar elegibilidade\r") + semResposta);
    aperta("SB4");
    geral->verifyDone();
    EXPECT_EQ(geral->seen().size(), 1u);
    // A message that blames the user's own Internet connection would send the clerk looking in the
    // wrong place.
    EXPECT_FALSE(s(geral->transcript()).find("Internet") != std::string::npos) << s(geral->transcript());
    semSenhaNoDisco();
}

TEST_F(WebServicesCPS, AnUntrustedCertificateIsRefusedAndNothingIsSent)
{
    // Takes back the trust given in SetUp. The server keeps running at the same address, so the
    // certificate is the only thing that can stop the connection.
    net::setTrustedCaFile(QString());
    // A positive answer is ready on purpose: if the request got through, the release message would
    // appear and the call would be recorded, and both checks below would fail.
    servidor->answer(xml("<respostaSolicitacao>S</respostaSolicitacao>"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Erro de consumo: não foi possível conectar ao servidor do webservice"));
    aperta("SB4");
    geral->verifyDone();
    EXPECT_EQ(geral->seen().size(), 1u) << s(geral->transcript());
    EXPECT_TRUE(servidor->calls().empty());
    EXPECT_EQ(linhasImagens(), 0);
    semSenhaNoDisco();
}

TEST_F(WebServicesCPS, AViewOnlyUserChecksEligibilityButNeitherAuthorisesNorCancels)
{
    // The window that SetUp opened belongs to session 1. It is destroyed before the session
    // changes, and a new one is opened under user 906.
    janela.reset();
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'SO VE', 'S')");
    // The row gives access to the window itself, with N for including, changing and deleting. That
    // is what separates eligibility, which only asks, from the two requests that need a right.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (906, 906, 'Atendimentos Convênios', 'N', 'N', 'N')");
    sessao(906);
    abre();
    vaiPara(1);
    servidor->answer(xml("<respostaSolicitacao>S</respostaSolicitacao>"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Liberado atendimento pelo convênio"));
    aperta("SB4");
    geral->verifyDone();
    EXPECT_EQ(servidor->calls().size(), 1u);
    // This answer must remain unused. The number of calls is still 1 at the end, so the refusal
    // comes before anything is sent and not after the reply.
    servidor->answer(xml(autorizacao("900123", "1", "<senha>S3N</senha>")));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para alterar atendimentos."));
    aperta("webServiceAutorizacao");
    geral->verifyDone();
    // The cancellation's button is off for him; its handler refuses all the same.
    EXPECT_FALSE(c<QPushButton>("webserviceCancela")->isEnabled());
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para excluir atendimentos."));
    // Called directly because aperta() insists on an enabled button and a click on a disabled one
    // does nothing. This proves that the right is checked in the handler too and does not hang on
    // the button's state.
    ui::runGuarded([this] { wscps::webserviceCancelaClick(janela.get()); });
    geral->verifyDone();
    EXPECT_EQ(servidor->calls().size(), 1u);
    EXPECT_EQ(s(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1")), "555");
}

TEST_F(WebServicesCPS, AnAnswerAfterAnotherStationsChangeKeepsThatChange)
{
    // While the insurer answers, another workstation changes the attendance
    // (its own attachment, made on the stand-in's thread).
    servidor->answerWith([&](const HttpCall&) {
        // This runs on the server's thread while the window waits for its reply, so it uses its
        // own connection and transaction and leaves the window's alone.
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query u(&outra, &tr);
        u.setSql(QStringLiteral("UPDATE CPS1 SET OBSERVACAO = 'OUTRA ESTACAO', A_CID = 'J180' WHERE CODIGOCPS = 1"));
        u.execSQL();
        // Committed before the answer is returned, so the other station's change is in the
        // database by the time the window starts to store the authorisation.
        tr.commit();
        outra.disconnect();
        return xml(autorizacao("900123", "1", "<senha>S3N</senha><dataValidadeSenha>2027-01-31</dataValidadeSenha>"));
    });
    geral->expect(ui::MsgKind::Information, QStringLiteral("Liberado atendimento pelo convênio"));
    aperta("webServiceAutorizacao");
    geral->verifyDone();
    // Guide, password and validity come from the answer, OBSERVACAO and A_CID from the other
    // station. Writing back the whole row as the window had read it would restore J189 and lose
    // the note.
    EXPECT_EQ(s(lido("SELECT A_GUIA || '|' || AUTORIZA || '|' || CAST(CAST(VALIDGUIA AS DATE) AS VARCHAR(10)) || '|' || OBSERVACAO || '|' || A_CID "
                     "FROM CPS1 WHERE CODIGOCPS = 1")),
              "900123|S3N|2027-01-31|OUTRA ESTACAO|J180");
    // The dataset must not be left in edit state, where unsaved values would be pending in the
    // window.
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
}

// A plain TEST, since the function only turns text into a date and needs neither database nor
// window.
TEST(ValidadeSenha, OnlyTheInsurersFormIsADate)
{
    EXPECT_EQ(wscps::ValidadeSenha(QStringLiteral("2027-01-31")), QDate(2027, 1, 31));
    // Blanks around the date are tolerated, but nothing else is.
    EXPECT_EQ(wscps::ValidadeSenha(QStringLiteral(" 2027-01-31 ")), QDate(2027, 1, 31));
    // Each text breaks one point: nothing there, day first, a day that February does not have, a
    // month of one digit, a time behind the date, and letters in the right pattern. All must give
    // an invalid QDate, not a guessed one.
    for (const char* t : {"", "31/01/2027", "2027-02-30", "2027-1-31", "2027-01-31T10:00:00", "abcd-ef-gh"})
        EXPECT_FALSE(wscps::ValidadeSenha(QString::fromLatin1(t)).isValid()) << t;
}

}  // namespace
