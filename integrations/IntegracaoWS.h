#pragma once
// Client of the outside triage (risk classification) service: the SOAP
// interface IntegracaoWS with its eleven operations, document/literal over
// HTTP, and the two answer classes read from the XML by a parser. Failures
// reach the caller as net::SendError with the words the user sees.
#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <bitset>
#include <memory>

// The classified patient's properties, in the service's order.
#define TAV_PACIENTE_RESPOSTA(X)                                                                                      \
    X(abortos) X(alergias) X(alergiasDescricao) X(altura) X(atendimento) X(avaliacaoMedidasClinicas) X(bcf)            \
    X(calculoScoreVipe) X(coletaNaoAutorizada) X(dataNascimento) X(departamentoId) X(discriminador)                     \
    X(discriminadorId) X(dor) X(dpp) X(dum) X(encaminhamentos) X(episodio) X(estabelecimentoSaude) X(fimClassificacao)  \
    X(fluxograma) X(fluxogramaId) X(freqRespiratoria) X(gestacoes) X(glasgow) X(glicose) X(gravida) X(historicoDoenca) \
    X(historicoDoencaDescricao) X(horarioUltimaDose) X(idade) X(igDias) X(igSemana) X(inicioClassificacao)             \
    X(inicioEpisodio) X(justificativa) X(motivoConsulta) X(movimentoFetal) X(necessidadePaciente) X(nome) X(observacao) \
    X(origem) X(oxigenio) X(partoCesaria) X(partoNormal) X(partos) X(peso) X(portaEntrada) X(pressaoDeitadoDiast)      \
    X(pressaoDeitadoSist) X(pressaoDiastolica) X(pressaoSistolica) X(prioridade) X(prioridadeId) X(prioritario)         \
    X(prontuarioEletronico) X(pulso) X(quaisAcompanhamentoPediatrico) X(quaisDoencasPrevia) X(quaisMedicamento)        \
    X(quaisMedicamentos) X(queixa) X(registroProfissional) X(senha) X(servicoAuxiliar) X(sexo) X(status)                \
    X(statusClassifacao) X(subdiscriminador) X(suspeita) X(temperatura) X(tempoClassificacao) X(tempoEspera)           \
    X(tipoChegada) X(tipoPulso) X(tipoSaturacao) X(transportado) X(triagem_id) X(usoMedicamento) X(usuario)

namespace integracoes {

// A property is "specified" once written (by the caller or by the reader of
// an answer); only specified properties are written into a message.
class pacienteResposta {
public:
    enum Propriedade {
#define TAV_PR_ENUM(n) p_##n,
        TAV_PACIENTE_RESPOSTA(TAV_PR_ENUM)
#undef TAV_PR_ENUM
            totalPropriedades
    };
    static const QStringList& nomes();

#define TAV_PR_ACESSO(n)                                                                                              \
    const QString& n() const { return m_valores[p_##n]; }                                                             \
    void set_##n(const QString& v) { define(p_##n, v); }
    TAV_PACIENTE_RESPOSTA(TAV_PR_ACESSO)
#undef TAV_PR_ACESSO

    void define(Propriedade p, const QString& valor);
    // By the property's name; false for a name the class does not have.
    bool define(const QString& nome, const QString& valor);
    QString valor(const QString& nome) const;
    bool especificado(Propriedade p) const { return m_especificado.test(p); }
    bool especificado(const QString& nome) const;
    // The specified properties by name.
    QMap<QString, QString> campos() const;

private:
    std::array<QString, totalPropriedades> m_valores;
    std::bitset<totalPropriedades> m_especificado;
};

class integracaoPacienteRetornoDTO {
public:
    const QString& msg() const { return m_msg; }
    void setMsg(const QString& v);
    bool msgEspecificado() const { return m_msgEspecificado; }
    // Owned by the answer and destroyed with it; null when absent.
    pacienteResposta* paciente() const { return m_paciente.get(); }
    void setPaciente(std::unique_ptr<pacienteResposta> p);
    bool pacienteEspecificado() const { return m_pacienteEspecificado; }

private:
    QString m_msg;
    bool m_msgEspecificado = false;
    std::unique_ptr<pacienteResposta> m_paciente;
    bool m_pacienteEspecificado = false;
};

// The answer classes as XML elements (children named after the properties,
// unqualified) and back. Reading throws net::SendError (Malformed) on text
// that is not XML; elements it does not know are passed over.
QByteArray escrevePacienteResposta(const pacienteResposta& p, const QString& elemento = QStringLiteral("paciente"));
QByteArray escreveRetornoDTO(const integracaoPacienteRetornoDTO& r, const QString& elemento = QStringLiteral("return"));
std::unique_ptr<integracaoPacienteRetornoDTO> leRetornoDTO(const QByteArray& xml);

// The text the service answers when it has no classified patient to hand over.
extern const char* const SemPacienteClassificado;

class IntegracaoWS {
public:
    explicit IntegracaoWS(const QString& endereco, int tempoLimiteMs = 30000);
    const QString& endereco() const { return m_endereco; }

    // The admission's fields by parameter name (ADMISSAO_CAMPOS); a missing
    // one goes empty, an unknown one is refused (std::invalid_argument).
    QString admissaoPaciente(const QMap<QString, QString>& campos);
    std::unique_ptr<integracaoPacienteRetornoDTO> obterPacienteClassificado(const QString& estabelecimento,
                                                                            const QString& departamento);
    QString registrarInicioAtendimentoMedico(const QString& atendimento, const QString& dataInicioAtendimento);
    QString registrarFinalAtendimentoMedico(const QString& atendimento, const QString& dataFinalAtendimento,
                                            const QString& nomeMedico, const QString& crm, const QString& tipoAlta);
    QString registrarEvasaoPaciente(const QString& atendimento);
    QString registrarRealocacaoPaciente(const QString& atendimento);
    QString callBack(const QString& codRetorno, const QString& msgRetorno, const QString& triagem);
    std::unique_ptr<integracaoPacienteRetornoDTO> obterHistoricoPacienteClassificado(const QString& atendimento);
    QString tempoRegistroPaciente(double tempo, const QString& atendimento);
    QString registrarAltaPaciente(const QString& atendimento, const QString& data);
    QString obterVersaoWebService();

    static const QStringList& camposAdmissao();

private:
    // The text of the "return" element (empty when absent), or its XML.
    QString texto(const QString& op, const QStringList& valores);
    std::unique_ptr<integracaoPacienteRetornoDTO> retorno(const QString& op, const QStringList& valores);
    QString m_endereco;
    int m_tempoLimiteMs;
};

// The service's endpoint on `host` (port 8080, path /api/access/connect;
// "?wsdl" appended for the WSDL location); an empty host is this machine.
QString EnderecoIntegracaoWS(const QString& host, bool usaWsdl);

// A ready client: an empty address takes the host of the settings
// ([triagem] tolife of the configuration file). With the WSDL flag the
// address names the WSDL; the calls go to its endpoint.
std::unique_ptr<IntegracaoWS> ObtemIntegracaoWS(bool usaWsdl = false, const QString& endereco = {},
                                                int tempoLimiteMs = 30000);

}  // namespace integracoes
