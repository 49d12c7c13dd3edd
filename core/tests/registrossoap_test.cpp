// The SOAP registrations of the start-up, and a call of the triage
// interface as registered.
#include <gtest/gtest.h>

#include "core/RegistrosSoap.h"
#include "platform/net/Soap.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

class RegistrosSoapTest : public ::testing::Test {
protected:
    void SetUp() override { InicializaModulos(); }
    void TearDown() override { FinalizaModulos(); }
};

}  // namespace

TEST_F(RegistrosSoapTest, RegisteredOnceAndReleasedByTheLastFinalisation)
{
    InicializaModulos();   // a second initialisation changes nothing
    const auto& reg = net::soap::registry();
    EXPECT_EQ(reg.interfaceNames(), QStringList({"IntegracaoWS", "tissVerificaElegibilidade_PortType"}));
    const net::soap::Interface* ws = reg.interface("IntegracaoWS");
    ASSERT_TRUE(ws);
    EXPECT_EQ(s(ws->ns), NamespaceIntegracaoWS);
    EXPECT_EQ(s(ws->encoding), "UTF-8");
    EXPECT_TRUE(ws->soapAction.isEmpty());
    EXPECT_TRUE(ws->documentStyle);
    EXPECT_EQ(s(ws->resultName), "return");
    ASSERT_EQ(ws->operations.size(), 11);
    EXPECT_EQ(ws->operation("admissaoPaciente")->params.size(), 50);
    EXPECT_EQ(ws->operation("registrarFinalAtendimentoMedico")->params,
              QStringList({"atendimento", "dataFinalAtendimento", "nomeMedico", "crm", "tipoAlta"}));
    EXPECT_TRUE(ws->operation("obterVersaoWebService")->params.isEmpty());
    for (const char* t : {"pacienteResposta", "integracaoPacienteRetornoDTO"}) EXPECT_TRUE(reg.type(t, ws->ns)) << t;
    const net::soap::Interface* tiss = reg.interface("tissVerificaElegibilidade_PortType");
    ASSERT_TRUE(tiss);
    EXPECT_TRUE(tiss->documentStyle && tiss->literal);
    EXPECT_EQ(s(tiss->ns), NamespaceTissElegibilidade);
    for (const char* t : {"pedidoElegibilidadeWS", "respostaElegibilidadeWS", "dm_tipoGlosa"})
        EXPECT_TRUE(reg.type(t, NamespaceTiss)) << t;
    FinalizaModulos();
    EXPECT_EQ(reg.interfaceNames().size(), 2);   // one initialisation still stands
}

TEST_F(RegistrosSoapTest, AdmissionCallSendsItsParametersByTheRegisteredNamesInOrder)
{
    const net::soap::Interface& ws = *net::soap::registry().interface("IntegracaoWS");
    const QStringList nomes = ws.operation("admissaoPaciente")->params;
    QStringList valores;
    for (int i = 0; i < nomes.size(); ++i) valores << QStringLiteral("v%1").arg(i);
    valores[0] = QStringLiteral("João da Conceição & Filhos");
    HttpServer server;
    const auto resposta = [](const std::string& corpo) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body>)" +
               corpo + "</S:Body></S:Envelope>";
    };
    server.answer({200,
                   resposta(std::string("<ns2:admissaoPacienteResponse xmlns:ns2=\"") + NamespaceIntegracaoWS +
                            "\"><return><codigo>1</codigo><mensagem>ok</mensagem></return></ns2:admissaoPacienteResponse>"),
                   "text/xml"});
    const auto r = net::soap::call(server.baseUrl() + "/ws", ws, "admissaoPaciente", valores, 2000);
    ASSERT_TRUE(r.ok()) << s(r.error);
    EXPECT_EQ(s(r.result), "1ok");
    EXPECT_TRUE(r.resultXml.contains("<mensagem>ok</mensagem>"));
    ASSERT_EQ(server.calls().size(), 1u);
    const QString corpo = QString::fromUtf8(server.calls()[0].body);
    EXPECT_TRUE(corpo.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    EXPECT_TRUE(corpo.contains(QStringLiteral("<nome>João da Conceição &amp; Filhos</nome>")));
    qsizetype at = corpo.indexOf(QStringLiteral("<ns1:admissaoPaciente xmlns:ns1=\"%1\">").arg(NamespaceIntegracaoWS));
    ASSERT_GE(at, 0);
    for (const QString& n : nomes) {
        const qsizetype next = corpo.indexOf("<" + n + ">", at);
        ASSERT_GT(next, at) << s(n);
        at = next;
    }

    const struct {
        HttpAnswer answer;
        net::Status status;
    } casos[] = {
        {{500, resposta("<S:Fault><faultcode>S:Client</faultcode><faultstring>CPF invalido</faultstring></S:Fault>"), "text/xml"},
         net::Status::Refused},
        {{200, "<html>erro</html>", "text/html"}, net::Status::Malformed},
        {{200, "", "text/xml", true}, net::Status::NoAnswer},
    };
    for (const auto& c : casos) {
        server.answer(c.answer);
        EXPECT_EQ(net::soap::call(server.baseUrl() + "/ws", ws, "admissaoPaciente", valores, 400).status, c.status)
            << c.answer.body;
    }
}
