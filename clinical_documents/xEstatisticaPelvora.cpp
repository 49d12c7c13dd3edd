/*
 * Counts four dental procedures by clientele over a period and prints them as a fixed table of
 * four rows and six columns. The query brings counts already grouped by patient data, procedure,
 * situation and insurer. QuickRepBeforePrint() copies them into plain Linha records, conta()
 * places each record in a cell or leaves it out, and the result goes to celulas. The table's
 * expressions read celulas at layout time, so it must be filled before layout(). conta() uses no
 * database, so the counting rules can be exercised alone.
 */
#include "clinical_documents/xEstatisticaPelvora.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace saudebucal {

// The index of a code is its row in the table. The same order is assumed by the row labels in the
// constructor, the same four codes are written out in the query, and row 0 has its own rules in
// pelvoraColuna, so these places must change together.
const std::array<const char*, 4> kProcedimentos{"00010016", "00010017", "00000030", "00000040"};

namespace {

int pelvoraLinhaDe(const QString& codigo)
{
    // The comparison is exact, so a code written in another way, such as without its leading
    // zeros, gives -1 and is not counted.
    for (int i = 0; i < 4; ++i)
        if (codigo == QLatin1String(kProcedimentos[i])) return i;
    return -1;
}

bool pelvoraUm(const QString& s, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (s == QLatin1String(c)) return true;
    return false;
}

// The column of a row of the table's procedure `linha`, -1 when no rule matches.
int pelvoraColuna(const Linha& l, int linha)
{
    // The order of the tests is part of the rule. The insurer comes first, so a dependant with
    // convenio 2 counts under OUTROS and not under DEP.
    if (l.convenio >= 2) return OUTROS;
    // A patient whose holder's number is not their own is a dependant, whatever the situation.
    // From here on only holders remain, with convenio below 2.
    if (l.nipTitular != l.matricula) return DEP;
    const QString& s = l.situacao;
    // In row 0, AT, EX and PM count only with convenio 1. A holder with EX and convenio 0
    // therefore gets no column in row 0, but falls under MI in the other three rows.
    if (linha == 0) {
        // Enrolments keep the insurer's test on the last code of each group.
        if (s == QLatin1String("AT") && l.convenio == 1) return MA;
        if (pelvoraUm(s, {"IN", "AN"}) || (s == QLatin1String("EX") && l.convenio == 1)) return MI;
        if (pelvoraUm(s, {"PC", "PE"}) || (s == QLatin1String("PM") && l.convenio == 1)) return PENS;
        return -1;
    }
    if (s == QLatin1String("AT")) return MA;
    if (pelvoraUm(s, {"IN", "AN", "EX"})) return MI;
    if (pelvoraUm(s, {"PC", "PE", "PM"})) return PENS;
    return -1;
}

}  // namespace

Tabela conta(const std::vector<Linha>& linhas)
{
    // The braces set each cell to zero, which the additions below rely on.
    Tabela t{};
    for (const Linha& l : linhas) {
        const int linha = pelvoraLinhaDe(l.codigoAmb);
        if (linha < 0) continue;
        const int coluna = pelvoraColuna(l, linha);
        // A record stands for a whole group, so its quantity is added, not 1. A dependant's record
        // with code 00010017, convenio 1 and quantity 3 adds 3 to row 1, column DEP. Records with
        // no matching column are dropped.
        if (coluna >= 0) t[linha][coluna] += l.quantidade;
    }
    // The total is the sum of the five cells beside it, so what was left out above is missing from
    // it too and the printed row adds up.
    for (auto& r : t) r[TOTAL] = r[MA] + r[MI] + r[DEP] + r[PENS] + r[OUTROS];
    return t;
}

}  // namespace saudebucal

TEstatisticaPelvora::TEstatisticaPelvora(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    SaudeBucal = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // "between" takes in both end dates. The count has no alias and is the sixth column, which is
    // why it is read by position later; a column put in before it would shift that position.
    SaudeBucal->setSql(QStringList{
        QStringLiteral("select paciente.matricula, paciente.niptitular, cps2.codigoamb, paciente.situacao, cps1.convenio ,count(codigocps2) from cps2"),
        QStringLiteral("inner join cps1 on (cps1.codigocps = cps2.codigocps2)"),
        QStringLiteral("inner join paciente on (paciente.codigopac = cps1.codigopac)"),
        QStringLiteral("where (cps1.a_datafat between :data1 and :data2) and (cps2.codigoamb = '00010016' or cps2.codigoamb = '00010017' "
                       "or cps2.codigoamb = '00000030' or cps2.codigoamb = '00000040' ) "),
        QStringLiteral("group by 1, 2, 3,4,5")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Relatório Estatístico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double largura = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& titulo = r.addBand(BandType::Title, 42);
    receita::cabecalhoEmpresaEstatistica(titulo, largura);
    Item& w_Titulo = titulo.addLabel(0, 28, largura, 7, QStringLiteral("Relatório Estatístico"), Font(QStringLiteral("Arial"), 13, true));
    w_Titulo.align = Align::Center;
    // Evaluated at layout time, with the dates that Documento() has stored by then.
    titulo.addExpression(0, 36, largura, 5, [this] {
              return QStringLiteral("Data: de ") + w_DataInicial + QStringLiteral(" até ") + w_DataFinal;
          }).font = negrito;

    // The report gets no data set and no detail band: the whole table is drawn in the summary from
    // celulas, not from rows of the query.
    Band& cab = r.addBand(BandType::Summary, 60);
    cab.addLabel(0, 0, largura, 6, QStringLiteral("PROGRAMA DE SAÚDE BUCAL"), Font(QStringLiteral("Arial"), 11, true)).align =
        Align::Center;
    // The labels take the first 80 units and six equal columns share the rest.
    const double x0 = 80, w = (largura - x0) / 6;
    cab.addLabel(x0, 7, largura - x0, 4, QStringLiteral("Clientela:"), negrito);
    // The position of a heading is the index used in celulas, so this order has to match the
    // column constants that conta() writes with.
    const QStringList colunas{QStringLiteral("MA"), QStringLiteral("MI"), QStringLiteral("DEP."), QStringLiteral("PENS."),
                              QStringLiteral("OUTROS"), QStringLiteral("TOTAL")};
    for (int c = 0; c < 6; ++c) cab.addLabel(x0 + c * w, 12, w, 4, colunas[c], negrito).align = Align::Center;
    const QStringList rotulos{QStringLiteral("Nº de Pacientes Inscritos no Mês"),
                              QStringLiteral("Nº de Pacientes que retornaram para\nrevisão Semestral / Anual"),
                              QStringLiteral("Nº de Altas Tratamento Primário"), QStringLiteral("Nº de Altas por especialidade Odonto")};
    for (int l = 0; l < 4; ++l) {
        // Rows are 10 high and start at 18, 28, 38 and 48. The last one ends at 58, inside the
        // band's height of 60; a fifth row would need a taller band.
        const double y = 18 + l * 10;
        cab.addShape(0, y, largura, 10, ShapeType::Rectangle);
        cab.addMemo(1, y + 1, x0 - 2, 8, rotulos[l]).font = normal;
        for (int c = 0; c < 6; ++c) {
            // Row and column are captured by value because the loops have ended when the cell is
            // evaluated; celulas itself is read through "this", so each print shows its own
            // numbers.
            Item& celula = cab.addExpression(x0 + c * w, y + 3, w, 4, [this, l, c] { return QString::number(celulas[l][c]); });
            celula.font = c == saudebucal::TOTAL ? negrito : normal;
            celula.align = Align::Center;
        }
    }

    Band& rodape = r.addBand(BandType::PageFooter, 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 60, 3.5, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), pequena);
    rodape.addSystemData(62, 1, 25, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(88, 1, 22, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addExpression(112, 1, 50, 3.5, [] { return receita::campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    SystemDataItem& pagina = rodape.addSystemData(largura - 25, 1, 25, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
}

TEstatisticaPelvora::~TEstatisticaPelvora() = default;

void TEstatisticaPelvora::QuickRepBeforePrint()
{
    std::vector<saudebucal::Linha> linhas;
    // Documento() arrives here with the query open; the test opens it only when it is still
    // closed.
    if (!SaudeBucal->active()) SaudeBucal->open();
    for (SaudeBucal->first(); !SaudeBucal->eof(); SaudeBucal->next()) {
        saudebucal::Linha l;
        l.matricula = receita::campo(SaudeBucal, "MATRICULA");
        l.nipTitular = receita::campo(SaudeBucal, "NIPTITULAR");
        l.codigoAmb = receita::campo(SaudeBucal, "CODIGOAMB");
        l.situacao = receita::campo(SaudeBucal, "SITUACAO");
        l.convenio = receita::campoInteiro(SaudeBucal, "CONVENIO");
        // Position 5, counting from 0, is the unnamed count.
        l.quantidade = SaudeBucal->field(5)->asInteger();
        linhas.push_back(l);
    }
    // The table is replaced as a whole, so nothing of an earlier print stays in it.
    celulas = saudebucal::conta(linhas);
    // The table and the footer take the company's report colour.
    const QColor cor = ui::colorFromString(receita::campo(DadosEmpresa()->Empresas, "CORRELATORIO"));
    // The colour is set again at each print, ahead of the layout, so a changed company colour
    // shows in the next document. A band that the report lacks is passed over.
    for (report::BandType t : {report::BandType::Summary, report::BandType::PageFooter})
        if (report::Band* b = m_relatorio->band(t))
            for (const auto& item : b->items()) item->background = cor;
}

// The query is closed before it gets the new period, and opened again so that the rows belong to
// it. Counting and colouring come before layout(), which only reads their results. The rows are
// not needed afterwards, so the query is closed, while celulas keeps the last counts.
report::Document TEstatisticaPelvora::Documento(const QDate& data1, const QDate& data2)
{
    SaudeBucal->close();
    SaudeBucal->setParam(QStringLiteral("data1"), data1);
    SaudeBucal->setParam(QStringLiteral("data2"), data2);
    SaudeBucal->open();
    w_DataInicial = data1.toString(QStringLiteral("dd/MM/yyyy"));
    w_DataFinal = data2.toString(QStringLiteral("dd/MM/yyyy"));
    QuickRepBeforePrint();
    report::Document doc = m_relatorio->layout();
    SaudeBucal->close();
    return doc;
}
