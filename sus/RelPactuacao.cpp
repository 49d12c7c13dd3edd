/*
 * Builds the yearly report of quantities per service, landscape, with twelve month columns.
 * Documento runs the query for the year, copies the months of its rows into a list and lets resume
 * turn that list into the column totals, grand total, average and shares. The query is then
 * rewound, because the detail band reads it a second time while the pages are laid out. The bands
 * keep only a pointer to the query, so it has to stay open until layout() has returned.
 */
#include "sus/RelPactuacao.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <cmath>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Arredonda.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

using namespace report;

namespace pactuacao {

namespace {

// These are also field names of the query, looked up as Latin-1, so they carry no accent (MARCO).
// Their order is the calendar's: index m here, in the titles and in the summary arrays is the same
// month.
const char* const kPactuacaoMeses[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                       "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kPactuacaoTitulos[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                         "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

}  // namespace

// Examples: 30 / 12 = 2.5 gives 2, while 42 / 12 = 3.5 gives 4.
qint64 media(qint64 total) { return static_cast<qint64>(core::Arredonda(static_cast<double>(total) / 12.0, 0)); }

// Adds the rows column by column, then the columns into the grand total. An empty list gives
// zeros, "0,00" and twelve "0" shares.
Resumo resume(const QList<std::array<qint64, 12>>& linhas)
{
    Resumo r;
    for (const auto& l : linhas)
        for (int m = 0; m < 12; ++m) r.colunas[m] += l[m];
    for (qint64 c : r.colunas) r.total += c;
    // The quantities are whole, so the decimals are a fixed text: 1234 prints as "1234,00",
    // without a thousands separator.
    r.totalTexto = QString::number(r.total) + QStringLiteral(",00");
    // The average is taken from the grand total, not from the rows' averages. Two rows of 6 show 0
    // each (0.5 goes to the even 0), but their total of 12 shows 1.
    r.media = media(r.total);
    // Shares are rounded one by one and need not add up to 100: three months of 1 out of a total
    // of 3 give 33 + 33 + 33 = 99. The test for a zero total avoids a division by zero.
    for (qint64 c : r.colunas)
        // A share prints as a whole percentage, halves away from zero.
        r.partes << (r.total == 0 ? QStringLiteral("0")
                                  : QString::number(static_cast<qint64>(std::floor(static_cast<double>(c) * 100.0 / r.total + 0.5))));
    return r;
}

}  // namespace pactuacao

report::Document TRelPactuacao::Documento(int ano)
{
    if (ano < 1900 || ano > 9999) return {};
    TSGBD& sgbd = *SGBD();
    auto q = std::make_shared<db::Query>(sgbd.Fatura, sgbd.TransFatura);
    // Each speciality in one piece: ordered by its name first.
    q->setSql(QStringList{
        QStringLiteral("SELECT A.CODAMB, A.CODSERV, A.ESPECIALIDADE, COALESCE(E.NOME, '') AS NOME, A.JANEIRO, A.FEVEREIRO, A.MARCO, A.ABRIL, "
                       "A.MAIO, A.JUNHO, A.JULHO, A.AGOSTO, A.SETEMBRO, A.OUTUBRO, A.NOVEMBRO, A.DEZEMBRO, A.TOTAL, S.A_NOME AS DESCRICAO"),
        QStringLiteral("FROM EST_PACTUACAO(:INICIO, :FIM) A LEFT JOIN ESPECIALIDADE E ON (E.CODESP = A.ESPECIALIDADE)"),
        QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = A.CODSERV)"),
        QStringLiteral("ORDER BY 4, A.ESPECIALIDADE, A.CODAMB, A.CODSERV")});
    q->setParam(QStringLiteral("INICIO"), QDate(ano, 1, 1));
    q->setParam(QStringLiteral("FIM"), QDate(ano, 12, 31));
    q->open();
    // First pass: the summary needs all rows added up before its labels are made.
    QList<std::array<qint64, 12>> linhas;
    for (q->first(); !q->eof(); q->next()) {
        std::array<qint64, 12> l{};
        for (int m = 0; m < 12; ++m) l[m] = q->fieldByName(QLatin1String(pactuacao::kPactuacaoMeses[m]))->asLargeInt();
        linhas << l;
    }
    // Back to the first row, since the pass above left the query at its end.
    q->first();
    const pactuacao::Resumo resumo = pactuacao::resume(linhas);

    Report r;
    r.title = QStringLiteral("Atendimento Anual");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 7), negrito(QStringLiteral("Arial"), 7, true);
    Band& titulo = r.addBand(BandType::Title, 34);
    // The annual layout's own caption of the e-mail.
    receita::cabecalhoEmpresaEstatistica(titulo, L, QStringLiteral("E-mail.:"));
    titulo.addLabel(0, 27, L, 6, QStringLiteral("Atendimento Anual"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;

    // Code, description, the twelve months, total and average.
    const double xMes = 84, wMes = 13.2, xTotal = xMes + 12 * wMes + 1, wTotal = 16, xMedia = xTotal + wTotal + 1, wMedia = 12;
    Band& col = r.addBand(BandType::ColumnHeader, 5);
    col.addLabel(0, 0.5, 20, 4, QStringLiteral("Código"), negrito);
    col.addLabel(21, 0.5, 62, 4, QStringLiteral("Descrição"), negrito);
    for (int m = 0; m < 12; ++m)
        col.addLabel(xMes + m * wMes, 0.5, wMes - 0.5, 4, QString::fromUtf8(pactuacao::kPactuacaoTitulos[m]), negrito).align = Align::Right;
    col.addLabel(xTotal, 0.5, wTotal, 4, QStringLiteral("Total"), negrito).align = Align::Right;
    col.addLabel(xMedia, 0.5, wMedia, 4, QStringLiteral("Média"), negrito).align = Align::Right;
    col.addShape(0, 4.7, L, 0.2, ShapeType::HorizontalLine);

    db::Query* d = q.get();
    // Breaks when NOME changes, which is why the query sorts by that column first. Rows whose
    // speciality has no name share the empty one.
    Band& grupo = r.addGroupHeader(6, QStringLiteral("NOME"));
    grupo.addDbText(0, 1, L, 4.5, QStringLiteral("NOME"), d).font = Font(QStringLiteral("Arial"), 8, true);

    Band& det = r.addBand(BandType::Detail, 4);
    // A long procedure name takes more lines; the row grows with it.
    det.autoStretch = true;
    det.addDbText(0, 0, 20, 4, QStringLiteral("CODAMB"), d).font = normal;
    det.addMemo(21, 0, 62, 4, [d] { return d->fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed(); }).font = normal;
    // Sums the months of the query's current row, so the printed total and the average made from
    // it agree with the twelve cells beside them.
    const auto totalLinha = [d] {
        qint64 t = 0;
        for (const char* m : pactuacao::kPactuacaoMeses) t += d->fieldByName(QLatin1String(m))->asLargeInt();
        return t;
    };
    for (int m = 0; m < 12; ++m) {
        Item& it = det.addDbText(xMes + m * wMes, 0, wMes - 0.5, 4, QLatin1String(pactuacao::kPactuacaoMeses[m]), d);
        it.font = normal;
        it.align = Align::Right;
    }
    Item& tot = det.addExpression(xTotal, 0, wTotal, 4, [totalLinha] { return QString::number(totalLinha()); });
    tot.font = normal;
    tot.align = Align::Right;
    Item& med = det.addExpression(xMedia, 0, wMedia, 4, [totalLinha] { return QString::number(pactuacao::media(totalLinha())); });
    med.font = normal;
    med.align = Align::Right;

    Band& sumario = r.addBand(BandType::Summary, 11);
    sumario.addShape(0, 0.3, L, 0.2, ShapeType::HorizontalLine);
    sumario.addLabel(21, 1, 60, 4, QStringLiteral("Total:"), negrito).align = Align::Right;
    for (int m = 0; m < 12; ++m)
        sumario.addLabel(xMes + m * wMes, 1, wMes - 0.5, 4, QString::number(resumo.colunas[m]), negrito).align = Align::Right;
    sumario.addLabel(xTotal, 1, wTotal, 4, resumo.totalTexto, negrito).align = Align::Right;
    sumario.addLabel(xMedia, 1, wMedia, 4, QString::number(resumo.media), negrito).align = Align::Right;
    sumario.addLabel(21, 6, 60, 4, QStringLiteral("%"), negrito).align = Align::Right;
    for (int m = 0; m < 12; ++m)
        sumario.addLabel(xMes + m * wMes, 6, wMes - 0.5, 4, resumo.partes.value(m), normal).align = Align::Right;

    internacao::rodapeCorEmpresa(r, QStringLiteral("RelPactuacao"));
    // layout() walks this query and calls the expressions above, so closing comes after it.
    r.setDataSet(d);
    Document doc = r.layout();
    q->close();
    return doc;
}
