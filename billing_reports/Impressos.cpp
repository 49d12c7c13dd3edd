/*
 * Gives the prints their values and their common bands. The readers take a column of a dataset's
 * current row and fall back to an empty text or 0 when there is nothing to read, so a band can be
 * laid out over a closed dataset. The header and footer builders add their band to the report and
 * hand it back; their expressions are callbacks, so company and user are read when the page is
 * laid out, not when the band is built.
 */
#include "billing_reports/Impressos.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <functional>
#include <utility>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"

namespace impresso {

QString campo(db::Query* ds, const char* nome)
{
    // A closed dataset or one standing on no row is caught before the field is touched; a column
    // the query lacks then reads as empty too, so a misspelt name gives a blank and not an error.
    if (!ds || !ds->active() || ds->recNo() < 0) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

QString data(db::Query* ds, const char* nome, const char* formato)
{
    if (!ds || !ds->active() || ds->recNo() < 0) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return f->asDateTime().toString(QLatin1String(formato));
}

// Null, a missing column and a stored 0 give the same result, so a caller that must tell them
// apart cannot use this.
double numero(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->recNo() < 0) return 0;
    db::Field* f = ds->findField(QLatin1String(nome));
    return (!f || f->isNull()) ? 0.0 : f->asFloat();
}

QString moeda(double valor)
{
    // The locale is fixed here so that the machine's own settings don't change the separators.
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(valor, 'f', 2);
}

void fixaPaciente()
{
    TDados* d = Dados();
    // Without a patient code on the attendance, the shared patient stays where it was.
    if (const QString paciente = campo(DadosAtendimento()->CPS1, "CODIGOPAC"); !paciente.isEmpty()) d->FixaPaciente(paciente);
}

report::Band& cabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    const double largura = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 24);
    const Font grande(QStringLiteral("Arial"), 11, true);
    const Font normal(QStringLiteral("Arial"), 8);
    cab.addExpression(0, 0, largura, 5, [] { return campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); }).font = grande;
    cab.addExpression(0, 5, largura, 4, [] {
           const QString cnpj = campo(DadosEmpresa()->Empresas, "CNPJ");
           return cnpj.isEmpty() ? QString() : QStringLiteral("CNPJ: ") + cnpj;
       }).font = normal;
    // Five millimetres: an address line too long for one line takes two at the smallest font.
    cab.addExpression(0, 9, largura, 5, [] {
           // Blank columns are left out before joining, so a company without a phone prints
           // "street - city - e-mail" with no doubled dash.
           QStringList partes;
           for (const char* c : {"ENDERECO", "CIDADE", "TELEFONE", "EMAIL"})
               if (const QString v = campo(DadosEmpresa()->Empresas, c); !v.isEmpty()) partes << v;
           return partes.join(QStringLiteral(" - "));
       }).font = normal;
    Item& t = cab.addLabel(0, 14, largura, 7, titulo, Font(QStringLiteral("Arial"), 12, true));
    t.align = Align::Center;
    cab.addShape(0, 22, largura, 0.3, ShapeType::HorizontalLine);
    return cab;
}

report::Band& rodape(report::Report& r, const QString& nomeForm, std::function<QString()> usuario)
{
    using namespace report;
    const double largura = r.page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 7);
    Band& rod = r.addBand(BandType::PageFooter, 8);
    rod.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("hh:mm")).font = pequena;
    rod.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("dd/MM/yyyy")).font = pequena;
    // An empty std::function would fail when called, so the default takes its place before the
    // move into the report.
    if (!usuario) usuario = [] { return QStringLiteral("Usuário: ") + campo(DadosUsuarios()->Vendedor, "A_NOME"); };
    rod.addExpression(60, 1, 80, 4, std::move(usuario)).font = pequena;
    SystemDataItem& pagina = rod.addSystemData(largura - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    rod.addLabel(0, 5, 60, 3, nomeForm, Font(QStringLiteral("Arial"), 5));
    return rod;
}

}  // namespace impresso
