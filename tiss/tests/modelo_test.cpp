// The object model: defaults, copies and the identification getters.
#include <gtest/gtest.h>

#include "tiss/uTPersistent.h"

namespace {

using namespace tiss;

// The table leaves out the line end that the getter adds to its result, and the loop appends it.
// An empty value still gives a complete element, the code one, so the header is not left without a
// provider.
TEST(TissModelo, IdentificacaoDoPrestadorDoCabecalho)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Caso {
        QString valor, esperado;
    };
    // The digits alone do not decide the element. Eleven zeros have the length of a CPF and
    // fourteen that of a CNPJ, and zeros even satisfy the check digit sums, yet both must come out
    // as a code. The last case loses its accent and has its markup characters escaped in the same
    // pass.
    const Caso casos[] = {
        {QString(), QStringLiteral("<ans:codigoPrestadorNaOperadora></ans:codigoPrestadorNaOperadora>")},
        {QStringLiteral("11222333000181"), QStringLiteral("<ans:CNPJ>11222333000181</ans:CNPJ>")},
        {QStringLiteral("52998224725"), QStringLiteral("<ans:CPF>52998224725</ans:CPF>")},
        // A padded CNPJ is still one; punctuation makes it a code.
        {QStringLiteral(" 11222333000181 "), QStringLiteral("<ans:CNPJ>11222333000181</ans:CNPJ>")},
        {QStringLiteral("11.222.333/0001-81"),
         QStringLiteral("<ans:codigoPrestadorNaOperadora>11.222.333/0001-81</ans:codigoPrestadorNaOperadora>")},
        {QStringLiteral("00000000000"), QStringLiteral("<ans:codigoPrestadorNaOperadora>00000000000</ans:codigoPrestadorNaOperadora>")},
        {QStringLiteral("00000000000000"),
         QStringLiteral("<ans:codigoPrestadorNaOperadora>00000000000000</ans:codigoPrestadorNaOperadora>")},
        {QStringLiteral("São & <Cia>"),
         QStringLiteral("<ans:codigoPrestadorNaOperadora>Sao &amp; &lt;Cia&gt;</ans:codigoPrestadorNaOperadora>")},
    };
    for (const auto& c : casos) {
        // A new object for each case, so that no value carries over from the one before.
        TidentificacaoPrestador p;
        p.identificacaoPrestador = c.valor;
        EXPECT_EQ(p.getIdentificacaoPrestador(), c.esperado + crlf) << c.valor.toStdString();
    }
}

// Unlike the header's getter, these two write the code exactly as stored: " 123 " keeps its spaces
// and "Ação" its accents, where the header turns "São" into "Sao". The element names differ as
// well, cnpjContratado and cpfContratado instead of CNPJ and CPF.
TEST(TissModelo, IdentificacaoDoContratadoComoGuardada)
{
    TcontratadoDados c;
    c.identificacaoContratado = QStringLiteral(" 123 ");
    EXPECT_EQ(c.getIdentificacaoContratado(),
              QStringLiteral("<ans:codigoPrestadorNaOperadora> 123 </ans:codigoPrestadorNaOperadora>\r\n"));
    c.identificacaoContratado = QStringLiteral("11222333000181");
    EXPECT_EQ(c.getIdentificacaoContratado(), QStringLiteral("<ans:cnpjContratado>11222333000181</ans:cnpjContratado>\r\n"));
    TdadosExecutante e;
    // The field is called identificadorContratado in this class, though the getter has the same
    // name as in TcontratadoDados.
    e.identificadorContratado = QStringLiteral("52998224725");
    EXPECT_EQ(e.getIdentificacaoContratado(), QStringLiteral("<ans:cpfContratado>52998224725</ans:cpfContratado>\r\n"));
    e.identificadorContratado = QStringLiteral("Ação");
    EXPECT_EQ(e.getIdentificacaoContratado(), QStringLiteral("<ans:codigoPrestadorNaOperadora>Ação</ans:codigoPrestadorNaOperadora>\r\n"));
}

// The overloads do different work. Given the enum value they return its identifier, v3_03_03;
// given text they return the dotted number, so "v3_05_00" loses its prefix and its underscores
// become dots: "3.05.00". The prefix may be a capital V.
TEST(TissModelo, VersoesEmTexto)
{
    EXPECT_EQ(TXMLConfig::getVersaoXSD(TversionXSD::v3_03_03), QStringLiteral("v3_03_03"));
    EXPECT_EQ(TXMLConfig::getVersaoXSD(QStringLiteral("v3_05_00")), QStringLiteral("3.05.00"));
    EXPECT_EQ(TXMLConfig::getVersaoXSD(QStringLiteral("V3_02_01")), QStringLiteral("3.02.01"));
    EXPECT_EQ(TXMLConfig::getVersaoXSDSIB(TversionXSDSIB::vSIB1_1), QStringLiteral("vSIB1_1"));
    // Here the whole "vSIB" prefix goes, not just the first letter.
    EXPECT_EQ(TXMLConfig::getVersaoXSDSIB(QStringLiteral("vSIB1_1")), QStringLiteral("1.1"));
    EXPECT_EQ(TidentificacaoTransacao::getTipoTransacao(Tdm_tipoTransacao::VERIFICA_ELEGIBILIDADE),
              QStringLiteral("VERIFICA_ELEGIBILIDADE"));
    EXPECT_EQ(nomeEnum(Tdm_tipoTransacao::RESPOSTA_RECURSO_GLOSA), QStringLiteral("RESPOSTA_RECURSO_GLOSA"));
    EXPECT_EQ(nomeEnum(Tdm_tipoTransacao::CANCELA_GUIA), QStringLiteral("CANCELA_GUIA"));
    EXPECT_EQ(nomeEnum(TversionXSD::v3_05_00), QStringLiteral("v3_05_00"));
    EXPECT_EQ(nomeEnum(TversionSOAP::v1_2), QStringLiteral("v1_2"));
}

// Callers that fill only some fields depend on these values, so a changed default changes what
// they send without any change in their own code.
TEST(TissModelo, ValoresIniciais)
{
    const TXMLConfig x;
    EXPECT_EQ(x.versionXML(), QStringLiteral("1.0"));
    EXPECT_EQ(x.encoding(), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(x.xmlnsAns(), QStringLiteral("http://www.ans.gov.br/padroes/tiss/schemas"));
    // Until it is set, the schema location is the same text as the ANS namespace.
    EXPECT_EQ(x.schemaLocation(), x.xmlnsAns());
    EXPECT_EQ(x.xmlnsXsi(), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    EXPECT_EQ(x.versionXSD(), TversionXSD::v3_03_03);
    EXPECT_TRUE(x.validate());
    EXPECT_TRUE(x.validateShowForm());
    EXPECT_FALSE(x.senhaPrestadorMD5());
    EXPECT_TRUE(x.fileName().isEmpty());
    EXPECT_TRUE(x.xsdLocation().isEmpty());

    const TwebserviceConfig w;
    EXPECT_EQ(w.SOAPVersion, TversionSOAP::v1_1);
    EXPECT_EQ(w.SOAPAgent, QStringLiteral("ZAruvEDE SOAP"));
    EXPECT_TRUE(w.SOAPUTF8);
    EXPECT_TRUE(w.SOAPGZIP);
    EXPECT_FALSE(w.checaInternet);
    EXPECT_FALSE(w.SOAPResponseCRLF);
    EXPECT_EQ(w.timeOut, 0);
    EXPECT_TRUE(w.urlConsumo.isEmpty() && w.SOAPAction.isEmpty() && w.proxy.isEmpty());

    const TbeneficiarioDados b;
    // The one text field of the beneficiary that does not start empty; the others are checked
    // together below.
    EXPECT_EQ(b.atendimentoRN, QStringLiteral("N"));
    EXPECT_TRUE(b.numeroCarteira.isEmpty() && b.nomeBeneficiario.isEmpty() && b.numeroCNS.isEmpty() &&
                b.tipoIdent.isEmpty() && b.identificadorBeneficiario.isEmpty() && b.templateBiometrico.isEmpty());

    const TidentificacaoTransacao t;
    EXPECT_EQ(t.tipoTransacao, Tdm_tipoTransacao::ENVIO_LOTE_GUIAS);
    // The registration date starts invalid, not at the current time, so whoever fills the header
    // has to set it.
    EXPECT_FALSE(t.dataRegistroTransacao.isValid());
    EXPECT_EQ(TprocedimentosSolicitados().quantidadeSolicitada, 0);
}

// setValidate writes both flags, while setValidateShowForm writes only its own. To have them
// differ, call setValidate first; in the other order it overwrites the form flag.
TEST(TissModelo, ValidateLevaOValidateShowForm)
{
    TXMLConfig x;
    x.setValidate(false);
    EXPECT_FALSE(x.validate());
    EXPECT_FALSE(x.validateShowForm());
    x.setValidateShowForm(true);
    EXPECT_FALSE(x.validate());
    EXPECT_TRUE(x.validateShowForm());
}

// The values set in the source all differ from the defaults (3 against 0, CANCELA_GUIA against
// ENVIO_LOTE_GUIAS) and sit at different depths, so a nested object skipped by the copy shows up
// as a default.
TEST(TissModelo, AssignCopiaOConteudoSemCompartilhar)
{
    TwebserviceTISS a;
    a.cabecalho.origem.identificacaoPrestador = QStringLiteral("12345");
    a.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::CANCELA_GUIA;
    a.solicitacaoProcedimento.solicitacaoSP_SADT.procedimentosSolicitados.quantidadeSolicitada = 3;
    a.pedidoElegibilidade.dadosPrestador.nomeContratado = QStringLiteral("Clínica");
    TwebserviceTISS b;
    b.Assign(a);
    EXPECT_EQ(b.cabecalho.origem.identificacaoPrestador, QStringLiteral("12345"));
    EXPECT_EQ(b.cabecalho.identificacaoTransacao.tipoTransacao, Tdm_tipoTransacao::CANCELA_GUIA);
    EXPECT_EQ(b.solicitacaoProcedimento.solicitacaoSP_SADT.procedimentosSolicitados.quantidadeSolicitada, 3);
    EXPECT_EQ(b.pedidoElegibilidade.dadosPrestador.nomeContratado, QStringLiteral("Clínica"));
    // Changed after the copy: the target must keep "12345", which it would not do if the two
    // shared the nested object.
    a.cabecalho.origem.identificacaoPrestador = QStringLiteral("999");
    EXPECT_EQ(b.cabecalho.origem.identificacaoPrestador, QStringLiteral("12345"));

    // Another class: the assignment error, nothing changed.
    TloginSenha l;
    TcabecalhoTransacao c;
    // A mark to show that the refused assignment leaves the target as it was.
    c.falhaNegocio = QStringLiteral("1001");
    // Caught by hand because the text of the exception is checked too. It names the source class
    // first and then the target.
    try {
        c.Assign(l);
        ADD_FAILURE() << "Assign of another class passed";
    } catch (const EAssignError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TloginSenha to a TcabecalhoTransacao");
    }
    EXPECT_EQ(c.falhaNegocio, QStringLiteral("1001"));
}

// The four properties left out are xsdLocation, wsdlLocation, senhaPrestadorMD5 and
// cnpjParaCodigoPrestador. After an Assign the target still has its own values there, so code that
// needs them must set them itself.
TEST(TissModelo, AssignDaConfiguracaoXMLDeixaQuatroPropriedades)
{
    TXMLConfig a;
    a.setVersionXML(QStringLiteral("1.1"));
    a.setEncoding(QStringLiteral("utf-8"));
    a.setVersionXSD(TversionXSD::v3_05_00);
    a.setFileName(QStringLiteral("/tmp/a.xml"));
    a.setValidate(false);
    // Has to follow setValidate(false), which would clear it. The pair false and true also shows
    // that Assign carries each flag by itself and does not derive one from the other.
    a.setValidateShowForm(true);
    a.setXsdLocation(QStringLiteral("/xsd"));
    a.setWsdlLocation(QStringLiteral("/wsdl"));
    a.setSenhaPrestadorMD5(true);
    a.setCnpjParaCodigoPrestador(true);
    TXMLConfig b;
    b.Assign(a);
    EXPECT_EQ(b.versionXML(), QStringLiteral("1.1"));
    EXPECT_EQ(b.encoding(), QStringLiteral("utf-8"));
    EXPECT_EQ(b.versionXSD(), TversionXSD::v3_05_00);
    EXPECT_EQ(b.fileName(), QStringLiteral("/tmp/a.xml"));
    EXPECT_FALSE(b.validate());
    EXPECT_TRUE(b.validateShowForm());
    EXPECT_TRUE(b.xsdLocation().isEmpty());
    EXPECT_TRUE(b.wsdlLocation().isEmpty());
    EXPECT_FALSE(b.senhaPrestadorMD5());
    EXPECT_FALSE(b.cnpjParaCodigoPrestador());

    Tautor x, y;
    x.setNome(QStringLiteral("Outro"));
    y.Assign(x);
    EXPECT_EQ(y.nome(), QStringLiteral("Outro"));
    EXPECT_THROW(y.Assign(a), EAssignError);
}

// Inputs of none to three bytes cover each padding: one byte gives two filling characters, two
// bytes give one, three give none.
TEST(TissModelo, Base64)
{
    EXPECT_EQ(CodificaBase64(""), QByteArray());
    EXPECT_EQ(CodificaBase64("M"), QByteArray("TQ=="));
    EXPECT_EQ(CodificaBase64("Ma"), QByteArray("TWE="));
    EXPECT_EQ(CodificaBase64("Man"), QByteArray("TWFu"));
    // Bytes with the top bit set must be taken as unsigned. FF FE FD splits into the indices 63,
    // 63, 59 and 61, which are "//79".
    EXPECT_EQ(CodificaBase64("\xFF\xFE\xFD"), QByteArray("//79"));
    // Four bytes make one full group, "Sm/j", and one byte left over, "bw==". In UTF-8 the ã would
    // take two bytes and the result would differ.
    const QByteArray latin1 = QStringLiteral("João").toLatin1();   // 4A 6F E3 6F
    EXPECT_EQ(CodificaBase64(latin1), QByteArray("Sm/jbw=="));
    // Without the filling character in the alphabet, index 64 writes nothing.
    EXPECT_EQ(CodificaBase64Alfabeto("M", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
              QByteArray("TQ"));
}

}  // namespace
