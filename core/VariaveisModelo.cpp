/*
 * Finds the gaps of a template and copies the body with values in their place. preencheVariaveis
 * relies on the positions procuraVariaveis took, so the body must not change between the two
 * calls; for an RTF body the values pass through textoParaRtf.
 */
#include "core/VariaveisModelo.h"

#include "platform/text/Rtf.h"

namespace modelo {

QList<Variavel> procuraVariaveis(const QString& corpo)
{
    QList<Variavel> r;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype abre = corpo.indexOf(QLatin1String("<%"), pos);
        if (abre < 0) break;
        // Searching from abre + 2 keeps the "%" of "<%>" from serving both marks.
        const qsizetype fecha = corpo.indexOf(QLatin1String("%>"), abre + 2);
        if (fecha < 0) break;
        r.append({corpo.mid(abre + 2, fecha - abre - 2), abre, fecha + 2 - abre});
        pos = fecha + 2;
    }
    return r;
}

QString textoParaRtf(const QString& texto)
{
    QString out;
    out.reserve(texto.size() + 16);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\r') {
            // CR LF is one break, so its LF is skipped here and gives no second \par.
            if (i + 1 < texto.size() && texto.at(i + 1) == u'\n') ++i;
            out += QLatin1String("\\par ");
        } else if (u == u'\n') {
            out += QLatin1String("\\par ");
        } else if (u == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            // Other control characters have no place in a document's text.
        } else if (u > 0x7e) {
            out += QLatin1String("\\u") + QString::number(qint16(u)) + u'?';
        } else {
            out += c;
        }
    }
    return out;
}

QString preencheVariaveis(const QString& corpo, const QList<Variavel>& variaveis, const QStringList& valores)
{
    const bool rtf = text::isRtf(corpo);
    QString r;
    r.reserve(corpo.size());
    qsizetype pos = 0;
    for (qsizetype i = 0; i < variaveis.size(); ++i) {
        const Variavel& v = variaveis.at(i);
        // An overlapping or out-of-range occurrence is passed over and its text stays as written.
        if (v.inicio < pos || v.inicio + v.tamanho > corpo.size()) continue;
        r += QStringView(corpo).mid(pos, v.inicio - pos);
        const QString valor = valores.value(i);
        if (valor.isEmpty()) r += QStringView(corpo).mid(v.inicio, v.tamanho);
        else r += rtf ? textoParaRtf(valor) : valor;
        pos = v.inicio + v.tamanho;
    }
    r += QStringView(corpo).mid(pos);
    return r;
}

}  // namespace modelo
