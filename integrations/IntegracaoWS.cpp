/*
 * Turns calls of the triage service into SOAP requests and its replies into text or patient
 * objects. Each operation hands its name and a list of values to texto() or retorno(), which send
 * them with the registered interface description; a reply that is not ok becomes a net::SendError
 * in triagemFalha. texto() gives back the reply's text, while retorno() parses its XML through
 * leRetornoDTO. The patient class keeps values and "specified" flags under one index, the enum's,
 * and the name list comes from the same macro, so a name's position is also its index.
 */
#include "integrations/IntegracaoWS.h"

#include <QtCore/QLocale>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>
#include <stdexcept>

#include "core/RegistrosSoap.h"
#include "data/Arquivos.h"
#include "platform/net/Net.h"
#include "platform/net/Soap.h"
#include "platform/os/IniFile.h"

namespace integracoes {

const char* const SemPacienteClassificado = "AVISO: NÃO FOI ENCONTRADO NENHUM PACIENTE CLASSIFICADO.";

namespace {

// Kept as UTF-8 bytes, so both users, triagemFalha and leRetornoDTO, convert it with fromUtf8.
const char* const triagemMalformada = "Resposta inválida do serviço de classificação de risco";

const net::soap::Interface& triagemInterface()
{
    // Registering on first use spares callers a set-up step. The dereference below relies on the
    // registration storing the interface under this exact name.
    if (!net::soap::registry().interface(QStringLiteral("IntegracaoWS"))) RegistraIntegracaoWS();
    return *net::soap::registry().interface(QStringLiteral("IntegracaoWS"));
}

// Call it only for a reply that is not ok: the default branch reports every status without its own
// case as a lack of communication.
[[noreturn]] void triagemFalha(const net::soap::Reply& r)
{
    switch (r.status) {
    case net::Status::NoAnswer:
        throw net::SendError(r.status, QStringLiteral("O serviço de classificação de risco não respondeu no tempo limite"));
    case net::Status::Refused:
        // The service's own fault text tells the user more than a number, so the HTTP code is
        // shown only when that text is empty.
        if (!r.faultString.isEmpty())
            throw net::SendError(r.status, QStringLiteral("O serviço de classificação de risco recusou o pedido: ") +
                                               r.faultString);
        throw net::SendError(r.status,
                             QStringLiteral("O serviço de classificação de risco recusou o pedido (código %1)").arg(r.httpStatus));
    case net::Status::Malformed:
        throw net::SendError(r.status, QString::fromUtf8(triagemMalformada));
    default:
        throw net::SendError(r.status, QStringLiteral("Sem comunicação com o serviço de classificação de risco"));
    }
}

// Reads the children of the element the reader stands on into `p`.
void triagemLePaciente(QXmlStreamReader& x, pacienteResposta& p)
{
    // Ends at the closing tag of the patient element, which leaves the reader in place for the
    // caller to go on with the next sibling.
    while (x.readNextStartElement()) {
        const QString nome = x.name().toString();
        // Reads through the child's end tag, as the next turn of the loop needs. Nested markup is
        // flattened into the text instead of raising a reader error.
        const QString valor = x.readElementText(QXmlStreamReader::IncludeChildElements);
        p.define(nome, valor);   // a property the class lacks is passed over
    }
}

}  // namespace

// Position i is the name of Propriedade i: abortos is 0, alergias 1, alergiasDescricao 2. The
// lookups by name cast the position straight to the enum, so the two must keep the same order.
const QStringList& pacienteResposta::nomes()
{
    static const QStringList lista = {
#define TAV_PR_NOME(n) QStringLiteral(#n),
        TAV_PACIENTE_RESPOSTA(TAV_PR_NOME)
#undef TAV_PR_NOME
    };
    return lista;
}

// An empty value still marks the property as specified. p must be below totalPropriedades, as it
// indexes the array directly.
void pacienteResposta::define(Propriedade p, const QString& valor)
{
    m_valores[p] = valor;
    m_especificado.set(p);
}

// The match is exact and case-sensitive; an unknown name changes nothing.
bool pacienteResposta::define(const QString& nome, const QString& valor)
{
    const qsizetype i = nomes().indexOf(nome);
    if (i < 0) return false;
    define(static_cast<Propriedade>(i), valor);
    return true;
}

// Gives an empty string both for an unknown name and for a property never written; especificado()
// tells a written empty value from an unwritten one.
QString pacienteResposta::valor(const QString& nome) const
{
    const qsizetype i = nomes().indexOf(nome);
    return i < 0 ? QString() : m_valores[static_cast<size_t>(i)];
}

bool pacienteResposta::especificado(const QString& nome) const
{
    const qsizetype i = nomes().indexOf(nome);
    return i >= 0 && m_especificado.test(static_cast<size_t>(i));
}

// The map sorts by name, so the service's order is lost here; specified but empty values are
// included.
QMap<QString, QString> pacienteResposta::campos() const
{
    QMap<QString, QString> m;
    for (int i = 0; i < totalPropriedades; ++i)
        if (m_especificado.test(static_cast<size_t>(i))) m.insert(nomes()[i], m_valores[static_cast<size_t>(i)]);
    return m;
}

void integracaoPacienteRetornoDTO::setMsg(const QString& v)
{
    m_msg = v;
    m_msgEspecificado = true;
}

// Takes ownership and destroys any earlier patient, so pointers obtained from paciente() before
// this call become invalid. A null pointer also sets the flag.
void integracaoPacienteRetornoDTO::setPaciente(std::unique_ptr<pacienteResposta> p)
{
    m_paciente = std::move(p);
    m_pacienteEspecificado = true;
}

// Elements follow the enum's order, and a specified empty value gives an empty element. No XML
// declaration is written, which lets escreveRetornoDTO embed the result.
QByteArray escrevePacienteResposta(const pacienteResposta& p, const QString& elemento)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(elemento);
    for (int i = 0; i < pacienteResposta::totalPropriedades; ++i) {
        const auto prop = static_cast<pacienteResposta::Propriedade>(i);
        if (p.especificado(prop)) w.writeTextElement(pacienteResposta::nomes()[i], p.valor(pacienteResposta::nomes()[i]));
    }
    w.writeEndElement();
    return out;
}

QByteArray escreveRetornoDTO(const integracaoPacienteRetornoDTO& r, const QString& elemento)
{
    // The element name is joined in as it is, so it must be a valid XML name; the message text
    // below goes through a writer that escapes it.
    QByteArray out = "<" + elemento.toUtf8() + ">";
    if (r.msgEspecificado()) {
        QByteArray msg;
        QXmlStreamWriter w(&msg);
        w.writeTextElement(QStringLiteral("msg"), r.msg());
        out += msg;
    }
    // Both tests are needed, since the flag can be set with a null patient.
    if (r.pacienteEspecificado() && r.paciente()) out += escrevePacienteResposta(*r.paciente());
    return out + "</" + elemento.toUtf8() + ">";
}

// The root's name is not checked, and the children may come in any order; a repeated one replaces
// the earlier. Input without a root element, such as empty text, is Malformed.
std::unique_ptr<integracaoPacienteRetornoDTO> leRetornoDTO(const QByteArray& xml)
{
    auto r = std::make_unique<integracaoPacienteRetornoDTO>();
    QXmlStreamReader x(xml);
    if (!x.readNextStartElement()) throw net::SendError(net::Status::Malformed, QString::fromUtf8(triagemMalformada));
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("msg")) {
            r->setMsg(x.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (x.name() == QLatin1String("paciente")) {
            auto p = std::make_unique<pacienteResposta>();
            triagemLePaciente(x, *p);
            r->setPaciente(std::move(p));
        } else {
            x.skipCurrentElement();
        }
    }
    // A parse error ends the loop just as the root's end tag does. Without this test a truncated
    // answer would be returned as a complete one.
    if (x.hasError()) throw net::SendError(net::Status::Malformed, QString::fromUtf8(triagemMalformada));
    return r;
}

IntegracaoWS::IntegracaoWS(const QString& endereco, int tempoLimiteMs)
    : m_endereco(endereco.trimmed()), m_tempoLimiteMs(tempoLimiteMs)
{
}

// The order of these names is the order in which admissaoPaciente lines up its values. The list is
// copied once, on the first call.
const QStringList& IntegracaoWS::camposAdmissao()
{
    static const QStringList campos = triagemInterface().operation(QStringLiteral("admissaoPaciente"))->params;
    return campos;
}

QString IntegracaoWS::texto(const QString& op, const QStringList& valores)
{
    const net::soap::Reply r = net::soap::call(m_endereco, triagemInterface(), op, valores, m_tempoLimiteMs);
    if (!r.ok()) triagemFalha(r);
    return r.result;
}

// Returns null when the reply carries no result XML, so callers must test the pointer before
// asking it for msg() or paciente().
std::unique_ptr<integracaoPacienteRetornoDTO> IntegracaoWS::retorno(const QString& op, const QStringList& valores)
{
    const net::soap::Reply r = net::soap::call(m_endereco, triagemInterface(), op, valores, m_tempoLimiteMs);
    if (!r.ok()) triagemFalha(r);
    if (r.resultXml.isEmpty()) return nullptr;
    return leRetornoDTO(r.resultXml);
}

QString IntegracaoWS::admissaoPaciente(const QMap<QString, QString>& campos)
{
    const QStringList& nomes = camposAdmissao();
    // Checked before anything is sent, so a misspelt field raises an error instead of being
    // silently dropped.
    for (auto it = campos.begin(); it != campos.end(); ++it)
        if (!nomes.contains(it.key())) throw std::invalid_argument("admissaoPaciente: " + it.key().toStdString());
    QStringList valores;
    // A missing field still takes its place as empty text, which keeps later values aligned: for
    // parameters a, b, c and only c = "3" given, the list is "", "", "3".
    for (const QString& n : nomes) valores << campos.value(n);
    return texto(QStringLiteral("admissaoPaciente"), valores);
}

std::unique_ptr<integracaoPacienteRetornoDTO> IntegracaoWS::obterPacienteClassificado(const QString& estabelecimento,
                                                                                      const QString& departamento)
{
    return retorno(QStringLiteral("obterPacienteClassificado"), {estabelecimento, departamento});
}

QString IntegracaoWS::registrarInicioAtendimentoMedico(const QString& atendimento, const QString& dataInicioAtendimento)
{
    return texto(QStringLiteral("registrarInicioAtendimentoMedico"), {atendimento, dataInicioAtendimento});
}

QString IntegracaoWS::registrarFinalAtendimentoMedico(const QString& atendimento, const QString& dataFinalAtendimento,
                                                      const QString& nomeMedico, const QString& crm, const QString& tipoAlta)
{
    // Values carry no names here, so their order in the list must be that of the operation's
    // parameters.
    return texto(QStringLiteral("registrarFinalAtendimentoMedico"), {atendimento, dataFinalAtendimento, nomeMedico, crm, tipoAlta});
}

QString IntegracaoWS::registrarEvasaoPaciente(const QString& atendimento)
{
    return texto(QStringLiteral("registrarEvasaoPaciente"), {atendimento});
}

QString IntegracaoWS::registrarRealocacaoPaciente(const QString& atendimento)
{
    return texto(QStringLiteral("registrarRealocacaoPaciente"), {atendimento});
}

QString IntegracaoWS::callBack(const QString& codRetorno, const QString& msgRetorno, const QString& triagem)
{
    return texto(QStringLiteral("callBack"), {codRetorno, msgRetorno, triagem});
}

std::unique_ptr<integracaoPacienteRetornoDTO> IntegracaoWS::obterHistoricoPacienteClassificado(const QString& atendimento)
{
    return retorno(QStringLiteral("obterHistoricoPacienteClassificado"), {atendimento});
}

// For example, 12.5 is sent as "12.5", with a point whatever the user's locale.
QString IntegracaoWS::tempoRegistroPaciente(double tempo, const QString& atendimento)
{
    // xsd:double in the C locale, the shortest text that reads back the same.
    return texto(QStringLiteral("tempoRegistroPaciente"),
                 {QString::number(tempo, 'g', QLocale::FloatingPointShortest), atendimento});
}

QString IntegracaoWS::registrarAltaPaciente(const QString& atendimento, const QString& data)
{
    return texto(QStringLiteral("registrarAltaPaciente"), {atendimento, data});
}

QString IntegracaoWS::obterVersaoWebService() { return texto(QStringLiteral("obterVersaoWebService"), {}); }

QString EnderecoIntegracaoWS(const QString& host, bool usaWsdl)
{
    const QString h = host.trimmed().isEmpty() ? QStringLiteral("localhost") : host.trimmed();
    return QStringLiteral("http://%1:8080/api/access/connect").arg(h) + (usaWsdl ? QStringLiteral("?wsdl") : QString());
}

// The address is chosen in order: the argument, used as a full URL; then the configured host; then
// localhost.
std::unique_ptr<IntegracaoWS> ObtemIntegracaoWS(bool usaWsdl, const QString& endereco, int tempoLimiteMs)
{
    QString url = endereco.trimmed();
    if (url.isEmpty()) {
        // With no configuration loaded the host stays empty, which EnderecoIntegracaoWS turns into
        // localhost.
        const QString host = Arquivos::IniConfig
                                 ? Arquivos::IniConfig->readString(QStringLiteral("triagem"), QStringLiteral("tolife")).trimmed()
                                 : QString();
        // A configured value containing "://" is taken as a complete URL, with no port or path
        // added.
        url = host.contains(QLatin1String("://")) ? host : EnderecoIntegracaoWS(host, usaWsdl);
    }
    // The WSDL names this same endpoint: the operations are known here, so
    // the calls go straight to it.
    if (usaWsdl) {
        QUrl u(url);
        if (u.query().compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0) u.setQuery(QString());
        url = u.toString();
    }
    return std::make_unique<IntegracaoWS>(url, tempoLimiteMs);
}

}  // namespace integracoes
