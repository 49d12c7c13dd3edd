/*
 * Derives the label lookup, the SQL label and the SQL sort rank from one ordered table, so an
 * edited row changes all three together. The two SQL functions return fragments for a larger
 * statement and insert `coluna` as given, so it must be a column name or expression written by the
 * program.
 */
#include "attendance/Prioridades.h"

#include <QtCore/QStringList>

const std::vector<Prioridade>& Prioridades()
{
    // The position in the table is the rank, not the value: "14" stands at rank 12 and "15" at 13,
    // because 12 and 13 are not in use. Moving a row changes its precedence in the lists. A label
    // must fit the VARCHAR(30) of CasePrioridadeSql.
    static const std::vector<Prioridade> tabela = {
        {QStringLiteral("0"), QStringLiteral("Idoso >= 80 anos")},
        {QStringLiteral("1"), QStringLiteral("Idoso >= 60 anos")},
        {QStringLiteral("2"), QStringLiteral("Criança <= 12 anos")},
        {QStringLiteral("3"), QStringLiteral("Deficiente mental")},
        {QStringLiteral("4"), QStringLiteral("Acamado")},
        {QStringLiteral("5"), QStringLiteral("Dificuldade de locomoção")},
        {QStringLiteral("6"), QStringLiteral("Gestante")},
        {QStringLiteral("7"), QStringLiteral("Oncológico")},
        {QStringLiteral("8"), QStringLiteral("Outros : (especificar)")},
        {QStringLiteral("9"), QStringLiteral("Perda de Liquido")},
        {QStringLiteral("10"), QStringLiteral("Hemorragia")},
        {QStringLiteral("11"), QStringLiteral("Sangramento Intenso")},
        {QStringLiteral("14"), QStringLiteral("SAMU/Ambulância")},
        {QStringLiteral("15"), QStringLiteral("TEA")},
    };
    return tabela;
}

QString RotuloPrioridade(const QString& valor)
{
    // Only the comparison is trimmed: " 7 " gives "Oncológico", while an unknown value comes back
    // with its blanks.
    const QString v = valor.trimmed();
    for (const Prioridade& p : Prioridades())
        if (p.valor == v) return p.rotulo;
    return valor;
}

namespace {

// Quotes a program constant for SQL text.
QString prioridadesLiteral(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace

QString CasePrioridadeSql(const QString& coluna)
{
    QStringList partes{QStringLiteral("CASE TRIM(") + coluna + QLatin1Char(')')};
    for (const Prioridade& p : Prioridades())
        partes << QStringLiteral("WHEN ") + prioridadesLiteral(p.valor) + QStringLiteral(" THEN CAST(") +
                      prioridadesLiteral(p.rotulo) + QStringLiteral(" AS VARCHAR(30))");
    partes << QStringLiteral("ELSE ") + coluna + QStringLiteral(" END");
    return partes.join(QLatin1Char(' '));
}

QString OrdemPrioridadeSql(const QString& coluna)
{
    // NULL, empty and blank values are caught first; otherwise they would reach the ELSE and rank
    // as unknown. So '14' gives 12, '12' gives 99 and '  ' gives NULL.
    QStringList partes{QStringLiteral("CASE WHEN NULLIF(TRIM(") + coluna + QStringLiteral("), '') IS NULL THEN NULL")};
    int ordem = 0;
    for (const Prioridade& p : Prioridades())
        partes << QStringLiteral("WHEN TRIM(") + coluna + QStringLiteral(") = ") + prioridadesLiteral(p.valor) +
                      QStringLiteral(" THEN ") + QString::number(ordem++);
    partes << QStringLiteral("ELSE 99 END");
    return partes.join(QLatin1Char(' '));
}
