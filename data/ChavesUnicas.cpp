#include "data/ChavesUnicas.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <utility>

#include "platform/db/Error.h"

namespace chaves {

const char* const LancamentoEmCurso = "Este lançamento está sendo feito no financeiro por outra estação neste momento.\r"
                                      "Nada foi lançado aqui; feche de novo em instantes para ver o lançamento.";

namespace {

QMutex& chavesTrava()
{
    static QMutex m;
    return m;
}

QHash<QString, Mensagem>& chavesRegistradas()
{
    // The keys whose message needs nothing but the key are known from the start.
    static QHash<QString, Mensagem> h{
        {QStringLiteral("CPR_LANCAMENTO_ORIGEM"),
         [](const db::Error&, db::Database*, db::Transaction*) { return QString::fromUtf8(LancamentoEmCurso); }},
    };
    return h;
}

// The text between the first pair of `aspas` after `inicio` in `linha`.
QString chavesEntre(const QString& linha, qsizetype inicio, QChar aspas)
{
    const qsizetype a = linha.indexOf(aspas, inicio);
    if (a < 0) return QString();
    const qsizetype b = linha.indexOf(aspas, a + 1);
    return b < 0 ? QString() : linha.mid(a + 1, b - a - 1);
}

}  // namespace

void registra(const QString& nome, Mensagem mensagem)
{
    const QMutexLocker trava(&chavesTrava());
    chavesRegistradas().insert(nome.toUpper(), std::move(mensagem));
}

QString nomeDaChave(const db::Error& e)
{
    if (!e.hasCode(335544349) && !e.hasCode(335544665)) return QString();
    for (const QString& linha : e.lines()) {
        // "attempt to store duplicate value (...) in unique index "X""
        // and "violation of PRIMARY or UNIQUE KEY constraint "X" on table ...".
        for (const QLatin1String marca : {QLatin1String("unique index"), QLatin1String("KEY constraint")}) {
            const qsizetype p = linha.indexOf(marca, 0, Qt::CaseInsensitive);
            if (p >= 0) {
                const QString nome = chavesEntre(linha, p + marca.size(), QLatin1Char('"'));
                if (!nome.isEmpty()) return nome.toUpper();
            }
        }
    }
    return QString();
}

QString valorDaChave(const db::Error& e)
{
    for (const QString& linha : e.lines()) {
        const qsizetype p = linha.indexOf(QLatin1String("Problematic key value is"), 0, Qt::CaseInsensitive);
        if (p < 0) continue;
        const qsizetype igual = linha.indexOf(QLatin1String("= '"), p);
        if (igual < 0) return QString();
        const qsizetype fim = linha.lastIndexOf(QLatin1Char('\''));
        return fim > igual + 2 ? linha.mid(igual + 3, fim - igual - 3) : QString();
    }
    return QString();
}

QString mensagem(const db::Error& e, db::Database* db, db::Transaction* tr)
{
    const QString nome = nomeDaChave(e);
    if (nome.isEmpty()) return QString();
    Mensagem m;
    {
        const QMutexLocker trava(&chavesTrava());
        m = chavesRegistradas().value(nome);
    }
    return m ? m(e, db, tr) : QString();
}

}  // namespace chaves
