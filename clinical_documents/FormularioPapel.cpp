/*
 * Draws pieces that paper forms share: a page footer and boxed sections of text. rodape adds a
 * band of its own to the report, while secao draws into the caller's band and moves the caller's y
 * below the box, so successive calls stack downwards.
 */
#include "clinical_documents/FormularioPapel.h"

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace formulariopapel {

namespace {

report::Font formularioPapelFonte(double tamanho, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

}  // namespace

// Falls back on A_NOME when APELIDO is empty.
QString atendente()
{
    const QString apelido = receita::campo(DadosUsuarios()->Vendedor, "APELIDO");
    return apelido.isEmpty() ? receita::campo(DadosUsuarios()->Vendedor, "A_NOME") : apelido;
}

void rodape(report::Report& r, const QString& nomeLayout, bool comAtendente)
{
    using namespace report;
    const double largura = r.page().bodyWidth();
    Band& b = r.addBand(BandType::PageFooter, 9);
    const Font pequena = formularioPapelFonte(7);
    b.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    b.addLabel(0, 1, 60, 3.5, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), pequena);
    b.addSystemData(62, 1, 25, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    b.addSystemData(88, 1, 22, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    // Passed as a function, so the name is read when the report calls it, not while the footer is
    // being built.
    if (comAtendente) b.addExpression(112, 1, 50, 3.5, [] { return QStringLiteral("Atendente: ") + atendente(); }).font = pequena;
    // Anchored to the right edge: a width of 190 puts it from 165 to 190, clear of the attendant's
    // text, which ends at 162.
    SystemDataItem& pagina = b.addSystemData(largura - 25, 1, 25, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    b.addLabel(0, 5, 40, 3, nomeLayout, formularioPapelFonte(5));
}

void secao(report::Band& b, double& y, double largura, const QString& titulo, const QStringList& linhas)
{
    using namespace report;
    const double altura = 6 + linhas.size() * 5.5;
    b.addShape(0, y, largura, altura, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, largura - 2, 4.5, titulo, formularioPapelFonte(9, true));
    double yy = y + 6;
    for (const QString& l : linhas) {
        b.addLabel(2, yy, largura - 4, 4.5, l, formularioPapelFonte(8));
        yy += 5.5;
    }
    y += altura + 1.5;
}

}  // namespace formulariopapel
