/*
 * Wraps the station's fingerprint reader in three parts, Device, Extraction and IndexSearch, which
 * share one Estado owned by TNBioBSP. AddFIR fills the index with decoded templates; Device opens
 * the reader; Capture or Enroll then reads a finger and leaves a text for TextEncodeFIR.
 * IdentifyUser takes that text and either answers from the match made during Capture or, for a
 * base64 template, compares it with the index. Reader exceptions in opening, closing and reading
 * become values of ErrorCode.
 */
#include "core/NBioBSP.h"

#include <QtCore/QPair>

#include "platform/os/FingerprintReader.h"

LeitorBiometricoAusente::LeitorBiometricoAusente()
    : std::runtime_error("Nenhum leitor de impressão digital foi encontrado nesta estação")
{
}

namespace {

// Capture texts start with a character base64 never uses, so they can never
// be taken for a template.
const QString marcaCaptura = QStringLiteral("@captura:");

std::shared_ptr<os::FingerprintReader> leitorDaEstacao()
{
    auto leitor = os::fingerprintReader();
    if (!leitor)
        throw LeitorBiometricoAusente();
    return leitor;
}

} // namespace

struct TNBioBSP::Estado {
    std::shared_ptr<os::FingerprintReader> leitor;
    QList<QPair<int, QByteArray>> indice;   // user code, template
    QString ultimoTexto;                    // the last capture or enrolment as text
    int capturas = 0;
    int usuarioCapturado = 0;               // who the last capture matched; 0: nobody

    // Keeps the order of `indice`, because the reader answers with a position in this list that is
    // used to index `indice`.
    QList<QByteArray> modelos() const
    {
        QList<QByteArray> lista;
        lista.reserve(indice.size());
        for (const auto& par : indice)
            lista << par.second;
        return lista;
    }
};

TNBioBSP::TNBioBSP() : TNBioBSP(leitorDaEstacao()) {}

TNBioBSP::TNBioBSP(std::shared_ptr<os::FingerprintReader> leitor) : m(std::make_unique<Estado>())
{
    if (!leitor)
        throw LeitorBiometricoAusente();
    m->leitor = std::move(leitor);
    // The parts hold plain pointers to the state, which `m` owns; they are valid only while this
    // object lives.
    Device.m = Extraction.m = IndexSearch.m = m.get();
}

TNBioBSP::~TNBioBSP() = default;

os::FingerprintReader& TNBioBSP::leitor() const { return *m->leitor; }

QString TNBioBSP::codifica(const QByteArray& modelo) { return QString::fromLatin1(modelo.toBase64()); }

QByteArray TNBioBSP::decodifica(const QString& texto)
{
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty() || limpo.startsWith(marcaCaptura))
        return {};
    for (const QChar c : limpo)
        if (c.unicode() > 0x7f)
            return {};
    // Strict decoding: a foreign character gives an empty result instead of being skipped, so a
    // damaged text never becomes a different template.
    auto r = QByteArray::fromBase64Encoding(limpo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

void TNBioBSP::TDevice::Open(int)
{
    if (m->leitor->isOpen()) {
        ErrorCode = ErroBiometrico::DispositivoJaAberto;
        return;
    }
    try {
        m->leitor->open();
        ErrorCode = ErroBiometrico::Nenhum;
    } catch (const os::FingerprintError&) {
        ErrorCode = ErroBiometrico::Dispositivo;
    }
}

void TNBioBSP::TDevice::Close(int)
{
    try {
        m->leitor->close();
        ErrorCode = ErroBiometrico::Nenhum;
    } catch (const os::FingerprintError&) {
        ErrorCode = ErroBiometrico::Dispositivo;
    }
}

void TNBioBSP::TExtraction::Capture(int)
{
    // Cleared before any check, so a failed reading cannot leave the previous text or user behind.
    m->ultimoTexto.clear();
    m->usuarioCapturado = 0;
    if (!m->leitor->isOpen()) {
        ErrorCode = ErroBiometrico::DispositivoFechado;
        return;
    }
    try {
        // Matched now, against the index as it stands: readers that match on
        // the device need the finger and the candidates together.
        const int i = m->leitor->identify(m->modelos());
        // With codes 7 and 12 in the index, position 1 gives user 12. No match is still a
        // successful capture; IdentifyUser reports it.
        m->usuarioCapturado = i >= 0 ? m->indice[i].first : 0;
        // The counter makes each capture's text differ ("@captura:1", then "@captura:2"), which is
        // how IdentifyUser tells an older one.
        m->ultimoTexto = marcaCaptura + QString::number(++m->capturas);
        ErrorCode = ErroBiometrico::Nenhum;
    } catch (const os::FingerprintError&) {
        ErrorCode = ErroBiometrico::Captura;
    }
}

void TNBioBSP::TExtraction::Enroll(int, int)
{
    m->ultimoTexto.clear();
    m->usuarioCapturado = 0;
    if (!m->leitor->isOpen()) {
        ErrorCode = ErroBiometrico::DispositivoFechado;
        return;
    }
    try {
        const QByteArray modelo = m->leitor->enrol();
        if (modelo.isEmpty()) {
            ErrorCode = ErroBiometrico::Captura;
            return;
        }
        m->ultimoTexto = codifica(modelo);
        ErrorCode = ErroBiometrico::Nenhum;
    } catch (const os::FingerprintError&) {
        ErrorCode = ErroBiometrico::Captura;
    }
}

QString TNBioBSP::TExtraction::TextEncodeFIR()
{
    // After a failed reading this replaces its error code, so ErrorCode must be read before asking
    // for the text.
    if (m->ultimoTexto.isEmpty())
        ErrorCode = ErroBiometrico::SemCaptura;
    return m->ultimoTexto;
}

void TNBioBSP::TIndexSearch::AddFIR(const QString& texto, int usuario)
{
    const QByteArray modelo = decodifica(texto);
    if (modelo.isEmpty()) {
        ErrorCode = ErroBiometrico::DigitalInvalida;
        return;
    }
    // Codes are not checked for repeats: a user may have several templates, one entry each.
    m->indice.append({usuario, modelo});
    ErrorCode = ErroBiometrico::Nenhum;
}

void TNBioBSP::TIndexSearch::IdentifyUser(const QString& texto, int)
{
    UserID = 0;
    if (texto.startsWith(marcaCaptura)) {
        // Only the latest capture is known; an older one is no reading any more.
        const bool atual = texto == m->ultimoTexto;
        // Zero stands for nobody, so a capture identifies only users whose code is above 0.
        UserID = atual ? m->usuarioCapturado : 0;
        ErrorCode = !atual ? ErroBiometrico::DigitalInvalida
                           : (UserID > 0 ? ErroBiometrico::Nenhum : ErroBiometrico::NaoIdentificado);
        return;
    }
    const QByteArray modelo = decodifica(texto);
    if (modelo.isEmpty()) {
        ErrorCode = ErroBiometrico::DigitalInvalida;
        return;
    }
    const int i = m->leitor->match(modelo, m->modelos());
    if (i < 0) {
        ErrorCode = ErroBiometrico::NaoIdentificado;
        return;
    }
    UserID = m->indice[i].first;
    ErrorCode = ErroBiometrico::Nenhum;
}

void TNBioBSP::TIndexSearch::ClearDB()
{
    // The last capture's match stays: its text still gives the same user until the next Capture or
    // Enroll.
    m->indice.clear();
    ErrorCode = ErroBiometrico::Nenhum;
}

int TNBioBSP::TIndexSearch::Count() const { return int(m->indice.size()); }
