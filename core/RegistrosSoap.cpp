#include "core/RegistrosSoap.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/net/Soap.h"

namespace {

int registrosContador = 0;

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
    for (const char* tipo : {"pacienteResposta", "integracaoPacienteRetornoDTO"})
        net::soap::registry().registerType({QString::fromLatin1(tipo), i.ns, net::soap::TypeKind::Class, {}, true});
}

void RegistraTissVerificaElegibilidade()
{
    net::soap::Interface i;
    i.name = QStringLiteral("tissVerificaElegibilidade_PortType");
    i.ns = QString::fromLatin1(NamespaceTissElegibilidade);
    i.encoding = QStringLiteral("UTF-8");
    i.documentStyle = true;
    i.literal = true;
    net::soap::registry().registerInterface(i);
    RegistraTiposTissElegibilidade();
}

void RegistraTiposTissElegibilidade()
{
    using net::soap::TypeKind;
    const QString tiss = QString::fromLatin1(NamespaceTiss);
    auto& r = net::soap::registry();
    r.registerType({QStringLiteral("pedidoElegibilidadeWS"), tiss, TypeKind::Class, {}, true});
    r.registerType({QStringLiteral("respostaElegibilidadeWS"), tiss, TypeKind::Class, {}, true});
    // The XML signature's repeated elements.
    for (const char* tipo : {"Array_Of_TransformType", "Array_Of_ReferenceType", "Array_Of_X509DataType"})
        r.registerType({QString::fromLatin1(tipo), QString::fromLatin1(NamespaceAssinaturaXml), TypeKind::Array, {}, true});
    // Domain enumerations travel by their numeric codes; their members are
    // filled in by the TISS messages that use them.
    r.registerType({QStringLiteral("dm_tipoGlosa"), tiss, TypeKind::Enumeration, {}, true});
}

void InicializaModulos()
{
    if (registrosContador++ != 0) return;
    // Both triage-client modules declare the interface; the second
    // registration carries the same data.
    RegistraIntegracaoWS();
    RegistraIntegracaoWS();
    RegistraTissVerificaElegibilidade();
}

void FinalizaModulos()
{
    if (registrosContador == 0 || --registrosContador != 0) return;
    net::soap::registry().clear();
}
