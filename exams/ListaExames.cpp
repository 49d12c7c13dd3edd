/*
 * Builds the printed list of requested exams from one query over the chosen period, insurer range
 * and code range. The report's bands hold lambdas that read the query's current row while the
 * layout walks it, and a small shared state carries the row's cells and the counters between them.
 * The ward can only be judged row by row, after a second query has found the bed, so rows are
 * hidden during layout and the document is thrown away when none is left. The small functions
 * before it turn item codes into group captions and search limits.
 */
#include "exams/ListaExames.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace listaexames {

// Only the first two characters after trimming decide: " 28010000" gives "28" and so Laboratório.
// Any other prefix, an empty code included, falls to Outros.
QString grupoDoCodigo(const QString& codigo)
{
    const QString p = codigo.trimmed().left(2);
    if (p == QLatin1String("28")) return QStringLiteral("Laboratório");
    if (p == QLatin1String("32")) return QStringLiteral("RX");
    if (p == QLatin1String("33")) return QStringLiteral("UltraSom");
    if (p == QLatin1String("34")) return QStringLiteral("Tomografia");
    return QStringLiteral("Outros");
}

// Both ends are eight-digit texts meant for a text comparison, so the upper end is the prefix
// filled with nines: group 1 with insurer 5 gives "32000000" to "32999999". A group outside 0 to 3
// gives two empty strings.
std::pair<QString, QString> faixaDoGrupo(int grupo, int primeiroConvenio)
{
    static const char* const sus[] = {"02020000", "04000000", "05000000", "06000000"};
    static const char* const outros[] = {"28000000", "32000000", "33000000", "34000000"};
    if (grupo < 0 || grupo > 3) return {};
    const QString inicio = QLatin1String(primeiroConvenio == 1 ? sus[grupo] : outros[grupo]);
    const QString fim = grupo == 0 && primeiroConvenio == 1 ? QStringLiteral("02999999") : inicio.left(2) + QStringLiteral("999999");
    return {inicio, fim};
}

// For example " 0202010120 " is trimmed to ten digits and loses the first two, giving "02010120",
// while "28010000" has eight and is returned whole. An empty text stays empty.
QString limiteDoCodigo(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.size() < 9 ? t : t.mid(2);
}

}  // namespace listaexames

namespace {

using namespace report;

const Font kListaNormal(QStringLiteral("Arial"), 7);
const Font kListaNegrito(QStringLiteral("Arial"), 7, true);

// The colour is looked up at each call because the company data may not exist yet; without it a
// null data set is passed on.
QColor listaCor() { return ui::colorFromString(receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO")); }

// Position and width of a column across the page body. The last one ends at 178 + 12 = 190, which
// is the A4 width of 210 less the two margins of 10.
struct ListaColuna {
    double x, w;
    const char* titulo;
};
// The order here is a contract with the detail band: cell i of a printed line goes under title i,
// so a column added or moved must be matched in the list built there.
const ListaColuna kListaColunas[] = {{0, 8, "Ord"},           {9, 9, "Hora"},       {19, 52, "Nome do Paciente"}, {72, 20, "Leito"},
                                     {93, 46, "Procedimento"}, {140, 13, "Solic. nº"}, {154, 8, "Idade"},           {163, 14, "Pontuário"},
                                     {178, 12, "S - CH - L"}};

}  // namespace

// Returns an empty document in two cases: when the query finds no item, and when items exist but
// all lie outside the ward range.
report::Document TListaExames::Documento(const listaexames::Selecao& s)
{
    auto exames = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    // The insurer range also drops orders without a CPS1 row despite the LEFT JOIN, since a
    // comparison with null is not true; a missing patient only leaves blanks. Sorting by CODIGOAMB
    // first keeps equal two-digit prefixes together, which the group header needs.
    exames->setSql(QStringList{
        QStringLiteral("SELECT EXAMES2.A_DATA1, EXAMES2.A_MEDICOS, EXAMES2.A_NOTAMED, EXAMES2.CODIGOAMB, EXAMES2.CODIGOSERV, SERVICOS.A_NOME AS PROCEDIMENTO, "
                       "EXAMES1.DATAHORA, EXAMES1.CODIGOCPS, MEDICOS.A_NOME AS MEDICO, PACIENTE.A_NOME AS PACIENTE, PACIENTE.NASC, CPS1.CONVENIO"),
        QStringLiteral("FROM EXAMES2 INNER JOIN EXAMES1 ON (EXAMES1.A_NOTAMED = EXAMES2.A_NOTAMED)"),
        QStringLiteral("INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = EXAMES2.CODIGOSERV) INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = EXAMES1.A_MEDICOS)"),
        QStringLiteral("LEFT JOIN CPS1 ON (CPS1.CODIGOCPS = EXAMES1.CODIGOCPS) LEFT JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("WHERE (EXAMES2.A_NOTAMED >= 0) AND (EXAMES1.DATAHORA >= :w_Data1 AND EXAMES1.DATAHORA <= :w_Data2) AND "
                       "(CPS1.CONVENIO >= :w_Convenio1 AND CPS1.CONVENIO <= :w_Convenio2) AND "
                       "(EXAMES2.CODIGOAMB >= :w_CodAmb1 AND EXAMES2.CODIGOAMB <= :w_CodAmb2)"),
        QStringLiteral("ORDER BY EXAMES2.CODIGOAMB, EXAMES1.DATAHORA")});
    exames->setParam(QStringLiteral("w_Data1"), s.data1);
    exames->setParam(QStringLiteral("w_Data2"), s.data2);
    exames->setParam(QStringLiteral("w_Convenio1"), s.convenio1);
    exames->setParam(QStringLiteral("w_Convenio2"), s.convenio2);
    exames->setParam(QStringLiteral("w_CodAmb1"), s.codAmb1);
    exames->setParam(QStringLiteral("w_CodAmb2"), s.codAmb2);
    exames->open();
    if (exames->isEmpty()) return {};
    // The bed of the item's attendance: the last of its bed history.
    auto leitos = std::make_shared<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    leitos->setSql(QStringLiteral("SELECT I.A_ALA, L.A_NOME FROM INTER4 I LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) WHERE I.CODIGOINT = :CODIGOCPS "
                                  "ORDER BY I.DATAFIM, I.HORAFIM"));

    struct Estado {
        int ordem = 0;
        int listados = 0;
        QStringList linha;
    };
    // Shared ownership lets the band lambdas keep the state for as long as the report holds them,
    // while this method still reads the counters after the layout.
    auto st = std::make_shared<Estado>();
    Report r;
    r.title = QStringLiteral("Listagem de Exames Solicitados");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 38);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, QStringLiteral("Listagem de Exames Solicitados"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    cab.addLabel(0, 31, L, 5,
                 QStringLiteral("Data: de %1 até %2      Convênio(s): de %3 até %4")
                     .arg(s.data1.toString(QStringLiteral("dd/MM/yyyy")), s.data2.toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(s.convenio1)
                     .arg(s.convenio2),
                 Font(QStringLiteral("Arial"), 8));

    Band& titulos = r.addBand(BandType::ColumnHeader, 5);
    for (const ListaColuna& c : kListaColunas) titulos.addLabel(c.x, 0.5, c.w, 4, QString::fromUtf8(c.titulo), kListaNegrito);
    titulos.beforePrint = [](Band& b) {
        const QColor cor = listaCor();
        for (const auto& item : b.items()) item->background = cor;
        return true;
    };

    db::Query* q = exames.get();
    // A new group starts when the two-digit prefix changes, not when the caption does, so prefixes
    // "31" and "40" get a heading each, both reading Outros.
    Band& grupo = r.addGroupHeader(6, [q] { return QVariant(regra::tx(q, "CODIGOAMB").left(2)); });
    grupo.addExpression(0, 1, 80, 4.5, [q] { return listaexames::grupoDoCodigo(regra::tx(q, "CODIGOAMB")); }).font = kListaNegrito;

    Band& det = r.addBand(BandType::Detail, 5);
    det.autoStretch = true;
    for (int i = 0; i < static_cast<int>(std::size(kListaColunas)); ++i)
        det.addExpression(kListaColunas[i].x, 0.5, kListaColunas[i].w, 4, [st, i] { return i < st->linha.size() ? st->linha.at(i) : QString(); }).font =
            kListaNormal;
    // Prepares the line's cells before they are printed. With three items of which the second is
    // in another ward, the lines are numbered 1 and 3 and the total says 2.
    det.beforePrint = [q, st, leitos, s](Band&) {
        // Every item takes its number, seen or not.
        ++st->ordem;
        leitos->close();
        leitos->setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(q, "CODIGOCPS"));
        leitos->open();
        int ala = 0;
        QString leito;
        if (!leitos->isEmpty()) {
            leitos->last();
            ala = regra::inteiro(leitos.get(), "A_ALA");
            leito = regra::tx(leitos.get(), "A_NOME");
        }
        // The ward keeps its initial 0 when no bed was found, so such items appear only if the
        // range includes 0. Returning false hides the line.
        if (ala < s.ala1 || ala > s.ala2) return false;
        ++st->listados;
        const QDateTime nasc = regra::data(q, "NASC");
        st->linha = QStringList{QString::number(st->ordem),
                                regra::data(q, "DATAHORA").toString(QStringLiteral("hh:mm")),
                                regra::tx(q, "PACIENTE"),
                                leito,
                                regra::tx(q, "PROCEDIMENTO"),
                                regra::tx(q, "A_NOTAMED"),
                                nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc.date(), QDate::currentDate())) : QString(),
                                regra::tx(q, "CODIGOCPS"),
                                QStringLiteral(" |     |     |")};
        return true;
    };

    Band& resumo = r.addBand(BandType::Summary, 14);
    resumo.addLabel(0, 2, 30, 5, QStringLiteral("Resumo"), kListaNegrito);
    // An expression and not a label, because the total is known only once the detail lines have
    // been laid out.
    resumo.addExpression(32, 2, 60, 5, [st] { return QStringLiteral("Total de exames: %1").arg(st->listados); }).font = kListaNegrito;
    resumo.addLabel(0, 8, 40, 5, QStringLiteral("S-Solicitado"), kListaNormal);
    resumo.addLabel(42, 8, 40, 5, QStringLiteral("CH-Chapa"), kListaNormal);
    resumo.addLabel(84, 8, 50, 5, QStringLiteral("L - Laudo Pronto"), kListaNormal);
    internacao::rodapeCorEmpresa(r, QStringLiteral("TListaExames"));
    r.setDataSet(q);
    // The layout runs the lambdas above, so the query must still be open here and the counters
    // mean nothing before this call.
    Document doc = r.layout();
    // Only hidden lines: nothing to print.
    if (st->listados == 0) return {};
    return doc;
}
