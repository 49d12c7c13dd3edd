// The SOAP registrations of the start-up, a call of the triage interface as
// registered, and the eligibility service's answers read through the
// registry into their classes.
#include <gtest/gtest.h>

#include <QtCore/QMap>
#include <memory>
#include <string>
#include <vector>

#include "core/RegistrosSoap.h"
#include "core/tissVerificaElegibilidade.h"
#include "platform/net/Http.h"
#include "platform/net/Remotable.h"
#include "platform/net/Soap.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

// Wraps each test in one InicializaModulos and one FinalizaModulos, so a test body finds the
// registry already filled. Calls made inside a test therefore come on top of the fixture's own
// pair and must balance.
class RegistrosSoapTest : public ::testing::Test {
protected:
    void SetUp() override { InicializaModulos(); }
    void TearDown() override { FinalizaModulos(); }
};

}  // namespace

// Nests a second initialisation inside the fixture's and checks that the registry holds the same
// entries during it and after its finalisation. The last finalisation is the one in TearDown.
TEST_F(RegistrosSoapTest, RegisteredOnceAndReleasedByTheLastFinalisation)
{
    InicializaModulos();   // a second initialisation changes nothing
    const auto& reg = net::soap::registry();
    // QStringList compares order as well as content, so a second initialisation that appended its
    // interfaces again would fail here with more than two names.
    EXPECT_EQ(reg.interfaceNames(), QStringList({"IntegracaoWS", "tissVerificaElegibilidade_PortType"}));
    const net::soap::Interface* ws = reg.interface("IntegracaoWS");
    // The assertion stops the test before the pointer is dereferenced below; the EXPECT checks
    // that follow would go on after a failure.
    ASSERT_TRUE(ws);
    EXPECT_EQ(s(ws->ns), NamespaceIntegracaoWS);
    EXPECT_EQ(s(ws->encoding), "UTF-8");
    EXPECT_TRUE(ws->soapAction.isEmpty());
    EXPECT_TRUE(ws->documentStyle);
    EXPECT_EQ(s(ws->resultName), "return");
    // The exact count catches an operation registered twice or dropped; the lookups below only
    // prove that single names exist.
    ASSERT_EQ(ws->operations.size(), 11);
    EXPECT_EQ(ws->operation("admissaoPaciente")->params.size(), 50);
    // The parameter list is compared in order, because a call passes its values by position and
    // takes the element names from this list.
    EXPECT_EQ(ws->operation("registrarFinalAtendimentoMedico")->params,
              QStringList({"atendimento", "dataFinalAtendimento", "nomeMedico", "crm", "tipoAlta"}));
    // An operation without parameters is still registered, with an empty list.
    EXPECT_TRUE(ws->operation("obterVersaoWebService")->params.isEmpty());
    for (const char* t : {"pacienteResposta", "integracaoPacienteRetornoDTO"}) EXPECT_TRUE(reg.type(t, ws->ns)) << t;
    const net::soap::Interface* tiss = reg.interface("tissVerificaElegibilidade_PortType");
    ASSERT_TRUE(tiss);
    // Both flags are required of the eligibility interface, while the triage interface above is
    // only checked for document style.
    EXPECT_TRUE(tiss->documentStyle && tiss->literal);
    EXPECT_EQ(s(tiss->ns), NamespaceTissElegibilidade);
    for (const char* t : {"pedidoElegibilidadeWS", "respostaElegibilidadeWS", "dm_tipoGlosa"})
        EXPECT_TRUE(reg.type(t, NamespaceTiss)) << t;
    // Balances the initialisation at the top of this test only. The fixture's own is still open,
    // so the two interfaces must survive this call.
    FinalizaModulos();
    EXPECT_EQ(reg.interfaceNames().size(), 2);   // one initialisation still stands
}

// Drives one successful call and checks the request that reached the server, then repeats the call
// against three failing answers and checks the status each gives. The names come from the
// registry, so the test follows the registered order.
TEST_F(RegistrosSoapTest, AdmissionCallSendsItsParametersByTheRegisteredNamesInOrder)
{
    const net::soap::Interface& ws = *net::soap::registry().interface("IntegracaoWS");
    const QStringList nomes = ws.operation("admissaoPaciente")->params;
    QStringList valores;
    // Gives every parameter a distinct value, v0 to v49 for the fifty names. The first is then
    // replaced by a text with accents and an ampersand, to exercise encoding and escaping.
    for (int i = 0; i < nomes.size(); ++i) valores << QStringLiteral("v%1").arg(i);
    valores[0] = QStringLiteral("João da Conceição & Filhos");
    HttpServer server;
    // Wraps a body in a SOAP envelope that declares only the S prefix; any other prefix must be
    // declared by the body itself, as ns2 is below.
    const auto resposta = [](const std::string& corpo) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body>)" +
               corpo + "</S:Body></S:Envelope>";
    };
    // The answer has to be set before the call that will fetch it. Its return element carries no
    // prefix and holds two children, which the checks on the result rely on.
    server.answer({200,
                   resposta(std::string("<ns2:admissaoPacienteResponse xmlns:ns2=\"") + NamespaceIntegracaoWS +
                            "\"><return><codigo>1</codigo><mensagem>ok</mensagem></return></ns2:admissaoPacienteResponse>"),
                   "text/xml"});
    const auto r = net::soap::call(server.baseUrl() + "/ws", ws, "admissaoPaciente", valores, 2000);
    ASSERT_TRUE(r.ok()) << s(r.error);
    // The result is the text of the return element with its markup removed: codigo gives 1 and
    // mensagem gives ok, joined as "1ok". The markup itself stays in resultXml, which the next
    // check searches.
    EXPECT_EQ(s(r.result), "1ok");
    EXPECT_TRUE(r.resultXml.contains("<mensagem>ok</mensagem>"));
    // Exactly one request must have arrived, which also makes the index 0 below valid.
    ASSERT_EQ(server.calls().size(), 1u);
    const QString corpo = QString::fromUtf8(server.calls()[0].body);
    EXPECT_TRUE(corpo.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    // The ampersand must travel as an entity, and the accents must come back intact when the body
    // is decoded as UTF-8.
    EXPECT_TRUE(corpo.contains(QStringLiteral("<nome>João da Conceição &amp; Filhos</nome>")));
    // The operation element is prefixed and declares the interface's namespace, while the
    // parameters inside it are searched without a prefix. A missing element gives -1 and stops the
    // test here.
    qsizetype at = corpo.indexOf(QStringLiteral("<ns1:admissaoPaciente xmlns:ns1=\"%1\">").arg(NamespaceIntegracaoWS));
    ASSERT_GE(at, 0);
    for (const QString& n : nomes) {
        // Each search starts at the previous hit, so a parameter written too early is not found,
        // indexOf gives -1 and the assertion fails. Finding all the names this way proves their
        // order as well as their presence.
        const qsizetype next = corpo.indexOf("<" + n + ">", at);
        ASSERT_GT(next, at) << s(n);
        at = next;
    }

    // Three ways to fail that a caller must tell apart: a SOAP fault sent with HTTP 500 is a
    // refusal, an HTML page sent with 200 is malformed, and the last entry must end as no answer
    // at all.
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
        // Only the status is compared; the body is printed on failure to show which case it was.
        EXPECT_EQ(net::soap::call(server.baseUrl() + "/ws", ws, "admissaoPaciente", valores, 400).status, c.status)
            << c.answer.body;
    }
}

// ---------------------------------------------------------------- the eligibility service's types

namespace {

using namespace tissVerificaElegibilidade;

// An insurer's answers, as its server sends them.
const std::string elegEnvelope(const std::string& corpo)
{
    // The soapenv, ans and ds prefixes are declared here on the envelope, so the bodies below use
    // them without declaring them. There is no default namespace: an element written without a
    // prefix belongs to none, which one of the error cases depends on.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:ans="http://www.ans.gov.br/padroes/tiss/schemas" xmlns:ds="http://www.w3.org/2000/09/xmldsig#">)"
           "<soapenv:Body>" +
           corpo + "</soapenv:Body></soapenv:Envelope>";
}

// A header shared by the answers below. The origin gives only registroANS and the destination only
// a provider, and falhaNegocio and loginSenhaPrestador are left out, so the reading test can check
// members both present and absent.
const std::string elegCabecalho =
    "<ans:cabecalho><ans:identificacaoTransacao><ans:tipoTransacao>SITUACAO_ELEGIBILIDADE</ans:tipoTransacao>"
    "<ans:sequencialTransacao>42</ans:sequencialTransacao><ans:dataRegistroTransacao>2026-12-18</ans:dataRegistroTransacao>"
    "<ans:horaRegistroTransacao>10:30:00</ans:horaRegistroTransacao></ans:identificacaoTransacao>"
    "<ans:origem><ans:registroANS>000345</ans:registroANS></ans:origem>"
    "<ans:destino><ans:identificacaoPrestador><ans:codigoPrestadorNaOperadora>12345</ans:codigoPrestadorNaOperadora>"
    "</ans:identificacaoPrestador></ans:destino><ans:Padrao>3.03.02</ans:Padrao></ans:cabecalho>";

// A denial with two reasons, signed.
std::string elegNegativa(const char* segundoCodigo = "1016")
{
    // Only the second denial code varies. It is inserted exactly as given, so a caller can pass an
    // unknown code or one with a trailing blank and leave the rest of the answer valid.
    // validadeCarteira and mensagemErro are absent on purpose of the checks on unspecified
    // members.
    return elegEnvelope(
        "<ans:respostaElegibilidadeWS>" + elegCabecalho +
        "<ans:respostaElegibilidade><ans:reciboElegibilidade><ans:registroANS>000345</ans:registroANS>"
        "<ans:numeroCarteira>0099</ans:numeroCarteira><ans:nomeBeneficiario>JOAO &amp; MARIA</ans:nomeBeneficiario>"
        "<ans:identificadorBeneficiario>MTIz</ans:identificadorBeneficiario><ans:respostaSolicitacao>N</ans:respostaSolicitacao>"
        "<ans:motivosNegativa><ans:motivoNegativa><ans:codigoGlosa>1001</ans:codigoGlosa>"
        "<ans:descricaoGlosa>NUMERO DA CARTEIRA INVALIDO</ans:descricaoGlosa></ans:motivoNegativa>"
        "<ans:motivoNegativa><ans:codigoGlosa>" +
        std::string(segundoCodigo) +
        "</ans:codigoGlosa><ans:descricaoGlosa>BENEFICIARIO COM ATENDIMENTO SUSPENSO</ans:descricaoGlosa></ans:motivoNegativa>"
        "</ans:motivosNegativa></ans:reciboElegibilidade></ans:respostaElegibilidade>"
        "<ans:hash>0cc175b9c0f1b6a831c399e269772661</ans:hash>"
        "<ds:Signatures><ds:SignedInfo><ds:CanonicalizationMethod Algorithm=\"c14n\"/>"
        "<ds:SignatureMethod Algorithm=\"rsa-sha1\"/>"
        "<ds:Reference URI=\"\" Type=\"obj\"><ds:Transforms><ds:Transform Algorithm=\"t1\"/><ds:Transform Algorithm=\"t2\">"
        "<ds:XPath>/a</ds:XPath></ds:Transform></ds:Transforms><ds:DigestMethod Algorithm=\"sha1\"/>"
        "<ds:DigestValue>ZGln</ds:DigestValue></ds:Reference></ds:SignedInfo>"
        "<ds:SignatureValue Id=\"v1\">c2ln</ds:SignatureValue>"
        "<ds:KeyInfo><ds:X509Data><ds:X509IssuerSerial><ds:X509IssuerName>CN=AC</ds:X509IssuerName>"
        "<ds:X509SerialNumber>7</ds:X509SerialNumber></ds:X509IssuerSerial><ds:X509Certificate>Y2VydA==</ds:X509Certificate>"
        "</ds:X509Data></ds:KeyInfo></ds:Signatures></ans:respostaElegibilidadeWS>");
}

// Builds a fault whose detail holds a tissFaultWS object; the argument becomes its tissFault code,
// so an unlisted code makes only that member invalid.
std::string elegFalha(const char* falha)
{
    return elegEnvelope(std::string("<soapenv:Fault><faultcode>soapenv:Client</faultcode><faultstring>Hash invalido</faultstring>"
                                    "<detail><ans:tissFaultWS><ans:tissFault>") +
                        falha + "</ans:tissFault></ans:tissFaultWS></detail></soapenv:Fault>");
}

}  // namespace

// Walks every registered type of the two eligibility namespaces, counts them and constructs each
// class, then looks up single types, codes and external names.
TEST_F(RegistrosSoapTest, EligibilityTypesRegisteredOnceEachWithTheDenialCodes)
{
    // The service's module registering again (as both triage modules do
    // theirs) still leaves one entry per type.
    RegistraTissVerificaElegibilidade();
    const auto& reg = net::soap::registry();
    const QString tiss = QString::fromLatin1(NamespaceTiss), dsig = QString::fromLatin1(NamespaceAssinaturaXml);
    // Keyed by name and namespace together, since the same name may be registered in both
    // namespaces as two separate types.
    QMap<QString, int> vezes;
    int classes = 0, outros = 0;
    for (const net::soap::Type& t : reg.types()) {
        // Types of other namespaces, such as those of the triage interface, are skipped so that
        // the totals below count this service alone.
        if (t.ns != tiss && t.ns != dsig) continue;
        ++vezes[t.name + QLatin1Char('@') + t.ns];
        if (t.kind == net::soap::TypeKind::Class) {
            ++classes;
            // Each class is constructed as itself by its registration.
            ASSERT_TRUE(t.create) << s(t.name);
            // Constructs an object through the registered factory and asks it for its own type
            // name. A factory attached to the wrong class would give another name here.
            EXPECT_EQ(s(t.create()->xmlType()), s(t.name));
        } else {
            ++outros;
        }
    }
    // A count of 2 would mean that the repeated registration above added its entry again instead
    // of leaving the first.
    for (auto i = vezes.cbegin(); i != vezes.cend(); ++i) EXPECT_EQ(i.value(), 1) << s(i.key());
    // With the non-class types below this makes 90 entries. Adding or removing a type of the
    // service means changing the matching total.
    EXPECT_EQ(classes, 44);
    EXPECT_EQ(outros, 46);
    // The message classes in TISS's namespace, the signature's in its own
    // (the TISS message's signature class in TISS's).
    for (const char* t : {"pedidoElegibilidadeWS", "respostaElegibilidadeWS", "tissFaultWS", "Signature2", "ct_motivoGlosa"})
        EXPECT_TRUE(reg.type(t, tiss)) << t;
    for (const char* t : {"SignatureType", "Signature", "X509IssuerSerialType", "PGPData", "Array_Of_X509Data"})
        EXPECT_TRUE(reg.type(t, dsig)) << t;
    // The flag is set on the request and answer messages themselves, not on the classes nested in
    // them, as the header shows below.
    EXPECT_TRUE(reg.type("pedidoElegibilidadeWS")->literalParams && reg.type("respostaElegibilidadeWS")->literalParams);
    EXPECT_FALSE(reg.type("cabecalhoTransacao")->literalParams);

    // The denial table: every code of the regulator's table, first and
    // last, each with its external name; nothing between the groups.
    const net::soap::Type* glosa = reg.type("dm_tipoGlosa", tiss);
    ASSERT_TRUE(glosa);
    EXPECT_EQ(glosa->kind, net::soap::TypeKind::Enumeration);
    // The size is checked along with the ends and some samples, since a code lost in the middle
    // would leave the first and last unchanged.
    EXPECT_EQ(glosa->members.size(), 615);
    EXPECT_EQ(glosa->members.first(), QStringLiteral("1001"));
    EXPECT_EQ(glosa->members.last(), QStringLiteral("5062"));
    for (const char* c : {"1001", "1025", "1101", "1740", "3100", "5060"}) EXPECT_TRUE(glosa->members.contains(QLatin1String(c))) << c;
    // These sit just outside the groups: 1000 before 1001, 1026 after 1025, 1100 before 1101 and
    // 5063 after the last code. The zero-padded form shows that codes match as whole texts and not
    // as numbers.
    for (const char* c : {"1000", "1026", "1100", "5063", "001001"}) EXPECT_FALSE(glosa->members.contains(QLatin1String(c))) << c;
    // A C++ identifier cannot start with a digit or contain a dot, so the values are registered
    // under names such as _3_03_02 and the external name gives the text used in the XML.
    EXPECT_EQ(s(reg.externalName("dm_tipoGlosa", "_1740")), "1740");
    EXPECT_EQ(s(reg.externalName("dm_versao", "_3_03_02")), "3.03.02");
    EXPECT_EQ(reg.type("dm_versao")->members, QStringList({"3.03.01", "3.03.02"}));
    EXPECT_EQ(reg.type("st_tissFault")->members.size(), 7);
    EXPECT_EQ(s(reg.externalName("ReferenceType", "Type_")), "Type");
    EXPECT_EQ(s(reg.externalName("PGPData", "PGPKeyPacket_")), "PGPKeyPacket");
    // The member belongs to a TISS class but its element lies in the signature's namespace, so the
    // namespace is registered for the member and not taken from its class.
    EXPECT_EQ(s(reg.externalNamespace("respostaElegibilidadeWS", "Signatures")), NamespaceAssinaturaXml);
    int externos = 0;
    // The comparison adds 1 or 0. The total must equal the number of members, or some denial code
    // would lack its external name or have two.
    for (const auto& e : reg.externalNames()) externos += e.type == QLatin1String("dm_tipoGlosa");
    EXPECT_EQ(externos, 615);
}

// Fetches a signed denial over HTTP and follows it through the object tree down to the signature,
// then does the same with a fault. The posted body does not matter, as the server returns the
// answer set beforehand.
TEST_F(RegistrosSoapTest, EligibilityAnswerOfTheServerReadIntoItsClasses)
{
    HttpServer server;
    server.answer({200, elegNegativa(), "text/xml; charset=utf-8"});
    const net::HttpResponse h = net::Http::post(server.baseUrl() + "/tiss", "<pedido/>", {}, 2000);
    ASSERT_EQ(h.status, net::Status::Ok) << s(h.error);
    // No expected class is passed: the reader chooses it from the element in the envelope's body,
    // so the cast below is what proves the choice.
    const net::soap::ObjectReply r = net::soap::readObject(h.body);
    ASSERT_TRUE(r.ok()) << s(r.error);
    EXPECT_FALSE(r.fault);
    // The reply keeps ownership of the object and this is only a view into it. The cast gives null
    // if the registry built another class.
    auto* resp = dynamic_cast<respostaElegibilidadeWS*>(r.object.get());
    ASSERT_TRUE(resp);
    ASSERT_TRUE(resp->Fcabecalho && resp->Fcabecalho->FidentificacaoTransacao);
    EXPECT_EQ(s(resp->Fcabecalho->FidentificacaoTransacao->FtipoTransacao), "SITUACAO_ELEGIBILIDADE");
    EXPECT_EQ(s(resp->Fcabecalho->FidentificacaoTransacao->FhoraRegistroTransacao), "10:30:00");
    // An optional member absent from the XML leaves its flag down; the flag, not an empty value,
    // is what tells absence.
    EXPECT_FALSE(resp->Fcabecalho->FfalhaNegocio_Specified);
    EXPECT_FALSE(resp->Fcabecalho->FloginSenhaPrestador_Specified);
    EXPECT_EQ(s(resp->Fcabecalho->FPadrao), "3.03.02");
    ASSERT_TRUE(resp->Fcabecalho->Forigem);
    EXPECT_TRUE(resp->Fcabecalho->Forigem->FregistroANS_Specified);
    EXPECT_FALSE(resp->Fcabecalho->Forigem->FidentificacaoPrestador_Specified);
    ASSERT_TRUE(resp->Fcabecalho->Fdestino && resp->Fcabecalho->Fdestino->FidentificacaoPrestador);
    EXPECT_EQ(s(resp->Fcabecalho->Fdestino->FidentificacaoPrestador->FcodigoPrestadorNaOperadora), "12345");
    EXPECT_FALSE(resp->Fcabecalho->Fdestino->FidentificacaoPrestador->FCNPJ_Specified);

    ASSERT_TRUE(resp->FrespostaElegibilidade);
    EXPECT_FALSE(resp->FrespostaElegibilidade->FmensagemErro_Specified);
    const ct_elegibilidadeRecibo* rec = resp->FrespostaElegibilidade->FreciboElegibilidade.get();
    ASSERT_TRUE(rec);
    EXPECT_EQ(s(rec->FnomeBeneficiario), "JOAO & MARIA");
    // The XML carries MTIz, which is base64 for the three bytes 123; a bytes member is decoded on
    // reading, unlike the digest and signature values below, which stay text.
    EXPECT_EQ(rec->FidentificadorBeneficiario, QByteArray("123"));
    EXPECT_FALSE(rec->FvalidadeCarteira_Specified);
    EXPECT_EQ(s(rec->FrespostaSolicitacao), "N");
    // Gives the array's items as ct_motivoGlosa objects in document order. The size is asserted
    // before any index is used.
    const auto motivos = net::soap::itemsOf<ct_motivoGlosa>(rec->FmotivosNegativa);
    ASSERT_EQ(motivos.size(), 2u);
    EXPECT_EQ(s(motivos[0]->FcodigoGlosa), "1001");
    EXPECT_EQ(s(motivos[1]->FcodigoGlosa), "1016");
    EXPECT_EQ(s(motivos[1]->FdescricaoGlosa), "BENEFICIARIO COM ATENDIMENTO SUSPENSO");
    EXPECT_EQ(s(resp->Fhash), "0cc175b9c0f1b6a831c399e269772661");

    // The signature, in its own namespace, with the members named after
    // reserved words.
    ASSERT_TRUE(resp->FSignatures_Specified && resp->FSignatures);
    const Signature2& sig = *resp->FSignatures;
    ASSERT_TRUE(sig.FSignedInfo && sig.FSignatureValue && sig.FKeyInfo);
    // This member is kept as a piece of XML instead of an object, so its attribute is found by
    // searching the text.
    EXPECT_NE(sig.FSignedInfo->FCanonicalizationMethod.indexOf(QStringLiteral("Algorithm=\"c14n\"")), -1);
    EXPECT_EQ(s(sig.FSignedInfo->FSignatureMethod->FAlgorithm), "rsa-sha1");
    const auto refs = net::soap::itemsOf<ReferenceType>(sig.FSignedInfo->FReference);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(s(refs[0]->FType_), "obj");
    // The URI attribute is present with an empty value, which still counts as specified. The
    // missing Id shows the opposite case.
    EXPECT_TRUE(refs[0]->FURI_Specified);
    EXPECT_FALSE(refs[0]->FId_Specified);
    const auto transf = net::soap::itemsOf<TransformType>(refs[0]->FTransforms);
    ASSERT_EQ(transf.size(), 2u);
    EXPECT_EQ(s(transf[1]->FAlgorithm), "t2");
    // XPath may repeat, so its texts are gathered in a vector even when there is only one.
    EXPECT_EQ(transf[1]->FXPath, std::vector<QString>{QStringLiteral("/a")});
    EXPECT_EQ(s(refs[0]->FDigestValue), "ZGln");
    // The value is the element's own text, held in Ftext, while Id comes from its attribute.
    EXPECT_EQ(s(sig.FSignatureValue->Ftext), "c2ln");
    EXPECT_EQ(s(sig.FSignatureValue->FId), "v1");
    const auto x509 = net::soap::itemsOf<X509DataType>(sig.FKeyInfo->FX509Data);
    ASSERT_EQ(x509.size(), 1u);
    const auto serial = net::soap::itemsOf<X509IssuerSerialType>(x509[0]->FX509IssuerSerial);
    ASSERT_EQ(serial.size(), 1u);
    EXPECT_EQ(s(serial[0]->FX509SerialNumber), "7");
    EXPECT_EQ(x509[0]->FX509Certificate, std::vector<QString>{QStringLiteral("Y2VydA==")});

    // The insurer's fault: an HTTP 500 whose detail is the TISS fault.
    server.answer({500, elegFalha("HashInvalido"), "text/xml"});
    const net::HttpResponse hf = net::Http::post(server.baseUrl() + "/tiss", "<pedido/>", {}, 2000);
    // The HTTP status is checked apart from the body, because the body of a 500 is still needed to
    // read the fault.
    EXPECT_EQ(hf.httpStatus, 500);
    const net::soap::ObjectReply f = net::soap::readObject(hf.body);
    // A fault with a readable detail counts as a successful read, so ok() alone does not mean a
    // normal answer; the fault flag has to be tested too.
    ASSERT_TRUE(f.ok()) << s(f.error);
    EXPECT_TRUE(f.fault);
    EXPECT_EQ(s(f.faultString), "Hash invalido");
    auto* falha = dynamic_cast<tissFaultWS*>(f.object.get());
    ASSERT_TRUE(falha);
    EXPECT_EQ(s(falha->FtissFault), "HashInvalido");
}

TEST_F(RegistrosSoapTest, EligibilityAnswerOutsideTheTypesIsAnError)
{
    // Each entry pairs an answer with a text its error must contain, so that the message names the
    // offending value, type or element. An empty text marks an answer that must be read without
    // error.
    const struct {
        std::string xml;
        const char* erro;   // part of the error
    } casos[] = {
        {elegNegativa("9999"), "9999"},                      // no such denial code
        {elegNegativa("1016 "), ""},                          // blanks around a code are not an error
        {elegFalha("Outro"), "st_tissFault"},                 // no such fault
        {elegEnvelope("<ans:respostaOutraWS/>"), "respostaOutraWS"},
        {elegEnvelope("<respostaElegibilidadeWS/>"), "respostaElegibilidadeWS"},   // not in TISS's namespace
        {elegEnvelope("<soapenv:Fault><faultcode>x</faultcode><faultstring>caiu</faultstring></soapenv:Fault>"), "SOAP fault"},
        {"<html>erro</html>", "html"},
        {"", "not an XML document"},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "document type"},
    };
    for (const auto& c : casos) {
        const net::soap::ObjectReply r = net::soap::readObject(QByteArray::fromStdString(c.xml));
        // Tests for the empty text by its first character. Without this branch the search below
        // would find an empty text in any message and prove nothing.
        if (!*c.erro) {
            EXPECT_TRUE(r.ok()) << s(r.error);
            continue;
        }
        EXPECT_FALSE(r.ok()) << c.xml;
        EXPECT_NE(r.error.indexOf(QLatin1String(c.erro)), -1) << s(r.error);
    }
}

// Fills a request with some optional members set, one assigned without its flag and others
// untouched, then checks the written XML and reads it back.
TEST_F(RegistrosSoapTest, EligibilityRequestWritesOnlyItsSpecifiedMembers)
{
    pedidoElegibilidadeWS p;
    // Nested objects start out as empty pointers owned by their parent, so each level is created
    // before its fields are filled.
    p.Fcabecalho = std::make_unique<cabecalhoTransacao>();
    p.Fcabecalho->FidentificacaoTransacao = std::make_unique<identificacaoTransacao>();
    p.Fcabecalho->FidentificacaoTransacao->FtipoTransacao = QStringLiteral("VERIFICA_ELEGIBILIDADE");
    p.Fcabecalho->Forigem = std::make_unique<origem>();
    // The setter marks the optional member as specified along with storing it. Assigning the field
    // directly leaves the flag down, as falhaNegocio shows below.
    p.Fcabecalho->Forigem->setRegistroANS(QStringLiteral("000345"));
    // Created but left without members, since both of the destination's members are optional.
    p.Fcabecalho->Fdestino = std::make_unique<destino>();
    p.Fcabecalho->FPadrao = QStringLiteral("3.03.02");
    p.Fcabecalho->FfalhaNegocio = QStringLiteral("1001");   // set but not specified: not written
    p.FpedidoElegibilidade = std::make_unique<ct_elegibilidadeVerifica>();
    p.FpedidoElegibilidade->FdadosPrestador = std::make_unique<ct_contratadoDados>();
    p.FpedidoElegibilidade->FdadosPrestador->setCnpjContratado(QStringLiteral("11222333000181"));
    p.FpedidoElegibilidade->FdadosPrestador->FnomeContratado = QStringLiteral("Lima & Filhos <ME>");
    // Takes the raw bytes; the base64 form MTIz appears only in the XML.
    p.FpedidoElegibilidade->setIdentificadorBeneficiario("123");
    p.Fhash = QStringLiteral("h");
    // The second argument names the root element, by which the reader below finds the class again.
    const QByteArray xml = net::soap::writeObject(p, QStringLiteral("pedidoElegibilidadeWS"));
    EXPECT_FALSE(xml.contains("falhaNegocio")) << xml.toStdString();
    // Neither this member nor the signature was set, so not even an empty element may appear.
    EXPECT_FALSE(xml.contains("numeroCNS"));
    EXPECT_FALSE(xml.contains("Signature"));
    EXPECT_TRUE(xml.contains("Lima &amp; Filhos &lt;ME&gt;"));
    EXPECT_TRUE(xml.contains(">MTIz<"));
    // Read back through the registry: the same members, specified as written.
    const net::soap::ObjectReply r = net::soap::readObject(xml);
    // The XML is printed with the error, since a failure here may come from the writer as well as
    // from the reader.
    ASSERT_TRUE(r.ok()) << s(r.error) << xml.toStdString();
    auto* lido = dynamic_cast<pedidoElegibilidadeWS*>(r.object.get());
    ASSERT_TRUE(lido);
    EXPECT_EQ(s(lido->FpedidoElegibilidade->FdadosPrestador->FnomeContratado), "Lima & Filhos <ME>");
    EXPECT_TRUE(lido->FpedidoElegibilidade->FdadosPrestador->FcnpjContratado_Specified);
    EXPECT_FALSE(lido->FpedidoElegibilidade->FdadosPrestador->FcpfContratado_Specified);
    // The value assigned before writing was left out of the XML, so it does not come back and the
    // flag stays down.
    EXPECT_FALSE(lido->Fcabecalho->FfalhaNegocio_Specified);
    EXPECT_EQ(lido->FpedidoElegibilidade->FidentificadorBeneficiario, QByteArray("123"));
    EXPECT_EQ(s(lido->Fcabecalho->Forigem->FregistroANS), "000345");
}
