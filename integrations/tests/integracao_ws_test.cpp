/*
 * Runs the SOAP client against a small HTTP server inside the test, and checks both what goes out
 * and what is made of the answer. Requests are taken from the server's list of calls and parsed
 * again as XML, so the checks don't depend on spacing or prefixes; answers are built by wsEnvelope
 * and set on the server before the client calls. One group of tests covers the operations, another
 * the errors a caller gets for refused, damaged, late or impossible answers. The last tests need
 * no server: they write and read the data classes and work out the service's address.
 */
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QXmlStreamReader>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/RegistrosSoap.h"
#include "integrations/IntegracaoWS.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

// Wraps the given content in a SOAP answer for one operation. Only the Response element is in the
// service's namespace; the content goes in as it stands, without a prefix, and must already be
// escaped XML.
std::string wsEnvelope(const std::string& op, const std::string& conteudo)
{
    return std::string("<?xml version=\"1.0\"?>\n<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">\n  <S:Body>\n"
                       "    <ns2:") + op + "Response xmlns:ns2=\"" + NamespaceIntegracaoWS + "\">" + conteudo + "</ns2:" + op +
           "Response>\n  </S:Body>\n</S:Envelope>";
}

// The operation's element of a request and its children, as a parser reads them.
struct WsPedido {
    QString operacao;
    QString ns;
    // A list of pairs and not a map, because the order of the parameters is part of what is
    // checked.
    QList<QPair<QString, QString>> parametros;   // name, value
    // Starts true and a single child with a namespace turns it false; an operation without
    // parameters leaves it true.
    bool parametrosSemNamespace = true;
};

// Goes down through Envelope and Body by position, without checking their names, and takes the
// first element in the Body as the operation. A body that has none gives an empty WsPedido, which
// then fails the caller's comparison of names.
WsPedido wsLePedido(const std::string& corpo)
{
    WsPedido p;
    QXmlStreamReader x(QByteArray::fromStdString(corpo));
    x.readNextStartElement();   // Envelope
    x.readNextStartElement();   // Body
    if (!x.readNextStartElement()) return p;
    p.operacao = x.name().toString();
    p.ns = x.namespaceUri().toString();
    while (x.readNextStartElement()) {
        // Asks the parser for the namespace and doesn't look for a prefix: a child without one
        // would still inherit a default xmlns from its parent.
        if (!x.namespaceUri().isEmpty()) p.parametrosSemNamespace = false;
        const QString nome = x.name().toString();
        // readElementText leaves the reader at the child's end tag, so the next turn of the loop
        // finds its sibling. It also undoes the escaping, so the values compare as plain text.
        p.parametros.append({nome, x.readElementText()});
    }
    return p;
}

QStringList wsNomes(const WsPedido& p)
{
    QStringList n;
    for (const auto& par : p.parametros) n << par.first;
    return n;
}

QStringList wsValores(const WsPedido& p)
{
    QStringList n;
    for (const auto& par : p.parametros) n << par.second;
    return n;
}

// Each test gets a new server, so the list of calls starts empty and no answer is left over from
// another test.
class IntegracaoWSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before any client exists, so the tests don't rely on some other part of the program
        // having registered the service.
        RegistraIntegracaoWS();
        servidor = std::make_unique<HttpServer>();
    }
    QString endpoint() const { return servidor->baseUrl() + QStringLiteral("/api/access/connect"); }
    // Held by pointer so that a test can take the server down before it ends, as the one with the
    // hanging answer does.
    std::unique_ptr<HttpServer> servidor;
};

}  // namespace

TEST_F(IntegracaoWSTest, EveryOperationSendsItsParametersUnqualifiedInOrderAndReadsItsReturn)
{
    // The server names its answer after the operation it finds in the request, so one handler
    // serves all the calls and a wrong operation name shows in the returned text.
    servidor->answerWith([](const HttpCall& c) {
        const WsPedido p = wsLePedido(c.body);
        HttpAnswer a;
        a.contentType = "text/xml; charset=utf-8";
        a.body = wsEnvelope(p.operacao.toStdString(), "<return>feito " + p.operacao.toStdString() + "</return>");
        return a;
    });
    integracoes::IntegracaoWS ws(endpoint(), 5000);
    QMap<QString, QString> admissao;
    // The & and the angle brackets would break the XML if they went out as they are.
    admissao.insert(QStringLiteral("nome"), QStringLiteral("Ana & <Filhos>"));
    admissao.insert(QStringLiteral("PORTA_ENTRADA"), QStringLiteral("2"));
    struct Caso {
        const char* operacao;
        // Holds the call back until the loop runs it, so each request is made under its own trace
        // and is the last one on the server's list when it is checked.
        std::function<QString()> chama;
        // The 0.1 passed as a number is expected as "0.1", with a point and without the extra
        // digits of its binary form.
        QStringList valores;   // the parameters' values in the order sent
    } casos[] = {
        {"registrarInicioAtendimentoMedico", [&] { return ws.registrarInicioAtendimentoMedico("910", "2026-12-16 10:00"); },
         {"910", "2026-12-16 10:00"}},
        {"registrarFinalAtendimentoMedico", [&] { return ws.registrarFinalAtendimentoMedico("910", "d", "Dr Zé", "123", "1"); },
         {"910", "d", "Dr Zé", "123", "1"}},
        {"registrarEvasaoPaciente", [&] { return ws.registrarEvasaoPaciente("911"); }, {"911"}},
        {"registrarRealocacaoPaciente", [&] { return ws.registrarRealocacaoPaciente("912"); }, {"912"}},
        {"callBack", [&] { return ws.callBack("0", "ok", "77"); }, {"0", "ok", "77"}},
        {"tempoRegistroPaciente", [&] { return ws.tempoRegistroPaciente(0.1, "913"); }, {"0.1", "913"}},
        {"registrarAltaPaciente", [&] { return ws.registrarAltaPaciente("914", "2026-12-16"); }, {"914", "2026-12-16"}},
        {"obterVersaoWebService", [&] { return ws.obterVersaoWebService(); }, {}},
    };
    const QString ns = QString::fromLatin1(NamespaceIntegracaoWS);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.operacao);
        EXPECT_EQ(s(caso.chama()), std::string("feito ") + caso.operacao);
        // The last call on the list is the one just made, as the client returns only once it has
        // been answered.
        const HttpCall c = servidor->calls().back();
        const WsPedido p = wsLePedido(c.body);
        EXPECT_EQ(s(p.operacao), caso.operacao);
        EXPECT_EQ(s(p.ns), s(ns));
        EXPECT_TRUE(p.parametrosSemNamespace);
        EXPECT_EQ(wsValores(p), caso.valores);
        EXPECT_EQ(c.path, "/api/access/connect");
        // The header has to be there with an empty text in quotes; its value is the two quote
        // characters.
        EXPECT_EQ(c.header("SOAPAction"), "\"\"");
        EXPECT_NE(c.header("Content-Type").find("text/xml"), std::string::npos);
    }
    // The two operations whose names carry the parameters that tell them apart.
    ws.registrarFinalAtendimentoMedico("1", "2", "3", "4", "5");
    // The loop compares only values, so the names are checked here. A swapped pair of names would
    // otherwise go unseen.
    EXPECT_EQ(wsNomes(wsLePedido(servidor->calls().back().body)),
              QStringList({"atendimento", "dataFinalAtendimento", "nomeMedico", "crm", "tipoAlta"}));
    ws.tempoRegistroPaciente(12.5, "1");
    EXPECT_EQ(wsNomes(wsLePedido(servidor->calls().back().body)), QStringList({"tempo", "atendimento"}));

    // The admission: fifty parameters in their order, the missing ones empty,
    // the text escaped by the writer and read back whole by the service.
    EXPECT_EQ(s(ws.admissaoPaciente(admissao)), "feito admissaoPaciente");
    const WsPedido p = wsLePedido(servidor->calls().back().body);
    // Two values were given and fifty go out. The order isn't that of the QMap, which sorts
    // PORTA_ENTRADA before nome, capitals first; yet nome leads and PORTA_ENTRADA closes the
    // request.
    ASSERT_EQ(p.parametros.size(), 50);
    EXPECT_EQ(s(p.parametros.first().first), "nome");
    EXPECT_EQ(s(p.parametros.first().second), "Ana & <Filhos>");
    EXPECT_EQ(s(p.parametros[43].first), "SENHA");
    EXPECT_EQ(s(p.parametros[43].second), "");
    EXPECT_EQ(s(p.parametros.last().first), "PORTA_ENTRADA");
    EXPECT_EQ(s(p.parametros.last().second), "2");
    const auto antes = servidor->calls().size();
    // A key that is no parameter of the operation is refused before sending: the number of calls
    // stays the same, so a misspelt name can't get lost on the way.
    EXPECT_THROW(ws.admissaoPaciente({{QStringLiteral("nome_errado"), QStringLiteral("x")}}), std::invalid_argument);
    EXPECT_EQ(servidor->calls().size(), antes);
}

// The client has to find the members by name. Reading them by position would pass with the first
// answer and fail with the second.
TEST_F(IntegracaoWSTest, TheClassifiedPatientIsReadWhateverTheOrderAndSpacing)
{
    const std::string retornos[] = {
        // members in the service's order, no spaces
        "<return><msg>OK</msg><paciente><atendimento>910</atendimento><nome>JOSE</nome><triagem_id>77</triagem_id>"
        "<prioridadeId>1</prioridadeId></paciente></return>",
        // another order, blanks and line breaks between the elements, an
        // element the client does not know, and an empty property
        "<return>\n  <paciente>\n    <triagem_id>77</triagem_id>\n    <novidade>x</novidade>\n    <prioridadeId>1</prioridadeId>\n"
        "    <nome>JOSE</nome>\n    <queixa/>\n    <atendimento>910</atendimento>\n  </paciente>\n  <msg>OK</msg>\n</return>",
    };
    integracoes::IntegracaoWS ws(endpoint(), 5000);
    for (const std::string& r : retornos) {
        SCOPED_TRACE(r);
        // The answer stays set until another replaces it, so the calls just after the loop still
        // get the second one.
        servidor->answer({200, wsEnvelope("obterPacienteClassificado", r), "text/xml"});
        const auto dto = ws.obterPacienteClassificado(QString(), QString());
        ASSERT_TRUE(dto);
        EXPECT_EQ(s(dto->msg()), "OK");
        ASSERT_TRUE(dto->paciente());
        EXPECT_EQ(s(dto->paciente()->atendimento()), "910");
        EXPECT_EQ(s(dto->paciente()->nome()), "JOSE");
        EXPECT_EQ(s(dto->paciente()->triagem_id()), "77");
        EXPECT_EQ(s(dto->paciente()->prioridadeId()), "1");
        // What the answer did not carry stays empty and unspecified.
        EXPECT_FALSE(dto->paciente()->especificado(integracoes::pacienteResposta::p_glasgow));
        // The element the client doesn't know was in the second answer, but it is skipped, not
        // kept as a property.
        EXPECT_FALSE(dto->paciente()->especificado(QStringLiteral("novidade")));
    }
    // An empty element still counts as sent: queixa is specified although it holds no text, unlike
    // a property that never came.
    EXPECT_TRUE(ws.obterPacienteClassificado({}, {})->paciente()->especificado(QStringLiteral("queixa")));
    // Empty arguments go out as two empty elements; they are not left out.
    EXPECT_EQ(wsValores(wsLePedido(servidor->calls().back().body)), QStringList({"", ""}));

    // The last patient: the notice alone; the history works the same way.
    servidor->answer({200, wsEnvelope("obterHistoricoPacienteClassificado",
                                      "<return><msg>AVISO: NÃO FOI ENCONTRADO NENHUM PACIENTE CLASSIFICADO.</msg></return>"),
                      "text/xml"});
    const auto fim = ws.obterHistoricoPacienteClassificado(QStringLiteral("910"));
    ASSERT_TRUE(fim);
    // The text is compared with the constant, because that notice is how the end of the patients
    // is told from a real one.
    EXPECT_EQ(s(fim->msg()), integracoes::SemPacienteClassificado);
    EXPECT_FALSE(fim->paciente());
    EXPECT_FALSE(fim->pacienteEspecificado());

    // An answer without its return element: no object, no text.
    servidor->answer({200, wsEnvelope("obterPacienteClassificado", ""), "text/xml"});
    // Callers have to test the pointer: it is null when the answer has no return element, while an
    // operation that returns text gives an empty string.
    EXPECT_FALSE(ws.obterPacienteClassificado({}, {}));
    servidor->answer({200, wsEnvelope("obterVersaoWebService", ""), "text/xml"});
    EXPECT_EQ(s(ws.obterVersaoWebService()), "");
}

// Every failure reaches the caller as a net::SendError with a status for the program and a
// sentence for the user. A fault's own text is passed on; without a fault the sentence has only
// the HTTP code.
TEST_F(IntegracaoWSTest, FailuresAreErrorsInTheUsersWords)
{
    const std::string fault =
        "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault><faultcode>S:Server</faultcode>"
        "<faultstring>Estabelecimento inexistente</faultstring></S:Fault></S:Body></S:Envelope>";
    // Refused goes with an HTTP error code, Malformed with a 200 whose body is of no use. The cut
    // answer ends after 120 characters, inside the name of the Response element, and the last case
    // is sound XML that answers a different operation.
    struct Caso {
        const char* nome;
        HttpAnswer resposta;
        net::Status status;
        const char* mensagem;
    } casos[] = {
        {"404", {404, "not found", "text/plain"}, net::Status::Refused,
         "O serviço de classificação de risco recusou o pedido (código 404)"},
        {"500 fault", {500, fault, "text/xml"}, net::Status::Refused,
         "O serviço de classificação de risco recusou o pedido: Estabelecimento inexistente"},
        {"503 html", {503, "<html>fora</html>", "text/html"}, net::Status::Refused,
         "O serviço de classificação de risco recusou o pedido (código 503)"},
        {"200 not xml", {200, "{\"msg\": 1}", "application/json"}, net::Status::Malformed,
         "Resposta inválida do serviço de classificação de risco"},
        {"200 cut short", {200, wsEnvelope("obterPacienteClassificado", "<return><msg>OK</msg>").substr(0, 120), "text/xml"},
         net::Status::Malformed, "Resposta inválida do serviço de classificação de risco"},
        {"200 another operation's answer", {200, wsEnvelope("callBack", "<return>x</return>"), "text/xml"},
         net::Status::Malformed, "Resposta inválida do serviço de classificação de risco"},
    };
    integracoes::IntegracaoWS ws(endpoint(), 5000);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        servidor->answer(caso.resposta);
        // Written out with try and catch because status and text are both checked; ADD_FAILURE
        // catches a call that returns as if all were well.
        try {
            ws.obterPacienteClassificado({}, {});
            ADD_FAILURE() << "no error";
        } catch (const net::SendError& e) {
            EXPECT_EQ(e.status(), caso.status);
            EXPECT_EQ(std::string(e.what()), caso.mensagem);
        }
        // The same answer must also fail for an operation that returns text, which would otherwise
        // pass off a bad answer as an empty one.
        EXPECT_THROW(ws.registrarAltaPaciente("1", "2"), net::SendError);
    }

    HttpAnswer pendurado;
    pendurado.hang = true;
    servidor->answer(pendurado);
    // A short limit keeps the test quick, since the server holds its answer back and the client
    // has to wait the limit out.
    integracoes::IntegracaoWS lento(endpoint(), 300);
    try {
        lento.obterVersaoWebService();
        ADD_FAILURE() << "no error";
    } catch (const net::SendError& e) {
        EXPECT_EQ(e.status(), net::Status::NoAnswer);
        EXPECT_EQ(std::string(e.what()), "O serviço de classificação de risco não respondeu no tempo limite");
    }
    // The server is gone from here on, so endpoint() may not be called any more; the last client
    // gets its address from freePort.
    servidor.reset();   // lets the hanging answer go

    integracoes::IntegracaoWS ninguem(QStringLiteral("http://127.0.0.1:%1/api/access/connect").arg(freePort()), 2000);
    try {
        ninguem.obterPacienteClassificado({}, {});
        ADD_FAILURE() << "no error";
    } catch (const net::SendError& e) {
        // A port where nobody listens is told apart from a server that takes the request and stays
        // silent, which gave NoAnswer above.
        EXPECT_EQ(e.status(), net::Status::Unreachable);
        EXPECT_EQ(std::string(e.what()), "Sem comunicação com o serviço de classificação de risco");
    }
}

// A property is specified once it has been set, whatever its value, and that mark decides what is
// written. The round trip must keep it, or empty and missing would become the same.
TEST(IntegracaoWSClasses, OnlySpecifiedPropertiesAreWrittenAndReadBack)
{
    integracoes::pacienteResposta p;
    EXPECT_EQ(integracoes::pacienteResposta::nomes().size(), 80);
    EXPECT_EQ(escrevePacienteResposta(p), QByteArray("<paciente/>"));
    p.set_nome(QStringLiteral("Zé <Silva>"));
    // A null string still counts as set, so the element is written, with nothing in it.
    p.set_queixa(QString());
    EXPECT_EQ(escrevePacienteResposta(p), QByteArray("<paciente><nome>Zé &lt;Silva&gt;</nome><queixa></queixa></paciente>"));

    integracoes::integracaoPacienteRetornoDTO r;
    EXPECT_EQ(escreveRetornoDTO(r), QByteArray("<return></return>"));
    // The object takes over a copy of p, so p can still be compared with what is read back.
    r.setPaciente(std::make_unique<integracoes::pacienteResposta>(p));
    const auto lido = integracoes::leRetornoDTO(escreveRetornoDTO(r));
    // No msg was set, so none was written, and reading must not invent an empty one.
    EXPECT_FALSE(lido->msgEspecificado());
    ASSERT_TRUE(lido->paciente());
    EXPECT_EQ(lido->paciente()->campos(), p.campos());
    // Only nome and queixa were set; the empty queixa is the one a careless reader would lose,
    // leaving 1.
    EXPECT_EQ(lido->paciente()->campos().size(), 2);
}

// EnderecoIntegracaoWS adds the port and path to a host name, and its flag adds the ?wsdl ending.
// ObtemIntegracaoWS without an address falls back on a default with the same path, and with a WSDL
// address it drops the ending, since calls go to the endpoint itself.
TEST(IntegracaoWSEndereco, TheDefaultEndpointAndTheWsdlLocation)
{
    EXPECT_EQ(s(integracoes::EnderecoIntegracaoWS(QStringLiteral("triagem.local"), false)),
              "http://triagem.local:8080/api/access/connect");
    EXPECT_EQ(s(integracoes::EnderecoIntegracaoWS(QStringLiteral("triagem.local"), true)),
              "http://triagem.local:8080/api/access/connect?wsdl");
    EXPECT_TRUE(integracoes::ObtemIntegracaoWS(false)->endereco().endsWith(QLatin1String("/api/access/connect")));
    // The WSDL's service is reached at its endpoint.
    EXPECT_EQ(s(integracoes::ObtemIntegracaoWS(true, QStringLiteral("http://h:8080/api/access/connect?wsdl"))->endereco()),
              "http://h:8080/api/access/connect");
}
