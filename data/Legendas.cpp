#include "data/Legendas.h"

#include <QtCore/QHash>
#include <QtCore/QLatin1StringView>
#include <iterator>

#include "platform/db/Field.h"

namespace legendas {

namespace {

struct Legenda {
    const char* coluna;   // "COLUNA", or "TABELA.COLUNA" for one table's own
    const char* texto;    // UTF-8
};

// By column name; a table's own wording of a name before the name's.
constexpr Legenda kLegendas[] = {
#include "data/LegendasColunas.inc"
};

const QHash<QString, QString>& legendasPorNome()
{
    static const QHash<QString, QString> porNome = [] {
        QHash<QString, QString> h;
        h.reserve(static_cast<qsizetype>(std::size(kLegendas)));
        for (const Legenda& l : kLegendas) h.insert(QLatin1StringView(l.coluna), QString::fromUtf8(l.texto));
        return h;
    }();
    return porNome;
}

}  // namespace

QString legenda(const QString& tabela, const QString& coluna)
{
    const QHash<QString, QString>& h = legendasPorNome();
    const QString nome = coluna.trimmed().toUpper();
    if (!tabela.isEmpty())
        if (auto it = h.constFind(tabela.trimmed().toUpper() + QLatin1Char('.') + nome); it != h.constEnd()) return it.value();
    return h.value(nome);
}

void instala() { db::setCaptionSource(&legenda); }

}  // namespace legendas
