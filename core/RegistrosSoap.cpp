/*
 * Fills the shared SOAP registry with two service interfaces, the types of the eligibility
 * messages and the names that differ between the code and the XML. InicializaModulos() counts its
 * callers and does the work for the first one; FinalizaModulos() empties the registry for the
 * last. The eligibility part registers its interface, then its classes with a factory each, then
 * enumerations, arrays and simple types by name, and last the external names. Small helpers turn
 * space-separated lists into entries, and the list of denial codes feeds both the enumeration and
 * its external names.
 */
#include "core/RegistrosSoap.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "core/tissVerificaElegibilidade.h"
#include "platform/net/Soap.h"
#include "platform/net/Remotable.h"

namespace {

// Number of InicializaModulos() calls not yet matched by FinalizaModulos(). It is a plain int, so
// the callers must not run the two functions from several threads at once.
int registrosContador = 0;

// Builds an operation from its name and a space-separated list of parameter names, whose order is
// kept. Empty pieces are skipped, so the empty list of obterVersaoWebService yields no parameters
// instead of one without a name. The texts are read as Latin-1, which is enough for these plain
// ASCII names.
net::soap::Operation registrosOp(const char* nome, const char* params)
{
    return {QString::fromLatin1(nome), QString::fromLatin1(params).split(QLatin1Char(' '), Qt::SkipEmptyParts)};
}

}  // namespace

void RegistraIntegracaoWS()
{
    net::soap::Interface i;
    i.name = QStringLiteral("IntegracaoWS");
    i.ns = QString::fromLatin1(NamespaceIntegracaoWS);
    i.encoding = QStringLiteral("UTF-8");
    i.soapAction.clear();
    i.documentStyle = true;
    i.literal = true;
    i.resultName = QStringLiteral("return");
    // The mixed upper and lower case of the parameters is deliberate data, since XML names are
    // case-sensitive. Where a list runs over several literals, each piece but the last must end in
    // a space: the compiler joins them, and without it PRIORITARIO and NACIONALIDADE would become
    // a single name.
    i.operations = {
        registrosOp("admissaoPaciente",
                    "nome dataNascimento sexo nomeMae nomePai nomeRecepcionista NATURALIDADE PRIORITARIO "
                    "NACIONALIDADE RG ORGAO_EXPEDIDOR CPF CARTAO_SUS PRONTUARIO LOGRADOURO NUMERO COMPLEMENTO "
                    "BAIRRO CIDADE ESTADO CEP ESCOLARIDADE ESTADO_CIVIL RACA ORIGEM TIPO_CHEGADA "
                    "NECESSIDADES_PACIENTE OBSERVACAO PERTENCES PLANO_SAUDE NUMERO_PLANO VALIDADE "
                    "NOME_ACOMPANHANTE TELEFONE_ACOMPANHANTE CELULAR_ACOMPANHANTE PARENTESCO "
                    "LOGRADOURO_ACOMPANHANTE NUMERO_ACOMPANHANTE COMPLEMENTO_ACOMPANHANTE BAIRRO_ACOMPANHANTE "
                    "CIDADE_ACOMPANHANTE ESTADO_ACOMPANHANTE CEP_ACOMPANHANTE SENHA ATENDIMENTO DATA_ATENDIMENTO "
                    "CLASSIFICADO ID_PACIENTE ESTABELECIMENTOSAUDE PORTA_ENTRADA"),
        registrosOp("obterPacienteClassificado", "estabelecimento departamento"),
        registrosOp("registrarInicioAtendimentoMedico", "atendimento dataInicioAtendimento"),
        registrosOp("registrarFinalAtendimentoMedico", "atendimento dataFinalAtendimento nomeMedico crm tipoAlta"),
        registrosOp("registrarEvasaoPaciente", "atendimento"),
        registrosOp("registrarRealocacaoPaciente", "atendimento"),
        registrosOp("callBack", "codRetorno msgRetorno triagem"),
        registrosOp("obterHistoricoPacienteClassificado", "atendimento"),
        registrosOp("tempoRegistroPaciente", "tempo atendimento"),
        registrosOp("registrarAltaPaciente", "atendimento data"),
        registrosOp("obterVersaoWebService", ""),
    };
    net::soap::registry().registerInterface(i);
    // These two types are registered by name only, with no member list and no create function,
    // unlike the eligibility classes that registrosClasse() adds. They share the interface's
    // namespace.
    for (const char* tipo : {"pacienteResposta", "integracaoPacienteRetornoDTO"})
        net::soap::registry().registerType({QString::fromLatin1(tipo), i.ns, net::soap::TypeKind::Class, {}, true});
}

void RegistraTissVerificaElegibilidade()
{
    // Only the name, namespace, encoding and style are set here; operations and resultName keep
    // the defaults of the structure. The interface's namespace is not the one its types use:
    // RegistraTiposElegibilidade() puts those under the TISS schema and XML Signature namespaces.
    net::soap::Interface i;
    i.name = QStringLiteral("tissVerificaElegibilidade_PortType");
    i.ns = QString::fromLatin1(NamespaceTissElegibilidade);
    i.encoding = QStringLiteral("UTF-8");
    i.documentStyle = true;
    i.literal = true;
    net::soap::registry().registerInterface(i);
    RegistraTiposElegibilidade();
}

namespace {

// The denial codes of the regulator's denial-message table (dm_tipoGlosa),
// as its current schemas (3.04.01 and 3.05.00) list them: an answer of a
// newer insurer may carry a code the 3.03 table lacked, and the reader
// refuses a value outside the enumeration.
const char* const registrosCodigosGlosa =
    "1001 1002 1003 1004 1005 1006 1007 1008 1009 1010 1011 1012 1013 1014 1015 1016 1017 1018 1019 1020 "
    "1021 1022 1023 1024 1025 1101 1102 1103 1104 1201 1202 1203 1204 1205 1206 1207 1208 1209 1210 1211 "
    "1212 1213 1214 1215 1216 1217 1218 1301 1302 1303 1304 1305 1306 1307 1308 1309 1310 1311 1312 1313 "
    "1314 1315 1316 1317 1318 1319 1320 1321 1322 1323 1401 1402 1403 1404 1405 1406 1407 1408 1409 1410 "
    "1411 1412 1413 1414 1415 1416 1417 1418 1419 1420 1421 1422 1423 1424 1425 1426 1427 1428 1429 1430 "
    "1431 1432 1433 1434 1435 1436 1437 1438 1501 1502 1503 1504 1505 1506 1507 1508 1509 1601 1602 1603 "
    "1604 1605 1606 1607 1608 1609 1610 1611 1612 1613 1614 1615 1701 1702 1703 1704 1705 1706 1707 1708 "
    "1709 1710 1711 1712 1713 1714 1715 1716 1717 1718 1719 1720 1721 1722 1723 1724 1725 1726 1727 1728 "
    "1729 1730 1731 1732 1733 1734 1735 1736 1737 1738 1739 1740 1741 1742 1743 1744 1745 1746 1747 1748 "
    "1749 1801 1802 1803 1804 1805 1806 1807 1808 1809 1810 1811 1812 1813 1814 1815 1816 1817 1818 1819 "
    "1820 1821 1822 1823 1824 1825 1826 1827 1828 1829 1830 1831 1832 1833 1834 1835 1836 1837 1838 1839 "
    "1840 1901 1902 1903 1904 1905 1906 1907 1908 1909 1910 1911 1912 1913 1914 1915 1916 1917 1918 2001 "
    "2002 2003 2004 2005 2006 2007 2008 2009 2010 2011 2012 2013 2014 2015 2101 2102 2103 2104 2105 2106 "
    "2107 2108 2109 2110 2111 2112 2113 2114 2115 2201 2202 2203 2204 2205 2206 2207 2208 2209 2210 2211 "
    "2212 2213 2301 2302 2303 2304 2305 2306 2307 2308 2309 2310 2401 2402 2403 2404 2405 2406 2407 2408 "
    "2409 2410 2411 2412 2413 2414 2415 2416 2417 2418 2419 2420 2421 2422 2423 2424 2501 2502 2503 2504 "
    "2505 2506 2507 2508 2509 2510 2511 2512 2513 2514 2515 2516 2601 2602 2603 2604 2605 2606 2607 2608 "
    "2609 2610 2611 2612 2613 2614 2701 2702 2703 2704 2705 2706 2707 2708 2709 2710 2711 2712 2713 2714 "
    "2715 2716 2717 2718 2801 2802 2803 2804 2805 2806 2807 2808 2809 2810 2811 2812 2813 2814 2815 2816 "
    "2817 2818 2819 2820 2821 2822 2901 2902 2903 2904 2905 2906 2907 2908 2909 3001 3002 3003 3004 3005 "
    "3006 3007 3008 3009 3010 3011 3012 3013 3014 3015 3016 3017 3018 3019 3020 3021 3022 3023 3024 3025 "
    "3026 3027 3028 3029 3030 3031 3032 3033 3034 3035 3036 3037 3038 3039 3040 3041 3042 3043 3044 3045 "
    "3046 3047 3048 3049 3050 3051 3052 3053 3054 3055 3056 3057 3058 3059 3060 3061 3062 3063 3064 3065 "
    "3066 3067 3068 3069 3070 3071 3072 3073 3074 3075 3076 3077 3078 3079 3080 3081 3082 3083 3084 3085 "
    "3086 3087 3088 3089 3090 3091 3092 3093 3094 3095 3096 3097 3098 3100 3101 3102 3103 3104 3105 3106 "
    "3107 3108 3109 3110 3111 3112 3113 3114 3115 3116 3117 3118 3119 3120 3121 3122 3123 3124 3125 3126 "
    "3127 3128 3129 3130 3131 3132 3133 3134 3135 3136 3137 3138 3139 3140 3141 3142 3143 3144 3145 3146 "
    "3147 3148 3149 3150 3151 3152 3153 3154 3155 3156 3157 3158 3159 5001 5002 5003 5004 5005 5006 5007 "
    "5008 5009 5010 5011 5012 5013 5014 5015 5016 5017 5018 5019 5020 5021 5022 5023 5024 5025 5026 5027 "
    "5028 5029 5030 5031 5032 5033 5034 5035 5036 5037 5038 5039 5040 5041 5042 5043 5044 5045 5046 5047 "
    "5048 5049 5050 5051 5052 5053 5054 5055 5056 5057 5058 5059 5060 5061 5062 ";

// Members of dm_tipoTransacao, separated by single spaces. This list is split without skipping
// empty parts, so a double space or a space after the last name would add an empty member to the
// enumeration. The denial codes above do end in a space, and their split skips empty parts for
// that reason.
const char* const registrosTiposTransacao =
    "ENVIO_LOTE_GUIAS ENVIO_ANEXO SOLIC_DEMONSTRATIVO_RETORNO SOLIC_STATUS_PROTOCOLO SOLICITACAO_PROCEDIMENTOS "
    "SOLICITA_STATUS_AUTORIZACAO VERIFICA_ELEGIBILIDADE CANCELA_GUIA COMUNICACAO_BENEFICIARIO RECURSO_GLOSA "
    "SOLIC_STATUS_RECURSO_GLOSA PROTOCOLO_RECEBIMENTO PROTOCOLO_RECEBIMENTO_ANEXO RECEBIMENTO_RECURSO_GLOSA "
    "DEMONSTRATIVO_ANALISE_CONTA DEMONSTRATIVO_PAGAMENTO DEMONSTRATIVO_ODONTOLOGIA SITUACAO_PROTOCOLO "
    "RESPOSTA_SOLICITACAO AUTORIZACAO_ODONTOLOGIA STATUS_AUTORIZACAO SITUACAO_ELEGIBILIDADE "
    "CANCELAMENTO_GUIA_RECIBO RECIBO_COMUNICACAO RESPOSTA_RECURSO_GLOSA";

// Registers the class T under the XML name in its tipoXml constant, with a factory that makes a
// new object. T must have a default constructor and derive from net::soap::Remotable; the
// unique_ptr hands ownership of the object to whoever calls the factory. The literal flag is true
// only for the two message classes.
template <class T>
void registrosClasse(net::soap::Registry& r, const QString& ns, bool literal)
{
    net::soap::Type t{QString::fromLatin1(T::tipoXml), ns, net::soap::TypeKind::Class, {}, literal};
    t.create = [] { return std::unique_ptr<net::soap::Remotable>(new T); };
    r.registerType(t);
}

// Registers each name of a space-separated list with the same kind and namespace, not literal and
// without a factory. The same membros go to each name, so an enumeration with members of its own
// is registered directly instead.
void registrosSimples(net::soap::Registry& r, const QString& ns, net::soap::TypeKind kind, const char* nomes,
                      const QStringList& membros = {})
{
    for (const QString& n : QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        r.registerType({n, ns, kind, membros, false});
}

// Ties the name used in the code (interno) to the name used in the XML (externo) for one type. The
// namespace is left empty except for the signatures inside the two messages, which live in another
// namespace than the message itself.
void registrosExterno(net::soap::Registry& r, const char* tipo, const QString& interno, const QString& externo,
                      const QString& ns = {})
{
    r.registerExternalName({QString::fromLatin1(tipo), interno, externo, ns});
}

}  // namespace

void RegistraTiposElegibilidade()
{
    using namespace tissVerificaElegibilidade;
    using net::soap::TypeKind;
    // The two target namespaces of this function: the TISS types go under tiss and the XML
    // Signature types under dsig. A type put under the wrong one would carry a qualified name that
    // does not match its schema.
    const QString tiss = QString::fromLatin1(NamespaceTiss);
    const QString dsig = QString::fromLatin1(NamespaceAssinaturaXml);
    auto& r = net::soap::registry();

    // The classes: the two messages are serialised as literal parameters
    // (the element is the body's part).
    registrosClasse<pedidoElegibilidadeWS>(r, tiss, true);
    registrosClasse<respostaElegibilidadeWS>(r, tiss, true);
    registrosClasse<cabecalhoTransacao>(r, tiss, false);
    registrosClasse<identificacaoTransacao>(r, tiss, false);
    registrosClasse<origem>(r, tiss, false);
    registrosClasse<destino>(r, tiss, false);
    registrosClasse<ct_prestadorIdentificacao>(r, tiss, false);
    registrosClasse<identificacaoPrestador>(r, tiss, false);
    registrosClasse<ct_loginSenha>(r, tiss, false);
    registrosClasse<ct_elegibilidadeVerifica>(r, tiss, false);
    registrosClasse<ct_contratadoDados>(r, tiss, false);
    registrosClasse<contratadoExecutante>(r, tiss, false);
    registrosClasse<ct_respostaElegibilidade>(r, tiss, false);
    registrosClasse<ct_elegibilidadeRecibo>(r, tiss, false);
    registrosClasse<ct_motivoGlosa>(r, tiss, false);
    registrosClasse<tissFaultWS>(r, tiss, false);
    // Although it holds a signature, this class is registered under the TISS namespace; the XML
    // Signature classes that follow use dsig.
    registrosClasse<Signature2>(r, tiss, false);
    // From here on a schema type and its element come as two C++ classes, such as SignatureType
    // and Signature, and each needs its own registration with its own factory. Only
    // X509IssuerSerialType comes alone.
    registrosClasse<SignatureType>(r, dsig, false);
    registrosClasse<Signature>(r, dsig, false);
    registrosClasse<SignedInfoType>(r, dsig, false);
    registrosClasse<SignedInfo>(r, dsig, false);
    registrosClasse<SignatureValueType>(r, dsig, false);
    registrosClasse<SignatureValue>(r, dsig, false);
    registrosClasse<SignatureMethodType>(r, dsig, false);
    registrosClasse<SignatureMethod>(r, dsig, false);
    registrosClasse<ReferenceType>(r, dsig, false);
    registrosClasse<Reference>(r, dsig, false);
    registrosClasse<TransformType>(r, dsig, false);
    registrosClasse<Transform>(r, dsig, false);
    registrosClasse<KeyInfoType>(r, dsig, false);
    registrosClasse<KeyInfo>(r, dsig, false);
    registrosClasse<KeyValueType>(r, dsig, false);
    registrosClasse<KeyValue>(r, dsig, false);
    registrosClasse<DSAKeyValueType>(r, dsig, false);
    registrosClasse<DSAKeyValue>(r, dsig, false);
    registrosClasse<RSAKeyValueType>(r, dsig, false);
    registrosClasse<RSAKeyValue>(r, dsig, false);
    registrosClasse<RetrievalMethodType>(r, dsig, false);
    registrosClasse<RetrievalMethod>(r, dsig, false);
    registrosClasse<X509DataType>(r, dsig, false);
    registrosClasse<X509Data>(r, dsig, false);
    registrosClasse<X509IssuerSerialType>(r, dsig, false);
    registrosClasse<PGPDataType>(r, dsig, false);
    registrosClasse<PGPData>(r, dsig, false);

    // Enumerations, texts and codes of the TISS schema.
    const QStringList glosas = QString::fromLatin1(registrosCodigosGlosa).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    r.registerType({QStringLiteral("dm_tipoTransacao"), tiss, TypeKind::Enumeration,
                    QString::fromLatin1(registrosTiposTransacao).split(QLatin1Char(' ')), false});
    // The same list is walked again further down to register the external names, so a code added
    // to registrosCodigosGlosa gets both its member and its name.
    r.registerType({QStringLiteral("dm_tipoGlosa"), tiss, TypeKind::Enumeration, glosas, false});
    r.registerType({QStringLiteral("dm_simNao"), tiss, TypeKind::Enumeration, {QStringLiteral("S"), QStringLiteral("N")}, false});
    // The members are the dotted texts, while the external names below tie them to names such as
    // _3_03_01. Accepting another version means adding it in both places.
    r.registerType({QStringLiteral("dm_versao"), tiss, TypeKind::Enumeration,
                    {QStringLiteral("3.03.01"), QStringLiteral("3.03.02")}, false});
    r.registerType({QStringLiteral("st_tissFault"), tiss, TypeKind::Enumeration,
                    {QStringLiteral("DestinatarioInvalido"), QStringLiteral("RemetenteInvalido"), QStringLiteral("LoginInvalido"),
                     QStringLiteral("VersaoInvalida"), QStringLiteral("HashInvalido"), QStringLiteral("SchemaInvalido"),
                     QStringLiteral("ErroInesperadoServidor")},
                    false});
    // Only the array's name is registered here; the element name of its items is given by the
    // external name of ct_elegibilidadeRecibo at the end of this function.
    registrosSimples(r, tiss, TypeKind::Array, "motivosNegativa");
    registrosSimples(r, tiss, TypeKind::Simple,
                     "st_registroANS st_CNPJ st_CPF st_data st_hora st_texto7 st_texto12 st_texto14 st_texto15 st_texto20 "
                     "st_texto32 st_texto70 st_texto500");
    // The XML Signature's simple and fragment types and its arrays.
    registrosSimples(r, dsig, TypeKind::Simple,
                     "CryptoBinary DigestValueType DigestValue HMACOutputLengthType TransformsType Transforms SPKIDataType "
                     "SPKIData KeyName MgmtData ObjectType Object_ DigestMethodType DigestMethod CanonicalizationMethodType "
                     "CanonicalizationMethod");
    // The array names do not appear in the XML Signature standard; they stand for its repeated
    // elements, one array type for each kind of item.
    registrosSimples(r, dsig, TypeKind::Array,
                     "Array_Of_Reference Array_Of_Transform Array_Of_KeyName Array_Of_KeyValue Array_Of_RetrievalMethod "
                     "Array_Of_X509Data Array_Of_PGPData Array_Of_SPKIData Array_Of_MgmtData Array_Of_Object "
                     "Array_Of_X509IssuerSerial");

    // External names: each denial code's enumeration name is its number
    // after "_", the versions' their dotted text.
    for (const QString& g : glosas) registrosExterno(r, "dm_tipoGlosa", QLatin1Char('_') + g, g);
    // A C++ identifier can neither start with a digit nor hold a dot, hence the leading underscore
    // and the underscores between the numbers. In the same way denial code 1001 is _1001 in the
    // code and 1001 in the XML.
    registrosExterno(r, "dm_versao", QStringLiteral("_3_03_01"), QStringLiteral("3.03.01"));
    registrosExterno(r, "dm_versao", QStringLiteral("_3_03_02"), QStringLiteral("3.03.02"));
    // Members named after reserved words, in each class that has them.
    for (const char* t : {"ReferenceType", "Reference", "RetrievalMethodType", "RetrievalMethod"})
        registrosExterno(r, t, QStringLiteral("Type_"), QStringLiteral("Type"));
    // An external name is registered for one type name at a time, so the schema type, the element
    // and the TISS variant each need an entry. In the XML the member is plain Object.
    for (const char* t : {"SignatureType", "Signature", "Signature2"})
        registrosExterno(r, t, QStringLiteral("Object_"), QStringLiteral("Object"));
    for (const char* t : {"PGPDataType", "PGPData"})
        registrosExterno(r, t, QStringLiteral("PGPKeyPacket_"), QStringLiteral("PGPKeyPacket"));
    // The array items keep their element names; the signature a TISS
    // message holds is an element of the XML Signature namespace.
    registrosExterno(r, "ct_elegibilidadeRecibo", QStringLiteral("motivoNegativa"), QStringLiteral("motivoNegativa"));
    // Both names are equal because this entry is there for its last argument, the namespace. The
    // request has a member Signature and the answer a member Signatures, so the two entries are
    // not interchangeable.
    registrosExterno(r, "pedidoElegibilidadeWS", QStringLiteral("Signature"), QStringLiteral("Signature"), dsig);
    registrosExterno(r, "respostaElegibilidadeWS", QStringLiteral("Signatures"), QStringLiteral("Signatures"), dsig);
}

void InicializaModulos()
{
    // The post-increment lets only the call that finds 0 go on; later calls just raise the count.
    // Each of them still needs its own FinalizaModulos().
    if (registrosContador++ != 0) return;
    // Both triage-client modules declare the interface; the second
    // registration carries the same data.
    RegistraIntegracaoWS();
    RegistraIntegracaoWS();
    RegistraTissVerificaElegibilidade();
}

// Undoes one InicializaModulos() call. After three initialisations the first two calls here only
// lower the count, and the third brings it from 1 to 0 and clears the registry. A call with the
// count already at 0 returns at once, so the count cannot go negative and a later initialisation
// still registers.
void FinalizaModulos()
{
    if (registrosContador == 0 || --registrosContador != 0) return;
    // The call names no entries, so it is not limited to those made here. With the count back at
    // 0, the next InicializaModulos() registers everything again.
    net::soap::registry().clear();
}
