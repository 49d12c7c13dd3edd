/*
 * Composes the SQL of the audit's issue and return lists, note lists and charts. The base queries
 * are lists of nine lines with fixed places: the item join at index 2, WHERE at 6, grouping or
 * order from 7 on. As written, each WHERE asks for note 0. A Composicao carries a join line and a
 * WHERE line for the chosen filter, with typed values kept apart as named parameters. Issues and
 * returns go through the same composer, which takes their differing table and column names from a
 * small table.
 */
#include "pharmacy/AuditoriaConsultas.h"

#include <QtCore/QDateTime>

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

namespace auditoria {

namespace {

// A typed number of the selection, or the refusal that names its field.
qint64 auditoriaNumero(const QString& texto, const QString& campo)
{
    // Empty text fails the conversion too, so a filter that is switched on but left blank is
    // refused here. The warning comes first, then db::Abort ends the whole composition.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok) {
        ui::warning(QStringLiteral("Informe um número em \"%1\".").arg(campo));
        throw db::Abort();
    }
    return n;
}

// The SQL names that differ between issues and returns. The item entry is the product's column in
// the item table, the one joined to Produtos.NUMERO.
struct AuditoriaNomes {
    const char* cabecalho;   // SAIDA1 / DEV1
    const char* item;        // Saida2.CODIGOMM / Dev2.NUMERO
    const char* nota;        // Saida1.CODSAIDA / Dev1.NUMERO
};

AuditoriaNomes auditoriaNomes(Movimento m)
{
    if (m == Movimento::Saida) return {"SAIDA1", "Saida2.CODIGOMM", "Saida1.CODSAIDA"};
    return {"DEV1", "Dev2.NUMERO", "Dev1.NUMERO"};
}

// Whole-date or date-and-time bounds of the period, as the selection asks.
enum class AuditoriaPeriodo { Carimbo, Data };

// Decides whether the hours count. Note lists and single attendances use date and time. For item
// lists over all attendances, issues drop to whole dates once a note or product is chosen, while
// returns use whole dates unless a product is chosen. So with hours 08:00 to 12:00 and no note or
// product, issues are cut to those hours but returns cover the full days.
AuditoriaPeriodo auditoriaFormaPeriodo(Movimento m, const Filtro& f, bool itens)
{
    if (!itens || !f.todasContas) return AuditoriaPeriodo::Carimbo;
    const bool nota = !f.todasNotas;
    const bool produto = !f.todosProdutos;
    if (m == Movimento::Saida) return (nota || produto) ? AuditoriaPeriodo::Data : AuditoriaPeriodo::Carimbo;
    return produto ? AuditoriaPeriodo::Carimbo : AuditoriaPeriodo::Data;
}

// Collects the conditions and binds each value under the name its condition uses, so the two must
// change together. With itens false, as for the note lists, the note and product filters are left
// out, but attendance, period, cost centre and treatment still apply. A number that cannot be read
// leaves by exception, and no partial result is returned.
Composicao auditoriaCompoe(Movimento m, const Filtro& f, bool itens)
{
    const AuditoriaNomes n = auditoriaNomes(m);
    const QString cab = QLatin1String(n.cabecalho);
    Composicao c;
    c.linhaJuncao = m == Movimento::Saida ? QStringLiteral("INNER JOIN SAIDA2 Saida2 ON (Saida2.CODSAIDA=Saida1.CODSAIDA)")
                                          : QStringLiteral("INNER JOIN DEV2 Dev2  ON  (Dev1.NUMERO = Dev2.CODDEV)  ");
    QStringList cond;
    if (f.todasContas) {
        cond << cab + QStringLiteral(".CODIGOINT>0");
    } else {
        cond << cab + QStringLiteral(".CODIGOINT = :codigoint");
        c.parametros.insert(QStringLiteral("codigoint"), auditoriaNumero(f.atendimento, QStringLiteral("Nº do Atendimento")));
    }
    c.parametros.insert(QStringLiteral("DATA1"), f.inicio);
    c.parametros.insert(QStringLiteral("DATA2"), f.fim);
    // The whole-date bounds stand in both forms: the stamp can use no index.
    cond << cab + QStringLiteral(".DATA>=:DATA1") << cab + QStringLiteral(".DATA<=:DATA2");
    if (auditoriaFormaPeriodo(m, f, itens) == AuditoriaPeriodo::Carimbo) {
        // Date and time are joined into one stamp because the hours bound the period's two ends,
        // not each day. From day 1 at 20:00 to day 2 at 06:00, a row of day 1 at 23:00 passes and
        // one of day 2 at 07:00 does not, though its date alone would.
        const QString carimbo = QStringLiteral("CAST(%1.DATA AS DATE)+CAST(%1.HORA AS TIME)").arg(cab);
        cond << carimbo + QStringLiteral(">=:CARIMBO1") << carimbo + QStringLiteral("<=:CARIMBO2");
        c.parametros.insert(QStringLiteral("CARIMBO1"), QDateTime(f.inicio, leHora(f.hora1, QTime(0, 0))));
        c.parametros.insert(QStringLiteral("CARIMBO2"), QDateTime(f.fim, leHora(f.hora2, QTime(23, 59))));
    }
    cond << cab + QStringLiteral(".CCUSTO>=:w_Custo1 AND ") + cab + QStringLiteral(".CCUSTO<=:w_Custo2");
    c.parametros.insert(QStringLiteral("w_Custo1"), f.custo1);
    c.parametros.insert(QStringLiteral("w_Custo2"), f.custo2);
    // Matters most for the returns' note list: its LEFT JOIN would keep a return without items,
    // and this condition drops it.
    cond << QLatin1String(n.item) + QStringLiteral(" is not null");
    if (itens && !f.todasNotas) {
        cond << QLatin1String(n.nota) + QStringLiteral("=:NOTA");
        c.parametros.insert(QStringLiteral("NOTA"), auditoriaNumero(f.nota, QStringLiteral("Nota de Saida")));
    }
    if (itens && !f.todosProdutos) {
        cond << QLatin1String(n.item) + QStringLiteral("=:PRODUTO");
        c.parametros.insert(QStringLiteral("PRODUTO"), auditoriaNumero(f.produto, QStringLiteral("Produtos")));
    }
    // Blank text here means no treatment filter, even with the all-treatments option off; the
    // attendance, note and product filters refuse it instead.
    if (!f.todosTratamentos && !f.tratamento.trimmed().isEmpty()) {
        cond << cab + QStringLiteral(".TRATAMENTO=:TRATAMENTO");
        c.parametros.insert(QStringLiteral("TRATAMENTO"), auditoriaNumero(f.tratamento, QStringLiteral("Tratamento")));
    }
    c.linhaWhere = QStringLiteral("WHERE ") + cond.join(QStringLiteral(" AND "));
    return c;
}

}  // namespace

// Other code depends on the position of these lines: sqlGraficoSaidas overwrites indexes 0, 4, 7
// and 8, so a line added or removed here shifts the chart query. The inner joins leave out items
// whose product, class, cost centre or stock has no match.
QStringList sqlConsultaSaida()
{
    return {QStringLiteral("SELECT Saida1.CODSAIDA, Saida1.CCUSTO, Saida1.DATA, Saida1.HORA, Saida1.CODIGOINT, Saida2.CODIGOMM, "
                           "Saida2.LOTE,Saida2.VALIDADE, Saida2.SEQUENCIA, Saida2.QUANTIDADE, Saida1.CODIGO, Saida1.A_CODIGO1, "
                           "Saida1.DATA1, Saida1.DATA2, Produtos.NUMERO, Produtos.A_NOME, Produtos.TIPO, Ccusto.A_NOME AS A_NOME1, "
                           "Classes.agrupamento, Saida2.CODIGOBARRA, SAIDA1.STOK, E.A_NOME AS NOMEESTOQUE, Saida1.PEDIDO, "
                           "SAIDA1.TRATAMENTO"),
            QStringLiteral("FROM SAIDA1 Saida1"),
            QStringLiteral("INNER JOIN SAIDA2 Saida2 ON  (Saida1.CODSAIDA = Saida2.CODSAIDA)  "),
            QStringLiteral("INNER JOIN CCUSTO Ccusto ON  (Saida1.CCUSTO = Ccusto.CCUSTO)  "),
            QStringLiteral("INNER JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Saida2.CODIGOMM) INNER JOIN classes ON "
                           "(classes.classe = produtos.tipo) INNER JOIN ESTOQUE E ON (E.ESTOQUE = Saida1.STOK)"),
            QString(),
            QStringLiteral("WHERE Saida1.CODSAIDA=0"),
            QStringLiteral("ORDER BY SAIDA1.DATA, SAIDA1.HORA"),
            QStringLiteral("ASC")};
}

// Has the same nine places as the issue list. NUMERO is the return's number, NUMERO1 the item's
// product and NUMERO2 the product's own number, so the three need separate aliases.
QStringList sqlConsultaDevolucao()
{
    return {QStringLiteral("SELECT Dev1.NUMERO, Dev1.DATA, Dev1.HORA, Dev1.CCUSTO, DEV1.CODIGO, Dev1.A_CODIGO1, Dev1.DATA1, "
                           "Dev2.LOTE, Dev2.VALIDADE, Dev1.DATA2, Dev2.NUMERO AS NUMERO1, Dev2.QUANTIDADE, Produtos.NUMERO AS "
                           "NUMERO2, Produtos.A_NOME, Produtos.TIPO, Dev1.CODIGOINT,  Ccusto.A_NOME AS A_NOME1, Dev2.CODIGOBARRA, "
                           "Dev1.STOK, e.A_NOME AS NOMEESTOQUE, DEV1.Pedido, DEV1.TRATAMENTO, Dev2.INDICE"),
            QStringLiteral("FROM DEV1 Dev1"),
            QStringLiteral("INNER JOIN DEV2 Dev2  ON  (Dev1.NUMERO = Dev2.CODDEV)  "),
            QStringLiteral("INNER JOIN CCUSTO Ccusto ON  (Dev1.CCUSTO = Ccusto.CCUSTO)  "),
            QStringLiteral("INNER JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Dev2.NUMERO) INNER JOIN ESTOQUE E ON "
                           "(E.ESTOQUE = Dev1.STOK)"),
            QString(),
            QStringLiteral("WHERE Dev1.NUMERO=0"),
            QStringLiteral("ORDER BY Produtos.TIPO, Produtos.A_NOME"),
            QStringLiteral("ASC")};
}

// The note lists order by note number: a distinct list cannot be ordered
// by columns it does not select.
QStringList sqlRelacaoSaidas()
{
    // DISTINCT gives one row per note however many items match. The request is joined with LEFT
    // JOIN, so notes without one stay in the list.
    return {QStringLiteral("SELECT distinct(Saida1.CODSAIDA), Saida1.IMPRESSO"),
            QStringLiteral("FROM SAIDA1 Saida1"),
            QStringLiteral("INNER JOIN SAIDA2 Saida2 ON  (Saida1.CODSAIDA = Saida2.CODSAIDA)  "),
            QStringLiteral("INNER JOIN CCUSTO Ccusto ON  (Saida1.CCUSTO = Ccusto.CCUSTO)  "),
            QStringLiteral("INNER JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Saida2.CODIGOMM) LEFT JOIN PV1 Pedido ON "
                           "(Saida1.PEDIDO = Pedido.NUMERO)"),
            QString(),
            QStringLiteral("WHERE Saida1.CODSAIDA=0"),
            QStringLiteral("ORDER BY 1"),
            QString()};
}

QStringList sqlRelacaoDevolucoes()
{
    return {QStringLiteral("SELECT distinct(Dev1.NUMERO), dev1.impresso"),
            QStringLiteral("FROM DEV1 Dev1"),
            QStringLiteral("LEFT JOIN DEV2 Dev2  ON  (Dev1.NUMERO = Dev2.CODDEV)  "),
            QStringLiteral("LEFT JOIN CCUSTO Ccusto ON  (Dev1.CCUSTO = Ccusto.CCUSTO)  "),
            QStringLiteral("LEFT JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Dev2.NUMERO) LEFT JOIN SOLDEV1 SolDev1 ON "
                           "(Dev1.PEDIDO = SolDev1.NUMERO)"),
            QString(),
            QStringLiteral("WHERE Dev1.NUMERO=0"),
            QStringLiteral("ORDER BY 1"),
            QString()};
}

QStringList sqlGraficoSaidas()
{
    // Starts from the item list so that FROM, the item join and WHERE keep their places. The order
    // line and its ASC give way to the grouping and to a descending sort on column 3, the summed
    // quantity. Two items of 5 and 3 of one product become a single row of 8.
    QStringList l = sqlConsultaSaida();
    l[0] = QStringLiteral("SELECT Produtos.NUMERO, Produtos.A_NOME, SUM( Saida2.QUANTIDADE ) AS QUANTIDADE");
    l[4] = QStringLiteral("INNER JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Saida2.CODIGOMM) INNER JOIN classes ON "
                          "(classes.classe = produtos.tipo)");
    l[7] = QStringLiteral("GROUP BY Produtos.NUMERO, Produtos.A_NOME");
    l[8] = QStringLiteral("ORDER BY 3 DESC");
    return l;
}

QStringList sqlGraficoDevolucoes()
{
    // The same replacement as for the issues, on the returns' lines; index 8 must be overwritten
    // too, or the old ASC would follow the GROUP BY.
    QStringList l = sqlConsultaDevolucao();
    l[0] = QStringLiteral("SELECT Dev2.NUMERO, Produtos.A_NOME, SUM(Dev2.QUANTIDADE) AS QUANTIDADE");
    l[4] = QStringLiteral("INNER JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Dev2.NUMERO)");
    l[7] = QStringLiteral("GROUP BY Dev2.NUMERO, Produtos.A_NOME");
    l[8] = QStringLiteral("ORDER BY 3 DESC");
    return l;
}

Composicao compoeItens(Movimento m, const Filtro& f) { return auditoriaCompoe(m, f, true); }

Composicao compoeNotas(Movimento m, const Filtro& f) { return auditoriaCompoe(m, f, false); }

// Turns a grid column into an ORDER BY line without a direction. The field name is compared in
// upper case and enters the SQL only after matching a known name: "lote" on issues gives "ORDER BY
// Saida2.LOTE", while an unknown name gives date and hour.
QString linhaOrdem(Movimento m, const QString& campo)
{
    const bool saida = m == Movimento::Saida;
    const QString cab = saida ? QStringLiteral("SAIDA1") : QStringLiteral("DEV1");
    const QString cabT = saida ? QStringLiteral("Saida1") : QStringLiteral("Dev1");
    const QString item = saida ? QStringLiteral("Saida2.") : QStringLiteral("Dev2.");
    const QString c = campo.toUpper();
    if (c == QLatin1String("NUMERO") || c == QLatin1String("NUMERO2"))
        return QStringLiteral("ORDER BY Produtos.TIPO, Produtos.NUMERO, %1.DATA, %1.HORA").arg(cab);
    if (c == QLatin1String("A_NOME")) return QStringLiteral("ORDER BY Produtos.A_NOME, %1.DATA, %1.HORA").arg(cab);
    if (c == QLatin1String("DATA") || c == QLatin1String("HORA")) return QStringLiteral("ORDER BY %1.DATA, %1.HORA").arg(cabT);
    // These four columns have the same names in SAIDA2 and DEV2, so the item prefix alone tells
    // them apart.
    if (c == QLatin1String("QUANTIDADE") || c == QLatin1String("LOTE") || c == QLatin1String("VALIDADE") ||
        c == QLatin1String("CODIGOBARRA"))
        return QStringLiteral("ORDER BY ") + item + c;
    if (c == QLatin1String("NOMEESTOQUE")) return QStringLiteral("ORDER BY E.A_NOME, %1.DATA, %1.HORA").arg(cabT);
    // Only the grid's own columns reach here; anything else sorts by the note's date.
    static const QStringList proprios = {QStringLiteral("TRATAMENTO"), QStringLiteral("STOK"), QStringLiteral("PEDIDO")};
    if (proprios.contains(c)) return QStringLiteral("ORDER BY ") + cabT + QLatin1Char('.') + c;
    return QStringLiteral("ORDER BY %1.DATA, %1.HORA").arg(cabT);
}

// Empty or impossible text such as "25:00" gives the default without a warning, so the composer's
// bounds fall back to 00:00 and 23:59.
QTime leHora(const QString& texto, const QTime& padrao)
{
    const QTime t = QTime::fromString(texto.trimmed(), QStringLiteral("hh:mm"));
    return t.isValid() ? t : padrao;
}

}  // namespace auditoria
