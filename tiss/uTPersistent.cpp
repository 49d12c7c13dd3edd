/*
 * Supplies the out-of-line parts of the message model: copying of the settings, choice of the XML
 * element that names a provider or contractor, and Base64 encoding. For an identification,
 * identificacao() tests the value with validaCNPJ and validaCPF, pairs the chosen element with the
 * value, and persistLinha turns the pair into one escaped line. The SIB party writes its line
 * itself because its elements carry no ans: prefix. No function here keeps state between calls.
 */
#include "tiss/uTPersistent.h"

#include <QtCore/QXmlStreamWriter>

#include "tiss/uFunction.h"

namespace tiss {

namespace {

const char* const persistNsAns = "http://www.ans.gov.br/padroes/tiss/schemas";
const char* const persistNsXsi = "http://www.w3.org/2001/XMLSchema-instance";

// One element on a line of its own, value escaped, ended by CR LF.
QString persistLinha(const IdentificacaoXML& id)
{
    // The prefix goes in as plain text, so the writer declares no namespace and the line fits only
    // inside an element that already binds ans. Automatic formatting is off by default, which
    // leaves the line end to the CR LF added on return.
    QString s;
    QXmlStreamWriter w(&s);
    w.writeTextElement(QStringLiteral("ans:") + id.elemento, id.valor);
    return s + QStringLiteral("\r\n");
}

// The three-way choice of every provider identification; the CNPJ first.
QString persistElemento(const QString& valor, const char* cnpj, const char* cpf)
{
    // The order decides for a value that would pass both tests. A value that passes neither still
    // gets an element, so there is a name to write in every case.
    if (validaCNPJ(valor)) return QString::fromLatin1(cnpj);
    if (validaCPF(valor)) return QString::fromLatin1(cpf);
    return QStringLiteral("codigoPrestadorNaOperadora");
}

}  // namespace

EAssignError::EAssignError(const char* origem, const char* destino)
    : std::runtime_error(QStringLiteral("Cannot assign a %1 to a %2")
                             .arg(QString::fromLatin1(origem), QString::fromLatin1(destino))
                             .toStdString())
{
}

TPersistent::~TPersistent() = default;

Tautor::Tautor() : m_nome(QStringLiteral("Equipe Tavrolin")), m_email(QStringLiteral("tiss@tavrolin.invalid")) {}

void Tautor::Assign(const TPersistent& origem)
{
    // A failed cast gives null and throws before any setter runs, so the target keeps its old
    // values.
    const auto* o = dynamic_cast<const Tautor*>(&origem);
    if (!o) throw EAssignError(origem.ClassName(), ClassName());
    setNome(o->nome());
    setEmail(o->email());
}

TXMLConfig::TXMLConfig()
    : m_versionXML(QStringLiteral("1.0")),
      m_encoding(QStringLiteral("ISO-8859-1")),
      m_xmlnsAns(QString::fromLatin1(persistNsAns)),
      m_xmlnsXsi(QString::fromLatin1(persistNsXsi)),
      m_schemaLocation(QString::fromLatin1(persistNsAns))
{
}

void TXMLConfig::Assign(const TPersistent& origem)
{
    const auto* o = dynamic_cast<const TXMLConfig*>(&origem);
    if (!o) throw EAssignError(origem.ClassName(), ClassName());
    setVersionXML(o->versionXML());
    setEncoding(o->encoding());
    setXmlnsAns(o->xmlnsAns());
    setXmlnsXsi(o->xmlnsXsi());
    setSchemaLocation(o->schemaLocation());
    setVersionXSD(o->versionXSD());
    setVersionXSDSIB(o->versionXSDSIB());
    setFileName(o->fileName());
    setPastaSaida(o->pastaSaida());
    // Must stay ahead of setValidateShowForm, because setValidate writes both flags. From a source
    // with validate true and validateShowForm false, this line makes both true and the next
    // restores false; swapped, both would end true.
    setValidate(o->validate());
    setValidateShowForm(o->validateShowForm());
}

void TXMLConfig::setValidate(bool v)
{
    m_validate = v;
    m_validateShowForm = v;
}

QString TXMLConfig::getVersaoXSD(TversionXSD v)
{
    return nomeEnum(v);
}

QString TXMLConfig::getVersaoXSD(const QString& nome)
{
    // Works on a copy, as remove and replace change a string in place: "v3_03_03" becomes
    // "3_03_03", then "3.03.03". Every v is removed, not just the first.
    return QString(nome).remove(QLatin1Char('v'), Qt::CaseInsensitive).replace(QLatin1Char('_'), QLatin1Char('.'));
}

QString TXMLConfig::getVersaoXSDSIB(TversionXSDSIB v)
{
    return nomeEnum(v);
}

QString TXMLConfig::getVersaoXSDSIB(const QString& nome)
{
    return QString(nome).remove(QStringLiteral("vSIB"), Qt::CaseInsensitive).replace(QLatin1Char('_'), QLatin1Char('.'));
}

QString TidentificacaoTransacao::getTipoTransacao(Tdm_tipoTransacao v)
{
    return nomeEnum(v);
}

IdentificacaoXML TidentificacaoPrestador::identificacao() const
{
    // Chosen on the value without its blanks (a CNPJ read from a padded
    // column is still a CNPJ); punctuation still makes it a code.
    return {persistElemento(identificacaoPrestador.trimmed(), "CNPJ", "CPF"), tiraAcentos(identificacaoPrestador.trimmed())};
}

QString TidentificacaoPrestador::getIdentificacaoPrestador() const
{
    return persistLinha(identificacao());
}

IdentificacaoXML TcontratadoDados::identificacao() const
{
    return {persistElemento(identificacaoContratado, "cnpjContratado", "cpfContratado"), identificacaoContratado};
}

QString TcontratadoDados::getIdentificacaoContratado() const
{
    return persistLinha(identificacao());
}

IdentificacaoXML TdadosExecutante::identificacao() const
{
    return {persistElemento(identificadorContratado, "cnpjContratado", "cpfContratado"), identificadorContratado};
}

QString TdadosExecutante::getIdentificacaoContratado() const
{
    return persistLinha(identificacao());
}

void TcabecalhoGuia::Assign(const TPersistent& origem)
{
    TguiaCabecalho::Assign(origem);
    if (const auto* o = dynamic_cast<const TcabecalhoGuia*>(&origem)) guiaPrincipal = o->guiaPrincipal;
}

IdentificacaoXML TidentEquipe::identificacao() const
{
    return {validaCPF(codProfissional) ? QStringLiteral("cpfContratado") : QStringLiteral("codigoPrestadorNaOperadora"),
            codProfissional};
}

QString TidentEquipe::getCodProfissional() const
{
    return persistLinha(identificacao());
}

IdentificacaoXML TlocalContratado::identificacao() const
{
    return {validaCNPJ(codigoContratado) ? QStringLiteral("cnpjLocalExecutante") : QStringLiteral("codigoNaOperadora"),
            codigoContratado};
}

QString TlocalContratado::getCodigoContratado() const
{
    return persistLinha(identificacao());
}

QString TidentificacaoPrestadorSIB::getIdentificacaoPrestador() const
{
    QString linha;
    QXmlStreamWriter w(&linha);
    // The text is identificacaoPrestador under either element; the registroANS member is not read
    // here.
    w.writeTextElement(validaCNPJ(identificacaoPrestador) ? QStringLiteral("cnpj") : QStringLiteral("registroANS"),
                       tiraAcentos(identificacaoPrestador).trimmed());
    return linha + QStringLiteral("\r\n");
}

QByteArray CodificaBase64Alfabeto(const QByteArray& bytes, const QByteArray& alfabeto)
{
    QByteArray out;
    auto poe = [&](int indice) {
        // With a 65-character alphabet, index 64 gives the filler. With 64 characters this test
        // drops it and the output is unpadded.
        if (indice < alfabeto.size()) out += alfabeto.at(indice);
    };
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const int resta = int(qMin<qsizetype>(3, bytes.size() - i));
        // Where char is signed, a byte from 0x80 up would turn negative without the cast and lead
        // to a negative index, which the test in poe lets through.
        const quint8 a = quint8(bytes.at(i));
        const quint8 b = resta > 1 ? quint8(bytes.at(i + 1)) : 0;
        const quint8 c = resta > 2 ? quint8(bytes.at(i + 2)) : 0;
        // For the single byte "M" (77) the indexes are 77 >> 2 = 19, then (77 & 3) << 4 = 16, then
        // 64 twice, which the standard alphabet writes as "TQ==". Missing bytes count as zero
        // bits.
        poe(a >> 2);
        poe(((a & 0x03) << 4) | (b >> 4));
        poe(resta > 1 ? (((b & 0x0F) << 2) | (c >> 6)) : 64);
        poe(resta > 2 ? (c & 0x3F) : 64);
    }
    return out;
}

QByteArray CodificaBase64(const QByteArray& bytes)
{
    return CodificaBase64Alfabeto(bytes, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
}

}  // namespace tiss
