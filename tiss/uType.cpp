/*
 * Turns each message enumeration's value into its text by using the value as an index into a table
 * local to its overload, with one shared template doing the bounds check and the conversion.
 */
#include "tiss/uType.h"

#include <iterator>

namespace tiss {

namespace {

// N is deduced from the array passed by reference, so the bound follows the table's length; a
// pointer parameter would lose it.
template <class E, std::size_t N>
QString utypeNome(E v, const char* const (&nomes)[N])
{
    // A negative value wraps to a huge index, so the single test below rejects both ends with a
    // null string.
    const auto i = std::size_t(v);
    return i < N ? QString::fromLatin1(nomes[i]) : QString();
}

}  // namespace

QString nomeEnum(TversionXSD v)
{
    // abreRaizMensagemTISS builds the schema file name from these: v3_05_00, index 9, gives
    // "/tissv3_05_00.xsd".
    static const char* const nomes[] = {"v3_02_00", "v3_02_01", "v3_02_02", "v3_03_00", "v3_03_01",
                                        "v3_03_02", "v3_03_03", "v3_04_00", "v3_04_01", "v3_05_00"};
    return utypeNome(v, nomes);
}

QString nomeEnum(TversionXSDSIB v)
{
    static const char* const nomes[] = {"vSIB1_1"};
    return utypeNome(v, nomes);
}

QString nomeEnum(Tdm_tipoTransacao v)
{
    // An entry left out here would still compile, but shift every later name by one.
    static const char* const nomes[] = {
        "ENVIO_LOTE_GUIAS",         "ENVIO_ANEXO",
        "SOLIC_DEMONSTRATIVO_RETORNO", "SOLIC_STATUS_PROTOCOLO",
        "SOLICITACAO_PROCEDIMENTOS", "SOLICITA_STATUS_AUTORIZACAO",
        "VERIFICA_ELEGIBILIDADE",   "CANCELA_GUIA",
        "COMUNICACAO_BENEFICIARIO", "RECURSO_GLOSA",
        "SOLIC_STATUS_RECURSO_GLOSA", "PROTOCOLO_RECEBIMENTO",
        "PROTOCOLO_RECEBIMENTO_ANEXO", "RECEBIMENTO_RECURSO_GLOSA",
        "DEMONSTRATIVO_ANALISE_CONTA", "DEMONSTRATIVO_PAGAMENTO",
        "DEMONSTRATIVO_ODONTOLOGIA", "SITUACAO_PROTOCOLO",
        "RESPOSTA_SOLICITACAO",     "AUTORIZACAO_ODONTOLOGIA",
        "STATUS_AUTORIZACAO",       "SITUACAO_ELEGIBILIDADE",
        "CANCELAMENTO_GUIA_RECIBO", "RECIBO_COMUNICACAO",
        "RESPOSTA_RECURSO_GLOSA",
    };
    return utypeNome(v, nomes);
}

QString nomeEnum(Tdm_tipoTransacaoSIB v)
{
    static const char* const nomes[] = {"SIB"};
    return utypeNome(v, nomes);
}

QString nomeEnum(TversionSOAP v)
{
    static const char* const nomes[] = {"v1_1", "v1_2"};
    return utypeNome(v, nomes);
}

QString nomeEnum(Tst_logico v)
{
    static const char* const nomes[] = {"boNone", "boTrue", "boFalse"};
    return utypeNome(v, nomes);
}

}  // namespace tiss
