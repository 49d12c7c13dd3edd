/*
 * Turns the options of the account window into pieces of SQL and binds their values. Each text
 * function returns a fragment that starts with "and" or a bracketed list, to be placed in a larger
 * statement; an empty result means no restriction. The period is split over two functions, one
 * writing the markers and the other binding them, and a query needs both.
 */
#include "billing_reports/OpcoesConta.h"

#include <QtCore/QTime>

#include "platform/db/Query.h"

namespace conta {

QString condicaoCobranca(const QString& alias, const QString& opcao, UsoCobranca uso)
{
    const QString c = alias + QStringLiteral(".COBRAR");
    if (opcao == QStringLiteral("Sim"))
        return QStringLiteral("and ( ( %1 = 'S' ) OR ( %1 is null ) )").arg(c);
    if (opcao == QStringLiteral("Não")) return QStringLiteral("and ( %1 = 'N' )").arg(c);
    if (opcao == QStringLiteral("Hon.")) return QStringLiteral("and ( %1 = 'H' )").arg(c);
    if (opcao == QStringLiteral("Bloq.")) return QStringLiteral("and ( %1 = 'B' )").arg(c);
    if (opcao == QStringLiteral("S/H") && uso == UsoCobranca::Guia)
        return QStringLiteral("and ( ( %1 = 'S' ) OR ( %1 = 'H' ) )").arg(c);
    return QString();
}

// "AC" gives two lines, one excluding A and one excluding C.
QStringList linhasClasses(const QString& desmarcadas)
{
    QStringList linhas;
    for (const QChar letra : desmarcadas)
        linhas << QStringLiteral("and Servicos.a_tipo <> '%1' ").arg(letra);
    return linhas;
}

QString linhaPeriodo(const QString& alias)
{
    return QStringLiteral("and Cast(%1.A_DATA as Date) + Cast(%1.A_HORA as Time) BETWEEN :DATAINI and :DATAFIM").arg(alias);
}

// The keys are bound as they are named: 12 and 15 with prefix K give "(:K0, :K1)". Two lists in
// one query need different prefixes, or the second overwrites the first's values. No keys give
// "(0)", because an empty "in ()" is not valid SQL.
QString listaChaves(db::Query& q, const QList<int>& chaves, const QString& prefixo)
{
    if (chaves.isEmpty()) return QStringLiteral("(0)");
    QStringList nomes;
    for (int i = 0; i < chaves.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        nomes << QLatin1Char(':') + nome;
        q.setParam(nome, chaves[i]);
    }
    return QLatin1Char('(') + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void ligaPeriodo(db::Query& q, const OpcoesConta& o)
{
    q.setParam(QStringLiteral("DATAINI"), o.inicio);
    q.setParam(QStringLiteral("DATAFIM"), o.fim);
}

QDateTime inicioDoMinuto(const QDate& dia, const QString& hora)
{
    QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("hh:mm"));
    // An empty or unreadable hour opens the period at the start of the day; the end falls back to
    // 23:59, so the two cover the full day.
    if (!t.isValid()) t = QTime(0, 0);
    return QDateTime(dia, t);
}

QDateTime fimDoMinuto(const QDate& dia, const QString& hora)
{
    QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("hh:mm"));
    if (!t.isValid()) t = QTime(23, 59);
    // The last instant of the minute: an item stored at 23:59:30 of the end
    // day is inside a period that ends at "23:59".
    return QDateTime(dia, QTime(t.hour(), t.minute(), 59, 999));
}

}  // namespace conta
