/*
 * Prints one nutrition prescription as a landscape A4 sheet. The constructor builds the bands
 * once, from fixed labels and from callbacks that read members when the sheet is laid out, so it
 * needs no prescription data itself. Documento loads the row into m_linha as text by upper-case
 * column name, fills in the header, bed, age and nutritional state, and calls layout last so that
 * the callbacks find the new values. A further call replaces those values and reuses the same
 * bands. The helpers at the top reduce query results to trimmed text, where an unknown column and
 * a null both end up empty.
 */
#include "nursing/RelatoriosEnfermagem.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include "core/Datas.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// Gives empty text for a closed query, no row, an unknown column or a null, so LeitoAberto and
// Documento can use the result without checks of their own.
QString relEnfCampo(db::Query& q, const char* nome)
{
    if (!q.active() || q.isEmpty() || q.eof()) return {};
    const db::Field* f = q.findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// One row by bound keys :P0.., as upper-case column -> value text (numbers as read).
QMap<QString, QString> relEnfLinha(const QString& sql, const QVariantList& chaves)
{
    // Just the first row is read. Null columns stay out of the map, and v() answers empty for a
    // key it lacks, so a null column and an absent row print alike.
    QMap<QString, QString> r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Keys bind by position: chaves[0] goes to :P0, chaves[1] to :P1, so the order of the list
    // must follow the numbers in the SQL.
    for (int i = 0; i < chaves.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), chaves.at(i));
    q.open();
    if (q.isEmpty()) return r;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field* f = q.field(i);
        if (f->isNull()) continue;
        // Dates are stored as ISO text, whose first ten characters (yyyy-MM-dd) Documento parses
        // again. If two columns of the select share a name, the later non-null one wins, because
        // insert replaces.
        if (f->value().typeId() == QMetaType::QDateTime || f->value().typeId() == QMetaType::QDate) r.insert(f->fieldName().toUpper(), f->asDateTime().toString(Qt::ISODate));
        else r.insert(f->fieldName().toUpper(), f->asString().trimmed());
    }
    return r;
}

// A measure as the form prints it: `casas` decimals with the Brazilian comma; blank when empty.
QString relEnfNumero(const QString& valor, int casas)
{
    if (valor.isEmpty()) return {};
    bool ok = false;
    const double v = valor.toDouble(&ok);
    return ok ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas) : valor;
}

// Company block across the top of a band: logo, name, address, city, CNPJ, phone, e-mail.
void relEnfEmpresa(report::Band& b, double L, const historiaenf::Cabecalho* c)
{
    using namespace report;
    // The image starts empty because the header data is not read until Documento runs; beforePrint
    // then copies the logo in, or hides the box when there is none. c is held by pointer here and
    // in the expressions below, so the Cabecalho must live as long as the report.
    auto& logo = b.addImage(0, 0, 26, 18, QImage());
    logo.keepAspect = true;
    b.beforePrint = [c, &logo](Band&) {
        logo.image = c->logo;
        logo.visible = !c->logo.isNull();
        return true;
    };
    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font valor(QStringLiteral("Arial"), 7);
    // The name ends at L - 52, just short of the attendance number that the nutrition sheet prints
    // from L - 50.
    b.addExpression(28, 0, L - 80, 5, [c] { return c->razaoSocial; }).font = Font(QStringLiteral("Arial"), 11, true);
    b.addLabel(28, 6, 16, 4, QStringLiteral("Endereço:"), rotulo);
    b.addExpression(44, 6, 110, 4, [c] { return c->endereco; }).font = valor;
    b.addLabel(28, 10, 16, 4, QStringLiteral("Cidade..:"), rotulo);
    b.addExpression(44, 10, 110, 4, [c] { return c->cidade; }).font = valor;
    // Phone and e-mail bring their captions along only when filled, so an empty one leaves no bare
    // caption behind.
    b.addExpression(28, 14, 130, 4, [c] {
        QString t = QStringLiteral("CNPJ: ") + c->cnpj;
        if (!c->telefone.isEmpty()) t += QStringLiteral("   Telefone: ") + c->telefone;
        if (!c->email.isEmpty()) t += QStringLiteral("   E-mail..: ") + c->email;
        return t;
    }).font = valor;
}

}  // namespace

namespace relenf {

// The match is exact and case-sensitive, so "e" or "E " gives empty text; Documento passes a value
// already trimmed.
QString EstadoNutricional(const QString& codigo)
{
    if (codigo == QLatin1String("E")) return QStringLiteral("Risco Nutricional");
    if (codigo == QLatin1String("D")) return QStringLiteral("DESNUTRIDO");
    if (codigo == QLatin1String("O")) return QStringLiteral("OBESO");
    return {};
}

QString LeitoAberto(qint64 cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // If several periods are open, the latest by date and then by hour wins. The inner joins drop
    // a period whose ward or bed has no matching record.
    q.setSql(QStringLiteral("SELECT FIRST 1 A.A_NOME AS ALA, L.A_NOME AS LEITO FROM INTER4 I INNER JOIN ALAS A ON (A.A_ALA = I.A_ALA) "
                            "INNER JOIN LEITOS L ON (L.LEITO = I.LEITO) WHERE I.CODIGOINT = :C AND I.DATAFIM IS NULL ORDER BY I.DATA DESC, I.HORA DESC"));
    q.setParam(QStringLiteral("C"), cps);
    q.open();
    // A bed with a blank name counts as no bed. Otherwise ward "A" and bed "101" give "A,101".
    if (q.isEmpty() || relEnfCampo(q, "LEITO").isEmpty()) return {};
    return relEnfCampo(q, "ALA") + QStringLiteral(",") + relEnfCampo(q, "LEITO");
}

}  // namespace relenf

// ---------------------------------------------------------------- nutrition

TRelPrescNutri::TRelPrescNutri(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // The callbacks set below keep this or &m_cab. Both stay valid because the report belongs to
    // this object and, being the last member declared, is destroyed before m_linha and m_cab.
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Prescrição Dietética da Terapia Nutricional");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    // Two side margins of 8 leave 281 of the sheet's 297 mm. Items at the right edge are placed
    // back from this width.
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 8);
    Band& cab = r.addBand(BandType::PageHeader, 28);
    relEnfEmpresa(cab, L, &m_cab);
    cab.addLabel(0, 19, L, 6, QStringLiteral("Prescrição Dietética da Terapia Nutricional"), Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    cab.addExpression(L - 50, 0, 50, 5, [this] { return v("CODIGOCPS"); }).setFont(Font(QStringLiteral("Arial"), 11, true)).align = Align::Right;
    cab.addLabel(L - 60, 6, 10, 4, QStringLiteral("Data:"), rotulo);
    cab.addExpression(L - 50, 6, 50, 4, [this] { return w_dataref; }).font = valor;
    cab.addLabel(L - 60, 10, 10, 4, QStringLiteral("Leito:"), rotulo);
    cab.addExpression(L - 50, 10, 50, 4, [this] { return QRLabel52; }).font = valor;
    cab.addShape(0, 26, L, 0.3, ShapeType::HorizontalLine);

    // The whole prescription in one band; the observations in a tall box at the right.
    const double dir = L - 70;
    // With L at 281, dir is 211. Header 28, this band 150 and footer 6 add up to 184 of the 194 mm
    // between the top and bottom margins, so little can be added before the sheet overflows.
    Band& t = r.addBand(BandType::Title, 150);
    t.addLabel(0, 1, 16, 4, QStringLiteral("Paciente:"), rotulo);
    t.addExpression(16, 1, 110, 4, [this] { return v("A_NOME"); }).font = Font(QStringLiteral("Arial"), 8, true);
    t.addLabel(128, 1, 11, 4, QStringLiteral("Idade:"), rotulo);
    t.addExpression(139, 1, 14, 4, [this] { return x_idade; }).font = valor;
    t.addLabel(155, 1, 17, 4, QStringLiteral("Convênio:"), rotulo);
    t.addExpression(172, 1, L - 172, 4, [this] { return v("CONVENIO_NOME"); }).font = valor;
    t.addLabel(0, 7, dir - 40, 5, QStringLiteral("Prescrição"), Font(QStringLiteral("Arial"), 9, true)).background = QColor(0xDB, 0xDB, 0xDB);
    t.addLabel(dir - 39, 7, 37, 5, QStringLiteral("Horários"), Font(QStringLiteral("Arial"), 9, true)).background = QColor(0xDB, 0xDB, 0xDB);
    t.addLabel(dir, 7, L - dir, 5, QStringLiteral("Observações"), Font(QStringLiteral("Arial"), 9, true)).background = QColor(0xDB, 0xDB, 0xDB);
    t.addShape(dir, 12.5, L - dir, 136, ShapeType::Rectangle);
    t.addMemo(dir + 1, 13.5, L - dir - 2, 134, [this] { return v("OBS"); }).font = valor;
    const double w = dir - 42;
    // y is the top edge of the next line. Each block advances it after placing its items, so a
    // line inserted here pushes down what follows, except for the observations box, which has
    // fixed positions.
    double y = 13.5;
    // Places a numbered caption with its memo, then moves y by the height plus 0.5: the first call
    // takes it from 13.5 to 22. coluna is kept as a pointer and read at layout time, so pass a
    // string literal.
    const auto linha = [&](const QString& rotuloTexto, const char* coluna, double altura = 4.5) {
        t.addLabel(0, y, 8, 4, rotuloTexto, rotulo);
        t.addMemo(8, y, w - 8, altura, [this, coluna] { return v(coluna); }).font = valor;
        y += altura + 0.5;
    };
    linha(QStringLiteral("1. "), "REPOUSODIETA", 8);
    linha(QStringLiteral("2. "), "SUPLEMENTOORAL", 8);
    linha(QStringLiteral("3."), "DIETA", 4.5);
    // These details belong to item 3 and share lines in pairs, so y advances once for each pair.
    t.addLabel(8, y, 36, 4, QStringLiteral("Via de administração:"), rotulo);
    t.addExpression(44, y, 40, 4, [this] { return v("VIA"); }).font = valor;
    t.addLabel(86, y, 28, 4, QStringLiteral("Tipo de infusão:"), rotulo);
    t.addExpression(114, y, w - 114, 4, [this] { return v("INFUSAO"); }).font = valor;
    y += 5;
    t.addLabel(8, y, 22, 4, QStringLiteral("Volume total:"), rotulo);
    // The unit is joined only to a filled value; a blank volume prints nothing instead of a lone
    // "ml".
    t.addExpression(30, y, 40, 4, [this] { return v("VTOTAL").isEmpty() ? QString() : v("VTOTAL") + QStringLiteral(" ml"); }).font = valor;
    t.addLabel(72, y, 12, 4, QStringLiteral("Vazão:"), rotulo);
    t.addExpression(84, y, 40, 4, [this] { return v("VAZAO").isEmpty() ? QString() : v("VAZAO") + QStringLiteral(" ml"); }).font = valor;
    y += 6;
    t.addLabel(0, y, w, 4, QStringLiteral("4. Avaliar resíduo gástrico antes de infundir etapa de dieta:"), rotulo);
    y += 4.5;
    // The limit comes from ASPIRADO as stored. The 75% is fixed wording and is not calculated
    // here.
    t.addMemo(8, y, w - 8, 8, [this] {
        return QStringLiteral("Se o volume aspirado > ") + v("ASPIRADO") +
               QStringLiteral(" ml  ( 75% do volume da útima etapa), suspender administração da dieta e manter sonda sob aspiração.");
    }).font = valor;
    y += 9;
    t.addExpression(0, y, w, 4, [this] {
        return QStringLiteral("5. Lavar a sonda com ") + v("ML_AGUA") + QStringLiteral(" ml de água filtrada e fervida ao final de cada etapa.");
    }).font = rotulo;
    y += 6;
    t.addLabel(0, y, w, 4, QStringLiteral("6. Necessidades energéticas:"), rotulo);
    y += 4.5;
    const struct {
        const char *rotulo, *coluna;
    } energia[] = {{"VET", "VET"}, {"Kcal", "KCAL"}, {"g/CHO/dia", "GCHO"}, {"g/PTN/dia", "PTN"}, {"g/LIP/dia", "LIP"}, {"g/Fibras", "FIBRAS"}};
    double x = 8;
    // The six pairs stand 30 apart, from x = 8 to x = 158. The callback copies the column pointer
    // because the local array is gone by the time layout runs, while the literal it points to
    // remains.
    for (const auto& e : energia) {
        t.addLabel(x, y, 17, 4, QString::fromUtf8(e.rotulo), rotulo);
        t.addExpression(x + 17, y, 12, 4, [this, c = e.coluna] { return v(c); }).font = valor;
        x += 30;
    }
    y += 6;
    t.addLabel(0, y, w, 4, QStringLiteral("7. Evolução"), rotulo);
    y += 4.5;
    // EVOLUCAO_TEXTO is no column of the main query; Documento adds it to m_linha from the linked
    // evolution.
    t.addMemo(8, y, w - 8, 28, [this] { return v("EVOLUCAO_TEXTO"); }).font = valor;
    y += 29;
    t.addLabel(0, y, w, 4, QStringLiteral("8:Dados Antroprométricos"), rotulo);
    y += 4.5;
    t.addLabel(8, y, 30, 4, QStringLiteral("Estado Nutricional: "), rotulo);
    t.addExpression(38, y, 50, 4, [this] { return qrlEstadoNutricional; }).font = valor;
    y += 4.5;
    const struct {
        const char *rotulo, *coluna;
        int casas;
    } medidas[] = {{"Peso I..:", "PESO", 3}, {"Alt Est.:", "ALTURA_EST", 3}, {"KH.......:", "KH", 3},
                   {"P A ......:", "PA", 2},  {"Alt Atual:", "ALTURA_ATUAL", 2}, {"IMC......:", "IMC", 3},
                   {"P H ......:", "PH", 2},  {"C B.......:", "CB", 2},        {"PCT......:", "PCT", 2}};
    // Fills three columns row by row: i = 5 (IMC) gives i % 3 = 2 and i / 3 = 1, so it lands at x
    // = 108 on the second row.
    for (int i = 0; i < 9; ++i) {
        const double mx = 8 + (i % 3) * 50, my = y + (i / 3) * 4.5;
        t.addLabel(mx, my, 18, 4, QString::fromUtf8(medidas[i].rotulo), rotulo);
        t.addExpression(mx + 18, my, 28, 4, [this, c = medidas[i].coluna, n = medidas[i].casas] { return relEnfNumero(v(c), n); }).font = valor;
    }
    y += 16;
    t.addShape(20, y + 6, 70, 0.2, ShapeType::HorizontalLine);
    t.addLabel(20, y + 7, 70, 4, QStringLiteral("Nutrologo - EMTN"), valor).align = Align::Center;
    t.addShape(110, y + 6, 70, 0.2, ShapeType::HorizontalLine);
    t.addLabel(110, y + 7, 70, 4, QStringLiteral("Nutricionista - EMTN"), valor).align = Align::Center;
    // y is 135 at this point, so the content needs 147 and the minimum of 150 applies. The band
    // grows once y passes 138.
    t.height = std::max(150.0, y + 12);

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font f(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = f;
    rod.addSystemData(31, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = f;
    rod.addExpression(62, 1, 80, 4, [] { return NomeUsuarioLogado(); }).font = f;
    rod.addSystemData(144, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    rod.addLabel(L - 40, 1, 40, 4, QStringLiteral("RelPrescNutri"), Font(QStringLiteral("Arial"), 6)).align = Align::Right;
}

// Defined here because the header only forward-declares report::Report, and unique_ptr needs the
// complete type to delete it.
TRelPrescNutri::~TRelPrescNutri() = default;

report::Document TRelPrescNutri::Documento(int sequencia)
{
    // The left joins keep the prescription even when its attendance, patient or insurer is not
    // found; those columns are then null and print blank. The CONVENIO_NOME alias keeps the
    // insurer's A_NOME from replacing the patient's.
    m_linha = relEnfLinha(QStringLiteral("SELECT N.*, P.A_NOME, P.NASC, V.A_NOME AS CONVENIO_NOME FROM NUTRICAO N "
                                         "LEFT JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                                         "LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE N.SEQUENCIA = :P0"),
                          {sequencia});
    // The attendance number without decimals, as the record shows it.
    if (!v("CODIGOCPS").isEmpty()) m_linha.insert(QStringLiteral("CODIGOCPS"), QString::number(qint64(v("CODIGOCPS").toDouble())));
    // Empty text converts to 0, which skips the bed lookup below.
    const qint64 cps = v("CODIGOCPS").toLongLong();
    // The row holds just the key of the evolution. Its content is reduced to plain text and stored
    // under a separate name, leaving the key intact; an evolution not found gives empty content.
    if (!v("EVOLUCAO").isEmpty()) {
        db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
        e.setSql(QStringLiteral("select conteudo from evolucaoenf where EVOLUCAO = :E"));
        e.setParam(QStringLiteral("E"), qint64(v("EVOLUCAO").toDouble()));
        e.open();
        m_linha.insert(QStringLiteral("EVOLUCAO_TEXTO"), text::plainTextOf(relEnfCampo(e, "CONTEUDO")));
    }
    m_cab = historiaenf::LeCabecalho(cps);
    // The header shows the day of printing, not the DATA of the prescription.
    w_dataref = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QRLabel52 = cps > 0 ? relenf::LeitoAberto(cps) : QString();
    qrlEstadoNutricional = relenf::EstadoNutricional(v("ESTADO_NUTRICIONAL"));
    // Ten characters cut the time off the ISO text. A missing date gives an invalid QDate, which
    // the age test below catches.
    const QDate nasc = QDate::fromString(v("NASC").left(10), Qt::ISODate);
    const QDate data = QDate::fromString(v("DATA").left(10), Qt::ISODate);
    // Age is counted at the date of the prescription, so a later reprint shows the same age; it is
    // blank if either date is missing.
    x_idade = nasc.isValid() && data.isValid() ? QString::number(core::CalculaIdade(nasc, data)) : QString();
    return m_relatorio->layout();
}
