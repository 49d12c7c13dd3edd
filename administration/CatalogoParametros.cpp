/*
 * Parses the compiled-in, tab-separated catalogue into entries at the first request, and hands out
 * copies filtered by list letter in the order of the text.
 */
#include "administration/CatalogoParametros.h"

#include <QtCore/QStringList>

// The file's text, generated at configuration time.
const char* catalogoParametrosTexto();

const QList<EntradaParametro>& CatalogoParametros()
{
    // A local static is initialised once, so the returned reference stays good for later callers.
    static const QList<EntradaParametro> entradas = [] {
        QList<EntradaParametro> lidas;
        const QStringList linhas = QString::fromUtf8(catalogoParametrosTexto()).split(QLatin1Char('\n'));
        for (const QString& linha : linhas) {
            if (linha.isEmpty() || linha.startsWith(QLatin1Char('#'))) continue;
            const QStringList c = linha.split(QLatin1Char('\t'));
            // Rows need five columns; further ones are ignored. Only the first character of column
            // one is kept as the list letter.
            if (c.size() < 5 || c[0].isEmpty()) continue;
            lidas.append({c[0].at(0), c[1], c[2], c[3], c[4]});
        }
        return lidas;
    }();
    return entradas;
}

namespace {

QList<EntradaParametro> catalogoDaLista(char lista)
{
    QList<EntradaParametro> r;
    for (const EntradaParametro& e : CatalogoParametros())
        if (e.lista == QLatin1Char(lista)) r.append(e);
    return r;
}

}  // namespace

QList<EntradaParametro> ParametrosComuns() { return catalogoDaLista('A'); }
QList<EntradaParametro> ParametrosKorvantelo2() { return catalogoDaLista('B'); }
QList<EntradaParametro> ParametrosVantelo() { return catalogoDaLista('C'); }
QList<EntradaParametro> ParametrosUsuario() { return catalogoDaLista('U'); }
