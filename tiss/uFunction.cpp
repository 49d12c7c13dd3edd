#include "tiss/uFunction.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <QtCore/QByteArrayView>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringDecoder>
#include <QtCore/QTime>
#include <optional>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>

#include "core/Documentos.h"
#include "platform/ui/Messages.h"

namespace tiss {

namespace {

bool ufuncTodosIguais(const QString& texto)
{
    return !texto.isEmpty() && texto == QString(texto.size(), texto.at(0));
}

}  // namespace

// The check digits are core's; the TISS rules add the exact length and, for
// the CNPJ, the refusal of one digit repeated.
bool validaCPF(const QString& texto)
{
    return texto.size() == 11 && core::ValidaCPF(texto);
}

bool validaCNPJ(const QString& texto)
{
    return texto.size() == 14 && !ufuncTodosIguais(texto) && core::ValidaCNPJ(texto);
}

bool dataVazia(const QDateTime& valor)
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return !valor.isValid() || valor <= zero;
}

namespace {

// Three numbers of two digits (the first of `primeiro` digits) with a
// separator between them: a lot writes a date for every procedure, and
// QDate's formats go through the calendar's formatter each time.
QString ufuncTresCampos(int a, int primeiro, int b, int c, char separador)
{
    char t[10];
    int n = 0;
    for (int d = primeiro - 1; d >= 0; --d) t[n + d] = char('0' + a % 10), a /= 10;
    n += primeiro;
    t[n++] = separador;
    t[n++] = char('0' + b / 10);
    t[n++] = char('0' + b % 10);
    t[n++] = separador;
    t[n++] = char('0' + c / 10);
    t[n++] = char('0' + c % 10);
    return QString::fromLatin1(t, n);
}

}  // namespace

QString formataData(const QDateTime& valor)
{
    if (dataVazia(valor)) return {};
    const QDate d = valor.date();
    // Past the zero date, the year has four digits up to 9999.
    if (d.year() > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    return ufuncTresCampos(d.year(), 4, d.month(), d.day(), '-');
}

QString formataHora(const QDateTime& valor)
{
    if (dataVazia(valor)) return {};
    const QTime t = valor.time();
    return ufuncTresCampos(t.hour(), 2, t.minute(), t.second(), ':');
}

QString formataDataHora(const QDateTime& valor)
{
    if (dataVazia(valor)) return {};
    return valor.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")) + QString::number(valor.time().msec());
}

QString tiraAcentos(const QString& texto)
{
    static const QString de = QStringLiteral("áàâäãéèêëíìîïóòôöõúùûüçÁÀÂÄÃÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÇÑºª");
    static const QString para = QStringLiteral("aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUCNoa");
    // The table's letters are all from U+00AA up: most text has none of
    // them and comes back as it is, without a copy (a blank text too).
    const auto temAcento = [&](QChar c) { return c.unicode() >= 0xAA && de.contains(c); };
    const auto primeiro = std::find_if(texto.cbegin(), texto.cend(), temAcento);
    if (primeiro == texto.cend()) return texto;
    QString s = texto;
    for (qsizetype k = primeiro - texto.cbegin(); k < s.size(); ++k)
        if (const qsizetype i = de.indexOf(s.at(k)); i >= 0) s[k] = para.at(i);
    return s;
}

QString textoMensagem(const QString& valor)
{
    if (std::all_of(valor.cbegin(), valor.cend(), [](QChar c) { return c.unicode() < 0x100; })) return valor;
    QString s;
    s.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const char16_t c = valor.at(i).unicode();
        if (c < 0x100) {
            s += QChar(c);
            continue;
        }
        if (valor.at(i).isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) ++i;
        switch (c) {
        case u'\u2010': case u'\u2011': case u'\u2012': case u'\u2013': case u'\u2014': case u'\u2015':
        case u'\u2212': case u'\u2022':
            s += QLatin1Char('-'); break;
        case u'\u2018': case u'\u2019': case u'\u201A': case u'\u201B': case u'\u2039': case u'\u203A':
            s += QLatin1Char('\''); break;
        case u'\u201C': case u'\u201D': case u'\u201E': case u'\u201F':
            s += QLatin1Char('"'); break;
        case u'\u2026': s += QLatin1String("..."); break;
        case u'\u20AC': s += QLatin1String("EUR"); break;
        case u'\u2122': s += QLatin1String("TM"); break;
        case u'\u0152': s += QLatin1String("OE"); break;
        case u'\u0153': s += QLatin1String("oe"); break;
        case u'\u0160': s += QLatin1Char('S'); break;
        case u'\u0161': s += QLatin1Char('s'); break;
        case u'\u017D': s += QLatin1Char('Z'); break;
        case u'\u017E': s += QLatin1Char('z'); break;
        case u'\u0178': s += QLatin1Char('Y'); break;
        case u'\u0192': s += QLatin1Char('f'); break;
        case u'\u02C6': s += QLatin1Char('^'); break;
        case u'\u02DC': s += QLatin1Char('~'); break;
        default: s += QLatin1Char('?'); break;
        }
    }
    return s;
}

QString zerosEsquerda(const QString& texto, int n)
{
    return texto.size() >= n ? texto : QString(n - texto.size(), QLatin1Char('0')) + texto;
}

QString nomeArquivoTemporario(const QString& extensao, const QString& pasta)
{
    const QString ext = extensao.startsWith(QLatin1Char('.')) || extensao.isEmpty() ? extensao
                                                                                    : QLatin1Char('.') + extensao;
    for (;;) {
        const quint32 n = QRandomGenerator::global()->bounded(0x10000u);
        const QString nome = QLatin1Char('~') + QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')).toUpper() + ext;
        if (pasta.isEmpty() || !QFileInfo::exists(QDir(pasta).filePath(nome))) return nome;
    }
}

namespace {

// The character an entity reference stands for; `fim` is the position of
// its ';'. Nothing when the text there is not a reference.
std::optional<QChar> ufuncEntidade(QStringView s, qsizetype inicio, qsizetype& fim)
{
    fim = s.indexOf(QLatin1Char(';'), inicio);
    if (fim < 0 || fim - inicio > 10) return std::nullopt;
    const QStringView nome = s.mid(inicio + 1, fim - inicio - 1);
    if (nome == u"amp") return QLatin1Char('&');
    if (nome == u"lt") return QLatin1Char('<');
    if (nome == u"gt") return QLatin1Char('>');
    if (nome == u"quot") return QLatin1Char('"');
    if (nome == u"apos") return QLatin1Char('\'');
    if (nome.startsWith(u'#')) {
        bool ok = false;
        const uint codigo = nome.startsWith(u"#x") || nome.startsWith(u"#X") ? nome.mid(2).toUInt(&ok, 16)
                                                                              : nome.mid(1).toUInt(&ok, 10);
        if (ok && codigo > 0 && codigo <= 0xFFFF) return QChar(char16_t(codigo));
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The hash's text of a message held as UTF-16 code units (one held as
// ISO-8859-1 bytes: HashLatin1EmCurso, which reads them the same way).
QString ufuncTextoHash(const char16_t* dados, qsizetype tamanho)
{
    const auto em = [&](qsizetype i) { return dados[i]; };
    // The trimmed text, as positions.
    qsizetype inicio = 0, total = tamanho;
    while (inicio < total && QChar(em(inicio)).isSpace()) ++inicio;
    while (total > inicio && QChar(em(total - 1)).isSpace()) --total;
    const char16_t* const s = dados + inicio;
    total -= inicio;
    const auto at = [&](qsizetype i) { return s[i]; };
    // The collected text written in place into a buffer of the text's size
    // (each character collected takes at least one of the text's): a lot's
    // file is megabytes.
    QString coletado(total, Qt::Uninitialized);
    char16_t* const saida = reinterpret_cast<char16_t*>(coletado.data());
    qsizetype n = 0;
    // Trimming the whole collected text at every tag copies it each time, and
    // a lot of thousands of guides then costs the square of its size. The text
    // is only ever appended to, so the same trimming is done where it can
    // change anything: blanks at the end, and blanks at the start while
    // nothing but blanks was collected before them.
    qsizetype inicioDoValor = 0;
    const auto apara = [&] {
        while (n > inicioDoValor && QChar(saida[n - 1]).isSpace()) --n;
        if (inicioDoValor == 0) {
            qsizetype ini = 0;
            while (ini < n && QChar(saida[ini]).isSpace()) ++ini;
            if (ini > 0) {
                std::copy(saida + ini, saida + n, saida);
                n -= ini;
            }
        }
        inicioDoValor = n;
    };
    bool dentroTag = false;
    bool tagAbertura = false;
    // What each character is to the collection; the runs below skip or
    // copy the plain ones without going through every test (a lot's file is
    // megabytes, most of it tags and indentation).
    enum : unsigned char { Comum = 0, Menor = 1, Maior = 2, Ignorado = 4, EComercial = 8, Espaco = 16 };
    static const auto classes = [] {
        std::array<unsigned char, 256> t{};
        t[u'<'] = Menor;
        t[u'>'] = Maior;
        t[u'\r'] = t[u'\n'] = t[0] = Ignorado;
        t[u'&'] = EComercial;
        t[u' '] = Espaco;
        return t;
    }();
    const auto classe = [&](qsizetype i) -> unsigned char {
        const char16_t c = at(i);
        return c < 256 ? classes[c] : Comum;
    };
    for (qsizetype i = 0; i < total; ++i) {
        if (dentroTag) {
            // Within a tag only its ends count.
            while (i < total && !(classe(i) & (Menor | Maior))) ++i;
        } else if (tagAbertura) {
            // A value: its plain characters and spaces are collected.
            while (i < total && !(classe(i) & ~Espaco)) saida[n++] = at(i++);
        } else {
            // Between elements: spaces and line ends count for nothing.
            while (i < total && (classe(i) & (Espaco | Ignorado))) ++i;
        }
        if (i == total) break;
        char16_t c = at(i);
        if (c == u'\r' || c == u'\n' || c == 0) continue;
        if (c == u'<') {
            apara();
            dentroTag = true;
            tagAbertura = !(i + 1 < total && at(i + 1) == u'/');
            continue;
        }
        if (c == u'>') {
            // The hash element's content is not its own input.
            if (!(i >= 4 && at(i - 4) == u'h' && at(i - 3) == u'a' && at(i - 2) == u's' && at(i - 1) == u'h')) dentroTag = false;
            continue;
        }
        if (dentroTag) continue;
        if (c == u'&') {
            // A reference is at most 10 characters to its ';': those are
            // all the reading of it needs.
            char16_t nome[11];
            const qsizetype k = std::min<qsizetype>(11, total - i);
            for (qsizetype j = 0; j < k; ++j) nome[j] = at(i + j);
            qsizetype fim = 0;
            if (const auto e = ufuncEntidade(QStringView(nome, k), 0, fim)) {
                i += fim;
                c = e->unicode();
                if (c == u'\r' || c == u'\n' || c == 0) continue;
            }
        }
        if (c == u' ' && !tagAbertura) continue;
        saida[n++] = c;
    }
    coletado.truncate(n);
    return coletado;
}

}  // namespace

QString textoHash(const QString& mensagem)
{
    return ufuncTextoHash(reinterpret_cast<const char16_t*>(mensagem.constData()), mensagem.size());
}

namespace {

// A digest as lower-case hexadecimal digits.
QString ufuncHex(const unsigned char* md, unsigned int tamanho)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(tamanho)).toHex());
}

}  // namespace

QString md5Hex(const QByteArray& bytes)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(bytes.constData(), std::size_t(bytes.size()), md, &tamanho, EVP_md5(), nullptr) != 1)
        return {};
    return ufuncHex(md, tamanho);
}

QString calculaHash(const QString& mensagem)
{
    return md5Hex(textoHash(mensagem).toLatin1());
}

QString calculaHashLatin1(QByteArrayView mensagem)
{
    HashLatin1EmCurso hash;
    hash.acrescenta(mensagem);
    return hash.resultado();
}

// ---------------------------------------------------------------- the hash as a message is written

namespace {

// The text delivered goes through the MD5 in pieces of about this size
// (small: a copy of the hash, at each guide of a lot, copies what waits).
constexpr qsizetype kHashMd5Trecho = 1 << 12;

// QChar::isSpace of an ISO-8859-1 byte.
bool ufuncBranco(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0; }

}  // namespace

struct HashLatin1EmCurso::Md5 {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Md5()
    {
        if (ctx) EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    }
    Md5(const Md5& outro)
    {
        if (ctx && outro.ctx) EVP_MD_CTX_copy_ex(ctx, outro.ctx);
    }
    Md5& operator=(const Md5&) = delete;
    ~Md5() { EVP_MD_CTX_free(ctx); }
};

HashLatin1EmCurso::HashLatin1EmCurso() : m_md5(new Md5) { m_saida.reserve(2 * kHashMd5Trecho); }

HashLatin1EmCurso::~HashLatin1EmCurso() { delete m_md5; }

HashLatin1EmCurso::HashLatin1EmCurso(const HashLatin1EmCurso& outro)
    : m_md5(new Md5(*outro.m_md5)),
      m_buffer(outro.m_buffer),
      m_lidos(outro.m_lidos),
      m_comeco(outro.m_comeco),
      m_dentroTag(outro.m_dentroTag),
      m_tagAbertura(outro.m_tagAbertura),
      m_entregues(outro.m_entregues),
      m_valor(outro.m_valor),
      m_saida(outro.m_saida)
{
}

HashLatin1EmCurso& HashLatin1EmCurso::operator=(const HashLatin1EmCurso& outro)
{
    if (this != &outro) {
        HashLatin1EmCurso copia(outro);
        std::swap(m_md5, copia.m_md5);
        m_buffer = std::move(copia.m_buffer);
        m_lidos = copia.m_lidos;
        m_comeco = copia.m_comeco;
        m_dentroTag = copia.m_dentroTag;
        m_tagAbertura = copia.m_tagAbertura;
        m_entregues = copia.m_entregues;
        m_valor = std::move(copia.m_valor);
        m_saida = std::move(copia.m_saida);
    }
    return *this;
}

void HashLatin1EmCurso::descarregaMd5()
{
    if (m_md5->ctx && !m_saida.empty()) EVP_DigestUpdate(m_md5->ctx, m_saida.data(), m_saida.size());
    m_saida.clear();
}

// Characters of the text that no tag can trim any more: in the hash's
// bytes, a character beyond ISO-8859-1 is "?".
void HashLatin1EmCurso::entrega(QStringView texto)
{
    for (const QChar c : texto) m_saida += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    m_entregues += texto.size();
    if (qsizetype(m_saida.size()) >= kHashMd5Trecho) descarregaMd5();
}

// At a tag: the blanks at the end of the value before it go, and blanks at
// its start too while nothing but blanks was collected before it.
void HashLatin1EmCurso::apara()
{
    qsizetype fim = m_valor.size();
    while (fim > 0 && m_valor.at(fim - 1).isSpace()) --fim;
    qsizetype inicio = 0;
    if (m_entregues == 0)
        while (inicio < fim && m_valor.at(inicio).isSpace()) ++inicio;
    entrega(QStringView(m_valor).mid(inicio, fim - inicio));
    m_valor.resize(0);
}

void HashLatin1EmCurso::acrescenta(QByteArrayView bytes)
{
    if (bytes.isEmpty()) return;
    m_buffer.append(bytes.data(), std::size_t(bytes.size()));
    processa(false);
}

// Reads the bytes not read yet (up to `ate`, when given, the bytes after it
// only looked at); short of the end, those that what follows may still
// change are kept for later: the ten a reference may need after its '&',
// and blanks at the end (the text's own blanks at its ends are not part of
// it).
void HashLatin1EmCurso::processa(bool fim, qsizetype ate)
{
    qsizetype i = m_lidos;
    if (m_comeco) {
        // Blanks before the first character are no part of the text, nor
        // bytes a tag could look back at.
        while (i < qsizetype(m_buffer.size()) && ufuncBranco(uchar(m_buffer[std::size_t(i)]))) ++i;
        m_buffer.erase(0, std::size_t(i));
        m_lidos = i = 0;
        if (m_buffer.empty()) return;
        m_comeco = false;
    }
    const char* const s = m_buffer.data();
    qsizetype total = qsizetype(m_buffer.size());
    qsizetype brancos = total;
    while (brancos > i && ufuncBranco(uchar(s[brancos - 1]))) --brancos;
    qsizetype limite;
    if (ate >= 0) {
        limite = ate;
    } else if (fim) {
        total = brancos;
        limite = total;
    } else {
        limite = std::min(brancos, total - 10);
    }
    const auto at = [s](qsizetype k) { return char16_t(uchar(s[k])); };
    while (i < limite) {
        if (m_dentroTag) {
            // Within a tag only its ends count: eight bytes at a time while
            // none of them is '<' or '>' (a word has a zero byte exactly when
            // (x - 0x01..) & ~x & 0x80.. is not zero).
            const auto temByte = [](quint64 x, quint64 byte) {
                x ^= byte * Q_UINT64_C(0x0101010101010101);
                return ((x - Q_UINT64_C(0x0101010101010101)) & ~x & Q_UINT64_C(0x8080808080808080)) != 0;
            };
            for (; i + 8 <= limite; i += 8) {
                quint64 v;
                std::memcpy(&v, s + i, sizeof v);
                if (temByte(v, '<') || temByte(v, '>')) break;
            }
            while (i < limite && s[i] != '<' && s[i] != '>') ++i;
        } else if (m_tagAbertura) {
            // A value: its plain characters and spaces are collected.
            const qsizetype inicio = i;
            while (i < limite) {
                const char c = s[i];
                if (c == '<' || c == '>' || c == '&' || c == '\r' || c == '\n' || c == 0) break;
                ++i;
            }
            if (i > inicio) m_valor += QLatin1StringView(s + inicio, i - inicio);
        } else {
            // Between elements: spaces and line ends count for nothing.
            while (i < limite && (s[i] == ' ' || s[i] == '\r' || s[i] == '\n' || s[i] == 0)) ++i;
        }
        if (i >= limite) break;
        char16_t c = at(i);
        if (c == u'\r' || c == u'\n' || c == 0) {
            ++i;
            continue;
        }
        if (c == u'<') {
            apara();
            m_dentroTag = true;
            m_tagAbertura = !(i + 1 < total && s[i + 1] == '/');
            ++i;
            continue;
        }
        if (c == u'>') {
            // The hash element's content is not its own input.
            if (!(i >= 4 && s[i - 4] == 'h' && s[i - 3] == 'a' && s[i - 2] == 's' && s[i - 1] == 'h')) m_dentroTag = false;
            ++i;
            continue;
        }
        if (m_dentroTag) {
            ++i;
            continue;
        }
        if (c == u'&') {
            // A reference is at most 10 characters to its ';'.
            char16_t nome[11];
            const qsizetype k = std::min<qsizetype>(11, total - i);
            for (qsizetype j = 0; j < k; ++j) nome[j] = at(i + j);
            qsizetype fimRef = 0;
            if (const auto e = ufuncEntidade(QStringView(nome, k), 0, fimRef)) {
                i += fimRef;
                c = e->unicode();
                if (c == u'\r' || c == u'\n' || c == 0) {
                    ++i;
                    continue;
                }
            }
        }
        ++i;
        if (c == u' ' && !m_tagAbertura) continue;
        m_valor += QChar(c);
    }
    // The last four bytes read stay for the look back from a '>'.
    const qsizetype guarda = std::max<qsizetype>(0, i - 4);
    m_buffer.erase(0, std::size_t(guarda));
    m_lidos = i - guarda;
}

bool HashLatin1EmCurso::limpo() const
{
    return !m_dentroTag && (m_valor.isEmpty() || std::all_of(m_valor.cbegin(), m_valor.cend(), [](QChar c) { return c.isSpace(); }));
}

void HashLatin1EmCurso::acrescentaLinha(QByteArrayView linha, qsizetype inicioValor, qsizetype fimValor, bool abreElemento)
{
    // The message's first bytes lose their leading blanks, and a short line
    // could leave a reference before it unfinished: those are read byte by byte.
    if (m_comeco || linha.size() < 10) {
        acrescenta(linha);
        return;
    }
    if (qsizetype(m_buffer.size()) > m_lidos) {
        // What was kept back is read now that the line follows it.
        const qsizetype inicio = qsizetype(m_buffer.size());
        m_buffer.append(linha.data(), std::size_t(linha.size()));
        processa(false, inicio);
        if (qsizetype(m_buffer.size()) - m_lidos != linha.size() || !limpo()) {
            processa(false);
            return;
        }
    } else if (!limpo()) {
        acrescenta(linha);
        return;
    }
    // Blanks before the line's tag go at the tag; the value is trimmed at
    // its closing tag, and at its start too while nothing was collected.
    if (!m_valor.isEmpty()) m_valor.truncate(0);
    if (fimValor > inicioValor) {
        const char* const v = linha.data();
        qsizetype de = inicioValor, ate = fimValor;
        while (ate > de && ufuncBranco(uchar(v[ate - 1]))) --ate;
        if (m_entregues == 0)
            while (de < ate && ufuncBranco(uchar(v[de]))) ++de;
        m_saida.append(v + de, std::size_t(ate - de));
        m_entregues += ate - de;
        if (qsizetype(m_saida.size()) >= kHashMd5Trecho) descarregaMd5();
    }
    m_dentroTag = false;
    m_tagAbertura = abreElemento;
    m_buffer.assign(linha.data() + linha.size() - 4, 4);
    m_lidos = 4;
}

QString HashLatin1EmCurso::resultado() const
{
    HashLatin1EmCurso fim(*this);
    fim.processa(true);
    // What the last tag left collected is part of the text as it is.
    fim.entrega(fim.m_valor);
    fim.descarregaMd5();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (!fim.m_md5->ctx || EVP_DigestFinal_ex(fim.m_md5->ctx, md, &tamanho) != 1) return {};
    return ufuncHex(md, tamanho);
}

namespace {

struct ValidacaoErro {
    bool visto = false;
    QString motivo;
    int linha = 0;
};

void ufuncColetaErro(void* dados, xmlErrorPtr erro)
{
    auto* e = static_cast<ValidacaoErro*>(dados);
    if (e->visto || !erro) return;   // the first error, as the result reports one
    e->visto = true;
    e->motivo = QString::fromUtf8(erro->message ? erro->message : "").trimmed();
    e->linha = erro->line;
}

// The line of the file (counted from 1), trimmed: the source text of an error.
QString ufuncLinhaDoArquivo(const QString& arquivo, int numero)
{
    QFile f(arquivo);
    if (numero < 1 || !f.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> linhas = f.readAll().split('\n');
    if (numero > linhas.size()) return {};
    const QByteArray linha = linhas.at(numero - 1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(linha);
    if (utf8.hasError()) texto = QString::fromLatin1(linha);
    return texto.trimmed();
}

struct ValidacaoRotulos {
    QString descricao, tag, linha;
};

// The entity loader of libxml2 while a schema or a message is read: local
// files only.
class ValidacaoSemRede {
public:
    ValidacaoSemRede()
        : m_anterior(xmlGetExternalEntityLoader()), m_erros(xmlStructuredError), m_contexto(xmlStructuredErrorContext)
    {
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    }
    ~ValidacaoSemRede()
    {
        xmlSetExternalEntityLoader(m_anterior);
        restauraErros();
    }
    // The error handler that was there before.
    void restauraErros() { xmlSetStructuredErrorFunc(m_contexto, m_erros); }
    ValidacaoSemRede(const ValidacaoSemRede&) = delete;
    ValidacaoSemRede& operator=(const ValidacaoSemRede&) = delete;

private:
    xmlExternalEntityLoader m_anterior;
    xmlStructuredErrorFunc m_erros;
    void* m_contexto;
};

struct ValidacaoFalha {
    QString mensagem;
};

QString ufuncTextoErro(const ValidacaoRotulos& r, const ValidacaoErro& e, const QString& retirar,
                       const QString& arquivo)
{
    QString motivo = e.motivo;
    if (!retirar.isEmpty()) motivo.remove(QLatin1Char('{') + retirar + QLatin1Char('}'));
    const QString q = QStringLiteral("\n\r");
    return r.descricao + q + motivo.trimmed() + q + r.tag + q + ufuncLinhaDoArquivo(arquivo, e.linha) + q +
           r.linha + q + QString::number(e.linha);
}

// Validates; throws ValidacaoFalha when the schema cannot be read.
QString ufuncValida(const QString& arquivo, const QString& xsd, const ValidacaoRotulos& rotulos,
                    const QString& retirar)
{
    ValidacaoSemRede semRede;
    ValidacaoErro erro;

    const QByteArray xsdNome = QFile::encodeName(xsd);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(xsdNome.constData());
    if (!pctx) throw ValidacaoFalha{QStringLiteral("Não foi possível ler o esquema %1").arg(xsd)};
    ValidacaoErro erroEsquema;
    xmlSchemaSetParserStructuredErrors(pctx, ufuncColetaErro, &erroEsquema);
    // The parser's own errors (a schema that is not well-formed) come here too.
    xmlSetStructuredErrorFunc(&erroEsquema, ufuncColetaErro);
    xmlSchemaPtr esquema = xmlSchemaParse(pctx);
    semRede.restauraErros();
    xmlSchemaFreeParserCtxt(pctx);
    if (!esquema)
        throw ValidacaoFalha{QStringLiteral("Esquema inválido (%1): %2").arg(xsd, erroEsquema.motivo)};

    QString resultado;
    xmlSetStructuredErrorFunc(&erro, ufuncColetaErro);
    // No DTD is loaded and no entity is expanded; nothing from the network.
    const QByteArray nome = QFile::encodeName(arquivo);
    xmlDocPtr doc = xmlReadFile(nome.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
    semRede.restauraErros();
    if (!doc) {
        if (!erro.visto) erro = ValidacaoErro{true, QStringLiteral("documento XML ilegível"), 0};
        resultado = ufuncTextoErro(rotulos, erro, retirar, arquivo);
    } else if (doc->intSubset || doc->extSubset) {
        erro = ValidacaoErro{true, QStringLiteral("documento com DTD não é aceito"), 1};
        resultado = ufuncTextoErro(rotulos, erro, retirar, arquivo);
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(esquema);
        xmlSchemaSetValidStructuredErrors(vctx, ufuncColetaErro, &erro);
        // A web-service message is an envelope: the schema describes the
        // request inside its body.
        xmlNodePtr raiz = xmlDocGetRootElement(doc);
        xmlNodePtr alvo = nullptr;
        auto eh = [](xmlNodePtr n, const char* local) {
            return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST local) == 0 && n->ns &&
                   xmlStrcmp(n->ns->href, BAD_CAST "http://schemas.xmlsoap.org/soap/envelope/") == 0;
        };
        if (eh(raiz, "Envelope")) {
            for (xmlNodePtr n = raiz->children; n; n = n->next)
                if (eh(n, "Body"))
                    for (xmlNodePtr m = n->children; m && !alvo; m = m->next)
                        if (m->type == XML_ELEMENT_NODE) alvo = m;
        }
        const int rc = alvo ? xmlSchemaValidateOneElement(vctx, alvo) : xmlSchemaValidateDoc(vctx, doc);
        xmlSchemaFreeValidCtxt(vctx);
        if (rc == 0) {
            resultado = QStringLiteral("ok");
        } else {
            if (!erro.visto) erro = ValidacaoErro{true, QStringLiteral("conteúdo não confere com o esquema"), 0};
            resultado = ufuncTextoErro(rotulos, erro, retirar, arquivo);
        }
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(esquema);
    return resultado;
}

QString ufuncNaoLocalizado(const QString& nome)
{
    return QStringLiteral("Arquivo não localizado: ") + QLatin1Char('\r') + nome;
}

}  // namespace

QString validaXMLTISS(const QString& arquivo, const QString& pasta, const QString& versao,
                      const QString& nameSpace)
{
    QString base = pasta;
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('/');
    const QString procurado = QStringLiteral("tiss") + versao + QStringLiteral(".xsd");
    QString xsd = base + procurado;
    const QDir dir(pasta);
    if (!pasta.isEmpty() && dir.exists())
        for (const QString& nome : dir.entryList(QDir::Files))
            if (nome.compare(procurado, Qt::CaseInsensitive) == 0) {
                xsd = base + nome;
                break;
            }
    if (!QFileInfo(xsd).isFile()) return ufuncNaoLocalizado(xsd);
    try {
        return ufuncValida(arquivo,
                           xsd,
                           {QStringLiteral("descrição do erro:"), QStringLiteral("tag invalida:"),
                            QStringLiteral("número da linha: ")},
                           nameSpace);
    } catch (const ValidacaoFalha& f) {
        ui::error(QStringLiteral("erro durante a validação dessa versão.\r\r") + f.mensagem);
        return f.mensagem;
    }
}

QString validaXMLSchema(const QString& arquivo, const QString& arquivoXsd)
{
    if (!QFileInfo(arquivo).isFile()) return ufuncNaoLocalizado(arquivo);
    if (!QFileInfo(arquivoXsd).isFile()) return ufuncNaoLocalizado(arquivoXsd);
    try {
        return ufuncValida(arquivo,
                           arquivoXsd,
                           {QStringLiteral("DESCRIÇÃO DO ERRO:"), QStringLiteral("TAG INVALIDA:"),
                            QStringLiteral("NÚMERO DA LINHA: ")},
                           arquivoXsd);
    } catch (const ValidacaoFalha& f) {
        return f.mensagem;
    }
}

QString codigoUFIBGE(const QString& uf)
{
    const QString n = tiraAcentos(uf.trimmed().toUpper());
    if (n == QLatin1String("EX")) return QStringLiteral("98");
    const QString codigo = core::CodigoIBGEUF(n);
    return codigo.isEmpty() ? n : codigo;
}

QString logicoTexto(Tst_logico valor)
{
    switch (valor) {
    case Tst_logico::boTrue: return QStringLiteral("true");
    case Tst_logico::boFalse: return QStringLiteral("false");
    case Tst_logico::boNone: break;
    }
    return {};
}

}  // namespace tiss
