/*
 * Builds the landscape discharge report once, in the constructor, and fills it anew on each
 * Documento call. The bands hold mostly functions instead of texts; they read the Alta query, the
 * company record and this object's fields while the pages are laid out. Documento therefore opens
 * Alta for the current attendance, sets the title and the public-funding flag, runs the layout and
 * closes the query. During that layout the summary band's hook works out the closing texts and
 * records the signing page.
 */
#include "clinical_documents/xRelAltaQZ.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Formatacao.h"
#include "clinical_documents/RelAltaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

namespace {

// Gives an empty text for a null or closed query, an empty result, an unknown column or a null
// value, so the band expressions need no checks of their own. With a format the value is read as a
// date; without one the trimmed text goes through core::TextoImpresso under its column name.
QString altaQZCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

}  // namespace

// The expressions capture this object and the query pointers, not values, so one layout definition
// serves successive attendances. Texts that vary between prints must stay in functions; a plain
// label would keep what it was given here.
TRelAltaQZ::TRelAltaQZ(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Alta = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The codigo parameter stays unset here; Documento binds it before each opening.
    Alta->setSql(relalta::consulta(QStringLiteral("where alta.codigoCPS  = :codigo"), true));

    Report& r = *m_relatorio;
    r.title = QStringLiteral("RELATÓRIO DE ALTA");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* a = Alta;

    Band& titulo = r.addBand(BandType::Title, 28);
    titulo.addExpression(0, 0, 160, 6, [emp] { return altaQZCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    titulo.addExpression(0, 6, 160, 4, [emp] {
        return QStringLiteral("Endereço: ") + altaQZCampo(emp, "ENDERECO") + QStringLiteral("  Cidade..: ") + altaQZCampo(emp, "CIDADE");
    }).font = normal;
    titulo.addLabel(L - 80, 0, 40, 5, QStringLiteral("Relatório de alta nº"), negrito);
    titulo.addExpression(L - 40, 0, 20, 5, [a] { return altaQZCampo(a, "CODIGO"); }).font = normal;
    titulo.addSystemData(L - 20, 0, 20, 5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = normal;
    titulo.addExpression(0, 14, L, 8, [this] { return QRLabel3; }).setFont(Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;

    Band& pac = r.addBand(BandType::Detail, 24);
    // Places a bold caption 34 wide with its value right after it. For "Nome" at x 0 the value
    // runs from 34 to 134, which clears the next caption at 140; check this sum when moving or
    // widening a pair.
    const auto par = [&pac, normal, negrito](double x, double y, const QString& rot, double w, std::function<QString()> f) {
        pac.addLabel(x, y, 34, 4, rot, negrito);
        pac.addExpression(x + 34, y, w, 4, std::move(f)).font = normal;
    };
    par(0, 0, QStringLiteral("Nome"), 100.0, [a] { return altaQZCampo(a, "A_NOME"); });
    par(140, 0, QStringLiteral("Registro"), 30.0, [a] { return altaQZCampo(a, "CODIGOPAC"); });
    par(0, 5, QStringLiteral("Data do Relatório"), 30.0, [a] { return altaQZCampo(a, "DATA", "dd/MM/yyyy"); });
    // The admission date comes from the attendance record in DadosAtendimento, not from the Alta
    // query.
    par(70, 5, QStringLiteral("Internado em"), 30.0, [] { return altaQZCampo(DadosAtendimento()->CPS1, "A_DATAFAT", "dd/MM/yyyy"); });
    par(140, 5, QStringLiteral("Atendimento"), 30.0, [a] { return altaQZCampo(a, "CODIGOCPS"); });
    par(0, 10, QStringLiteral("Naturalidade"), 30.0, [a] { return altaQZCampo(a, "NATURALIDADE"); });
    par(70, 10, QStringLiteral("Data da Alta Medica"), 30.0, [a] { return altaQZCampo(a, "DATA", "dd/MM/yyyy"); });
    par(140, 10, QStringLiteral("Idade"), 20.0, [a] {
        // The age needs a real date, not the text altaQZCampo gives, so the open, empty and null
        // checks are repeated here. A missing birth date prints blank.
        const QDate nasc = a->active() && !a->isEmpty() && !a->fieldByName(QStringLiteral("NASC"))->isNull()
                               ? a->fieldByName(QStringLiteral("NASC"))->asDateTime().date()
                               : QDate();
        return nasc.isValid() ? QString::number(core::CalculaIdade(nasc, QDate::currentDate())) : QString();
    });
    par(200, 10, QStringLiteral("CID"), 30.0, [a] { return altaQZCampo(a, "A_CID"); });
    // Tracks the last band of the chain. Each section is added as a child of the one before it,
    // which keeps them in the order of relalta::kSecoes below the patient block.
    Band* anterior = &pac;
    // Left out with height 0: a skipped band would take the texts after it along.
    Band& publico = anterior->addChild(7);
    Item& linhaPublica = publico.addExpression(0, 1, L, 5, [this] { return QRLabel5; });
    linhaPublica.font = negrito;
    // Decided at print time, because m_recursoPublico is read in Documento, after the bands
    // already exist. Both branches set height and visibility, so a print without the line does not
    // affect the next one.
    publico.beforePrint = [this, i = &linhaPublica](Band& b) {
        b.height = m_recursoPublico ? 7 : 0;
        i->visible = m_recursoPublico;
        return true;
    };
    anterior = &publico;
    for (const auto& t : relalta::kSecoes) {
        Band& b = anterior->addChild(12);
        b.autoStretch = true;
        // The MEDICAMENTO section is picked out by its column name and gets an 11-point heading
        // instead of the usual 9.
        const bool exames = QLatin1String(t.coluna) == QLatin1String("MEDICAMENTO");
        b.addLabel(0, 1, L, 5, QString::fromUtf8(t.cabecalho), exames ? Font(QStringLiteral("Arial"), 11, true, true) : negrito);
        // The column name is captured by value because the function runs during layout, long after
        // this loop has ended.
        b.addMemo(0, 6, L, 5, [a, c = t.coluna] { return altaQZCampo(a, c); }).font = normal;
        anterior = &b;
    }

    Band& rod = r.addBand(BandType::Summary, 30);
    // Fills the fields that the expressions of this band print. It also makes laying out the
    // report more than a read: the hook can record a signature.
    rod.beforePrint = [this](Band&) {
        w_RodapeBeforePrint();
        return true;
    };
    rod.addLabel(0, 2, 10, 4, QStringLiteral("Tipo:"), negrito);
    rod.addExpression(10, 2, 50, 4, [this] { return w_Motivo; }).font = normal;
    rod.addLabel(62, 2, 30, 4, QStringLiteral("Motivo de Alta:"), negrito);
    rod.addExpression(92, 2, 150, 4, [this] { return w_TipoAltaTiss; }).font = normal;
    // QRLabel6 brings its own leading comma, so city and date join as "Salvador, 05/03/2024".
    rod.addExpression(0, 10, 150, 4, [this, emp] { return altaQZCampo(emp, "CIDADE") + QRLabel6; }).font = normal;
    rod.addShape(L / 2 - 60, 22, 120, 0.3, ShapeType::HorizontalLine);
    rod.addExpression(L / 2 - 60, 23, 120, 4, [this] { return w_medico; }).setFont(normal).align = Align::Center;

    Band& ult = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    ult.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    ult.addLabel(0, 1, 70, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    ult.addSystemData(72, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    ult.addSystemData(100, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    ult.addSystemData(137, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    ult.addExpression(170, 1, 60, 4, [] { return altaQZCampo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    ult.addLabel(L - 40, 1, 40, 4, QStringLiteral("RelAltaQZ"), pequena).align = Align::Right;
}

// Defined here, where report::Report is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TRelAltaQZ::~TRelAltaQZ() = default;

// Must run while Alta is open and the layout is in progress, since it reads the discharge row and
// the report's current page number.
void TRelAltaQZ::w_RodapeBeforePrint()
{
    w_Motivo = relalta::textoMotivo(altaQZCampo(Alta, "MOTIVO"));
    w_TipoAltaTiss = relalta::descricaoTiss(altaQZCampo(Alta, "TIPOALTATISS"));
    const relalta::Medico medico = relalta::medico(altaQZCampo(Alta, "A_MEDICO"));
    w_medico = medico.linha;
    const QString& cpf = medico.cpf;
    const QString data = altaQZCampo(Alta, "DATA", "dd/MM/yyyy");
    // Without a discharge date, a blank rule is printed for filling in by hand.
    QRLabel6 = data.isEmpty() ? QStringLiteral(", ______ / ______ / __________") : QStringLiteral(", ") + data;
    // A page signed by nobody known is no signing position.
    const QString chave = altaQZCampo(Alta, "CODIGOCPS");
    // With three pages printed before this form and the summary on its second page, the recorded
    // page is "5".
    if (!chave.isEmpty() && !cpf.isEmpty())
        Dados()->AssinaProntuario(chave, cpf, QString::number(PaginaInicial + m_relatorio->pageNumber()), QStringLiteral("RelAltaQZ"));
}

// The order matters: the parameter is bound while Alta is closed, the title needs the opened row,
// and title and flag must both be set before the layout reads them. CPS1 has to be on the wanted
// attendance, as its CODIGOCPS selects the discharge row.
report::Document TRelAltaQZ::Documento()
{
    Alta->close();
    Alta->setParam(QStringLiteral("codigo"), DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    Alta->open();
    // Read on each call, so a changed parameter counts from the next print. Anything but a capital
    // "S", including an empty value, leaves the line out.
    m_recursoPublico = LeParametro(QStringLiteral("RelAltaRecursoPublico")).trimmed() == QLatin1String("S");
    QRLabel3 = relalta::titulo(altaQZCampo(Alta, "MOTIVO"));
    report::Document doc = m_relatorio->layout();
    // Closed only after the layout, because the band expressions and the summary hook read from it
    // until then.
    Alta->close();
    return doc;
}
