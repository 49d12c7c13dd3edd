/*
 * Shared pieces of the nursing prints: reading a column as printable text and building the page
 * foot.
 */
#include "nursing/ImpressoEnf.h"

#include "core/Formatacao.h"
#include "data/DadosUsuarios.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace impressoenf {

// The column name goes along with the text because the formatting depends on it.
QString campo(db::Query* ds, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(ds, nome)); }

void rodape(report::Report& r, const QString& formulario)
{
    using namespace report;
    // The last label is placed from the right edge: on a body 190 wide it runs from 150 to 190.
    const double L = r.page().bodyWidth();
    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addSystemData(30, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(67, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    // The user is given as a function, so the name is read when the foot is evaluated and not when
    // the band is built.
    rod.addExpression(100, 1, 60, 4, [] { return campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    rod.addLabel(L - 40, 1, 40, 4, formulario, pequena).align = Align::Right;
}

}  // namespace impressoenf
