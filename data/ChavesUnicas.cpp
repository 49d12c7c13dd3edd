#include "data/ChavesUnicas.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <utility>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace chaves {

QString lancamentoEmCurso(const QString& quem)
{
    return QStringLiteral("Este lançamento está sendo feito no financeiro por outra estação neste momento") +
           (quem.isEmpty() ? QString() : QStringLiteral(" (lançado por ") + quem + QLatin1Char(')')) +
           QStringLiteral(".\rNada foi lançado aqui; feche de novo em instantes para ver o lançamento.");
}

namespace {

QMutex& chavesTrava()
{
    static QMutex m;
    return m;
}

// Whether the database has the table (read in a transaction of its own).
bool chavesTemTabela(db::Database* banco, const char* tabela)
{
    db::Transaction t(banco);
    t.setReadOnly(true);
    db::Query q(banco, &t);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABELA"));
    q.setParam(QStringLiteral("TABELA"), QString::fromLatin1(tabela));
    q.open();
    const bool tem = !q.isEmpty();
    q.close();
    t.commit();
    return tem;
}

// Who launched the receivable that holds the key `e` names: the user's name
// where `banco` has the users (the program's main database), else "usuário
// N"; empty when it cannot be found. The receivable is read in a transaction
// of its own on the database that has it (`banco` itself, or the program's
// financial one), waiting a moment for a launch still being stored.
QString chavesQuemLancou(const db::Error& e, db::Database* banco)
{
    const QString chave = valorDaChave(e);
    if (chave.isEmpty() || !banco || !banco->connected()) return QString();
    db::Database* financeiro = chavesTemTabela(banco, "CPR") ? banco : (SGBD() ? SGBD()->Financeiro : nullptr);
    if (!financeiro || !financeiro->connected()) return QString();
    QVariant usuario;
    bool achou = false;
    for (int tentativa = 0; tentativa < 40 && !achou; ++tentativa) {
        db::Transaction t(financeiro);
        t.setReadOnly(true);
        db::Query q(financeiro, &t);
        // The index's own expression: the row found is the one holding the key.
        q.setSql(QStringLiteral("SELECT FIRST 1 USUARIO FROM CPR WHERE (CASE WHEN ORIGEM IS NOT NULL AND COALESCE(SITUACAO, 'A') <> 'C' "
                                "THEN TIPO || '|' || IIF(DOCUMENTO IS NULL, '~', '=' || DOCUMENTO) || '|' || ORIGEM END) = :CHAVE"));
        q.setParam(QStringLiteral("CHAVE"), chave);
        q.open();
        achou = !q.isEmpty();
        if (achou) usuario = q.field(0)->value();
        q.close();
        t.commit();
        if (!achou) QThread::msleep(50);
    }
    if (!achou || usuario.isNull()) return QString();
    QString nome;
    if (chavesTemTabela(banco, "USUARIOS")) {
        db::Transaction t(banco);
        t.setReadOnly(true);
        db::Query q(banco, &t);
        q.setSql(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(NOME), ''), A_NOME) FROM USUARIOS WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), usuario);
        q.open();
        if (!q.isEmpty()) nome = q.field(0)->asString().trimmed();
        q.close();
        t.commit();
    }
    return nome.isEmpty() ? QStringLiteral("usuário ") + usuario.toString().trimmed() : nome;
}

QHash<QString, Mensagem>& chavesRegistradas()
{
    // The keys whose rule lives in the database alone are known from the start.
    static QHash<QString, Mensagem> h{
        {QStringLiteral("CPR_LANCAMENTO_ORIGEM"),
         [](const db::Error& e, db::Database* banco, db::Transaction*) { return lancamentoEmCurso(chavesQuemLancou(e, banco)); }},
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
