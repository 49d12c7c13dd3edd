/*
 * Builds and lays out a print with one chart per control type of an attendance. CPSCONTROLEPAC
 * lists the types and drives the detail band; before each band prints, Grafico is reopened for
 * that row's type and its values become the picture in m_grafico. The layout is assembled once in
 * the constructor, and Documento then runs it for an attendance: it opens the types, lays the
 * report out and closes both queries. The heading and band texts are functions that read the
 * queries while the layout runs, so the queries have to stay open until it ends.
 */
#include "nursing/Crtl_Enfermagem.h"

#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "nursing/GraficoControle.h"
#include "nursing/ImpressoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// The chart's picture for about 190 x 80 mm: at 150 dots per inch its texts read at print size.
const QSize crtlEnfTamanhoGrafico(1100, 460);

}  // namespace

TCrtl_Enfermagem::TCrtl_Enfermagem(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    CPSCONTROLEPAC = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // "distinct" leaves one row per type however many readings there are, so the band repeats per
    // type. codigocps is selected as well because the heading and the band's query read it from
    // this row.
    CPSCONTROLEPAC->setSql(QStringList{QStringLiteral("select distinct tipo, codigocps from cpscontrolepac"),
                                       QStringLiteral("where codigocps = :codigocps")});
    Grafico = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Grafico->setSql(QStringList{QStringLiteral("select cpscontrolepac.datahora, cpscontrolepac.valor from cpscontrolepac"),
                                QStringLiteral("where codigocps = :codigocps and tipo = :tipo"), QStringLiteral("order by datahora")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Gráfico de controles vitais do paciente");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(CPSCONTROLEPAC);
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // The pointer is taken here and kept by the heading's functions, so the company data module
    // must exist before this object is built and must outlive its prints.
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* tipos = CPSCONTROLEPAC;

    Band& cab = r.addBand(BandType::PageHeader, 36);
    cab.addDbImage(0, 0, 30, 22, QStringLiteral("LOGO"), emp);
    cab.addExpression(33, 0, L - 33, 6, [emp] { return impressoenf::campo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addExpression(33, 6, L - 33, 4, [emp] {
        return QStringLiteral("Endereço: ") + impressoenf::campo(emp, "ENDERECO") + QStringLiteral("  Cidade: ") + impressoenf::campo(emp, "CIDADE");
    }).font = normal;
    cab.addExpression(33, 10, L - 33, 4, [emp] {
        return QStringLiteral("CNPJ: ") + impressoenf::campo(emp, "CNPJ") + QStringLiteral("  Telefone: ") + impressoenf::campo(emp, "TELEFONE") +
               QStringLiteral("  E-mail: ") + impressoenf::campo(emp, "EMAIL");
    }).font = normal;
    cab.addLabel(0, 24, L, 7, QStringLiteral("Gráfico de controles vitais do paciente"), Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    // Label and value are 25 wide each and start at L - 50 and L - 25, so the pair ends exactly at
    // the right edge of the body.
    cab.addLabel(L - 50, 15, 25, 4, QStringLiteral("Atendimento:"), negrito);
    cab.addExpression(L - 25, 15, 25, 4, [tipos] { return impressoenf::campo(tipos, "CODIGOCPS"); }).font = normal;
    cab.addShape(0, 33, L, 0.3, ShapeType::HorizontalLine);

    Band& det = r.addBand(BandType::Detail, 92);
    det.addExpression(0, 1, L, 5, [tipos] { return impressoenf::campo(tipos, "TIPO"); }).font = Font(QStringLiteral("Arial"), 10, true);
    // The item starts without a picture and its address is kept, so that beforePrint can fill it.
    // The picture runs from 7 to 87 inside the band's 92, which leaves 5 before the next chart.
    m_grafico = &det.addImage(0, 7, L, 80, QImage());
    det.beforePrint = [this, tipos](Band&) {
        // The band's type: its values in time order, drawn.
        Grafico->close();
        // Both parameters come from the current row of the types query and are set while Grafico
        // is closed, so the open that follows reads this type's values and not the previous
        // band's.
        Grafico->setParam(QStringLiteral("codigocps"), tipos->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        Grafico->setParam(QStringLiteral("tipo"), tipos->fieldByName(QStringLiteral("TIPO"))->value());
        Grafico->open();
        m_grafico->image = graficocontrole::imagem(Grafico, impressoenf::campo(tipos, "TIPO"), crtlEnfTamanhoGrafico);
        return true;
    };

    impressoenf::rodape(r, QStringLiteral("Crtl_Enfermagem"));
}

TCrtl_Enfermagem::~TCrtl_Enfermagem() = default;

report::Document TCrtl_Enfermagem::Documento(int codigocps)
{
    // Closing first lets the same object serve one attendance after another, as the new parameter
    // is read by the open below.
    CPSCONTROLEPAC->close();
    CPSCONTROLEPAC->setParam(QStringLiteral("codigocps"), codigocps);
    CPSCONTROLEPAC->open();
    report::Document doc;
    if (!CPSCONTROLEPAC->isEmpty()) doc = m_relatorio->layout();
    // The queries are closed only after the layout has read them, and the picture is dropped so
    // that the last chart is neither held in memory nor carried into the next print.
    Grafico->close();
    CPSCONTROLEPAC->close();
    m_grafico->image = QImage();
    return doc;
}
