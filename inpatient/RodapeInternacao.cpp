/*
 * Draws the footer band of the admission papers: a line, date, time and page of the print, the
 * user and the form's identifier. rodape lays the texts side by side at fixed positions;
 * rodapeCorEmpresa calls it and then hangs a callback on the finished band that colours its items.
 */
#include "inpatient/RodapeInternacao.h"

#include <QtGui/QColor>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace internacao {

void rodape(report::Report& relatorio, const QString& identificador, bool completo, bool atendente)
{
    using namespace report;
    const double L = relatorio.page().bodyWidth();
    Band& rod = relatorio.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // Each text as wide as it needs on a portrait A4 sheet, the form's
    // identifier (up to some 30 characters) whole at the right edge.
    if (completo) {
        rod.addLabel(0, 1, 50, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
        rod.addSystemData(50, 1, 24, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
        rod.addSystemData(74, 1, 20, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    }
    rod.addSystemData(94, 1, 18, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The identifier has the last 38 of the width. On portrait A4 with margins of 10 the width is
    // 190, so it starts at 152, and the user's name, from 112, has 39 and stops at 151.
    const double identificadorX = L - 38;
    if (completo) {
        const QString apelido = receita::campo(DadosUsuarios()->Vendedor, "APELIDO").trimmed();
        const QString nome = receita::campo(DadosUsuarios()->Vendedor, "A_NOME");
        rod.addLabel(112, 1, identificadorX - 113, 4,
                     atendente ? QStringLiteral("Atendente: ") + (apelido.isEmpty() ? nome : apelido) : nome, pequena);
    }
    rod.addLabel(identificadorX, 1, L - identificadorX, 4, identificador, pequena).align = Align::Right;
}

void rodapeCorEmpresa(report::Report& relatorio, const QString& identificador)
{
    rodape(relatorio, identificador);
    if (report::Band* b = relatorio.band(report::BandType::PageFooter))
        b->beforePrint = [](report::Band& banda) {
            // Read when the band prints, not when it is built. rodape has already added its items
            // by then, so the loop reaches each of them, the line included.
            const QColor cor = ui::colorFromString(receita::campo(DadosEmpresa()->Empresas, "CORRELATORIO"));
            for (const auto& item : banda.items()) item->background = cor;
            return true;
        };
}

}  // namespace internacao
