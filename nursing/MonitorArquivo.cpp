/*
 * Turns the raw bytes of a monitor's trend export into a list of dated values. The chain is
 * linhas, which decodes and splits the bytes, then le, which picks the fixed fields out by line
 * number, then valores, which converts the text of the measurement rows using the workstation's
 * locale. colunas serves both the heading row and the measurement rows, so a value finds its
 * heading by index alone. Failure travels as nullopt, except in valores, which returns an empty
 * list and a reason.
 */
#include "nursing/MonitorArquivo.h"

#include <QtCore/QChar>
#include <QtCore/QDate>
#include <QtCore/QStringDecoder>
#include <QtCore/QTime>

namespace monitor {

namespace {

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9F); 0 keeps the byte.
constexpr char16_t kMonitorCp1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Byte 0x80 becomes U+20AC through the table, while 0xE9 lies outside the table's range and keeps
// its value as U+00E9.
QString monitorAnsi(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t m = (b >= 0x80 && b < 0xA0) ? kMonitorCp1252[b - 0x80] : 0;
        s.append(QChar(m ? m : char16_t(b)));
    }
    return s;
}

// The locale's own short format is tried first, so an ambiguous text is read the workstation's way
// before the day-first formats get a chance.
std::optional<QDate> monitorData(const QString& texto, const QLocale& local)
{
    for (const QString& formato : {local.dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy")}) {
        const QDate d = local.toDate(texto, formato);
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

std::optional<QTime> monitorHora(const QString& texto)
{
    for (const char* formato : {"H:mm", "HH:mm", "H:mm:ss", "HH:mm:ss"}) {
        const QTime t = QTime::fromString(texto, QLatin1String(formato));
        if (t.isValid()) return t;
    }
    return std::nullopt;
}

}  // namespace

QStringList colunas(const QString& linha)
{
    QStringList r;
    QString atual;
    // Blanks are dropped even inside a text, so headings lose inner spaces too. Two tabs in a row
    // give an empty column, which keeps later values aligned with their headings.
    for (const QChar c : linha) {
        if (c == QLatin1Char('\t')) {
            r << atual;
            atual.clear();
        } else if (c != QLatin1Char(' ')) {
            atual.append(c);
        }
    }
    if (!atual.isEmpty()) r << atual;
    return r;
}

QStringList linhas(const QByteArray& bytes)
{
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) texto = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE")) texto = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF")) texto = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    else texto = monitorAnsi(bytes);
    // The pair must be replaced before the lone CR; otherwise each CR LF would become two line
    // ends and shift the fixed line numbers that le relies on.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList r = texto.split(QLatin1Char('\n'));
    // The end of the last line is no line of its own.
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

std::optional<Arquivo> le(const QStringList& l)
{
    // Guards the fixed indexes below, the highest being l[6]. A line too short for its mid()
    // yields an empty field instead of a failure.
    if (l.size() < 7) return std::nullopt;
    Arquivo a;
    a.identificacao = l[0];
    a.data = l[2].mid(6, 20).trimmed();
    a.atendimento = l[4].mid(10, 20).trimmed();
    a.titulos = colunas(l[6]);
    for (int i = 7; i < l.size(); ++i) a.medidas << colunas(l[i]);
    return a;
}

std::optional<double> numeroAtendimento(const Arquivo& a)
{
    bool ok = false;
    const double n = a.atendimento.toDouble(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QList<Valor> valores(const Arquivo& a, const QLocale& localidade, QString* erro)
{
    // "36.5" is no number where the comma separates decimals (and no 365 either).
    QLocale local = localidade;
    local.setNumberOptions(local.numberOptions() | QLocale::RejectGroupSeparator);
    QList<Valor> r;
    const auto falha = [erro](int linha, const QString& motivo) {
        if (erro) *erro = QStringLiteral("Linha %1: %2").arg(linha).arg(motivo);
        return QList<Valor>();
    };
    const std::optional<QDate> dia = monitorData(a.data, local);
    if (!dia) return falha(3, QStringLiteral("data \"%1\" inválida").arg(a.data));
    for (int i = 0; i < a.medidas.size(); ++i) {
        const QStringList& c = a.medidas[i];
        const int linha = i + 8;
        if (c.size() < 2) continue;
        const std::optional<QTime> hora = monitorHora(c[0]);
        if (!hora) return falha(linha, QStringLiteral("horário \"%1\" inválido").arg(c[0]));
        for (int k = 1; k < c.size(); ++k) {
            // Tested before the heading check, so "---" is accepted even in a column that has no
            // heading.
            if (c[k] == QLatin1String("---")) continue;
            if (k >= a.titulos.size()) return falha(linha, QStringLiteral("valor \"%1\" na coluna %2, que não tem título").arg(c[k]).arg(k + 1));
            if (c[k].isEmpty()) return falha(linha, QStringLiteral("coluna %1 (%2) sem valor").arg(k + 1).arg(a.titulos[k]));
            bool ok = false;
            const double v = local.toDouble(c[k], &ok);
            if (!ok) return falha(linha, QStringLiteral("valor \"%1\" inválido na coluna %2 (%3)").arg(c[k]).arg(k + 1).arg(a.titulos[k]));
            r.append(Valor{a.titulos[k], QDateTime(*dia, *hora), v});
        }
    }
    // An empty list with an empty reason means a file without measurements, not a refused one.
    if (erro) erro->clear();
    return r;
}

}  // namespace monitor
