/*
 * Prints a dietary prescription for nutritional therapy on a landscape A4 sheet, from one row of
 * the nutricao table. The constructor sets up the queries and lays out the report once; its items
 * hold lambdas that read the queries and a few string members when the document is laid out, not
 * when the items are created. Abre must therefore load a prescription before Documento is called.
 * The patient and evolution queries take their keys from the prescription row, while the company
 * query is opened separately. Texts that are not plain columns, such as the bed, the age and the
 * nutritional state, are refreshed by the hooks of the two bands just before they are needed.
 */
#include "nursing/RelPrescNutri.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "nursing/ImpressoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// A text column as printed: a rich text gives its plain text.
QString relNutriTexto(db::Query* q, const char* coluna)
{
    // The column is treated as rich text by its opening characters, not by its name, so the same
    // column may hold plain text in one row and RTF in another.
    const QString t = impressoenf::campo(q, coluna);
    if (!t.startsWith(QLatin1String("{\\rtf"))) return t;
    QString plano = core::TextoDoRTF(t, false);
    return plano.replace(QLatin1Char('\r'), QLatin1Char('\n')).trimmed();
}

// A measure in the format of its column ("0.000", "0.00"); empty without a value.
QString relNutriMedida(db::Query* q, const char* coluna)
{
    // A closed or empty query has no current row to read, so the measure prints blank instead of
    // touching a field.
    if (!q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(coluna));
    // A column missing from the result and a null value both give an empty text. Otherwise
    // displayText applies the displayFormat set in the constructor, so a PESO of 70.5 prints with
    // three decimals and a PA of 70.5 with two.
    return !f || f->isNull() ? QString() : f->displayText();
}

}  // namespace

TRelPrescNutri::TRelPrescNutri()
    : m_prescNutri(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)),
      m_paciente(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)),
      m_evolucao(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)),
      m_empresa(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)),
      m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // These plain pointers alias the queries held by the unique_ptr members and own nothing. The
    // report's lambdas capture copies of them, so replacing a query object after construction
    // would leave the layout reading a dead one.
    PrescNutri = m_prescNutri.get();
    paciente = m_paciente.get();
    evolucao = m_evolucao.get();
    PrescNutri->setObjectName(QStringLiteral("PrescNutri"));
    PrescNutri->setSql(QStringList{QStringLiteral("select * from nutricao"), QStringLiteral("where sequencia = :indice")});
    // The fields are created before the query is ever opened so that they can carry a display
    // format, which relNutriMedida relies on.
    for (const char* c : {"PESO", "ALTURA_EST", "KH", "IMC"}) PrescNutri->addField(QLatin1String(c))->displayFormat = QStringLiteral("0.000");
    for (const char* c : {"PA", "ALTURA_ATUAL", "PH", "CB", "PCT"}) PrescNutri->addField(QLatin1String(c))->displayFormat = QStringLiteral("0.00");
    auto* fonte = new db::DataSource(PrescNutri, PrescNutri);
    // Both follow the prescription's row: its attendance and its evolution.
    paciente->setObjectName(QStringLiteral("paciente"));
    // The insurer comes through a left join, so an attendance without one still returns its
    // patient; NOMECONV and EMPRESA are then null.
    paciente->setSql(QStringList{QStringLiteral("SELECT P.A_NOME, P.NASC, CV.A_NOME AS NOMECONV, CV.EMPRESA, C.CODIGOCPS"),
                                 QStringLiteral("FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
                                 QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO)"),
                                 QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
    // Abre sets no parameter on this query or on evolucao: :CODIGOCPS here and :evolucao below are
    // filled from the prescription's columns of the same names.
    paciente->setMasterSource(fonte);
    evolucao->setObjectName(QStringLiteral("evolucao"));
    evolucao->setSql(QStringList{QStringLiteral("select conteudo from evolucaoenf"), QStringLiteral("where evolucao = :evolucao")});
    evolucao->setMasterSource(fonte);
    // This query has no master source; Abre sets :EMPRESA itself and opens it when the insurer
    // names a company.
    m_empresa->setSql(QStringLiteral("SELECT * FROM EMPRESAS WHERE CODIGO = :EMPRESA"));

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Prescrição Dietética da Terapia Nutricional");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 10, 10, 10});
    // Read after setPage, because the body width depends on the landscape orientation and the
    // margins.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font titulo(QStringLiteral("Arial"), 9, true);
    db::Query* pn = PrescNutri;
    db::Query* pac = paciente;
    // Both helpers return a lambda that reads the column at layout time. The lambda keeps the bare
    // char pointer, so the column name must outlive the constructor; string literals do.
    const auto texto = [pn](const char* coluna) { return [pn, coluna] { return relNutriTexto(pn, coluna); }; };
    const auto medida = [pn](const char* coluna) { return [pn, coluna] { return relNutriMedida(pn, coluna); }; };
    // The insurer's company when it names one, else the session's.
    db::Query* empresaPropria = m_empresa.get();
    // The choice is made again at each read, so one layout can serve prescriptions of different
    // companies: whenever Abre leaves m_empresa closed, the header falls back to the session's
    // company.
    const auto emp = [empresaPropria]() -> db::Query* {
        return empresaPropria->active() && !empresaPropria->isEmpty() ? empresaPropria : DadosEmpresa()->Empresas;
    };

    Band& cab = r.addBand(BandType::PageHeader, 30);
    // Refreshes QRLabel52, which the bed expression of this band reads.
    cab.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    cab.addExpression(0, 0, L, 6, [emp] { return impressoenf::campo(emp(), "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addExpression(0, 6, L, 4, [emp] {
        return QStringLiteral("Endereço: ") + impressoenf::campo(emp(), "ENDERECO") + QStringLiteral("  Cidade..: ") + impressoenf::campo(emp(), "CIDADE");
    }).font = normal;
    cab.addExpression(0, 10, L, 4, [emp] {
        return QStringLiteral("CNPJ: ") + impressoenf::campo(emp(), "CNPJ") + QStringLiteral("  Telefone: ") + impressoenf::campo(emp(), "TELEFONE");
    }).font = normal;
    cab.addLabel(0, 15, L, 7, QStringLiteral("Prescrição Dietética da Terapia Nutricional"), Font(QStringLiteral("Arial"), 13, true)).align =
        Align::Center;
    cab.addLabel(0, 23, 22, 4, QStringLiteral("Atendimento:"), negrito);
    cab.addExpression(22, 23, 30, 4, [pn] { return impressoenf::campo(pn, "CODIGOCPS"); }).font = normal;
    cab.addLabel(60, 23, 10, 4, QStringLiteral("Data:"), negrito);
    cab.addExpression(70, 23, 30, 4, [this] { return w_dataref; }).font = normal;
    cab.addLabel(105, 23, 12, 4, QStringLiteral("Leito:"), negrito);
    cab.addExpression(117, 23, 110, 4, [this] { return QRLabel52; }).font = normal;
    cab.addShape(0, 28.5, L, 0.3, ShapeType::HorizontalLine);

    // The whole prescription.
    Band& corpo = r.addBand(BandType::Title, 148);
    // Sets x_idade and qrlEstadoNutricional, which expressions further down this band read.
    corpo.beforePrint = [this](Band&) {
        QRBand2BeforePrint();
        return true;
    };
    const double P = 195;          // width of the prescription column
    const double O = 200;          // where the notes begin
    corpo.addLabel(0, 0, 16, 4, QStringLiteral("Paciente:"), negrito);
    corpo.addExpression(16, 0, 120, 4, [pac] { return impressoenf::campo(pac, "A_NOME"); }).font = negrito;
    corpo.addLabel(140, 0, 12, 4, QStringLiteral("Idade:"), negrito);
    corpo.addExpression(152, 0, 20, 4, [this] { return x_idade; }).font = normal;
    corpo.addLabel(175, 0, 18, 4, QStringLiteral("Convênio:"), negrito);
    corpo.addExpression(193, 0, L - 193, 4, [pac] { return impressoenf::campo(pac, "NOMECONV"); }).font = normal;
    corpo.addShape(0, 5, L, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(0, 6, 150, 5, QStringLiteral("Prescrição"), titulo);
    corpo.addLabel(152, 6, 43, 5, QStringLiteral("Horários"), titulo);
    corpo.addLabel(O, 6, L - O, 5, QStringLiteral("Observações"), titulo);

    corpo.addLabel(0, 12, 6, 4, QStringLiteral("1. "), negrito);
    // Items 1 to 3 start at 12, 21 and 30, with memos 8 high, so a taller memo would run into the
    // next item.
    corpo.addMemo(6, 12, 144, 8, texto("REPOUSODIETA")).font = normal;
    corpo.addLabel(0, 21, 6, 4, QStringLiteral("2. "), negrito);
    corpo.addMemo(6, 21, 144, 8, texto("SUPLEMENTOORAL")).font = normal;
    corpo.addLabel(0, 30, 6, 4, QStringLiteral("3."), negrito);
    // The diet prescribed on the page; the short diet column of older rows when it is empty.
    corpo.addMemo(6, 30, 144, 8, [pn] {
        const QString d = relNutriTexto(pn, "DIETAPRESCR");
        return d.isEmpty() ? relNutriTexto(pn, "DIETA") : d;
    }).font = normal;
    corpo.addLabel(0, 39, 36, 4, QStringLiteral("Via de administração:"), negrito);
    corpo.addExpression(36, 39, 50, 4, texto("VIA")).font = normal;
    corpo.addLabel(90, 39, 28, 4, QStringLiteral("Tipo de infusão:"), negrito);
    corpo.addExpression(118, 39, 60, 4, texto("INFUSAO")).font = normal;
    corpo.addLabel(0, 44, 24, 4, QStringLiteral("Volume total:"), negrito);
    corpo.addExpression(24, 44, 60, 4, [pn] { return relNutriTexto(pn, "VTOTAL") + QStringLiteral(" ml"); }).font = normal;
    corpo.addLabel(90, 44, 12, 4, QStringLiteral("Vazão:"), negrito);
    corpo.addExpression(102, 44, 60, 4, [pn] { return relNutriTexto(pn, "VAZAO") + QStringLiteral(" ml"); }).font = normal;

    corpo.addLabel(0, 50, P, 4, QStringLiteral("4. Avaliar resíduo gástrico antes de infundir etapa de dieta:"), negrito);
    // The limit is the stored ASPIRADO value; the 75% is fixed wording and is not calculated here.
    // An ASPIRADO of 150 prints "Se o volume aspirado > 150 ml" and the rest of the sentence.
    corpo.addMemo(6, 55, P - 6, 8, [pn] {
        return QStringLiteral("Se o volume aspirado >") + QLatin1Char(' ') + relNutriTexto(pn, "ASPIRADO") + QLatin1Char(' ') +
               QStringLiteral("ml  ( 75% do volume da útima etapa), suspender administração ") + QStringLiteral("da dieta e manter sonda sob aspiração.");
    }).font = normal;
    corpo.addMemo(0, 64, P, 8, [pn] {
        return QStringLiteral("5. Lavar a sonda com") + QLatin1Char(' ') + relNutriTexto(pn, "ML_AGUA") + QLatin1Char(' ') +
               QStringLiteral("ml de água filtrada e fervida ao final de cada etapa.");
    }).font = normal;
    corpo.addLabel(0, 72, P, 4, QStringLiteral("6. Necessidades energéticas:"), negrito);
    // Six label and value pairs share one line. Each takes 31 and the step is 31.5, so they start
    // at 6, 37.5, 69, 100.5, 132 and 163.5. The last ends at 194.5, just inside the 195 of the
    // prescription column; a seventh pair would run into the notes.
    double x = 6;
    for (const auto& [rotulo, coluna] : {std::pair{"VET", "VET"}, std::pair{"Kcal", "KCAL"}, std::pair{"g/CHO/dia", "GCHO"},
                                         std::pair{"g/PTN/dia", "PTN"}, std::pair{"g/LIP/dia", "LIP"}, std::pair{"g/Fibras", "FIBRAS"}}) {
        corpo.addLabel(x, 77, 15, 4, QLatin1String(rotulo), negrito);
        corpo.addExpression(x + 15, 77, 16, 4, texto(coluna)).font = normal;
        x += 31.5;
    }
    corpo.addLabel(0, 83, P, 4, QStringLiteral("7. Evolução"), negrito);
    db::Query* ev = evolucao;
    corpo.addMemo(6, 88, P - 6, 30, [ev] { return relNutriTexto(ev, "CONTEUDO"); }).font = normal;

    corpo.addLabel(0, 120, P, 4, QStringLiteral("8:Dados Antroprométricos"), negrito);
    corpo.addLabel(6, 125, 32, 4, QStringLiteral("Estado Nutricional: "), negrito);
    corpo.addExpression(38, 125, 60, 4, [this] { return qrlEstadoNutricional; }).font = normal;
    // Rows and columns of this table are those of the printed grid, so moving an entry moves it on
    // paper.
    const struct {
        const char* rotulo;
        const char* coluna;
    } medidas[3][3] = {{{"Peso I..:", "PESO"}, {"Alt Est.:", "ALTURA_EST"}, {"KH.......:", "KH"}},
                       {{"P A ......:", "PA"}, {"Alt Atual:", "ALTURA_ATUAL"}, {"IMC......:", "IMC"}},
                       {{"P H ......:", "PH"}, {"C B.......:", "CB"}, {"PCT......:", "PCT"}}};
    for (int linha = 0; linha < 3; ++linha)
        for (int coluna = 0; coluna < 3; ++coluna) {
            // IMC, in row 1 and column 2, lands at x = 6 + 2 * 60 = 126 and y = 130 + 5 = 135. The
            // last row starts at 140 and ends at 144, within the band's height of 148.
            const double mx = 6 + coluna * 60, my = 130 + linha * 5;
            corpo.addLabel(mx, my, 20, 4, QLatin1String(medidas[linha][coluna].rotulo), negrito);
            // The table is local to the constructor, but the lambda copies the pointer to the
            // literal, not a reference into the table, so it stays valid at layout time.
            corpo.addExpression(mx + 20, my, 30, 4, medida(medidas[linha][coluna].coluna)).font = normal;
        }

    corpo.addShape(O, 12, L - O, 108, ShapeType::Rectangle);
    corpo.addMemo(O + 1, 13, L - O - 2, 106, texto("OBS")).font = normal;
    // The two signature lines split the notes column with a gap of 6 between them. If L is 277,
    // each is (277 - 200 - 6) / 2 = 35.5 wide.
    const double A = (L - O - 6) / 2;
    corpo.addShape(O, 139, A, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(O, 140, A, 4, QStringLiteral("Nutrologo - EMTN"), normal).align = Align::Center;
    corpo.addShape(O + A + 6, 139, A, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(O + A + 6, 140, A, 4, QStringLiteral("Nutricionista - EMTN"), normal).align = Align::Center;

    impressoenf::rodape(r, QStringLiteral("RelPrescNutri"));
}

TRelPrescNutri::~TRelPrescNutri() = default;

// Matches the trimmed code exactly, in upper case: "E " gives "Risco Nutricional", while "e", an
// empty code or an unknown letter prints blank.
QString TRelPrescNutri::EstadoNutricional(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("E")) return QStringLiteral("Risco Nutricional");
    if (c == QLatin1String("D")) return QStringLiteral("DESNUTRIDO");
    if (c == QLatin1String("O")) return QStringLiteral("OBESO");
    return {};
}

// Finds the bed the attendance occupies now: among its stays without an end date, the one with the
// latest DATA. The inner joins drop a stay whose ward or bed is not registered. Ward "Norte" and
// bed "12" give "Norte,12"; without an open stay the result is empty.
QString TRelPrescNutri::LeitoAberto(const QVariant& codigoCps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 I.LEITO, AL.A_NOME AS ALA, LE.A_NOME AS NOMELEITO FROM INTER4 I"),
                         QStringLiteral("INNER JOIN ALAS AL ON (AL.A_ALA = I.A_ALA) INNER JOIN LEITOS LE ON (LE.LEITO = I.LEITO)"),
                         QStringLiteral("WHERE I.CODIGOINT = :CODIGOCPS and I.datafim is null"), QStringLiteral("ORDER BY I.DATA DESC")});
    q.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    q.open();
    if (q.isEmpty() || q.fieldByName(QStringLiteral("LEITO"))->isNull()) return {};
    return impressoenf::campo(&q, "ALA") + QStringLiteral(",") + impressoenf::campo(&q, "NOMELEITO");
}

// Loads one prescription and must run before Documento. The dependent queries are closed before
// the prescription and reopened after it, so that they take their keys from the new row rather
// than the previous one.
void TRelPrescNutri::Abre(int sequencia, const QDate& hoje)
{
    m_evolucao->close();
    m_paciente->close();
    m_prescNutri->close();
    m_prescNutri->setParam(QStringLiteral("indice"), sequencia);
    m_prescNutri->open();
    m_paciente->open();
    m_evolucao->open();
    m_empresa->close();
    // A missing insurer or company reads as 0, which leaves m_empresa closed and selects the
    // session's company.
    const int empresa = impressoenf::campo(paciente, "EMPRESA").toInt();
    if (empresa > 0) {
        m_empresa->setParam(QStringLiteral("EMPRESA"), empresa);
        m_empresa->open();
    }
    // The printed date is the day passed by the caller, in the default locale's short format, not
    // the DATA of the prescription.
    w_dataref = QLocale().toString(hoje, QLocale::ShortFormat);
}

// The bed is looked up when the header prints, so a later reprint shows the bed of that moment, or
// a blank once the stay has ended.
void TRelPrescNutri::QRBand1BeforePrint()
{
    QRLabel52 = PrescNutri->active() && !PrescNutri->isEmpty() ? LeitoAberto(PrescNutri->fieldByName(QStringLiteral("CODIGOCPS"))->value())
                                                               : QString();
}

void TRelPrescNutri::QRBand2BeforePrint()
{
    qrlEstadoNutricional = EstadoNutricional(impressoenf::campo(PrescNutri, "ESTADO_NUTRICIONAL"));
    // Cleared before the early return so that the age of a previously printed patient cannot
    // remain.
    x_idade.clear();
    if (!PrescNutri->active() || PrescNutri->isEmpty() || !paciente->active() || paciente->isEmpty()) return;
    const db::Field* nasc = paciente->fieldByName(QStringLiteral("NASC"));
    // The age is counted to the date of the prescription, not to today, so a reprint years later
    // shows the same age. A null birth date leaves it blank.
    const QDate quando = PrescNutri->fieldByName(QStringLiteral("DATA"))->asDateTime().date();
    if (!nasc->isNull()) x_idade = QString::number(core::CalculaIdade(nasc->asDateTime().date(), quando));
}

// Laying out the report runs the band hooks and the column lambdas, so the result reflects the
// rows open at this moment.
report::Document TRelPrescNutri::Documento() { return m_relatorio->layout(); }
