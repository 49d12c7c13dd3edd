#include "tiss/uZAruvEDE.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtCore/QXmlStreamWriter>

#include "platform/net/Http.h"
#include "platform/net/TcpClient.h"
#include "platform/ui/Messages.h"
#include "tiss/LimitesTISS.h"
#include "tiss/ResultadoValidacao.h"
#include "tiss/uFunction.h"

namespace tiss {

namespace {

const char* const zaruvNsSoap = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const zaruvNsAns = "http://www.ans.gov.br/padroes/tiss/schemas";
const char* const zaruvNsXd = "http://www.w3.org/2000/09/xmldsig#";
const int zaruvTempoPadraoMs = 30000;

QString zaruvRecuo(int nivel)
{
    // The indentations of the usual depths made once: every element of a
    // lot of thousands asks for one.
    static const QVector<QString> feitos = [] {
        QVector<QString> v;
        for (int n = 0; n < 16; ++n) v << QString(2 * n, QLatin1Char(' '));
        return v;
    }();
    nivel = qMax(0, nivel);
    return nivel < feitos.size() ? feitos.at(nivel) : QString(2 * nivel, QLatin1Char(' '));
}

// The slot of an address in a table of `tamanho` slots (a power of two):
// the address's bits mixed, so that strings laid out at regular distances
// do not fall on the same few slots.
std::size_t zaruvPosicao(quintptr endereco, std::size_t tamanho)
{
    const quint64 h = quint64(endereco) * Q_UINT64_C(0x9E3779B97F4A7C15);
    return std::size_t(h >> 40) & (tamanho - 1);
}

// Copies the n characters into bytes, each its own byte; false when one is
// not below `limite`, 0x100 or 0x80 (the bytes then are not all written).
// The parts of a line are short: four characters at a time in a 64-bit
// word, tested and packed without a branch per character.
bool zaruvEstreita(char* destino, const char16_t* origem, qsizetype n, char16_t limite)
{
    qsizetype k = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const quint64 fora = limite == 0x100 ? Q_UINT64_C(0xFF00FF00FF00FF00) : Q_UINT64_C(0xFF80FF80FF80FF80);
    for (; k + 4 <= n; k += 4) {
        quint64 v;
        std::memcpy(&v, origem + k, sizeof v);
        if (v & fora) return false;
        const quint32 b = quint32((v & 0xFF) | ((v >> 8) & 0xFF00) | ((v >> 16) & 0xFF0000) | ((v >> 24) & 0xFF000000));
        std::memcpy(destino + k, &b, sizeof b);
    }
#endif
    for (; k < n; ++k) {
        if (origem[k] >= limite) return false;
        destino[k] = char(origem[k]);
    }
    return true;
}

// Appends the ISO-8859-1 bytes of markup to `out`; a character outside it
// becomes a character reference, which a reader takes back as the character
// itself. Straight into `out`, in one pass: most markup is plain ISO-8859-1.
void zaruvAcrescentaLatin1(QByteArray& out, QStringView texto)
{
    const char16_t* const origem = texto.utf16();
    const qsizetype tamanho = texto.size();
    // Two passes without a branch per character (the compiler does them
    // many characters at a time): whether any is outside ISO-8859-1, then
    // the copy.
    char16_t alto = 0;
    for (qsizetype k = 0; k < tamanho; ++k) alto |= origem[k];
    const qsizetype antes = out.size();
    if (alto < 0x100) {
        out.resize(antes + tamanho);
        char* const p = out.data() + antes;
        for (qsizetype k = 0; k < tamanho; ++k) p[k] = char(origem[k]);
        return;
    }
    qsizetype i = 0;
    while (i < tamanho && origem[i] < 0x100) ++i;
    out.resize(antes + i);
    char* const p = out.data() + antes;
    for (qsizetype k = 0; k < i; ++k) p[k] = char(origem[k]);
    for (; i < texto.size(); ++i) {
        char32_t c = texto[i].unicode();
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            ++i;
        }
        if (c < 0x100) out += char(c);
        else out += "&#" + QByteArray::number(uint(c)) + ';';
    }
}

QByteArray zaruvLatin1(const QString& texto)
{
    QByteArray out;
    zaruvAcrescentaLatin1(out, texto);
    return out;
}

// Whether QXmlStreamWriter::writeCharacters would write the text as it is:
// no markup character to escape, no character it drops or escapes.
bool zaruvTextoSimples(QStringView texto)
{
    for (const QChar ch : texto) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c >= 0xFFFE || c == u'<' || c == u'>' || c == u'&' || c == u'"') return false;
    }
    return true;
}

// Lines as a string list takes a text: at CR LF, CR or LF; a final line
// break gives no empty last line.
QStringList zaruvLinhas(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.isEmpty()) return {};
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    return texto.split(QLatin1Char('\n'));
}

QString zaruvDecodifica(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : texto;
}

}  // namespace

// The writer of the message under way: the frame's markup goes into
// `pendente` and the pieces' into `bytes`, in the message's encoding, in the
// order written; xmlDescarrega moves them into `retido`, which goes to the
// file at once outside a lot's guide, and when the guide closes inside one.
struct ZAruvEDE::Mensagem {
    explicit Mensagem(Codificacao c, QString p)
        : codificacao(c), prefixo(std::move(p)), tiss(prefixo == QLatin1String("ans:"))
    {
    }
    // A message dropped halfway keeps in its file what it had written
    // (nothing to report it to here: a failure leaves the file short).
    ~Mensagem()
    {
        if (arquivo.isOpen() && !retido.isEmpty()) arquivo.write(retido);
    }
    Codificacao codificacao;
    QString prefixo;
    // A TISS message (the SIB file has no prefix).
    bool tiss;
    QString pendente;
    // The frame's elements (declaration, root, envelope) go through the
    // writer; the pieces write their plain tags as bytes themselves.
    QXmlStreamWriter w{&pendente};
    QByteArray bytes;
    // Whether anything but blanks was written since the last xmlDescarrega:
    // a blank text writes nothing.
    bool escrito = false;
    void acrescenta(QByteArray& out, QStringView texto) const
    {
        if (codificacao == Codificacao::Latin1) zaruvAcrescentaLatin1(out, texto);
        else out += texto.toUtf8();
    }
    // What the writer wrote goes before the pieces' next bytes.
    QByteArray& saida()
    {
        if (!pendente.isEmpty()) {
            if (!std::all_of(pendente.cbegin(), pendente.cend(), [](QChar c) { return c.isSpace(); })) escrito = true;
            acrescenta(bytes, pendente);
            pendente.resize(0);
        }
        return bytes;
    }
    // An element's tags in the message's encoding, "<ans:nome>" and
    // "</ans:nome>", made once per name string: a lot writes the same few
    // names thousands of times. A string held here keeps its characters as
    // they are (a change through another copy copies them first), so the
    // same characters at the same address are the same name.
    struct Marcas {
        QString nome;
        QByteArray abre, fecha;
        QByteArray abreLinha, fechaLinha;   // and each with CR LF after it
        // A name the hash leaves the content of out (see textoHash).
        bool hash = false;
    };
    // Open addressing, by the string's address: the strings of a message's
    // names are a few hundred at most; a full table starts over.
    std::vector<Marcas> marcas = std::vector<Marcas>(256);
    const Marcas& marcasDe(const QString& nome)
    {
        const std::size_t n = marcas.size();
        std::size_t i = zaruvPosicao(quintptr(nome.constData()), n);
        for (std::size_t tentativa = 0; tentativa < n; ++tentativa, i = (i + 1) & (n - 1)) {
            Marcas& m = marcas[i];
            if (m.nome.isNull()) return preencheMarcas(m, nome);
            if (m.nome.constData() == nome.constData() && m.nome.size() == nome.size()) return m;
        }
        marcas.assign(n, Marcas());
        return preencheMarcas(marcas[zaruvPosicao(quintptr(nome.constData()), n)], nome);
    }
    const Marcas& preencheMarcas(Marcas& m, const QString& nome)
    {
        m.nome = nome;
        acrescenta(m.abre, QString(QLatin1Char('<') + prefixo + nome + QLatin1Char('>')));
        acrescenta(m.fecha, QString(QLatin1String("</") + prefixo + nome + QLatin1Char('>')));
        m.abreLinha = m.abre + "\r\n";
        m.fechaLinha = m.fecha + "\r\n";
        m.hash = nome.endsWith(QLatin1String("hash"));
        return m;
    }
    // A piece's line: the indentation (two spaces per level), the bytes
    // before the value, the value encoded, the bytes after it, in one growth
    // of the bytes. `simples`: the value is written as it is, with no
    // reference, markup or line break, in an element the hash reads
    // (`abreElemento`: the line opens one and closes none).
    void linha(int nivel, QByteArrayView antes, QStringView valor, QByteArrayView depois, bool simples, bool abreElemento)
    {
        QByteArray& b = saida();
        escrito = true;
        const qsizetype recuo = 2 * qsizetype(qMax(0, nivel));
        const qsizetype inicio = b.size();
        b.resize(inicio + recuo + antes.size() + valor.size() + depois.size());
        char* destino = b.data() + inicio;
        std::fill(destino, destino + recuo, ' ');
        destino += recuo;
        std::memcpy(destino, antes.data(), std::size_t(antes.size()));
        destino += antes.size();
        if (zaruvEstreita(destino, valor.utf16(), valor.size(), codificacao == Codificacao::Latin1 ? 0x100 : 0x80)) {
            std::memcpy(destino + valor.size(), depois.data(), std::size_t(depois.size()));
            if (simples && hash) {
                const qsizetype v = recuo + antes.size();
                trechos.push_back({inicio, b.size() - inicio, v, v + valor.size(), abreElemento});
            }
            return;
        }
        // A character that is not its own byte.
        b.resize(destino - b.data());
        acrescenta(b, valor);
        b += depois;
    }
    QVector<int> niveis;        // level of each open element, outermost first
    QStringList nomes;          // and its name, without the prefix
    QVector<bool> peloEscritor; // and whether the writer opened it
    void abre(int nivel, const QString& nome, bool escritor = true)
    {
        niveis.append(nivel);
        nomes.append(nome);
        peloEscritor.append(escritor);
    }
    void fecha()
    {
        niveis.removeLast();
        nomes.removeLast();
        peloEscritor.removeLast();
    }
    // A value with characters to escape goes through a writer of its own,
    // so that it is escaped as the message's writer escapes.
    QString escapado;
    QXmlStreamWriter escapa{&escapado};
    // The text as the writer writes it: itself, or escaped into `escapado`
    // (valid until the next call).
    QStringView textoEscapado(const QString& texto, bool& simples)
    {
        simples = zaruvTextoSimples(texto);
        if (simples) return texto;
        escapado.resize(0);
        escapa.writeCharacters(texto);
        return escapado;
    }
    // The length limits looked up, by the strings of the parent's and the
    // element's names: a lot asks for the same few names thousands of
    // times. A string held here keeps its characters as they are (a change
    // through another copy copies them first), so the same characters at
    // the same address are the same name.
    struct Limite {
        QString pai, nome;
        int maximo = 0;
    };
    std::vector<Limite> limites = std::vector<Limite>(256);
    int comprimentoMaximoDe(const QString& pai, const QString& nome)
    {
        const std::size_t n = limites.size();
        const quintptr chave = quintptr(nome.constData()) * 31u + quintptr(pai.constData());
        std::size_t i = zaruvPosicao(chave, n);
        for (std::size_t tentativa = 0; tentativa < n; ++tentativa, i = (i + 1) & (n - 1)) {
            Limite& l = limites[i];
            if (l.nome.isNull()) {
                l = Limite{pai, nome, comprimentoMaximo(pai, nome)};
                return l.maximo;
            }
            if (l.nome.constData() == nome.constData() && l.nome.size() == nome.size() && l.pai.constData() == pai.constData()
                && l.pai.size() == pai.size())
                return l.maximo;
        }
        limites.assign(n, Limite());
        Limite& l = limites[zaruvPosicao(chave, n)];
        l = Limite{pai, nome, comprimentoMaximo(pai, nome)};
        return l.maximo;
    }
    // The message's bytes not yet in the file, and how many are.
    QByteArray retido;
    qint64 gravados = 0;
    // The hash of the bytes that went to the file, worked out as they go
    // there (an ISO-8859-1 message, in a file it began): reading a lot of
    // megabytes back for it would be a second pass over them. Without it,
    // the file is read back.
    std::optional<HashLatin1EmCurso> hash;
    // It as it stood where the lot's guide under way began.
    std::optional<HashLatin1EmCurso> hashGuia;
    // The lines of `bytes` the hash is given by their parts (Mensagem::linha).
    struct Trecho {
        qsizetype inicio, tamanho, inicioValor, fimValor;
        bool abre;
    };
    std::vector<Trecho> trechos;
    // Bytes on their way to the file: into the hash as well.
    void paraOHash(const QByteArray& b, bool comTrechos)
    {
        if (!hash) return;
        qsizetype feito = 0;
        if (comTrechos)
            for (const Trecho& t : trechos) {
                if (t.inicio > feito) hash->acrescenta(QByteArrayView(b).sliced(feito, t.inicio - feito));
                hash->acrescentaLinha(QByteArrayView(b).sliced(t.inicio, t.tamanho), t.inicioValor, t.fimValor, t.abre);
                feito = t.inicio + t.tamanho;
            }
        if (feito < b.size()) hash->acrescenta(QByteArrayView(b).sliced(feito));
    }
    // The message file stays open between the writer calls of a message:
    // a lot of thousands of calls would otherwise open it thousands of times.
    QFile arquivo;
};

ZAruvEDE::ZAruvEDE(QObject* owner)
    : QObject(owner),
      FAutor(std::make_unique<Tautor>()),
      FXMLConfig(std::make_unique<TXMLConfig>()),
      FMensagemTISS(std::make_unique<TmensagemTISS>()),
      FWebserviceTISS(std::make_unique<TwebserviceTISS>()),
      FWebserviceConfig(std::make_unique<TwebserviceConfig>()),
      FMensagemSIB(std::make_unique<TmensagemSIB>())
{
}

ZAruvEDE::~ZAruvEDE() = default;

QString ZAruvEDE::pastaPrivada()
{
    if (!m_pasta) m_pasta = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("tiss-XXXXXX")));
    if (!m_pasta->isValid()) throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta temporária: %1")
                                                          .arg(m_pasta->errorString())
                                                          .toStdString());
    return m_pasta->path();
}

// ---------------------------------------------------------------- writing

void ZAruvEDE::gravaXML(const QString& texto, ModoGravacao modo, bool fimLinha)
{
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isSpace(); })) return;
    const QString nome = FXMLConfig->fileName();
    const auto abre = [&](QFile& f) {
        if (modo == ModoGravacao::Acrescenta && !QFileInfo::exists(nome))
            throw AbortGravacao(QStringLiteral("O arquivo XML não existe: %1").arg(nome));
        f.setFileName(nome);
        const QIODevice::OpenMode abertura =
            modo == ModoGravacao::Cria ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
        if (!f.open(abertura | QIODevice::Unbuffered))
            throw AbortGravacao(QStringLiteral("Não foi possível gravar o arquivo XML %1: %2").arg(nome, f.errorString()));
    };
    if (!m_mensagem) {
        QFile avulso;
        abre(avulso);
        QByteArray bytes = texto.toUtf8();
        if (fimLinha) bytes += "\r\n";
        if (avulso.write(bytes) != bytes.size() || avulso.error() != QFileDevice::NoError)
            throw AbortGravacao(QStringLiteral("Não foi possível gravar o arquivo XML %1: %2").arg(nome, avulso.errorString()));
        return;
    }
    QByteArray bytes;
    m_mensagem->acrescenta(bytes, texto);
    if (fimLinha) bytes += "\r\n";
    gravaBytes(bytes, modo);
}

void ZAruvEDE::gravaBytes(const QByteArray& bytes, ModoGravacao modo, bool comTrechos)
{
    const QString nome = FXMLConfig->fileName();
    Mensagem& m = *m_mensagem;
    // The name the file was opened under is nearly always the configured
    // string itself: its characters are not compared then.
    const QString aberto = m.arquivo.fileName();
    const bool mesmoNome = (aberto.constData() == nome.constData() && aberto.size() == nome.size()) || aberto == nome;
    if (modo == ModoGravacao::Cria || !mesmoNome) {
        // What the message held for the file it wrote so far goes there first.
        gravaRetido();
        m.arquivo.close();
    }
    if (!m.arquivo.isOpen()) {
        if (modo == ModoGravacao::Acrescenta && !QFileInfo::exists(nome))
            throw AbortGravacao(QStringLiteral("O arquivo XML não existe: %1").arg(nome));
        m.arquivo.setFileName(nome);
        const QIODevice::OpenMode abertura =
            modo == ModoGravacao::Cria ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
        if (!m.arquivo.open(abertura | QIODevice::Unbuffered))
            throw AbortGravacao(QStringLiteral("Não foi possível gravar o arquivo XML %1: %2").arg(nome, m.arquivo.errorString()));
        m.gravados = m.arquivo.size();
        // A file that held something already is read back for its hash.
        if (m.gravados == 0 && m.codificacao == Codificacao::Latin1) m.hash.emplace();
        else m.hash.reset();
    }
    m.retido += bytes;
    m.paraOHash(bytes, comTrechos);
    // A guide of a lot reaches the file whole, when it closes: one write per
    // guide instead of one per writer call.
    if (m_niveisGuia < 0 || m.niveis.size() <= m_niveisGuia) gravaRetido();
}

void ZAruvEDE::gravaRetido()
{
    if (!m_mensagem || m_mensagem->retido.isEmpty()) return;
    Mensagem& m = *m_mensagem;
    QFile& f = m.arquivo;
    const bool escrito = f.write(m.retido) == m.retido.size();
    if (!escrito || f.error() != QFileDevice::NoError) {
        const QString erro = f.errorString();
        m.retido.clear();
        m.hash.reset();
        f.close();
        throw AbortGravacao(QStringLiteral("Não foi possível gravar o arquivo XML %1: %2").arg(f.fileName(), erro));
    }
    m.gravados += m.retido.size();
    m.retido.resize(0);
}

void ZAruvEDE::descartaMensagem() { m_mensagem.reset(); }

void ZAruvEDE::iniciaMensagem(Codificacao codificacao, const QString& prefixo)
{
    if (FXMLConfig->fileName().trimmed().isEmpty()) {
        FemptyFileName = true;
        const QString pasta = pastaPrivada();
        FXMLConfig->setFileName(QDir(pasta).filePath(nomeArquivoTemporario(QStringLiteral(".xml"), pasta)));
    }
    m_mensagem = std::make_unique<Mensagem>(codificacao, prefixo);
    m_niveisGuia = -1;
}

void ZAruvEDE::xmlAbre(int nivel, const QString& nome)
{
    nivel += m_recuo;
    if (!m_mensagem) m_mensagem = std::make_unique<Mensagem>(Codificacao::Utf8, QStringLiteral("ans:"));
    // The tags as the writer writes them, built in place.
    Mensagem& m = *m_mensagem;
    const Mensagem::Marcas& marcas = m.marcasDe(nome);
    m.linha(nivel, marcas.abreLinha, {}, {}, !marcas.hash, true);
    m.abre(nivel, nome, false);
}

void ZAruvEDE::xmlElemento(int nivel, const QString& nome, const QString& valor)
{
    nivel += m_recuo;
    if (!m_mensagem) m_mensagem = std::make_unique<Mensagem>(Codificacao::Utf8, QStringLiteral("ans:"));
    const QString texto = textoMensagem(valor);
    confereComprimento(nome, texto);
    Mensagem& m = *m_mensagem;
    const Mensagem::Marcas& marcas = m.marcasDe(nome);
    bool simples = false;
    const QStringView escapado = m.textoEscapado(texto, simples);
    m.linha(nivel, marcas.abre, escapado, marcas.fechaLinha, simples && !marcas.hash, false);
}

void ZAruvEDE::marcaInicioGuia()
{
    xmlDescarrega();
    gravaRetido();
    m_inicioGuia = m_mensagem && m_mensagem->arquivo.isOpen() ? m_mensagem->gravados : QFileInfo(FXMLConfig->fileName()).size();
    // The hash as it stands there, for a guide refused halfway.
    if (m_mensagem) m_mensagem->hashGuia = m_mensagem->arquivo.isOpen() ? m_mensagem->hash : std::nullopt;
    m_niveisGuia = m_mensagem ? int(m_mensagem->niveis.size()) : -1;
}

void ZAruvEDE::confereComprimento(const QString& nome, const QString& texto)
{
    // The TISS schemas bound the TISS messages only (the SIB file has no prefix).
    Mensagem& m = *m_mensagem;
    if (!m.tiss) return;
    const int maximo = m.comprimentoMaximoDe(m.nomes.isEmpty() ? QString() : m.nomes.constLast(), nome);
    if (maximo <= 0 || texto.size() <= maximo) return;
    const QString inicio = texto.size() > 40 ? texto.left(40) + QStringLiteral("…") : texto;
    const QString motivo = QStringLiteral("o campo %1 tem %2 caracteres e o padrão TISS aceita no máximo %3 (\"%4\")")
                               .arg(nome)
                               .arg(texto.size())
                               .arg(maximo)
                               .arg(inicio);
    if (m_niveisGuia < 0 || m.niveis.size() <= m_niveisGuia)
        throw std::runtime_error(QStringLiteral("A mensagem TISS não foi gerada: %1. Corrija o valor e gere novamente.")
                                     .arg(motivo)
                                     .toStdString());
    // The guide's open elements are closed into the text that is thrown away
    // with what the guide held for the file; should any of it have reached
    // the file, the file goes back to where the guide began.
    while (m.niveis.size() > m_niveisGuia) {
        if (m.peloEscritor.constLast()) m.w.writeEndElement();
        m.fecha();
    }
    m.pendente.clear();
    m.bytes.clear();
    m.trechos.clear();
    m.escrito = false;
    m.retido.clear();
    m.hash = m.hashGuia;
    // Through the open handle when there is one, so its next write lands at the new end.
    if (m.arquivo.isOpen()) {
        if (m.gravados > m_inicioGuia) {
            m.arquivo.resize(m_inicioGuia);
            m.gravados = m_inicioGuia;
        }
    } else {
        QFile::resize(FXMLConfig->fileName(), m_inicioGuia);
    }
    const int guia = m_guiasLote--;
    if (m_guiasLote == 0) m_tipoGuiaLote.clear();
    throw std::runtime_error(QStringLiteral("A guia %1 do lote não foi escrita: %2. Corrija o cadastro e envie a guia em outro "
                                            "lote; as demais guias seguem neste.")
                                 .arg(guia)
                                 .arg(motivo)
                                 .toStdString());
}

void ZAruvEDE::xmlElementoOpcional(int nivel, const QString& nome, const QString& valor)
{
    if (!valor.trimmed().isEmpty()) xmlElemento(nivel, nome, valor);
}

void ZAruvEDE::xmlFecha(bool fimLinha)
{
    if (!m_mensagem || m_mensagem->niveis.isEmpty()) return;
    Mensagem& m = *m_mensagem;
    QString& p = m.pendente;
    const int nivel = m.niveis.constLast();
    if (m.peloEscritor.constLast()) {
        if (nivel > 0) p += zaruvRecuo(nivel);
        m.w.writeEndElement();
        if (fimLinha) p += QLatin1String("\r\n");
    } else {
        const Mensagem::Marcas& marcas = m.marcasDe(m.nomes.constLast());
        m.linha(nivel, fimLinha ? marcas.fechaLinha : marcas.fecha, {}, {}, !marcas.hash, false);
    }
    m.fecha();
}

void ZAruvEDE::xmlDescarrega(ModoGravacao modo)
{
    if (!m_mensagem) return;
    Mensagem& m = *m_mensagem;
    m.saida();
    // What was written is taken even when it cannot be written; its buffer
    // is kept for the next pieces.
    struct Esvazia {
        Mensagem& m;
        ~Esvazia()
        {
            m.bytes.resize(0);
            m.trechos.clear();
            m.escrito = false;
        }
    } esvazia{m};
    if (m.escrito) gravaBytes(m.bytes, modo, true);
}

QByteArray ZAruvEDE::leBytesMensagem()
{
    gravaRetido();
    QFile f(FXMLConfig->fileName());
    if (!f.open(QIODevice::ReadOnly))
        throw AbortGravacao(QStringLiteral("Não foi possível ler o arquivo XML %1: %2")
                                .arg(FXMLConfig->fileName(), f.errorString()));
    return f.readAll();
}

QString ZAruvEDE::hashMensagem()
{
    if (m_mensagem && m_mensagem->hash) {
        gravaRetido();
        // The file as this message wrote it, nothing more nor less.
        const Mensagem& m = *m_mensagem;
        if (m.hash && m.arquivo.isOpen() && m.arquivo.fileName() == FXMLConfig->fileName() && m.arquivo.size() == m.gravados)
            return m.hash->resultado();
    }
    const QByteArray bytes = leBytesMensagem();
    // An ISO-8859-1 file is hashed from its bytes: its characters are their
    // codes, and a lot's text would be twice its file.
    return m_mensagem && m_mensagem->codificacao == Codificacao::Latin1 ? calculaHashLatin1(bytes)
                                                                         : calculaHash(QString::fromUtf8(bytes));
}

// ---------------------------------------------------------------- regional formats

void ZAruvEDE::aplicaCFGRegional()
{
    m_cfgAplicada = ResetCFGRegional;
    FMensagemErro.clear();
}

void ZAruvEDE::restauraCFGRegional()
{
    if (ResetCFGRegional) m_cfgAplicada = false;
}

QString ZAruvEDE::formataDecimal(double valor, int casas) const
{
    const QLocale local = m_cfgAplicada ? QLocale::c() : QLocale();
    return local.toString(valor, 'f', casas);
}

QString ZAruvEDE::formataDataCurta(const QDate& data) const
{
    if (m_cfgAplicada) return data.toString(QStringLiteral("dd/MM/yyyy"));
    return QLocale().toString(data, QLocale::ShortFormat);
}

// ---------------------------------------------------------------- validation result

void ZAruvEDE::mostraValidacao(const QString& titulo, const QString& resultado)
{
    const bool valido = resultado.trimmed().toLower() == QLatin1String("ok");
    FXMLisValid = valido;
    // The result window is made only to be shown: a lot written without it
    // builds no widgets.
    if (FXMLConfig->validateShowForm()) {
        TResultadoValidacao janela(Versao, titulo, resultado, valido);
        janela.exec();
    }
}

// ---------------------------------------------------------------- web-service frame

void ZAruvEDE::WSabre()
{
    try {
        iniciaMensagem(Codificacao::Utf8, QStringLiteral("ans:"));
        auto& w = m_mensagem->w;
        // Always "utf-8": the message is written in UTF-8 and posted so.
        w.writeProcessingInstruction(
            QStringLiteral("xml"),
            QStringLiteral("version=\"%1\" encoding=\"utf-8\"").arg(FXMLConfig->versionXML().trimmed()));
        w.writeCharacters(QStringLiteral("\r\n"));
        w.writeStartElement(QStringLiteral("soapenv:Envelope"));
        w.writeAttribute(QStringLiteral("xmlns:soapenv"), QString::fromLatin1(zaruvNsSoap));
        w.writeAttribute(QStringLiteral("xmlns:ans"), QString::fromLatin1(zaruvNsAns));
        w.writeAttribute(QStringLiteral("xmlns:xd"), QString::fromLatin1(zaruvNsXd));
        w.writeCharacters(QStringLiteral("\r\n"));
        m_mensagem->abre(0, QStringLiteral("Envelope"));
        w.writeCharacters(zaruvRecuo(1));
        w.writeEmptyElement(QStringLiteral("soapenv:Header"));
        w.writeCharacters(QStringLiteral("\r\n"));
        w.writeCharacters(zaruvRecuo(1));
        w.writeStartElement(QStringLiteral("soapenv:Body"));
        w.writeCharacters(QStringLiteral("\r\n"));
        m_mensagem->abre(1, QStringLiteral("Body"));
        xmlDescarrega(ModoGravacao::Cria);
    } catch (const AbortGravacao& e) {
        // The opening's failure is an ordinary error the user sees.
        m_mensagem.reset();
        throw std::runtime_error(e.mensagem().toStdString());
    }
    aplicaCFGRegional();
}

void ZAruvEDE::abreRaizMensagemTISS(bool utf8)
{
    iniciaMensagem(utf8 ? Codificacao::Utf8 : Codificacao::Latin1, QStringLiteral("ans:"));
    const TXMLConfig& cfg = *FXMLConfig;
    auto& w = m_mensagem->w;
    w.writeProcessingInstruction(
        QStringLiteral("xml"),
        QStringLiteral("version=\"%1\" encoding=\"%2\"").arg(cfg.versionXML().trimmed(), cfg.encoding().trimmed()));
    w.writeCharacters(QStringLiteral("\r\n"));
    w.writeStartElement(QStringLiteral("ans:mensagemTISS"));
    if (!cfg.xmlnsAns().trimmed().isEmpty()) w.writeAttribute(QStringLiteral("xmlns:ans"), cfg.xmlnsAns().trimmed());
    if (!cfg.xmlnsXsi().trimmed().isEmpty()) w.writeAttribute(QStringLiteral("xmlns:xsi"), cfg.xmlnsXsi().trimmed());
    w.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                     cfg.schemaLocation() + QLatin1Char(' ') + cfg.schemaLocation() + QStringLiteral("/tiss")
                         + nomeEnum(cfg.versionXSD()) + QStringLiteral(".xsd"));
    w.writeCharacters(QStringLiteral("\r\n"));
    m_mensagem->abre(0, QStringLiteral("mensagemTISS"));
    xmlDescarrega(ModoGravacao::Cria);
}

void ZAruvEDE::abreArquivoSIB()
{
    if (!m_nomeFinalAnterior.isEmpty() && FXMLConfig->fileName() == m_nomeFinalAnterior) FXMLConfig->setFileName(QString());
    const TXMLConfig& cfg = *FXMLConfig;
    const bool utf8 = cfg.encoding().trimmed().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0;
    m_nomeGerado = cfg.fileName().trimmed().isEmpty();
    iniciaMensagem(utf8 ? Codificacao::Utf8 : Codificacao::Latin1, QString());
    auto& w = m_mensagem->w;
    w.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"%1\" encoding=\"%2\" standalone=\"no\"")
                                                           .arg(cfg.versionXML().trimmed(), cfg.encoding().trimmed()));
    w.writeCharacters(QStringLiteral("\r\n"));
    w.writeStartElement(QStringLiteral("mensagemSIB"));
    const QString ns = QStringLiteral("http://www.ans.gov.br/padroes/sib/schemas");
    w.writeAttribute(QStringLiteral("xmlns:ansSIB"), ns);
    w.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    w.writeAttribute(QStringLiteral("xsi:schemaLocation"), ns + QLatin1Char(' ') + ns + QStringLiteral("/sib.xsd"));
    w.writeCharacters(QStringLiteral("\r\n"));
    m_mensagem->abre(0, QStringLiteral("mensagemSIB"));
    xmlDescarrega(ModoGravacao::Cria);
}

void ZAruvEDE::geraParteCabecalho(int nivel, const QString& nome, const TidentificacaoPrestador& parte)
{
    xmlAbre(nivel, nome);
    if (!parte.identificacaoPrestador.trimmed().isEmpty()) {
        xmlAbre(nivel + 1, QStringLiteral("identificacaoPrestador"));
        const IdentificacaoXML id = parte.identificacao();
        xmlElemento(nivel + 2, id.elemento, id.valor);
        xmlFecha();
    } else {
        xmlElemento(nivel + 1, QStringLiteral("registroANS"), zerosEsquerda(tiraAcentos(parte.registroANS.trimmed()), 6));
    }
    xmlFecha();
}

void ZAruvEDE::geraCabecalhoTransacao(int nivel, const TcabecalhoTransacao& c, bool md5, bool md5SenhaVazia)
{
    const TidentificacaoTransacao& t = c.identificacaoTransacao;
    xmlAbre(nivel, QStringLiteral("cabecalho"));
    xmlAbre(nivel + 1, QStringLiteral("identificacaoTransacao"));
    xmlElemento(nivel + 2, QStringLiteral("tipoTransacao"), TidentificacaoTransacao::getTipoTransacao(t.tipoTransacao));
    xmlElemento(nivel + 2, QStringLiteral("sequencialTransacao"), tiraAcentos(t.sequencialTransacao.trimmed()));
    xmlElemento(nivel + 2, QStringLiteral("dataRegistroTransacao"), formataData(t.dataRegistroTransacao).trimmed());
    xmlElemento(nivel + 2, QStringLiteral("horaRegistroTransacao"), formataHora(t.horaRegistroTransacao).trimmed());
    xmlFecha();
    xmlElementoOpcional(nivel + 1, QStringLiteral("falhaNegocio"), tiraAcentos(c.falhaNegocio.trimmed()));
    geraParteCabecalho(nivel + 1, QStringLiteral("origem"), c.origem);
    geraParteCabecalho(nivel + 1, QStringLiteral("destino"), c.destino);
    const TversionXSD versao = FXMLConfig->versionXSD();
    xmlElemento(nivel + 1,
                versao <= TversionXSD::v3_02_01 ? QStringLiteral("versaoPadrao") : QStringLiteral("Padrao"),
                TXMLConfig::getVersaoXSD(TXMLConfig::getVersaoXSD(versao)));
    const QString login = c.loginSenhaPrestador.loginPrestador.trimmed();
    const QString senha = c.loginSenhaPrestador.senhaPrestador.trimmed();
    if (!login.isEmpty() || !senha.isEmpty()) {
        xmlAbre(nivel + 1, QStringLiteral("loginSenhaPrestador"));
        xmlElemento(nivel + 2, QStringLiteral("loginPrestador"), login);
        const bool emMd5 = md5 && FXMLConfig->senhaPrestadorMD5() && (md5SenhaVazia || !senha.isEmpty());
        xmlElemento(nivel + 2, QStringLiteral("senhaPrestador"), emMd5 ? md5Hex(senha.toLatin1()) : senha);
        xmlFecha();
    }
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraCabecalhoWS(bool md5SenhaVazia)
{
    geraCabecalhoTransacao(3, FWebserviceTISS->cabecalho, true, md5SenhaVazia);
}

void ZAruvEDE::WSgeraCabecalho()
{
    geraCabecalhoWS(false);
}

void ZAruvEDE::WSgeraCabecalhoSolProcedimentoSADT()
{
    geraCabecalhoWS(true);
}

void ZAruvEDE::WSgeraHash()
{
    xmlDescarrega();
    const QString hash = hashMensagem();
    xmlElemento(3, QStringLiteral("hash"), hash);
    xmlDescarrega();
    FXMLHash = hash;
    restauraCFGRegional();
}

void ZAruvEDE::WSfecha()
{
    fechaMensagem();
}

void ZAruvEDE::fechaMensagem()
{
    if (!m_mensagem) m_mensagem = std::make_unique<Mensagem>(Codificacao::Utf8, QStringLiteral("ans:"));
    // Whatever a writer left open closes at its level; then the root, the
    // file ending without a line break.
    while (m_mensagem->niveis.size() > 1) xmlFecha();
    xmlFecha(false);
    xmlDescarrega();
    gravaRetido();
    m_mensagem.reset();
}

// ---------------------------------------------------------------- requests of the attendance

namespace {

// Upper case as QString::toUpper gives it; a text of ASCII letters alone
// (the names of a lot, once without accents) without going through the
// Unicode tables, and without a copy when it is upper case already.
QString zaruvMaiusculas(const QString& v)
{
    bool minuscula = false;
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return v.toUpper();
        minuscula = minuscula || (u >= u'a' && u <= u'z');
    }
    if (!minuscula) return v;
    QString r = v;
    for (QChar& c : r)
        if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    return r;
}

// A name as the insurer reads it: no accents, trimmed, upper case.
QString zaruvNome(const QString& v) { return zaruvMaiusculas(tiraAcentos(v).trimmed()); }

// Base64 of the trimmed value's bytes in the ANSI code page.
QString zaruvBase64(const QString& v)
{
    const QString t = v.trimmed();
    return t.isEmpty() ? QString() : QString::fromLatin1(CodificaBase64(zaruvLatin1(t)));
}

bool zaruvDataValida(const QDateTime& d) { return d.isValid() && d.date() > QDate(1899, 12, 30); }

}  // namespace

bool ZAruvEDE::desde304() const
{
    const TversionXSD v = FXMLConfig->versionXSD();
    return v == TversionXSD::v3_04_00 || v == TversionXSD::v3_04_01 || v == TversionXSD::v3_05_00;
}

void ZAruvEDE::geraContratado(int nivel, const TcontratadoDados& c)
{
    const IdentificacaoXML id = c.identificacao();
    xmlElemento(nivel, id.elemento, id.valor);
    xmlElemento(nivel, QStringLiteral("nomeContratado"), zaruvNome(c.nomeContratado));
}

void ZAruvEDE::fechaComHash()
{
    WSgeraHash();
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSabrePedidoElegibilidadeWS()
{
    xmlAbre(2, QStringLiteral("pedidoElegibilidadeWS"));
    xmlDescarrega();
}

void ZAruvEDE::WSgeraPedidoElegibilidade()
{
    const TelegibilidadeVerifica& p = FWebserviceTISS->pedidoElegibilidade;
    const bool v304 = desde304();
    xmlAbre(3, QStringLiteral("pedidoElegibilidade"));
    xmlAbre(4, QStringLiteral("dadosPrestador"));
    geraContratado(5, p.dadosPrestador);
    xmlFecha();
    xmlElemento(4, QStringLiteral("numeroCarteira"), p.numeroCarteira.trimmed());
    xmlElemento(4, QStringLiteral("nomeBeneficiario"), zaruvNome(p.nomeBeneficiario));
    xmlElementoOpcional(4, QStringLiteral("numeroCNS"), p.numeroCNS.trimmed());
    if (v304) xmlElementoOpcional(4, QStringLiteral("tipoIdent"), p.tipoIdent.trimmed());
    xmlElementoOpcional(4, QStringLiteral("identificadorBeneficiario"), zaruvBase64(p.identificadorBeneficiario));
    if (v304) xmlElementoOpcional(4, QStringLiteral("templateBiometrico"), zaruvBase64(p.templateBiometrico));
    if (zaruvDataValida(p.validadeCarteira)) xmlElemento(4, QStringLiteral("validadeCarteira"), formataData(p.validadeCarteira).trimmed());
    if (v304) {
        xmlElementoOpcional(4, QStringLiteral("ausenciaCodValidacao"), p.ausenciaCodValidacao.trimmed());
        xmlElementoOpcional(4, QStringLiteral("codValidacao"), p.codValidacao.trimmed());
    }
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaPedidoElegibilidadeWS() { fechaComHash(); }

void ZAruvEDE::WSabreSolicitacaoProcedimentoWS()
{
    xmlAbre(2, QStringLiteral("solicitacaoProcedimentoWS"));
    xmlDescarrega();
}

void ZAruvEDE::WSabreSolicitacaoProcedimento()
{
    xmlAbre(3, QStringLiteral("solicitacaoProcedimento"));
    xmlDescarrega();
}

void ZAruvEDE::WSabreSolicitacaoSADT()
{
    xmlAbre(4, QStringLiteral("solicitacaoSP-SADT"));
    xmlDescarrega();
}

void ZAruvEDE::WSgeraCabecalhoSADT()
{
    const TsolicitacaoSP_SADT& s = FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT;
    xmlAbre(5, QStringLiteral("cabecalhoSolicitacao"));
    xmlElemento(6, QStringLiteral("registroANS"), zerosEsquerda(tiraAcentos(s.cabecalhoSolicitacao.registroANS.trimmed()), 6));
    xmlElemento(6, QStringLiteral("numeroGuiaPrestador"), tiraAcentos(s.cabecalhoSolicitacao.numeroGuiaPrestador.trimmed()));
    xmlFecha();
    xmlElementoOpcional(5, QStringLiteral("numeroGuiaPrincipal"), tiraAcentos(s.numeroGuiaPrincipal.trimmed()));
    if (desde304()) {
        xmlElementoOpcional(5, QStringLiteral("ausenciaCodValidacao"), s.ausenciaCodValidacao.trimmed());
        xmlElementoOpcional(5, QStringLiteral("codValidacao"), s.codValidacao.trimmed());
        xmlElemento(5, QStringLiteral("tipoEtapaAutorizacao"), s.tipoEtapaAutorizacao.trimmed());
    }
    xmlDescarrega();
}

void ZAruvEDE::geraBeneficiario(int nivel, const TbeneficiarioDados& b, bool rnAparado, bool semIdent)
{
    const bool v304 = desde304() && !semIdent;
    xmlAbre(nivel, QStringLiteral("dadosBeneficiario"));
    xmlElemento(nivel + 1, QStringLiteral("numeroCarteira"), b.numeroCarteira.trimmed());
    xmlElemento(nivel + 1, QStringLiteral("atendimentoRN"), rnAparado ? zaruvNome(b.atendimentoRN) : tiraAcentos(b.atendimentoRN).toUpper());
    xmlElemento(nivel + 1, QStringLiteral("nomeBeneficiario"), zaruvNome(b.nomeBeneficiario));
    xmlElementoOpcional(nivel + 1, QStringLiteral("numeroCNS"), b.numeroCNS.trimmed());
    if (v304) xmlElementoOpcional(nivel + 1, QStringLiteral("tipoIdent"), b.tipoIdent.trimmed());
    xmlElementoOpcional(nivel + 1, QStringLiteral("identificadorBeneficiario"), zaruvBase64(b.identificadorBeneficiario));
    if (v304) xmlElementoOpcional(nivel + 1, QStringLiteral("templateBiometrico"), zaruvBase64(b.templateBiometrico));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraProfissional(int nivel, const TcontratadoProfissionalDados& p)
{
    xmlElementoOpcional(nivel, QStringLiteral("nomeProfissional"), zaruvNome(p.nomeProfissional));
    xmlElemento(nivel, QStringLiteral("conselhoProfissional"), p.conselhoProfissional.trimmed());
    xmlElemento(nivel, QStringLiteral("numeroConselhoProfissional"), p.numeroConselhoProfissional.trimmed());
    xmlElemento(nivel, QStringLiteral("UF"), codigoUFIBGE(p.UF).toUpper());
    xmlElemento(nivel, QStringLiteral("CBOS"), p.CBOS.trimmed());
}

QString ZAruvEDE::formatoMaiusculo(const QString& v) { return zaruvNome(v); }
QString ZAruvEDE::formatoBase64(const QString& v) { return zaruvBase64(v); }

void ZAruvEDE::WSgeraBeneficiarioSADT()
{
    geraBeneficiario(5, FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.dadosBeneficiario, true);
}

void ZAruvEDE::WSgeraSolicitanteSADT()
{
    const TdadosSolicitante& d = FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.dadosSolicitante;
    xmlAbre(5, QStringLiteral("dadosSolicitante"));
    xmlAbre(6, QStringLiteral("contratadoSolicitante"));
    geraContratado(7, d.contratadoSolicitante);
    xmlFecha();
    xmlAbre(6, QStringLiteral("profissionalSolicitante"));
    geraProfissional(7, d.profissionalSolicitante);
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSgeraDadosSolicitacaoSADT()
{
    const TsolicitacaoSP_SADT& s = FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT;
    xmlElemento(5, QStringLiteral("caraterAtendimento"), s.caraterAtendimento.trimmed());
    xmlElemento(5, QStringLiteral("dataSolicitacao"), zaruvDataValida(s.dataSolicitacao) ? formataData(s.dataSolicitacao).trimmed() : QString());
    xmlElementoOpcional(5, QStringLiteral("indicacaoClinica"), zaruvNome(s.indicacaoClinica));
    xmlDescarrega();
}

void ZAruvEDE::WSabreProcedimentosSolicitadosSADT()
{
    xmlAbre(5, QStringLiteral("procedimentosSolicitados"));
    xmlDescarrega();
}

void ZAruvEDE::WSgeraProcedimentoSADT()
{
    const TprocedimentoDados& p = FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.procedimentosSolicitados.procedimento;
    xmlAbre(6, QStringLiteral("procedimento"));
    xmlElemento(7, QStringLiteral("codigoTabela"), p.codigoTabela.trimmed());
    xmlElemento(7, QStringLiteral("codigoProcedimento"), p.codigoProcedimento.trimmed());
    xmlElemento(7, QStringLiteral("descricaoProcedimento"), zaruvNome(p.descricaoProcedimento));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaProcedimentosSolicitadosSADT()
{
    const TprocedimentosSolicitados& p = FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.procedimentosSolicitados;
    xmlElemento(6, QStringLiteral("quantidadeSolicitada"), QString::number(p.quantidadeSolicitada));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSgeraDadosExecutanteSADT()
{
    const TdadosExecutante& e = FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.dadosExecutante;
    xmlAbre(5, QStringLiteral("dadosExecutante"));
    // The element's name has a lower-case "n", as the insurers read it.
    xmlElemento(6, QStringLiteral("codigonaOperadora"), e.identificadorContratado.trimmed());
    xmlElemento(6, QStringLiteral("nomeContratado"), zaruvNome(e.nomeContratado));
    xmlElemento(6, QStringLiteral("CNES"), e.CNES.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaSolicitacaoSADT()
{
    xmlElementoOpcional(5, QStringLiteral("observacao"), zaruvNome(FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.observacao));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaSolicitacaoProcedimento()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaSolicitacaoProcedimentoWS() { fechaComHash(); }

void ZAruvEDE::WSabreCancelaGuiaWS()
{
    xmlAbre(2, QStringLiteral("cancelaGuiaWS"));
    xmlDescarrega();
}

void ZAruvEDE::WSabreCancelaGuia()
{
    xmlAbre(3, QStringLiteral("cancelaGuia"));
    xmlDescarrega();
}

void ZAruvEDE::geraDadosCancelamento(int nivel, const TguiaCancelamento& g)
{
    xmlElemento(nivel, QStringLiteral("tipoGuia"), g.tipoGuia.trimmed());
    xmlAbre(nivel, QStringLiteral("dadosPrestador"));
    geraContratado(nivel + 1, g.dadosPrestador);
    xmlFecha();
    xmlElementoOpcional(nivel, QStringLiteral("numeroProtocolo"), g.numeroProtocolo.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::geraGuiaCancelamento(int nivel, const TguiasCancelamento& g)
{
    xmlAbre(nivel, QStringLiteral("guiasCancelamento"));
    xmlElemento(nivel + 1, QStringLiteral("numeroGuiaPrestador"), g.numeroGuiaPrestador.trimmed());
    xmlElementoOpcional(nivel + 1, QStringLiteral("numeroGuiaOperadora"), g.numeroGuiaOperadora.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSgeraDadosPrestadorCancelaGuia()
{
    geraDadosCancelamento(5, FWebserviceTISS->cancelaGuia.guiaCancelamento);
}

void ZAruvEDE::WSgeraGuiasCancelamentoCancelaGuia()
{
    geraGuiaCancelamento(4, FWebserviceTISS->cancelaGuia.guiaCancelamento.guiasCancelamento);
}

void ZAruvEDE::WSfechaCancelaGuia()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaCancelaGuiaWS() { fechaComHash(); }

// ---------------------------------------------------------------- transport

bool ZAruvEDE::temInternet()
{
    const TwebserviceConfig& cfg = *FWebserviceConfig;
    const QString proxy = cfg.proxy.trimmed();
    const QUrl url = proxy.isEmpty() ? QUrl(cfg.urlConsumo.trimmed())
                                     : QUrl(proxy.contains(QStringLiteral("://")) ? proxy : QStringLiteral("http://") + proxy);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const int porta = url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    const int limite = qMin(cfg.timeOut > 0 ? cfg.timeOut : zaruvTempoPadraoMs, 10000);
    net::TcpClient cliente;
    const bool ok = cliente.connectTo(url.host(), quint16(porta), limite) == net::Status::Ok;
    cliente.close();
    return ok;
}

QStringList ZAruvEDE::WSConsomeWebservice(const QString& fileName, TversionSOAP SOAPVersao)
{
    Q_UNUSED(SOAPVersao)   // the envelope written is SOAP 1.1's
    QStringList resposta;
    const QString nome = fileName.trimmed();
    if (nome.isEmpty() || !QFileInfo(nome).isFile()) {
        resposta << QStringLiteral("ERRO: Arquivo XML informado não localizado para consumir webservice!");
        return resposta;
    }
    const TwebserviceConfig& cfg = *FWebserviceConfig;
    if (cfg.checaInternet && !temInternet()) {
        resposta << QStringLiteral("ERRO: Sem conexão com a Internet para consumir webservice!");
        return resposta;
    }
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly)) {
        resposta << QStringLiteral("ERRO: Arquivo XML informado não localizado para consumir webservice!");
        return resposta;
    }
    QByteArray corpo = f.readAll();
    f.close();
    if (!corpo.endsWith("\r\n")) corpo += "\r\n";

    net::HttpRequest r;
    r.method = "POST";
    r.url = cfg.urlConsumo.trimmed();
    r.body = corpo;
    r.timeoutMs = cfg.timeOut > 0 ? cfg.timeOut : zaruvTempoPadraoMs;
    r.connectTimeoutMs = qMin(r.timeoutMs, 10000);
    r.followRedirects = false;   // a POST is not repeated elsewhere
    const QString acao = cfg.SOAPAction.trimmed();
    r.headers = {
        {"Content-Type", cfg.SOAPUTF8 ? "text/xml; charset=utf-8" : "text/xml"},
        {"Accept", "*/*"},
        {"SOAPAction", acao.startsWith(QLatin1Char('"')) ? acao.toUtf8() : '"' + acao.toUtf8() + '"'},
    };
    if (!cfg.SOAPAgent.trimmed().isEmpty()) r.userAgent = cfg.SOAPAgent.trimmed().toUtf8();
    r.proxy = cfg.proxy.trimmed();
    if (!r.proxy.isEmpty()) {
        r.proxyUser = cfg.usuario;
        r.proxyPassword = cfg.senha;
    }
    if (cfg.SOAPGZIP) r.acceptEncoding = "gzip";

    const net::HttpResponse h = net::Http::perform(r);
    // The request holds the provider's password in clear: it does not stay
    // on disk once sent.
    QFile::remove(nome);

    if (h.status != net::Status::Ok && h.status != net::Status::Refused) {
        QString motivo;
        switch (h.status) {
        case net::Status::NoAnswer:
            motivo = QStringLiteral("o servidor do webservice não respondeu dentro do tempo limite de %1 segundo(s).")
                         .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.timeoutMs / 1000.0, 'g', 4));
            break;
        case net::Status::Malformed:
            motivo = QStringLiteral("resposta inválida do servidor do webservice (%1).").arg(h.error);
            break;
        default:
            motivo = QStringLiteral("não foi possível conectar ao servidor do webservice (%1).").arg(h.error);
            break;
        }
        ui::error(QStringLiteral("Erro de consumo: ") + motivo);
        return resposta;
    }
    // An error status is heard too: its body (a SOAP fault) is the answer.
    QString texto = zaruvDecodifica(h.body);
    if (!texto.trimmed().isEmpty() && cfg.SOAPResponseCRLF)
        while (texto.contains(QStringLiteral("><"))) texto.replace(QStringLiteral("><"), QStringLiteral(">\r<"));
    resposta = zaruvLinhas(texto);
    // An empty answer is one empty line: an empty list means the post failed.
    if (resposta.isEmpty()) resposta << QString();
    return resposta;
}

}  // namespace tiss
