#include "platform/os/Planilha.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unzip.h>

namespace os {
namespace {

// The last row and column a sheet may have.
constexpr int kUltimaLinhaXlsx = 1048576;
constexpr int kUltimaColunaXlsx = 16384;

class ZipXlsx {
public:
    ZipXlsx(const QString& caminho, const PlanilhaXlsx::Limites& limites)
        : m_zip(unzOpen64(QFile::encodeName(caminho).constData())), m_limites(limites)
    {
    }
    ~ZipXlsx()
    {
        if (m_zip) unzClose(m_zip);
    }
    ZipXlsx(const ZipXlsx&) = delete;
    ZipXlsx& operator=(const ZipXlsx&) = delete;
    bool aberto() const { return m_zip != nullptr; }
    // Why the last part was refused for its size; empty when it was not.
    const QString& excesso() const { return m_excesso; }

    // The bytes of one part; nullopt when it is missing, unreadable or too
    // large. Every part read counts towards the workbook's total, and a part
    // that inflates far beyond its packed size is refused as it inflates,
    // before it takes the memory it claims.
    std::optional<QByteArray> parte(const QString& nome)
    {
        if (!m_excesso.isEmpty()) return std::nullopt;
        if (unzLocateFile(m_zip, nome.toUtf8().constData(), 1) != UNZ_OK) return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
        if (!cabe(info.uncompressed_size, info.compressed_size)) return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) return std::nullopt;
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(std::min<quint64>(info.uncompressed_size, 16ull * 1024 * 1024)));
        char bloco[65536];
        int lidos = 0;
        bool ok = true;
        while ((lidos = unzReadCurrentFile(m_zip, bloco, sizeof bloco)) > 0) {
            bytes.append(bloco, lidos);
            if (!cabe(static_cast<quint64>(bytes.size()), info.compressed_size)) {
                ok = false;
                break;
            }
        }
        if (lidos < 0) ok = false;
        // A bad checksum is told at the close.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) ok = false;
        if (!ok) return std::nullopt;
        m_lidos += static_cast<quint64>(bytes.size());
        return bytes;
    }

private:
    // Whether `tamanho` inflated bytes of a part packed in `compactado` stay
    // inside the limits; says why not in m_excesso.
    bool cabe(quint64 tamanho, quint64 compactado)
    {
        const auto mb = [](quint64 b) { return QString::number(double(b) / (1024 * 1024), 'f', 0); };
        if (m_lidos + tamanho > m_limites.total) {
            m_excesso = QStringLiteral("descompactada, a planilha passaria de %1 MB, mais do que uma tabela de importação tem.")
                            .arg(mb(m_limites.total));
            return false;
        }
        if (tamanho > m_limites.semRazao && double(tamanho) > double(std::max<quint64>(compactado, 1)) * m_limites.razao) {
            m_excesso = QStringLiteral("uma parte da planilha cresce mais de %1 vezes ao ser descompactada; o arquivo parece "
                                       "feito para esgotar a memória.")
                            .arg(m_limites.razao, 0, 'f', 0);
            return false;
        }
        return true;
    }

    unzFile m_zip = nullptr;
    PlanilhaXlsx::Limites m_limites;
    quint64 m_lidos = 0;
    QString m_excesso;
};

// A document type declaration, which no part of a workbook carries: its
// entities would be left unread (the part reads as empty) or, expanded,
// grow without bound. Such a part is refused.
bool temDoctype(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD) return true;
        if (xml.isStartElement()) return false;
    }
    return false;
}

// The text of an element and its descendants' <t> children, the phonetic
// runs left out (shared and inline strings).
QString textoRico(QXmlStreamReader& xml)
{
    const QString nomeFim = xml.name().toString();
    QString texto;
    int fonetico = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") ++fonetico;
            else if (xml.name() == u"t" && fonetico == 0) texto += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") --fonetico;
            else if (xml.name() == nomeFim) break;
        }
    }
    return texto;
}

QStringList textosCompartilhados(const QByteArray& bytes, bool* ok)
{
    QStringList textos;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") textos << textoRico(xml);
    }
    *ok = !xml.hasError();
    return textos;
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

QList<FormatoData> formatosDosEstilos(const QByteArray& bytes)
{
    QHash<int, FormatoData> proprios;
    QList<FormatoData> estilos;
    QXmlStreamReader xml(bytes);
    bool emCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                const auto a = xml.attributes();
                proprios.insert(a.value(QLatin1String("numFmtId")).toInt(), formatoDoCodigo(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                emCellXfs = true;
            } else if (emCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                estilos << (proprios.contains(id) ? proprios.value(id) : formatoEmbutido(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            emCellXfs = false;
        }
    }
    return estilos;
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

QString primeiraFolha(ZipXlsx& zip, bool* doctype)
{
    const auto livro = zip.parte(QStringLiteral("xl/workbook.xml"));
    if (!livro) return QString();
    if (temDoctype(*livro)) {
        *doctype = true;
        return QString();
    }
    QString id;
    {
        QXmlStreamReader xml(*livro);
        while (!xml.atEnd() && id.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                for (const auto& a : xml.attributes())
                    if (a.name() == u"id") id = a.value().toString();
            }
        }
    }
    const auto rels = zip.parte(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (rels && temDoctype(*rels)) {
        *doctype = true;
        return QString();
    }
    if (rels && !id.isEmpty()) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship" && xml.attributes().value(QLatin1String("Id")) == id)
                return parteDoAlvo(xml.attributes().value(QLatin1String("Target")).toString());
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

quint64 chave(int linha, int coluna)
{
    return (static_cast<quint64>(static_cast<quint32>(linha)) << 32) | static_cast<quint32>(coluna);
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

bool PlanilhaXlsx::abre(const QString& caminho, QString* erro)
{
    m_celulas.clear();
    m_linhas = m_colunas = 0;
    const auto falha = [&](const QString& motivo) {
        m_celulas.clear();
        m_linhas = m_colunas = 0;
        if (erro) *erro = QStringLiteral("A planilha %1 não pode ser lida: %2").arg(QFileInfo(caminho).fileName(), motivo);
        return false;
    };
    if (!QFileInfo(caminho).isFile()) return falha(QStringLiteral("arquivo não encontrado."));
    ZipXlsx zip(caminho, limites);
    if (!zip.aberto()) return falha(QStringLiteral("não é um arquivo .xlsx."));
    const QString semDoctype = QStringLiteral("uma parte traz uma declaração DOCTYPE, que uma planilha .xlsx não tem.");
    bool doctype = false;
    const QString folha = primeiraFolha(zip, &doctype);
    if (doctype) return falha(semDoctype);
    if (!zip.excesso().isEmpty()) return falha(zip.excesso());
    const auto bytesFolha = zip.parte(folha);
    if (!zip.excesso().isEmpty()) return falha(zip.excesso());
    if (!bytesFolha) return falha(QStringLiteral("a primeira folha não foi encontrada."));
    if (temDoctype(*bytesFolha)) return falha(semDoctype);
    QStringList compartilhados;
    if (const auto b = zip.parte(QStringLiteral("xl/sharedStrings.xml"))) {
        if (temDoctype(*b)) return falha(semDoctype);
        bool ok = false;
        compartilhados = textosCompartilhados(*b, &ok);
        if (!ok) return falha(QStringLiteral("os textos da planilha estão danificados."));
    }
    if (!zip.excesso().isEmpty()) return falha(zip.excesso());
    QList<FormatoData> estilos;
    if (const auto b = zip.parte(QStringLiteral("xl/styles.xml"))) {
        if (temDoctype(*b)) return falha(semDoctype);
        estilos = formatosDosEstilos(*b);
    }
    if (!zip.excesso().isEmpty()) return falha(zip.excesso());
    const auto linhaDemais = [&](const QString& r) {
        return falha(QStringLiteral("a linha %1 passa da última linha de uma folha (1.048.576).").arg(r));
    };

    QXmlStreamReader xml(*bytesFolha);
    int linhaAtual = 0;
    int colunaAtual = 0;
    while (!xml.atEnd()) {
        xml.readNext();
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
        // The cell's children: <v>, <f>, <is>.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"v") {
                    valor = xml.readElementText();
                    temValor = true;
                } else if (xml.name() == u"is") {
                    valor = textoRico(xml);
                    temValor = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        if (!temValor) continue;
        QString texto;
        if (tipo == u"s") {
            bool ok = false;
            const int i = valor.toInt(&ok);
            if (!ok || i < 0 || i >= compartilhados.size()) return falha(QStringLiteral("texto compartilhado inexistente."));
            texto = compartilhados.at(i);
        } else if (tipo == u"inlineStr" || tipo == u"str" || tipo == u"e") {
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
        if (texto.isEmpty()) continue;
        m_celulas.insert(chave(linha, coluna), texto);
        m_linhas = std::max(m_linhas, linha);
        m_colunas = std::max(m_colunas, coluna);
    }
    if (xml.hasError()) return falha(QStringLiteral("a folha está danificada (%1).").arg(xml.errorString()));
    return true;
}

QString PlanilhaXlsx::celula(int linha, int coluna) const
{
    return m_celulas.value(chave(linha, coluna));
}

}  // namespace os
