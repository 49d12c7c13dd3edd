#include "platform/os/Planilha.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <unzip.h>

namespace os {
namespace {

// The last row and column a sheet may have.
constexpr int kUltimaLinhaXlsx = 1048576;
constexpr int kUltimaColunaXlsx = 16384;

// A count in the user's way of writing it ("2.000.000").
QString milhares(qint64 n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

QString megabytes(quint64 b)
{
    return QString::number(double(b) / (1024 * 1024), 'f', 0);
}

const QString& semDoctype()
{
    static const QString m = QStringLiteral("uma parte traz uma declaração DOCTYPE, que uma planilha .xlsx não tem.");
    return m;
}

class ZipXlsx;

// One part of the workbook, inflated a block at a time as the XML reader
// asks for it. The bytes are counted against the limits as they come, and
// each element, text, comment or CDATA section is measured as it passes:
// the XML reader keeps one whole in memory before it reports it, so one of
// hundreds of megabytes is refused before it is complete.
class ParteZip : public QIODevice {
public:
    explicit ParteZip(ZipXlsx& zip) : m_zip(zip) {}
    bool isSequential() const override { return true; }

    // Starts the part just opened in the zip, packed in `compactado` bytes.
    void comeca(quint64 compactado);
    quint64 lidos() const { return m_lidos; }

protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class Trecho { Texto, Abre, Marca, Comentario, Cdata, Instrucao };
    // Follows the bytes through the XML's pieces; false (and the reason
    // told to the zip) on a piece beyond the limit or a declaration.
    bool varre(const char* data, qint64 n);

    ZipXlsx& m_zip;
    quint64 m_compactado = 0;
    quint64 m_lidos = 0;
    Trecho m_trecho = Trecho::Texto;
    qint64 m_tamanho = 0;
    QByteArray m_inicio;
    char m_aspas = 0;
    char m_antes[2] = {0, 0};
};

class ZipXlsx {
public:
    ZipXlsx(const QString& caminho, const PlanilhaXlsx::Limites& limites)
        : m_zip(unzOpen64(QFile::encodeName(caminho).constData())), m_limites(limites), m_parte(*this)
    {
    }
    ~ZipXlsx()
    {
        m_parte.close();
        if (m_aberta) unzCloseCurrentFile(m_zip);
        if (m_zip) unzClose(m_zip);
    }
    ZipXlsx(const ZipXlsx&) = delete;
    ZipXlsx& operator=(const ZipXlsx&) = delete;
    bool aberto() const { return m_zip != nullptr; }
    const PlanilhaXlsx::Limites& limites() const { return m_limites; }
    // Why a part was refused; empty when none was.
    const QString& excesso() const { return m_excesso; }
    void recusa(const QString& motivo)
    {
        if (m_excesso.isEmpty()) m_excesso = motivo;
    }

    // Opens a part to be read through `parte()`; false when it is missing,
    // unreadable or claims more than the limits let in. One part is open at
    // a time: opening another closes the last.
    bool abre(const QString& nome)
    {
        fecha();
        if (!m_excesso.isEmpty()) return false;
        if (unzLocateFile(m_zip, nome.toUtf8().constData(), 1) != UNZ_OK) return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        if (!cabe(info.uncompressed_size, info.compressed_size)) return false;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) return false;
        m_aberta = true;
        m_parte.comeca(info.compressed_size);
        return true;
    }
    QIODevice* parte() { return &m_parte; }
    // Reads what the XML reader left of the open part (its checksum is
    // checked at its end) and closes it; false when the part is damaged or
    // went beyond the limits.
    bool fecha()
    {
        if (!m_aberta) return m_excesso.isEmpty();
        char bloco[65536];
        while (m_excesso.isEmpty() && m_parte.read(bloco, sizeof bloco) > 0) {
        }
        m_parte.close();
        m_aberta = false;
        m_lidos += m_parte.lidos();
        const bool inteira = !m_falhou;
        m_falhou = false;
        // A bad checksum is told at the close.
        const bool ok = unzCloseCurrentFile(m_zip) == UNZ_OK;
        return ok && inteira && m_excesso.isEmpty();
    }

    // The next bytes of the open part: -1 on a damaged part, 0 at its end.
    qint64 le(char* data, qint64 max)
    {
        const int n = unzReadCurrentFile(m_zip, data, static_cast<unsigned>(std::min<qint64>(max, 1 << 20)));
        if (n < 0) m_falhou = true;
        return n;
    }

    // Whether `tamanho` inflated bytes of a part packed in `compactado` stay
    // inside the limits, with the parts read before it; says why not in
    // m_excesso.
    bool cabe(quint64 tamanho, quint64 compactado)
    {
        if (m_lidos + tamanho > m_limites.total) {
            recusa(QStringLiteral("descompactada, a planilha passaria de %1 MB, mais do que uma tabela de importação tem.")
                       .arg(megabytes(m_limites.total)));
            return false;
        }
        if (tamanho > m_limites.semRazao && double(tamanho) > double(std::max<quint64>(compactado, 1)) * m_limites.razao) {
            recusa(QStringLiteral("uma parte da planilha cresce mais de %1 vezes ao ser descompactada; o arquivo parece "
                                  "feito para esgotar a memória.")
                       .arg(m_limites.razao, 0, 'f', 0));
            return false;
        }
        return true;
    }

private:
    unzFile m_zip = nullptr;
    PlanilhaXlsx::Limites m_limites;
    quint64 m_lidos = 0;  // the parts closed
    bool m_aberta = false;
    bool m_falhou = false;
    QString m_excesso;
    ParteZip m_parte;
};

void ParteZip::comeca(quint64 compactado)
{
    close();
    m_compactado = compactado;
    m_lidos = 0;
    m_trecho = Trecho::Texto;
    m_tamanho = 0;
    m_inicio.clear();
    m_aspas = 0;
    m_antes[0] = m_antes[1] = 0;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 ParteZip::readData(char* data, qint64 max)
{
    if (!m_zip.excesso().isEmpty()) return -1;
    const qint64 n = m_zip.le(data, max);
    if (n <= 0) return n;
    m_lidos += static_cast<quint64>(n);
    if (!m_zip.cabe(m_lidos, m_compactado) || !varre(data, n)) return -1;
    return n;
}

QString trechoDemais(qint64 limite)
{
    return QStringLiteral("um elemento ou texto da planilha passa de %1 MB, mais do que uma célula tem; o arquivo parece "
                          "feito para esgotar a memória.")
        .arg(megabytes(static_cast<quint64>(limite)));
}

bool ParteZip::varre(const char* data, qint64 n)
{
    static const QByteArray comentario("!--");
    static const QByteArray cdata("![CDATA[");
    const qint64 limite = m_zip.limites().trecho;
    for (qint64 i = 0; i < n; ++i) {
        // A text, or a tag's inside, up to the next byte that changes the
        // state passes at once: a sheet is tens of megabytes of them.
        if (m_trecho == Trecho::Texto || m_trecho == Trecho::Marca) {
            const char* fim = data + n;
            const char* de = data + i;
            const char* proximo = fim;
            if (m_trecho == Trecho::Texto) {
                if (const void* p = memchr(de, '<', size_t(fim - de))) proximo = static_cast<const char*>(p);
            } else if (m_aspas) {
                if (const void* p = memchr(de, m_aspas, size_t(fim - de))) proximo = static_cast<const char*>(p);
            } else {
                for (const char alvo : {'>', '"', '\''})
                    if (const void* p = memchr(de, alvo, size_t(proximo - de))) proximo = static_cast<const char*>(p);
            }
            const qint64 passam = proximo - de;
            if (passam > 0) {
                if (m_tamanho + passam > limite) {
                    m_tamanho += passam;
                    m_zip.recusa(trechoDemais(limite));
                    return false;
                }
                m_tamanho += passam;
                i += passam;
                if (i >= n) break;
            }
        }
        const char c = data[i];
        ++m_tamanho;
        switch (m_trecho) {
        case Trecho::Texto:
            if (c == '<') {
                m_trecho = Trecho::Abre;
                m_inicio.clear();
                m_tamanho = 1;
            }
            break;
        case Trecho::Abre:
            // A tag's name: only "<!" begins what is told by more bytes.
            if (m_inicio.isEmpty() && c != '!') {
                if (c == '?') {
                    m_trecho = Trecho::Instrucao;
                } else {
                    m_trecho = c == '>' ? Trecho::Texto : Trecho::Marca;
                    m_aspas = c == '"' || c == '\'' ? c : 0;
                    if (c == '>') m_tamanho = 0;
                }
                m_antes[0] = m_antes[1] = 0;
                break;
            }
            m_inicio += c;
            if (m_inicio == comentario) {
                m_trecho = Trecho::Comentario;
            } else if (m_inicio == cdata) {
                m_trecho = Trecho::Cdata;
            } else if (m_inicio.startsWith('!')) {
                // A declaration (<!DOCTYPE, <!ENTITY) belongs to a document
                // type, which no part of a workbook has.
                if (!comentario.startsWith(m_inicio) && !cdata.startsWith(m_inicio)) {
                    m_zip.recusa(semDoctype());
                    return false;
                }
            } else if (c == '?') {
                m_trecho = Trecho::Instrucao;
            } else {
                m_trecho = Trecho::Marca;
                m_aspas = 0;
                if (c == '>') {
                    m_trecho = Trecho::Texto;
                    m_tamanho = 0;
                } else if (c == '"' || c == '\'') {
                    m_aspas = c;
                }
            }
            m_antes[0] = m_antes[1] = 0;
            break;
        case Trecho::Marca:
            if (m_aspas) {
                if (c == m_aspas) m_aspas = 0;
            } else if (c == '"' || c == '\'') {
                m_aspas = c;
            } else if (c == '>') {
                m_trecho = Trecho::Texto;
                m_tamanho = 0;
            }
            break;
        case Trecho::Comentario:
        case Trecho::Cdata:
        case Trecho::Instrucao: {
            const bool fim = c == '>' && (m_trecho == Trecho::Comentario   ? m_antes[0] == '-' && m_antes[1] == '-'
                                          : m_trecho == Trecho::Cdata      ? m_antes[0] == ']' && m_antes[1] == ']'
                                                                           : m_antes[1] == '?');
            m_antes[0] = m_antes[1];
            m_antes[1] = c;
            if (fim) {
                m_trecho = Trecho::Texto;
                m_tamanho = 0;
            }
            break;
        }
        }
        if (m_tamanho > limite) {
            m_zip.recusa(trechoDemais(limite));
            return false;
        }
    }
    return true;
}

// A document type declaration, which no part of a workbook carries: its
// entities would be left unread (the part reads as empty) or, expanded,
// grow without bound. The parts' reading refuses it as it comes; the
// reader's own token is the second look.
bool ehDoctype(const QXmlStreamReader& xml)
{
    return xml.tokenType() == QXmlStreamReader::DTD;
}

// The text of the element the reader stands on and of its descendants, at
// most `maximo` characters: `*demais` when there is more. Comments and
// processing instructions are left out.
QString textoAte(QXmlStreamReader& xml, qint64 maximo, bool* demais)
{
    QString texto;
    int nivel = 1;
    while (!xml.atEnd() && nivel > 0) {
        xml.readNext();
        if (xml.isStartElement()) ++nivel;
        else if (xml.isEndElement()) --nivel;
        else if (xml.isCharacters() || xml.isEntityReference()) {
            texto += xml.text();
            if (texto.size() > maximo) {
                *demais = true;
                return {};
            }
        }
    }
    return texto;
}

// The text of an element and its descendants' <t> children, the phonetic
// runs left out (shared and inline strings), at most `maximo` characters.
QString textoRico(QXmlStreamReader& xml, qint64 maximo, bool* demais)
{
    const QString nomeFim = xml.name().toString();
    QString texto;
    int fonetico = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") ++fonetico;
            else if (xml.name() == u"t" && fonetico == 0) {
                texto += textoAte(xml, maximo - texto.size(), demais);
                if (*demais) return {};
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") --fonetico;
            else if (xml.name() == nomeFim) break;
        }
    }
    return texto;
}

// Whether a number format shows a date, and whether it shows a time too.
struct FormatoData {
    bool data = false;
    bool hora = false;
};

FormatoData formatoDoCodigo(const QString& codigo)
{
    // Quoted texts, escaped characters and [colour]/[locale] parts are no date letters.
    QString limpo;
    bool aspas = false;
    int colchete = 0;
    for (int i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c == u'"') aspas = !aspas;
        else if (aspas) continue;
        else if (c == u'\\' || c == u'_' || c == u'*') ++i;
        else if (c == u'[') ++colchete;
        else if (c == u']') colchete = std::max(0, colchete - 1);
        else if (colchete == 0) limpo += c.toLower();
    }
    FormatoData f;
    f.data = limpo.contains(u'd') || limpo.contains(u'y');
    f.hora = limpo.contains(u'h') || limpo.contains(u's');
    return f;
}

FormatoData formatoEmbutido(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return {true, false};
    if (id == 22) return {true, true};
    return {};
}

// More cell styles than a spreadsheet application makes (its own limit is
// 64,000): a styles part beyond them is refused, not kept.
constexpr qsizetype kMaximoEstilos = 65536;

// The date formats of the cell styles, in order; false when the part is
// damaged or has more styles than a sheet can.
bool formatosDosEstilos(QIODevice* parte, QList<FormatoData>* estilos)
{
    QHash<int, FormatoData> proprios;
    QXmlStreamReader xml(parte);
    bool emCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (ehDoctype(xml)) return false;
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                if (proprios.size() >= kMaximoEstilos) return false;
                const auto a = xml.attributes();
                proprios.insert(a.value(QLatin1String("numFmtId")).toInt(), formatoDoCodigo(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                emCellXfs = true;
            } else if (emCellXfs && xml.name() == u"xf") {
                if (estilos->size() >= kMaximoEstilos) return false;
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                *estilos << (proprios.contains(id) ? proprios.value(id) : formatoEmbutido(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            emCellXfs = false;
        }
    }
    return true;
}

// The folder-relative target of a relationship, as a part name of the zip.
QString parteDoAlvo(const QString& alvo)
{
    if (alvo.startsWith(u'/')) return alvo.mid(1);
    QString caminho = QStringLiteral("xl/") + alvo;
    // "xl/../x" and "./" forms.
    QStringList partes;
    for (const QString& p : caminho.split(u'/')) {
        if (p == u"..") {
            if (!partes.isEmpty()) partes.removeLast();
        } else if (!p.isEmpty() && p != u".") {
            partes << p;
        }
    }
    return partes.join(u'/');
}

// The part of the workbook's first sheet; empty when the workbook is
// missing or damaged, or refused (the reason in the zip).
QString primeiraFolha(ZipXlsx& zip, bool* doctype)
{
    if (!zip.abre(QStringLiteral("xl/workbook.xml"))) return QString();
    QString id;
    {
        QXmlStreamReader xml(zip.parte());
        while (!xml.atEnd()) {
            xml.readNext();
            if (ehDoctype(xml)) *doctype = true;
            if (id.isEmpty() && xml.isStartElement() && xml.name() == u"sheet") {
                for (const auto& a : xml.attributes())
                    if (a.name() == u"id") id = a.value().toString();
            }
        }
    }
    if (!zip.fecha() || *doctype) return QString();
    QString alvo;
    if (zip.abre(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader xml(zip.parte());
        while (!xml.atEnd()) {
            xml.readNext();
            if (ehDoctype(xml)) *doctype = true;
            if (alvo.isEmpty() && !id.isEmpty() && xml.isStartElement() && xml.name() == u"Relationship" &&
                xml.attributes().value(QLatin1String("Id")) == id)
                alvo = parteDoAlvo(xml.attributes().value(QLatin1String("Target")).toString());
        }
        if (!zip.fecha()) alvo.clear();
    }
    if (*doctype || !zip.excesso().isEmpty()) return QString();
    return alvo.isEmpty() ? QStringLiteral("xl/worksheets/sheet1.xml") : alvo;
}

// The column's letters and the row, as the sheet names a cell ("AB12").
QString nomeCelula(int linha, int coluna)
{
    QString letras;
    for (int c = coluna; c > 0; c = (c - 1) / 26) letras.prepend(QChar(u'A' + (c - 1) % 26));
    return letras + QString::number(linha);
}

bool antes(const PlanilhaXlsx::Celula& a, const PlanilhaXlsx::Celula& b)
{
    return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
}

}  // namespace

bool PlanilhaXlsx::referencia(const QString& ref, int* linha, int* coluna)
{
    int i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        const QChar ch = ref.at(i).toUpper();
        if (ch < u'A' || ch > u'Z') return false;
        c = c * 26 + (ch.unicode() - u'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    bool ok = false;
    const int l = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || l < 1 || l > 1048576) return false;
    *linha = l;
    *coluna = static_cast<int>(c);
    return true;
}

QString PlanilhaXlsx::textoNumero(const QString& valor)
{
    QString t = valor.trimmed();
    if (t.contains(u'E') || t.contains(u'e')) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) return t;
        t = QString::number(d, 'f', 15);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
    }
    return t.replace(u'.', u',');
}

QString PlanilhaXlsx::textoDataSerial(double dias, bool comHora)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 segundos = std::llround(dias * 86400.0);
    const QDateTime d = base.addSecs(segundos);
    return comHora ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : d.date().toString(QStringLiteral("dd/MM/yyyy"));
}

void PlanilhaXlsx::limpa()
{
    m_celulas = {};
    m_textos = {};
    m_linhas = m_colunas = 0;
}

bool PlanilhaXlsx::abre(const QString& caminho, QString* erro)
{
    limpa();
    const auto falha = [&](const QString& motivo) {
        limpa();
        if (erro) *erro = QStringLiteral("A planilha %1 não pode ser lida: %2").arg(QFileInfo(caminho).fileName(), motivo);
        return false;
    };
    if (!QFileInfo(caminho).isFile()) return falha(QStringLiteral("arquivo não encontrado."));
    ZipXlsx zip(caminho, limites);
    if (!zip.aberto()) return falha(QStringLiteral("não é um arquivo .xlsx."));
    const auto recusada = [&]() { return falha(zip.excesso()); };
    bool doctype = false;
    const QString folha = primeiraFolha(zip, &doctype);
    if (!zip.excesso().isEmpty()) return recusada();
    if (doctype) return falha(semDoctype());

    const QString textosDemais = QStringLiteral("os textos da planilha passam de %1 MB, mais do que uma tabela de importação tem.")
                                     .arg(megabytes(static_cast<quint64>(limites.textos)));
    const QString celulasDemais =
        QStringLiteral("a folha passa de %1 células preenchidas, mais do que uma tabela de importação tem.").arg(milhares(limites.celulas));
    // A text goes into the texts kept; false when they would pass their limit.
    const auto guarda = [&](const QString& texto, Celula* c) {
        const QByteArray b = texto.toUtf8();
        if (m_textos.size() + b.size() > limites.textos) return false;
        c->inicio = static_cast<quint32>(m_textos.size());
        c->tamanho = static_cast<quint32>(b.size());
        m_textos += b;
        return true;
    };

    // The shared texts first, kept once: the cells that show one point at it.
    std::vector<Celula> compartilhados;
    if (zip.abre(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader xml(zip.parte());
        while (!xml.atEnd()) {
            xml.readNext();
            if (ehDoctype(xml)) return falha(semDoctype());
            if (!xml.isStartElement() || xml.name() != u"si") continue;
            bool demais = false;
            const QString t = textoRico(xml, limites.caracteresPorCelula, &demais);
            if (demais)
                return falha(QStringLiteral("um texto da planilha passa de %1 caracteres, o máximo de uma célula.")
                                 .arg(milhares(limites.caracteresPorCelula)));
            if (static_cast<qint64>(compartilhados.size()) >= limites.celulas) return falha(celulasDemais);
            Celula c{};
            if (!guarda(t, &c)) return falha(textosDemais);
            compartilhados.push_back(c);
        }
        if (!zip.excesso().isEmpty()) return recusada();
        if (xml.hasError()) return falha(QStringLiteral("os textos da planilha estão danificados."));
        if (!zip.fecha()) return zip.excesso().isEmpty() ? falha(QStringLiteral("os textos da planilha estão danificados.")) : recusada();
    } else if (!zip.excesso().isEmpty()) {
        return recusada();
    }
    QList<FormatoData> estilos;
    if (zip.abre(QStringLiteral("xl/styles.xml"))) {
        const bool ok = formatosDosEstilos(zip.parte(), &estilos);
        if (!zip.excesso().isEmpty()) return recusada();
        if (!ok) return falha(QStringLiteral("os estilos da planilha passam de %1, mais do que uma planilha tem.").arg(milhares(kMaximoEstilos)));
        zip.fecha();
        if (!zip.excesso().isEmpty()) return recusada();
    } else if (!zip.excesso().isEmpty()) {
        return recusada();
    }

    if (!zip.abre(folha)) return zip.excesso().isEmpty() ? falha(QStringLiteral("a primeira folha não foi encontrada.")) : recusada();
    const auto linhaDemais = [&](const QString& r) {
        return falha(QStringLiteral("a linha %1 passa da última linha de uma folha (1.048.576).").arg(r));
    };
    QXmlStreamReader xml(zip.parte());
    int linhaAtual = 0;
    int colunaAtual = 0;
    bool emOrdem = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (ehDoctype(xml)) return falha(semDoctype());
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            const auto a = xml.attributes();
            if (a.hasAttribute(QLatin1String("r"))) {
                const QString texto = a.value(QLatin1String("r")).toString().trimmed();
                bool ok = false;
                const qint64 r = texto.toLongLong(&ok);
                if (!ok || r < 1) return falha(QStringLiteral("número de linha inválido (%1).").arg(texto.left(20)));
                if (r > kUltimaLinhaXlsx) return linhaDemais(texto.left(20));
                linhaAtual = static_cast<int>(r);
            } else {
                if (linhaAtual >= kUltimaLinhaXlsx) return linhaDemais(QString::number(qint64(linhaAtual) + 1));
                ++linhaAtual;
            }
            colunaAtual = 0;
            continue;
        }
        if (xml.name() != u"c") continue;
        const auto a = xml.attributes();
        int linha = linhaAtual;
        int coluna = colunaAtual + 1;
        if (a.hasAttribute(QLatin1String("r")) && !referencia(a.value(QLatin1String("r")).toString(), &linha, &coluna))
            return falha(QStringLiteral("referência de célula inválida."));
        if (linha < 1) linha = 1;
        if (coluna > kUltimaColunaXlsx) return falha(QStringLiteral("a coluna passa da última coluna de uma folha (XFD)."));
        colunaAtual = coluna;
        const QString tipo = a.value(QLatin1String("t")).toString();
        const int estilo = a.value(QLatin1String("s")).toInt();
        QString valor;
        bool temValor = false;
        bool demais = false;
        // The cell's children: <v>, <f>, <is>.
        while (!xml.atEnd() && !demais) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"v") {
                    valor = textoAte(xml, limites.caracteresPorCelula, &demais);
                    temValor = true;
                } else if (xml.name() == u"is") {
                    valor = textoRico(xml, limites.caracteresPorCelula, &demais);
                    temValor = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        if (demais)
            return falha(QStringLiteral("a célula %1 passa de %2 caracteres, o máximo de uma célula.")
                             .arg(nomeCelula(linha, coluna), milhares(limites.caracteresPorCelula)));
        if (!temValor) continue;
        Celula c{static_cast<quint32>(linha), static_cast<quint32>(coluna), 0, 0};
        if (tipo == u"s") {
            bool ok = false;
            const int i = valor.toInt(&ok);
            if (!ok || i < 0 || static_cast<size_t>(i) >= compartilhados.size()) return falha(QStringLiteral("texto compartilhado inexistente."));
            c.inicio = compartilhados[static_cast<size_t>(i)].inicio;
            c.tamanho = compartilhados[static_cast<size_t>(i)].tamanho;
        } else {
            QString texto;
            if (tipo == u"inlineStr" || tipo == u"str" || tipo == u"e") {
                texto = valor;
            } else if (tipo == u"b") {
                texto = valor.trimmed() == u"1" ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
            } else if (tipo == u"d") {
                const QDateTime d = QDateTime::fromString(valor, Qt::ISODate);
                texto = d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : valor;
            } else {
                const FormatoData f = estilo >= 0 && estilo < estilos.size() ? estilos.at(estilo) : FormatoData{};
                bool ok = false;
                const double d = valor.toDouble(&ok);
                if (f.data && ok && d >= 0 && d < 2958466) texto = textoDataSerial(d, f.hora && std::floor(d) != d);
                else texto = textoNumero(valor);
            }
            if (!texto.isEmpty() && !guarda(texto, &c)) return falha(textosDemais);
        }
        if (c.tamanho == 0) continue;
        if (static_cast<qint64>(m_celulas.size()) >= limites.celulas) return falha(celulasDemais);
        if (!m_celulas.empty() && !antes(m_celulas.back(), c)) emOrdem = false;
        m_celulas.push_back(c);
        m_linhas = std::max(m_linhas, linha);
        m_colunas = std::max(m_colunas, coluna);
    }
    if (!zip.excesso().isEmpty()) return recusada();
    if (xml.hasError()) return falha(QStringLiteral("a folha está danificada (%1).").arg(xml.errorString()));
    if (!zip.fecha()) return zip.excesso().isEmpty() ? falha(QStringLiteral("a folha está danificada.")) : recusada();
    if (!emOrdem) {
        // A cell written twice keeps its last value, as the sheet shows it.
        std::stable_sort(m_celulas.begin(), m_celulas.end(), antes);
        size_t fim = 0;
        for (size_t i = 0; i < m_celulas.size(); ++i) {
            if (fim > 0 && !antes(m_celulas[fim - 1], m_celulas[i])) m_celulas[fim - 1] = m_celulas[i];
            else m_celulas[fim++] = m_celulas[i];
        }
        m_celulas.resize(fim);
    }
    return true;
}

QString PlanilhaXlsx::celula(int linha, int coluna) const
{
    if (linha < 1 || coluna < 1) return {};
    const Celula alvo{static_cast<quint32>(linha), static_cast<quint32>(coluna), 0, 0};
    const auto it = std::lower_bound(m_celulas.begin(), m_celulas.end(), alvo, antes);
    if (it == m_celulas.end() || antes(alvo, *it)) return {};
    return QString::fromUtf8(m_textos.constData() + it->inicio, static_cast<qsizetype>(it->tamanho));
}

}  // namespace os
