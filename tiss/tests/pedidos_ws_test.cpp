// The attendance's three web-service requests as the component writes them:
// the elements, their value rules and order, the schema-dependent ones and
// the hash over everything before its closing tag.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <vector>

#include "tiss/RespostaWS.h"
#include "tiss/tests/TissTeste.h"

namespace {

using tav::tisstest::Componente;
using tav::tisstest::leArquivo;
using namespace tiss;

// Elements in order with their text (local names), read by a parser.
struct PedidosLidos {
    // Both lists grow together, one entry per end tag, so the same index gives an element's name
    // and its text. Since an element is entered when it closes, children come before their parent.
    QStringList nomes;
    QStringList valores;
    bool erro = false;
    // Returns the last element of that name, which matters where a name repeats, as nomeContratado
    // does in the SADT request. The "<ausente>" mark keeps a missing element apart from one that
    // is present but empty.
    QString valor(const QString& nome) const
    {
        const qsizetype i = nomes.lastIndexOf(nome);
        return i < 0 ? QStringLiteral("<ausente>") : valores[i];
    }
};

PedidosLidos pedidosLe(const QByteArray& xml)
{
    PedidosLidos l;
    QXmlStreamReader r(xml);
    QString texto;
    // Names of the elements still open. The reader reports an end tag only for an open element, so
    // takeLast always has something to take.
    QStringList pilha;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            pilha << r.name().toString();
            // Drops the indentation read since the parent's start tag, which would otherwise run
            // into this element's text.
            texto.clear();
        } else if (t == QXmlStreamReader::Characters) {
            // Appended because the reader may deliver one text in several pieces.
            texto += r.text();
        } else if (t == QXmlStreamReader::EndElement) {
            l.nomes << pilha.takeLast();
            // A container is left with only the white space after its last child, and trimming
            // turns that into an empty value.
            l.valores << texto.trimmed();
            texto.clear();
        }
    }
    // The loop also ends on a parse error, with the lists filled up to that point. Check erro
    // before trusting them.
    l.erro = r.hasError();
    return l;
}

class PedidosWS : public ::testing::Test {
protected:
    // Each test gets its own fixture, so its own folder, which is deleted together with it.
    QTemporaryDir pasta;
    Componente c;
    // Fills the header for schema 3.03.02. Tests that need another schema or transaction type
    // change it afterwards.
    void SetUp() override { c.preencheCabecalho(TversionXSD::v3_03_02); }
    QString arquivo(const char* nome) const { return pasta.filePath(QLatin1String(nome)); }
};

TEST_F(PedidosWS, EligibilityWithTheHashWorkedByHand)
{
    // A reference into the component, so what is set through it is what gets written, in the
    // second run further down as well.
    TelegibilidadeVerifica& p = c.webserviceTISS().pedidoElegibilidade;
    // A valid CNPJ names the provider by cnpjContratado.
    p.dadosPrestador.identificacaoContratado = QStringLiteral("11222333000181");
    // Written trimmed, in capitals and without accents. The ampersand is escaped in the file only;
    // the hash takes it as a plain character.
    p.dadosPrestador.nomeContratado = QStringLiteral(" Clínica São Lucas & Filhos ");
    p.numeroCarteira = QStringLiteral(" 0099 ");
    p.nomeBeneficiario = QStringLiteral("joão & maria");
    p.identificadorBeneficiario = QStringLiteral("123");
    // From 3.04 only: left out under 3.03.02 though filled.
    p.tipoIdent = QStringLiteral("1");
    p.templateBiometrico = QStringLiteral("abc");
    p.codValidacao = QStringLiteral("777");
    p.ausenciaCodValidacao = QStringLiteral("1");
    // Only the date part is written, 2027-01-31.
    p.validadeCarteira = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
    const QString nome = arquivo("eleg.xml");
    c.XMLConfig().setFileName(nome);
    // The calls follow the nesting of the XML: what is opened first is closed last, and the header
    // comes before the request. The file is read only after WSfecha has ended the document.
    c.WSabre();
    c.WSabrePedidoElegibilidadeWS();
    c.WSgeraCabecalho();
    c.WSgeraPedidoElegibilidade();
    c.WSfechaPedidoElegibilidadeWS();
    c.WSfecha();
    const QByteArray xml = leArquivo(nome);
    const PedidosLidos l = pedidosLe(xml);
    ASSERT_FALSE(l.erro) << xml.toStdString();
    // Keeps what closes after the header, as this test is about the body. Were cabecalho missing,
    // indexOf would give -1 and the whole list would remain, so the comparison would still fail.
    const QStringList corpo = l.nomes.mid(l.nomes.indexOf(QStringLiteral("cabecalho")) + 1);
    EXPECT_EQ(corpo, QStringList({"cnpjContratado", "nomeContratado", "dadosPrestador", "numeroCarteira", "nomeBeneficiario",
                                  "identificadorBeneficiario", "validadeCarteira", "pedidoElegibilidade", "hash", "pedidoElegibilidadeWS",
                                  "Body", "Envelope"}));
    EXPECT_EQ(l.valor("nomeContratado"), QStringLiteral("CLINICA SAO LUCAS & FILHOS"));
    EXPECT_EQ(l.valor("nomeBeneficiario"), QStringLiteral("JOAO & MARIA"));
    EXPECT_EQ(l.valor("numeroCarteira"), QStringLiteral("0099"));
    // Base64 of the bytes of "123".
    EXPECT_EQ(l.valor("identificadorBeneficiario"), QStringLiteral("MTIz"));
    EXPECT_EQ(l.valor("validadeCarteira"), QStringLiteral("2027-01-31"));
    // Escapes and line layout are looked up in the raw bytes, because the parser undoes the first
    // and the reader above trims away the second.
    EXPECT_TRUE(xml.contains("JOAO &amp; MARIA"));
    EXPECT_TRUE(xml.contains("\r\n      <ans:pedidoElegibilidade>\r\n"));
    EXPECT_TRUE(xml.contains("\r\n      <ans:hash>"));
    EXPECT_TRUE(xml.contains("</ans:hash>\r\n    </ans:pedidoElegibilidadeWS>\r\n"));
    // printf '%s' 'VERIFICA_ELEGIBILIDADE422020-04-1509:30:05123450001233.03.02prestadors3nh@11222333000181CLINICA SAO LUCAS & FILHOS0099JOAO & MARIAMTIz2027-01-31' | md5sum
    EXPECT_EQ(c.getHash(), QStringLiteral("c0e07a40a2dc7452730914127d10e4db"));
    // The worked string is the element values joined in document order, header included, with no
    // tags or separators. Values enter as written but unescaped: MTIz instead of 123, "&" instead
    // of "&amp;".
    EXPECT_EQ(l.valor("hash"), c.getHash());

    // Under 3.04.01 the elements of the newer schemas come too.
    c.XMLConfig().setVersionXSD(TversionXSD::v3_04_01);
    // An invalid date drops this element altogether, whereas dataSolicitacao in the SADT request
    // stays as an empty element.
    p.validadeCarteira = QDateTime();
    // The same component and file name serve again. The new document replaces the old one, or the
    // card validity of the first run would still be found.
    c.WSabre();
    c.WSabrePedidoElegibilidadeWS();
    c.WSgeraCabecalho();
    c.WSgeraPedidoElegibilidade();
    c.WSfechaPedidoElegibilidadeWS();
    c.WSfecha();
    const PedidosLidos n = pedidosLe(leArquivo(nome));
    EXPECT_EQ(n.valor("tipoIdent"), QStringLiteral("1"));
    // The template is written in Base64, "abc" as YWJj, while the validation code beside it goes
    // as plain text.
    EXPECT_EQ(n.valor("templateBiometrico"), QStringLiteral("YWJj"));
    EXPECT_EQ(n.valor("codValidacao"), QStringLiteral("777"));
    EXPECT_EQ(n.valor("ausenciaCodValidacao"), QStringLiteral("1"));
    EXPECT_EQ(n.valor("validadeCarteira"), QStringLiteral("<ausente>")) << "no card validity, no element";
}

TEST_F(PedidosWS, SadtAuthorisationInItsOrder)
{
    auto& cab = c.webserviceTISS().cabecalho;
    // The header from the fixture carries VERIFICA_ELEGIBILIDADE, so the transaction type must be
    // changed to suit this request.
    cab.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::SOLICITACAO_PROCEDIMENTOS;
    TsolicitacaoSP_SADT& s = c.webserviceTISS().solicitacaoProcedimento.solicitacaoSP_SADT;
    // Filled with zeros on the left to six digits: 4567 is written as 004567.
    s.cabecalhoSolicitacao.registroANS = QStringLiteral("4567");
    s.cabecalhoSolicitacao.numeroGuiaPrestador = QStringLiteral(" 71 ");
    // Set, although the list expected below has no element for it under 3.03.02.
    s.tipoEtapaAutorizacao = QStringLiteral("1");
    s.dadosBeneficiario.numeroCarteira = QStringLiteral("0099");
    s.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Ana");
    // Fourteen digits that are no CNPJ: after 1234567890123 the last check digit would be 0, not
    // 4. The value is therefore written as codigoPrestadorNaOperadora.
    s.dadosSolicitante.contratadoSolicitante.identificacaoContratado = QStringLiteral("12345678901234");
    s.dadosSolicitante.contratadoSolicitante.nomeContratado = QStringLiteral("Hospital");
    s.dadosSolicitante.profissionalSolicitante.conselhoProfissional = QStringLiteral("06");
    s.dadosSolicitante.profissionalSolicitante.numeroConselhoProfissional = QStringLiteral("4455");
    // Written as the state's IBGE number, 35 for SP.
    s.dadosSolicitante.profissionalSolicitante.UF = QStringLiteral("SP");
    s.dadosSolicitante.profissionalSolicitante.CBOS = QStringLiteral("225125");
    s.caraterAtendimento = QStringLiteral("1");
    s.procedimentosSolicitados.procedimento.codigoTabela = QStringLiteral("22");
    s.procedimentosSolicitados.procedimento.codigoProcedimento = QStringLiteral("40301010");
    s.procedimentosSolicitados.procedimento.descricaoProcedimento = QStringLiteral("Hemograma completo");
    s.procedimentosSolicitados.quantidadeSolicitada = 2;
    // For the executant the code goes out as codigonaOperadora, with a small n, unlike the
    // requester's codigoPrestadorNaOperadora. XML names are case-sensitive, so the two spellings
    // are not interchangeable.
    s.dadosExecutante.identificadorContratado = QStringLiteral("999");
    s.dadosExecutante.nomeContratado = QStringLiteral("Hospital");
    s.dadosExecutante.CNES = QStringLiteral("1234567");
    const QString nome = arquivo("sadt.xml");
    c.XMLConfig().setFileName(nome);
    c.WSabre();
    c.WSabreSolicitacaoProcedimentoWS();
    c.WSgeraCabecalho();
    // Three levels are open from the next line on: the WS message, the request inside it and the
    // SP-SADT guide inside that. The closing calls run through them in reverse.
    c.WSabreSolicitacaoProcedimento();
    c.WSabreSolicitacaoSADT();
    c.WSgeraCabecalhoSADT();
    c.WSgeraBeneficiarioSADT();
    c.WSgeraSolicitanteSADT();
    c.WSgeraDadosSolicitacaoSADT();
    // The list of procedures has its own open and close calls around the procedure. The quantity
    // belongs to the list and follows the closed procedimento.
    c.WSabreProcedimentosSolicitadosSADT();
    c.WSgeraProcedimentoSADT();
    c.WSfechaProcedimentosSolicitadosSADT();
    c.WSgeraDadosExecutanteSADT();
    c.WSfechaSolicitacaoSADT();
    c.WSfechaSolicitacaoProcedimento();
    c.WSfechaSolicitacaoProcedimentoWS();
    c.WSfecha();
    const QByteArray xml = leArquivo(nome);
    const PedidosLidos l = pedidosLe(xml);
    ASSERT_FALSE(l.erro) << xml.toStdString();
    const QStringList corpo = l.nomes.mid(l.nomes.indexOf(QStringLiteral("cabecalho")) + 1);
    EXPECT_EQ(corpo, QStringList({"registroANS", "numeroGuiaPrestador", "cabecalhoSolicitacao", "numeroCarteira", "atendimentoRN",
                                  "nomeBeneficiario", "dadosBeneficiario", "codigoPrestadorNaOperadora", "nomeContratado",
                                  "contratadoSolicitante", "conselhoProfissional", "numeroConselhoProfissional", "UF", "CBOS",
                                  "profissionalSolicitante", "dadosSolicitante", "caraterAtendimento", "dataSolicitacao", "codigoTabela",
                                  "codigoProcedimento", "descricaoProcedimento", "procedimento", "quantidadeSolicitada",
                                  "procedimentosSolicitados", "codigonaOperadora", "nomeContratado", "CNES", "dadosExecutante",
                                  "solicitacaoSP-SADT", "solicitacaoProcedimento", "hash", "solicitacaoProcedimentoWS", "Body",
                                  "Envelope"}));
    EXPECT_EQ(l.valor("UF"), QStringLiteral("35"));
    EXPECT_EQ(l.valor("registroANS"), QStringLiteral("004567"));
    // A null QString compares equal to an empty one, so this passes only if the element exists
    // without text; a missing one would give "<ausente>".
    EXPECT_EQ(l.valor("dataSolicitacao"), QString()) << "an empty date leaves the element empty";
    EXPECT_EQ(l.valor("descricaoProcedimento"), QStringLiteral("HEMOGRAMA COMPLETO"));
    EXPECT_EQ(l.valor("quantidadeSolicitada"), QStringLiteral("2"));
    EXPECT_TRUE(xml.contains("\r\n        <ans:solicitacaoSP-SADT>\r\n"));
    EXPECT_TRUE(xml.contains("\r\n              <ans:codigoTabela>22</ans:codigoTabela>\r\n"));
    EXPECT_EQ(l.valor("hash"), c.getHash());
    // An MD5 in hexadecimal has 32 characters. Its content is worked by hand in the eligibility
    // test only.
    EXPECT_EQ(c.getHash().size(), 32);
}

// Both passes use the same component and file. Only the insurer's guide number changes, so a
// difference between the two documents comes from that field.
TEST_F(PedidosWS, CancellationWithAndWithoutTheInsurersGuide)
{
    TguiaCancelamento& g = c.webserviceTISS().cancelaGuia.guiaCancelamento;
    g.tipoGuia = QStringLiteral("2");
    g.dadosPrestador.identificacaoContratado = QStringLiteral("999");
    g.dadosPrestador.nomeContratado = QStringLiteral("Hospital");
    g.guiasCancelamento.numeroGuiaPrestador = QStringLiteral("71");
    const QString nome = arquivo("canc.xml");
    c.XMLConfig().setFileName(nome);
    for (const char* operadora : {"", "A-9"}) {
        // Names the value in a failure message, since both passes fail on the same lines.
        SCOPED_TRACE(operadora);
        g.guiasCancelamento.numeroGuiaOperadora = QLatin1String(operadora);
        c.WSabre();
        c.WSabreCancelaGuiaWS();
        c.WSgeraCabecalho();
        c.WSabreCancelaGuia();
        c.WSgeraDadosPrestadorCancelaGuia();
        c.WSgeraGuiasCancelamentoCancelaGuia();
        c.WSfechaCancelaGuia();
        c.WSfechaCancelaGuiaWS();
        c.WSfecha();
        const QByteArray xml = leArquivo(nome);
        const PedidosLidos l = pedidosLe(xml);
        ASSERT_FALSE(l.erro) << xml.toStdString();
        QStringList esperado{"tipoGuia", "codigoPrestadorNaOperadora", "nomeContratado", "dadosPrestador", "numeroGuiaPrestador"};
        // An empty number must leave out the element, not write it empty. When present it comes
        // right after the provider's number, inside guiasCancelamento.
        if (*operadora) esperado << "numeroGuiaOperadora";
        esperado << "guiasCancelamento" << "cancelaGuia" << "hash" << "cancelaGuiaWS" << "Body" << "Envelope";
        EXPECT_EQ(l.nomes.mid(l.nomes.indexOf(QStringLiteral("cabecalho")) + 1), esperado);
        EXPECT_TRUE(xml.contains("\r\n        <ans:guiasCancelamento>\r\n"));
    }
}

}  // namespace


namespace {

// The same lookup has to work whether the answer uses namespace prefixes or has no namespace at
// all, so elements are found by local name alone.
TEST(RespostaWS, ElementsByLocalNameAndWholeValues)
{
    const char* comPrefixo =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ans=\"http://www.ans.gov.br/padroes/tiss/schemas\">"
        "<soap:Body><ans:reciboCancelaGuiaWS><ans:statusCancelamento>10</ans:statusCancelamento>"
        "<ans:senha> S&amp;1 </ans:senha></ans:reciboCancelaGuiaWS></soap:Body></soap:Envelope>";
    const char* semPrefixo =
        "<Envelope><Body><resposta><statusCancelamento>1</statusCancelamento><numeroGuiaOperadora>88</numeroGuiaOperadora>"
        "</resposta></Body></Envelope>";
    const tiss::RespostaWS a = tiss::LeRespostaWS(comPrefixo);
    // Stops the test here, with the reader's reason, because the values below mean nothing after a
    // failed read.
    ASSERT_TRUE(a.ok) << a.erro.toStdString();
    // "10" is not "1": the value is compared whole.
    EXPECT_EQ(a.valor(QStringLiteral("statusCancelamento")), QStringLiteral("10"));
    EXPECT_NE(a.valor(QStringLiteral("statusCancelamento")), QStringLiteral("1"));
    // The value arrives trimmed and unescaped, from " S&amp;1 " in the text.
    EXPECT_EQ(a.valor(QStringLiteral("senha")), QStringLiteral("S&1"));
    const tiss::RespostaWS b = tiss::LeRespostaWS(semPrefixo);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.valor(QStringLiteral("statusCancelamento")), QStringLiteral("1"));
    EXPECT_EQ(b.valor(QStringLiteral("numeroGuiaOperadora")), QStringLiteral("88"));
    // tem tells whether an element came at all, without comparing its value.
    EXPECT_FALSE(b.tem(QStringLiteral("senha")));
}

// Each failure must give a reason and no values. The expected text is only a fragment, so the full
// message may say more around it.
TEST(RespostaWS, WhatIsNoAnswerIsAFailureWithItsReason)
{
    struct Caso {
        const char* nome;
        QByteArray texto;
        const char* erro;
    };
    // Two MiB of text plus seven bytes of tags. The XML is well formed, so size is the only ground
    // for refusing it.
    const QByteArray grande = "<a>" + QByteArray(2 * 1024 * 1024, 'x') + "</a>";
    // In the malformed case the status element, with the value 1, is already complete when the
    // error is met. The SOAP fault and the entity declaration are well-formed XML and must be
    // refused all the same, the fault with the server's own faultstring in the reason.
    const std::vector<Caso> casos = {
        {"empty", QByteArray("  \r\n"), "não enviou resposta"},
        {"malformed", QByteArray("<a><statusCancelamento>1</a>"), "não é um XML válido"},
        {"html page", QByteArray("<html><body><h1>500 Internal Server Error</h1><br></body></html>"), "não é um XML válido"},
        {"oversized", grande, "excede o tamanho"},
        {"soap fault",
         QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>s:Server</faultcode>"
                    "<faultstring>Senha invalida</faultstring></s:Fault></s:Body></s:Envelope>"),
         "recusou a mensagem: Senha invalida"},
        {"entity declaration", QByteArray("<!DOCTYPE a [<!ENTITY e \"xxxxxxxx\">]><a>&e;&e;</a>"), "não é uma resposta TISS válida"},
    };
    for (const Caso& k : casos) {
        const tiss::RespostaWS r = tiss::LeRespostaWS(k.texto);
        EXPECT_FALSE(r.ok) << k.nome;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(k.erro))) << k.nome << ": " << r.erro.toStdString();
        // Values read before the failure must not stay behind, or a caller that looks up the
        // status without checking ok could take a broken answer for a cancellation.
        EXPECT_TRUE(r.valores.isEmpty()) << k.nome;
    }
}

}  // namespace
