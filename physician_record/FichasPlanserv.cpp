/*
 * Builds the report forms as banded documents, placing items by hand at fixed positions. The small
 * helpers share one convention: y is the current line in the band, and those that return a number
 * give the next free y, while the pair and mark helpers return nothing, so their caller moves y
 * on. Values come by column name from the current row of the query passed in, and the attendance
 * supplies patient, dates and professional. Both nutrition reports run through one builder steered
 * by a flag, and the endocrinologist's report has its own body but uses the same helpers. Each
 * form ends with a layout call that turns the finished bands into the document.
 */
#include "physician_record/FichasPlanserv.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace fichasesp {

namespace {

using namespace report;

// The printable width inside the side margins set by both page setups: 15 + 180 + 15 = 210, the
// width of A4 in millimetres. Changing a margin means changing this too, and the fixed column
// positions below.
constexpr double planservLargura = 180;

QString planservValor(db::Query* q, const char* nome) { return db::columnText(q, nome); }

// A stored text (rich or plain) as plain text.
QString planservTexto(db::Query* q, const char* nome)
{
    const QString t = planservValor(q, nome);
    // Trimming removes blank lines at either end, which would otherwise take up room in the box.
    return t.isEmpty() ? QString() : text::plainTextOf(t).trimmed();
}

// A number as the forms show it: "0.00" (two places), "#,##0.00" (two
// places with thousands) or as it is (no format), with the Brazilian marks.
enum class PlanservFormato { DuasCasas, Milhar, Livre };
// Formats through a Brazilian locale, with a comma for decimals and a point for thousands. For
// 1234.5, DuasCasas gives "1234,50", Milhar gives "1.234,50" and Livre gives "1234,5".
QString planservNumero(db::Query* q, const char* nome, PlanservFormato formato)
{
    const db::Field* f = db::currentField(q, nome);
    // Without a field the result is an empty text and not "0,00", which keeps the place free for a
    // handwritten number.
    if (!f) return {};
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The locale groups thousands by default, so the separator has to be switched off for the two
    // formats that do not want it.
    if (formato != PlanservFormato::Milhar) br.setNumberOptions(QLocale::OmitGroupSeparator);
    // The 'g' format with 15 digits drops trailing zeros and hides binary rounding noise: 80
    // prints as "80" and 72.3 as "72,3".
    return formato == PlanservFormato::Livre ? br.toString(f->asFloat(), 'g', 15) : br.toString(f->asFloat(), 'f', 2);
}

const Font& planservFonte()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const Font f(QStringLiteral("Arial"), 9);
    return f;
}

const Font& planservNegrito()
{
    static const Font f(QStringLiteral("Arial"), 9, true);
    return f;
}

// A framed heading across the page; the next free line.
double planservSecao(Band& b, double y, const QString& titulo)
{
    // The frame is 5.5 high and the function moves on by 7, which leaves a gap of 1.5 before the
    // first line of the section.
    Item& t = b.addLabel(0, y, planservLargura, 5.5, titulo, Font(QStringLiteral("Arial"), 10, true));
    t.frame = Frame::box();
    t.background = QColor(230, 230, 230);
    t.valign = VAlign::Center;
    return y + 7;
}

// A caption and its value on one line.
void planservPar(Band& b, double x, double y, double w, const QString& rotulo, const QString& valor, double wRotulo)
{
    b.addLabel(x, y, wRotulo, 5, rotulo, planservNegrito());
    // The value gets what the caption leaves over, so wRotulo must stay below w. The patient's
    // name, for example, has 110 - 12 = 98.
    b.addLabel(x + wRotulo, y, w - wRotulo, 5, valor, planservFonte());
}

// A small box holding "X" when marked, and its caption after it.
void planservMarca(Band& b, double x, double y, const QString& rotulo, bool marcado, double wRotulo = 30)
{
    // The box is drawn even when unmarked, with an empty text, so that it can be ticked by hand.
    // Its caption starts 6 to the right, 1 past the box's edge.
    Item& caixa = b.addLabel(x, y, 5, 5, marcado ? QStringLiteral("X") : QString(), planservNegrito());
    caixa.frame = Frame::box();
    caixa.align = Align::Center;
    b.addLabel(x + 6, y, wRotulo, 5, rotulo, planservFonte());
}

// A framed text box: the caption and the whole text under it.
double planservCaixaTexto(Band& b, double y, const QString& rotulo, const QString& texto, double altura = 9)
{
    // A long caption wraps; the box under it moves down with it.
    b.addMemo(0, y, planservLargura, 5, rotulo).setFont(planservNegrito());
    Item& m = b.addMemo(0, y + 5, planservLargura, altura, texto);
    m.setFont(planservFonte());
    m.frame = Frame::box();
    // With the default height of 9 a box uses 5 + 9 + 1 = 15, the last 1 being the gap before the
    // next caption. This counts the heights as designed, not any stretching by long text.
    return y + 5 + altura + 1;
}

// Header lines of the insurer's forms.
void planservCabecalho(Band& b, const QString& anexo)
{
    b.addLabel(0, 0, planservLargura, 6, QStringLiteral("Secretaria da Administração do Estado da Bahia"), Font(QStringLiteral("Arial"), 11, true))
        .setAlign(Align::Center);
    b.addLabel(0, 6, planservLargura, 6, anexo, Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
}

// Provider and beneficiary, with the sex marks and the age; the next free line.
double planservIdentificacao(Band& b, double y, const Atendimento& a)
{
    // The company data module may not exist yet. In that case a null query is passed on to the
    // field reader.
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    y = planservSecao(b, y, QStringLiteral("IDENTIFICAÇÃO DO PRESTADOR "));
    planservPar(b, 0, y, planservLargura, QStringLiteral("Prestador:"), receita::campo(empresa, "RAZAOSOCIAL"), 20);
    y = planservSecao(b, y + 7, QStringLiteral("IDENTIFICACÃO DO BENEFICIÁRIO"));
    planservPar(b, 0, y, 110, QStringLiteral("Nome:"), a.paciente, 12);
    planservPar(b, 110, y, 70, QStringLiteral("Código de Identificação:"), a.matricula, 42);
    y += 7;
    // An empty sex marks "Feminino".
    const bool masculino = a.sexo == QLatin1String("M");
    b.addLabel(0, y, 12, 5, QStringLiteral("Sexo:"), planservNegrito());
    planservMarca(b, 12, y, QStringLiteral("Masculino"), masculino, 20);
    planservMarca(b, 40, y, QStringLiteral("Feminino"), !masculino, 20);
    planservPar(b, 70, y, 60, QStringLiteral("Data Nascimento:"), a.nascimento.toString(QStringLiteral("dd/MM/yyyy")), 30);
    // The age is counted at the start of the attendance and not today, so a later reprint shows
    // the same age. If either date is invalid the place stays blank.
    planservPar(b, 135, y, 45, QStringLiteral("Idade:"),
                a.nascimento.isValid() && a.inicio.isValid() ? QString::number(core::CalculaIdade(a.nascimento, a.inicio)) : QString(), 12);
    // Two headings of 7, two lines of 7 and a last line of 8 add up to 36: a block begun at 9 ends
    // at 45.
    return y + 8;
}

// The professional's block: name and council on an outpatient attendance
// only (the boxes stay empty to be written by hand otherwise), the place
// and date, the signature.
double planservProfissional(Band& b, double y, const Atendimento& a, const QImage& assinatura, bool medico)
{
    // Both texts start empty and are filled only when the attendance is of type 1 and the
    // professional is found. Composing the council text inside that test avoids printing a lone "
    // / ".
    QString nome, conselho;
    if (a.tipo == 1) {
        const receita::Profissional p = receita::leProfissional(a.responsavel);
        if (p.achado) {
            nome = p.nome;
            // For number 12345 in BA the doctor's form shows "CRM: 12345 / BA" and the
            // nutritionist's "12345 / BA".
            conselho = (medico ? QStringLiteral("CRM: ") : QString()) + p.cremeb + QStringLiteral(" / ") + p.ufCremeb;
        }
    }
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    y = planservSecao(b, y, QStringLiteral("IDENTIFICACÃO DO PROFISSIONAL"));
    planservPar(b, 0, y, 115, medico ? QStringLiteral("MÉDICO ASSISTENTE:") : QStringLiteral("NUTRICIONISTA:"), nome, medico ? 38 : 30);
    planservPar(b, 115, y, 65, medico ? QStringLiteral("CREMEB:") : QStringLiteral("CRN:"), conselho, medico ? 17 : 10);
    // The date printed beside the city is the start of the attendance, not the day of printing.
    b.addLabel(0, y + 7, planservLargura, 5, LocalEData(receita::campo(empresa, "CIDADE"), a.inicio), planservFonte());
    b.addLabel(0, y + 14, 90, 5, medico ? QStringLiteral("ASSINATURA E/OU CARIMBO DO MÉDICO:") : QStringLiteral("ASSINATURA E CARIMBO DO NUTRICIONISTA:"),
               planservNegrito());
    // The image spans y + 10 to y + 28 and so rests just above the line at y + 29. Without an
    // image the same space is left for a handwritten signature or a stamp.
    if (!assinatura.isNull()) b.addImage(95, y + 10, 60, 18, assinatura);
    b.addShape(90, y + 29, 90, 0.3, ShapeType::HorizontalLine);
    return y + 31;
}

// The question whether the patient stays in the programme, with its two boxes.
double planservContinua(Band& b, double y, db::Query* q)
{
    // Any value other than "S", an empty one included, marks "Não".
    const bool sim = planservValor(q, "CONT_PROGR") == QLatin1String("S");
    b.addLabel(0, y, 75, 5, QStringLiteral("O paciente deve continuar no Programa?"), planservNegrito());
    planservMarca(b, 80, y, QStringLiteral("Sim"), sim, 12);
    planservMarca(b, 100, y, QStringLiteral("Não"), !sim, 12);
    return y + 8;
}

// The nutrition reports: one frame, their own title and texts.
report::Document planservNutricao(db::Query* nutri, const Atendimento& a, const QImage& assinatura, bool inicial)
{
    // The flag inicial chooses the title, annex, number formats, captions and extra parts, while
    // both variants read the same columns. A change to a column or a distance here therefore
    // affects both reports.
    Report r;
    // Set before the bands are filled, because the heading label below takes its text from
    // r.title.
    r.title = inicial ? QStringLiteral("RELATÓRIO NUTRICIONAL – CONSULTA INICIAL") : QStringLiteral("RELATÓRIO NUTRICIONAL – CONSULTAS SUBSEQUENTES");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 8, 15, 8});
    Band& cab = r.addBand(BandType::PageHeader, 14);
    planservCabecalho(cab, inicial ? QStringLiteral("ANEXO IV") : QStringLiteral("ANEXO IV "));
    // The height of 240 is only provisional. The real one is assigned at the end, once the last y
    // is known.
    Band& b = r.addBand(BandType::Title, 240);
    b.autoStretch = true;
    b.addLabel(0, 0, planservLargura, 7, r.title, Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    double y = planservIdentificacao(b, 9, a);
    y = planservSecao(b, y, QStringLiteral("EXAME FÍSICO"));
    // The initial report keeps the weight as typed and the height with thousands.
    planservPar(b, 0, y, 45, QStringLiteral("Peso (Kg):"), planservNumero(nutri, "PESO", inicial ? PlanservFormato::Livre : PlanservFormato::DuasCasas), 20);
    // For an ordinary height the two formats agree, 1.7 giving "1,70" in both. They differ only
    // from 1000 upwards, as in "1.700,00" against "1700,00".
    planservPar(b, 45, y, 45, QStringLiteral("Altura (m):"), planservNumero(nutri, "ALTURA", inicial ? PlanservFormato::Milhar : PlanservFormato::DuasCasas),
                20);
    planservPar(b, 90, y, 45, QStringLiteral("IMC (kg/m2):"), planservNumero(nutri, "IMC", PlanservFormato::DuasCasas), 23);
    // The value is deliberately an empty text: no column is read, and the place is for writing by
    // hand.
    if (inicial) planservPar(b, 135, y, 45, QStringLiteral("PCT:"), QString(), 10);
    planservPar(b, 0, y + 6, 90, QStringLiteral("Circunf. Abdominal (Cm):"), planservNumero(nutri, "CIRC_ABDOM", PlanservFormato::Livre), 45);
    // Covers two lines, the second starting at 6 and being 5 high, plus a gap of 2.
    y += 13;
    // Read once because it is both printed as it stands and used as the key for the description.
    const QString cid = planservValor(nutri, "CID");
    planservPar(b, 0, y, 40, QStringLiteral("CID:"), cid, 10);
    planservPar(b, 40, y, 140, QStringLiteral("Diagnóstico nutricional:"), DescricaoCid(cid), 42);
    y += 8;
    if (!inicial) y = planservSecao(b, y, QStringLiteral("EVOLUÇÃO NUTRICIONAL DO PACIENTE"));
    y = planservCaixaTexto(b, y, inicial ? QStringLiteral("Exames:") : QStringLiteral("Exames (laboratoriais e complementares):"),
                           planservTexto(nutri, "EXAMES_LAB"));
    y = planservCaixaTexto(b, y,
                           inicial ? QStringLiteral("Antecedentes Nutricionais:")
                                   : QStringLiteral("Evolução Nutricional (perda/ganho ponderal, controle dos níveis pressóricos e glicêmico, "
                                                    "aceitação do plano alimentar, etc.)"),
                           planservTexto(nutri, "ANTEC_NUTRI"));
    y = planservCaixaTexto(b, y, QStringLiteral("Conduta Nutricional:"), planservTexto(nutri, "COND_NUTRI"));
    y = planservContinua(b, y, nutri);
    y = planservCaixaTexto(b, y, QStringLiteral("Justificativa:"), planservTexto(nutri, "JUSTIFICATIVA"));
    y = planservCaixaTexto(b, y, QStringLiteral("Outros encaminhamentos e observações:"), planservTexto(nutri, "OBSERVACAO"));
    // The professional's block is drawn inside this band, so it has to come last and its end sets
    // the band height. With the default boxes the initial report ends at 194 and gets 195; the
    // follow-up gets 202, as it has one more heading of 7.
    b.height = planservProfissional(b, y, a, assinatura, false) + 1;
    return r.layout();
}

}  // namespace

QString DescricaoCid(const QString& cid)
{
    // A blank code returns at once, without a trip to the database.
    if (cid.trimmed().isEmpty()) return {};
    db::Query ConsCid(SGBD()->Fatura, SGBD()->TransFatura);
    ConsCid.setSql(QStringList{QStringLiteral("select cid10, descr from cid"), QString(), QStringLiteral("where upper( cid10 ) =  upper(:cid)")});
    // The code is trimmed here and both sides are uppercased in the SQL, so " e11 " finds "E11".
    // The stored code itself is not trimmed by the query.
    ConsCid.setParam(QStringLiteral("cid"), cid.trimmed());
    ConsCid.open();
    // Field 1 is descr, the second column of the select, so the column order there matters. If
    // several rows match, the first one fetched is used.
    return ConsCid.isEmpty() ? QString() : ConsCid.field(1)->asString().trimmed();
}

report::Document RelConsultaIniNutri(db::Query* nutri, const Atendimento& a, const QImage& assinatura)
{
    return planservNutricao(nutri, a, assinatura, true);
}

report::Document FichaNutriSub(db::Query* nutri, const Atendimento& a, const QImage& assinatura)
{
    return planservNutricao(nutri, a, assinatura, false);
}

// Follows the same course as the nutrition builder, from identification through findings to text
// boxes. It differs in reading the family history marks, in printing its yes or no answers as
// words, and in putting the professional's block in a child band.
report::Document FichaEndocInicial(db::Query* endo, const Atendimento& a, const QImage& assinatura)
{
    Report r;
    r.title = QStringLiteral("RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTA INICIAL");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 8, 15, 8});
    Band& cab = r.addBand(BandType::PageHeader, 14);
    cab.addLabel(0, 0, planservLargura, 6, QStringLiteral("Secretaria da Administração do Estado da Bahia "), Font(QStringLiteral("Arial"), 11, true))
        .setAlign(Align::Center);
    cab.addLabel(0, 6, planservLargura, 6, QStringLiteral("ANEXO II"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    Band& b = r.addBand(BandType::Title, 240);
    b.autoStretch = true;
    b.addLabel(0, 0, planservLargura, 7, r.title, Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    double y = planservIdentificacao(b, 9, a);
    y = planservSecao(b, y, QStringLiteral("ANTECEDENTES FAMILIARES"));
    // Captures the query pointer by value and is used only within this function, while the
    // caller's query is still alive.
    const auto marca = [endo](const char* c) { return planservValor(endo, c) == QLatin1String("S"); };
    planservMarca(b, 0, y, QStringLiteral("Obesidade"), marca("OBSIDADE"), 50);
    planservMarca(b, 60, y, QStringLiteral("Infarto do Miocárdio"), marca("INFARTOMIOCARDIO"), 50);
    planservMarca(b, 120, y, QStringLiteral("Diabetes Mellitus"), marca("DIABETES"), 54);
    planservMarca(b, 0, y + 6, QStringLiteral(" Acidente Vascular Cerebral"), marca("ACIDENTEVASCULAR"), 50);
    planservMarca(b, 60, y + 6, QStringLiteral("Hipertensão Arterial"), marca("HIPERTENSAO"), 50);
    planservMarca(b, 120, y + 6, QStringLiteral("Doenças Psiquiátricas"), marca("PSIQUIATRICA"), 54);
    y = planservSecao(b, y + 13, QStringLiteral("EXAME FÍSICO"));
    planservPar(b, 0, y, 45, QStringLiteral("Peso (Kg):"), planservNumero(endo, "PESO", PlanservFormato::DuasCasas), 20);
    planservPar(b, 45, y, 45, QStringLiteral("Altura (m):"), planservNumero(endo, "ALTURA", PlanservFormato::DuasCasas), 20);
    planservPar(b, 90, y, 45, QStringLiteral("IMC (kg/m2):"), planservNumero(endo, "IMC", PlanservFormato::DuasCasas), 23);
    planservPar(b, 135, y, 45, QStringLiteral("P.A.:"), planservValor(endo, "PA"), 10);
    planservPar(b, 0, y + 6, 90, QStringLiteral("Circunf. Abdominal (Cm):"), planservNumero(endo, "CIRC_ABDOM", PlanservFormato::Livre), 45);
    // Prints the bare code; unlike the nutrition reports, no description is looked up.
    planservPar(b, 90, y + 6, 90, QStringLiteral("CID (Patologia de base):"), planservValor(endo, "CID"), 42);
    y += 14;
    y = planservCaixaTexto(b, y, QStringLiteral("Exames Laboratoriais:"), planservTexto(endo, "EXAMES_LAB"));
    y = planservCaixaTexto(b, y, QStringLiteral("Exames Complementares:"), planservTexto(endo, "EXAMES_COMPL"));
    y = planservCaixaTexto(b, y, QStringLiteral("Achados Anormais:"), planservTexto(endo, "ACHA_ANORMAIL"));
    y = planservCaixaTexto(b, y, QStringLiteral("Conduta terapêutica:"), planservTexto(endo, "COND_TERAP"));
    // Writes the answer as a word after the question instead of ticking a box. As with the boxes,
    // whatever is not "S" counts as "Não".
    const auto simNao = [endo](const char* c) { return planservValor(endo, c) == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    b.addLabel(0, y, planservLargura, 5, QStringLiteral("O paciente deve continuar no Programa? ") + simNao("CONT_PROGR"), planservNegrito());
    y = planservCaixaTexto(b, y + 7, QStringLiteral("Justificativa:"), planservTexto(endo, "JUSTIFICATIVA"));
    b.addLabel(0, y, planservLargura, 5, QStringLiteral("Encaminhamento para Nutrição: ") + simNao("ENC_NUTRI"), planservNegrito());
    y = planservCaixaTexto(b, y + 7, QStringLiteral("Outros encaminhamentos e observações:"), planservTexto(endo, "OBSERVACAO"));
    // Fixed before the child band is added, since the professional's block is not part of this
    // band's own height.
    b.height = y + 1;
    // The professional's block follows the report's boxes.
    Band& prof = b.addChild(34);
    // The y passed here is counted from the top of the child band, not from the boxes above it.
    planservProfissional(prof, 1, a, assinatura, true);
    return r.layout();
}

}  // namespace fichasesp
