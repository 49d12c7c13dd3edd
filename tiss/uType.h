#pragma once
// The enumerations of the TISS and SIB messages. Their member names are the
// texts the messages carry (a transaction type, a schema version), so each
// has its table of names in declaration order.
#include <QtCore/QString>

namespace tiss {

enum class TversionXSD { v3_02_00, v3_02_01, v3_02_02, v3_03_00, v3_03_01, v3_03_02, v3_03_03, v3_04_00, v3_04_01, v3_05_00 };

enum class TversionXSDSIB { vSIB1_1 };

enum class Tdm_tipoTransacao {
    ENVIO_LOTE_GUIAS,
    ENVIO_ANEXO,
    SOLIC_DEMONSTRATIVO_RETORNO,
    SOLIC_STATUS_PROTOCOLO,
    SOLICITACAO_PROCEDIMENTOS,
    SOLICITA_STATUS_AUTORIZACAO,
    VERIFICA_ELEGIBILIDADE,
    CANCELA_GUIA,
    COMUNICACAO_BENEFICIARIO,
    RECURSO_GLOSA,
    SOLIC_STATUS_RECURSO_GLOSA,
    PROTOCOLO_RECEBIMENTO,
    PROTOCOLO_RECEBIMENTO_ANEXO,
    RECEBIMENTO_RECURSO_GLOSA,
    DEMONSTRATIVO_ANALISE_CONTA,
    DEMONSTRATIVO_PAGAMENTO,
    DEMONSTRATIVO_ODONTOLOGIA,
    SITUACAO_PROTOCOLO,
    RESPOSTA_SOLICITACAO,
    AUTORIZACAO_ODONTOLOGIA,
    STATUS_AUTORIZACAO,
    SITUACAO_ELEGIBILIDADE,
    CANCELAMENTO_GUIA_RECIBO,
    RECIBO_COMUNICACAO,
    RESPOSTA_RECURSO_GLOSA,
};

enum class Tdm_tipoTransacaoSIB { SIB };

enum class TversionSOAP { v1_1, v1_2 };

// Three-valued logical of the dental classes; boNone: no value given.
enum class Tst_logico { boNone, boTrue, boFalse };

// The member's name as declared ("v3_05_00", "VERIFICA_ELEGIBILIDADE").
QString nomeEnum(TversionXSD v);
QString nomeEnum(TversionXSDSIB v);
QString nomeEnum(Tdm_tipoTransacao v);
QString nomeEnum(Tdm_tipoTransacaoSIB v);
QString nomeEnum(TversionSOAP v);
QString nomeEnum(Tst_logico v);

}  // namespace tiss
