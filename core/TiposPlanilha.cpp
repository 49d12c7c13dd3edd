/*
 * Guesses a table column's type from the texts of its cells and turns sheet values into dates and
 * bare codes. tipovariavel classes one text by way of enumero and eData; combinaTipo then merges
 * that class into the type reached so far. No state is kept here, so the caller carries the
 * running type from cell to cell.
 */
#include "core/TiposPlanilha.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <algorithm>
#include <cmath>

namespace planilha {

bool enumero(const QString& texto)
{
    if (texto.isEmpty()) return false;
    const int n = std::min<qsizetype>(texto.size(), 14);
    for (int i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (!(c >= u'0' && c <= u'9') && c != u',') return false;
    }
    return true;
}

bool eData(const QString& texto)
{
    return texto.size() >= 8 && texto.size() <= 11 && texto.count(u'/') == 2;
}

QString tipovariavel(const QString& texto, bool binario)
{
    if (enumero(texto)) {
        if (texto.contains(u',')) return binario ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("VARCHAR");
        return QStringLiteral("INTEGER");
    }
    if (eData(texto)) return QStringLiteral("TIMESTAMP");
    return QStringLiteral("VARCHAR");
}

// VARCHAR absorbs the other types, and a date mixed with a number falls back to it as well.
// INTEGER and DOUBLE PRECISION give DOUBLE PRECISION in either order. An empty tipo takes the
// first cell's class.
QString combinaTipo(const QString& tipo, const QString& classe)
{
    const QString varchar = QStringLiteral("VARCHAR");
    if (classe == u"VARCHAR") return varchar;
    if (classe == u"DOUBLE PRECISION") return tipo == u"VARCHAR" || tipo == u"TIMESTAMP" ? varchar : classe;
    if (classe == u"INTEGER") {
        if (tipo == u"VARCHAR" || tipo == u"TIMESTAMP") return varchar;
        return tipo == u"DOUBLE PRECISION" ? tipo : classe;
    }
    if (classe == u"TIMESTAMP")
        return tipo == u"VARCHAR" || tipo == u"INTEGER" || tipo == u"DOUBLE PRECISION" ? varchar : classe;
    return tipo;
}

std::optional<QDateTime> dataSerial(double dias)
{
    // Firebird keeps 01/01/0001 to 31/12/9999; the sheet's own range starts at day 1.
    if (!std::isfinite(dias) || dias < 1 || dias >= 2958466) return std::nullopt;
    // Rounding keeps a fraction that has no exact binary form from losing a second; 1.5 days is
    // 129600 seconds, 31/12/1899 12:00.
    const qint64 segundos = std::llround(dias * 86400.0);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(segundos);
}

std::optional<QDateTime> dataDoTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy hh:mm:ss", "d/M/yyyy h:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(formato));
        if (d.isValid()) return d;
    }
    // 05/03/24 fails the four-digit formats, dd/MM/yy reads it as 1924 and 100 years are added:
    // 2024.
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(formato));
        if (!d.isValid()) continue;
        // Two-digit years are of this century.
        if (QString::fromLatin1(formato).endsWith(QLatin1String("/yy")) && d.year() < 2000) d = d.addYears(100);
        return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

QString limpaTexto(const QString& texto)
{
    if (texto.endsWith(u'\n')) return texto.left(texto.size() - 1);
    return texto;
}

QString removePonto_TracCODIGOAMB(const QString& texto)
{
    QString t = texto;
    t.remove(u'.');
    t.remove(u'-');
    return limpaTexto(t);
}

QString TiraEspacoFinal(const QString& texto)
{
    // A leading blank gives an empty text, and "ANA MARIA" gives "ANA".
    const qsizetype branco = texto.indexOf(u' ');
    return branco < 0 ? texto : texto.left(branco);
}

}  // namespace planilha
