/*
 * Prints one line of counts per dental speciality, with a total for each line and for each column.
 * The constructor sets up the query and the bands once; the texts that depend on a print are
 * expressions that read the object's members when the report is laid out. Documento() drives a
 * print: it opens the query for the period, walks it once to add up totais, goes back to the first
 * row and lets the layout walk it again. The order given by Colunas() ties together the detail
 * fields, the headings and the sums.
 */
#include "clinical_documents/xEstatisticaOdontoEspec.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <functional>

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

const std::array<const char*, 7>& TEstatisticaOdontoEspec::Colunas()
{
    // The position in this array is also the position on paper and in totais. A change of order
    // here needs the same change in the headings of the constructor, or counts appear under the
    // wrong title.
    static const std::array<const char*, 7> colunas{"MA", "MI", "CV", "DEP", "PENS", "EXCOMB", "OUTROS"};
    return colunas;
}

TEstatisticaOdontoEspec::TEstatisticaOdontoEspec(QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    EstatisticaOdonto = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    EstatisticaOdonto->setObjectName(QStringLiteral("EstatisticaOdonto"));
    // Grouping by name and code keeps two specialities with the same name on separate lines. The
    // sums are cast to integer because the code reads and adds them as int.
    EstatisticaOdonto->setSql(QStringList{
        QStringLiteral("select especialidade.nome, especialidade, cast(sum(ma) as integer)ma, cast(sum(mi) as integer)mi, "
                       "cast(sum(cv) as integer)cv, cast(sum(dep) as integer)dep, cast(sum(pens) as integer)pens, "
                       "cast(sum(excomb) as integer)excomb, cast(sum(outros) as integer)outros from estatisticaodonto(:data1,:data2)"),
        QStringLiteral("inner join especialidade on (especialidade.codesp = estatisticaodonto.especialidade)"),
        QStringLiteral("group by 1,2")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Estatística por Especialidade da Odontologia");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(EstatisticaOdonto);
    // The body width depends on paper and margins, so setPage has to come before it.
    const double largura = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);

    Band& titulo = r.addBand(BandType::Title, 42);
    receita::cabecalhoEmpresaEstatistica(titulo, largura);
    titulo.addLabel(0, 28, largura, 7, QStringLiteral("Estatística por Especialidade da Odontologia"),
                    Font(QStringLiteral("Arial"), 13, true))
        .align = Align::Center;
    // The lambda runs at layout time, so it prints the dates that Documento() stored after this
    // constructor had ended. It may hold "this" because the report belongs to this object.
    titulo.addExpression(0, 36, largura, 5, [this] {
              return QStringLiteral("Data: de ") + w_DataInicial + QStringLiteral(" até ") + w_DataFinal;
          }).font = Font(QStringLiteral("Arial"), 9, true);

    // Columns: the speciality, seven counts and the total.
    const double xNome = 0, wNome = 70, w = (largura - wNome) / 8;
    // The first seven follow Colunas(); the eighth heads the total, which is not a column of the
    // query.
    const QStringList cabecalhos{QStringLiteral("MA"),    QStringLiteral("MI"),    QStringLiteral("CV"),
                                 QStringLiteral("DEP."),  QStringLiteral("PENS."), QStringLiteral("EX./An"),
                                 QStringLiteral("Outros"), QStringLiteral("Total")};
    Band& cab = r.addBand(BandType::ColumnHeader, 6);
    cab.addLabel(xNome, 1, wNome, 4, QStringLiteral("Clínicas / Serviços"), negrito);
    for (int c = 0; c < 8; ++c) cab.addLabel(wNome + c * w, 1, w, 4, cabecalhos[c], negrito).align = Align::Right;
    cab.addShape(0, 5.5, largura, 0.3, ShapeType::HorizontalLine);

    Band& det = r.addBand(BandType::Detail, 5);
    det.addDbText(xNome, 0.5, wNome, 4, QStringLiteral("NOME")).font = normal;
    for (int c = 0; c < 7; ++c) {
        // Field c sits under heading c because both use wNome + c * w. On a body 190 wide, w is
        // (190 - 70) / 8 = 15, so the third count starts at 70 + 2 * 15 = 100.
        Item& i = det.addDbText(wNome + c * w, 0.5, w, 4, QString::fromLatin1(Colunas()[c]));
        i.font = normal;
        i.align = Align::Right;
    }
    // Slot 7, the last one, is computed from the row that the query stands on when the line is
    // printed.
    Item& total = det.addExpression(wNome + 7 * w, 0.5, w, 4, [this] { return QString::number(TotalLinha()); });
    total.font = negrito;
    total.align = Align::Right;

    Band& soma = r.addBand(BandType::Summary, 7);
    soma.addShape(0, 0.5, largura, 0.3, ShapeType::HorizontalLine);
    soma.addLabel(xNome, 1.5, wNome, 4, QStringLiteral("Total Geral:"), negrito);
    for (int c = 0; c < 8; ++c) {
        // c is captured by value, as the loop is long over when the expression runs. Index 7 gives
        // the grand total.
        Item& i = soma.addExpression(wNome + c * w, 1.5, w, 4, [this, c] { return QString::number(totais[c]); });
        i.font = negrito;
        i.align = Align::Right;
    }

    Band& rodape = r.addBand(BandType::PageFooter, 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 60, 3.5, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), pequena);
    rodape.addSystemData(62, 1, 25, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(88, 1, 22, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addExpression(112, 1, 50, 3.5, [] { return receita::campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    rodape.addLabel(112, 4.5, 50, 3.5, QStringLiteral("EstatisticaOdontoEspec"), pequena);
    SystemDataItem& pagina = rodape.addSystemData(largura - 25, 1, 25, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
}

// Defined here, where Report.h is included: the header only declares report::Report, and
// unique_ptr needs the complete type to delete it.
TEstatisticaOdontoEspec::~TEstatisticaOdontoEspec() = default;

int TEstatisticaOdontoEspec::TotalLinha() const
{
    int t = 0;
    // Without a current row there is nothing to add, so the total is 0 and no field is read.
    if (!EstatisticaOdonto->active() || EstatisticaOdonto->isEmpty()) return 0;
    for (const char* c : Colunas()) t += receita::campoInteiro(EstatisticaOdonto, c);
    return t;
}

void TEstatisticaOdontoEspec::QuickRepBeforePrint()
{
    // The same object can print more than once, so the sums of the print before must go first;
    // otherwise a second print would add to them.
    totais = {};
    for (EstatisticaOdonto->first(); !EstatisticaOdonto->eof(); EstatisticaOdonto->next()) {
        for (int c = 0; c < 7; ++c) totais[c] += receita::campoInteiro(EstatisticaOdonto, Colunas()[c]);
        // Adding the line totals gives the same number as adding the seven column sums. Two lines
        // with totals 10 and 5 give 15 here.
        totais[7] += TotalLinha();
    }
    // The loop leaves the query at its end, and the layout needs to start from the first row.
    EstatisticaOdonto->first();
}

// The order matters: the parameters are set while the query is closed, and dates and sums are
// ready before layout(), which reads them. The query is closed only after the layout, since the
// detail lines and their totals come from its rows. totais keeps its values after the return.
report::Document TEstatisticaOdontoEspec::Documento(const QDate& data1, const QDate& data2)
{
    EstatisticaOdonto->close();
    EstatisticaOdonto->setParam(QStringLiteral("data1"), data1);
    EstatisticaOdonto->setParam(QStringLiteral("data2"), data2);
    EstatisticaOdonto->open();
    w_DataInicial = data1.toString(QStringLiteral("dd/MM/yyyy"));
    w_DataFinal = data2.toString(QStringLiteral("dd/MM/yyyy"));
    QuickRepBeforePrint();
    report::Document doc = m_relatorio->layout();
    EstatisticaOdonto->close();
    return doc;
}
