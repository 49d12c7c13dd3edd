/*
 * Builds the printed attendance sheets, fronts and backs, as report documents. A front's Documento
 * first calls posiciona so that the shared patient and insurer rows match the current attendance,
 * then derives its texts and show/hide switches into members, and then places labels, boxes and
 * memos on bands with a running y that finally becomes the band's height. The backs skip
 * posiciona: one reads the attendance row alone and two are blank forms. The small fvar helpers
 * read whatever row the shared queries stand on, so the attendance must be current before a sheet
 * is requested. The fichasvariantes functions and the provider query run SQL of their own.
 */
#include "prints/FichasAtendimentoVariantes.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasAtendimentoComum.h"

namespace fichasvariantes {

// Gives one text per visit, in the order received. Each text ends in ", ", the last one included,
// so they can be run together without another separator: "Data:05/03/2024-Esp.CLINICA-Cid:GRIPE,
// ". An empty cid keeps its caption and gives "-Cid:, "; an empty list gives an empty list.
QStringList LinhasVisitas(const QList<VisitaAnterior>& visitas)
{
    QStringList out;
    for (const VisitaAnterior& v : visitas)
        out << QStringLiteral("Data:") + v.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("-Esp.") + v.especialidade.trimmed() +
                   QStringLiteral("-Cid:") + v.cid.trimmed() + QStringLiteral(", ");
    return out;
}

// Returns at most three attendances of the patient, newest first, leaving out the one given.
// CODIGOCPS breaks ties within a day, so the choice of three is stable. The inner join drops an
// attendance whose speciality has no row, while the left join keeps one without a CID.
QList<VisitaAnterior> VisitasAnteriores(qint64 paciente, qint64 atendimento, const QDate& atendimentoData)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 3 CPS1.A_DATAFAT, ESPECIALIDADE.NOME, CID.DESCR FROM CPS1"),
                         QStringLiteral("INNER JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP = CPS1.ESPECIALIDADE)"),
                         QStringLiteral("LEFT JOIN CID ON (CID.CID10 = CPS1.A_CID)"),
                         QStringLiteral("WHERE CPS1.A_DATAFAT >= :DESDE AND CPS1.CODIGOPAC = :PACIENTE AND CPS1.CODIGOCPS <> :ATENDIMENTO"),
                         QStringLiteral("ORDER BY CPS1.A_DATAFAT DESC, CPS1.CODIGOCPS DESC")});
    // The limit is inclusive and counts days, not a calendar month: for an attendance of
    // 31/03/2024 it is 29/02/2024, and a visit on that day still counts.
    q.setParam(QStringLiteral("DESDE"), atendimentoData.addDays(-31));
    q.setParam(QStringLiteral("PACIENTE"), paciente);
    q.setParam(QStringLiteral("ATENDIMENTO"), atendimento);
    q.open();
    QList<VisitaAnterior> out;
    // Fields are read by position and fill VisitaAnterior by position too, so the SELECT list,
    // these indexes and the struct's member order have to change together.
    for (; !q.eof(); q.next()) out.append({q.field(0)->asDateTime().date(), q.field(1)->asString(), q.field(2)->asString()});
    return out;
}

// Joins the lines with a bare comma, with no space and none at the end: "A" and "B" become "A,B".
// No lines give an empty string, which TFichaATDTolv1 tests to leave the warning out of the sheet.
QString AvisoNumaLinha(const QStringList& avisoEmLinhas)
{
    if (avisoEmLinhas.isEmpty()) return {};
    QString linha = avisoEmLinhas.first();
    for (qsizetype i = 1; i < avisoEmLinhas.size(); ++i) linha += QStringLiteral(",") + avisoEmLinhas[i];
    return linha;
}

// The attendance's ordinal within its day, found by counting rows billed on the creation date and
// created up to that moment. The row itself falls under "<=", so the first of the day gets 1, not
// 0. Two rows created at the same moment get the same number, and the number is counted afresh at
// each print rather than stored.
int NumeroNoDia(const QDateTime& criado)
{
    // Without a valid moment there is no day to count in, so 0 is returned before a query is made.
    if (!criado.isValid()) return 0;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT COUNT(CODIGOCPS) AS QQ FROM CPS1"),
                         QStringLiteral("WHERE (A_DATAFAT = :DIA) AND (DATA1 <= :MOMENTO)")});
    q.setParam(QStringLiteral("DIA"), criado.date());
    q.setParam(QStringLiteral("MOMENTO"), criado);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

// Turns the accident code into the text of the box to be crossed. The result is compared letter by
// letter with the options of TFichaAtdDervick, so a spelling changed here must change there as
// well, or the X disappears. A blank or other code gives an empty text, which marks no box.
QString BoxTrauma(const QString& indicaAcidente)
{
    const QString c = indicaAcidente.trimmed();
    if (c == QLatin1String("1")) return QStringLiteral("Acidente Transito");
    if (c == QLatin1String("0")) return QStringLiteral("Acidente Trabalho");
    if (c == QLatin1String("2")) return QStringLiteral("Outros");
    return {};
}

}  // namespace fichasvariantes

namespace {

using namespace report;

// These three read a column of the current attendance, patient and insurer rows. The last two
// depend on posiciona having run for this attendance; called earlier they would read whichever row
// was current before.
QString fvarC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString fvarP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString fvarV(const char* nome) { return impressao::texto(DadosConvenios()->Convenio, nome); }
// A parameter is on only when its trimmed value is exactly a capital S. An empty value, "N" or "s"
// all count as off, so callers that negate the result treat an unset parameter as "show".
bool fvarPar(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// Hour and minute on the 24-hour clock, with the seconds cut and not rounded: 14:05:59 prints
// "14:05". A null column gives an empty text, so the caption stands alone on the sheet.
QString fvarHora(const char* nome)
{
    const QDateTime t = db::columnDateTime(DadosAtendimento()->CPS1, nome);
    return t.isNull() ? QString() : t.toString(QStringLiteral("hh:mm"));
}

// The age is reckoned on the attendance date A_DATAFAT, not on today's date, so a sheet printed
// again years later shows the same age. Without a valid birth date the text is empty. It reads the
// patient row and therefore belongs after posiciona.
QString fvarIdade()
{
    const QDate nasc = db::columnDateTime(DadosPacientes()->Paciente, "NASC").date();
    const QDate dia = db::columnDateTime(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    return nasc.isValid() ? fichaatend::Idade(nasc, dia, fvarPar("idadecompleta")) : QString();
}

// ENDERECO, NUMERO, BAIRRO COMPLEMENTO - CIDADE/UF.
QString fvarEndereco()
{
    // The separators are written whatever the columns hold, so with an empty NUMERO the text reads
    // "RUA A, , CENTRO ...".
    return fvarP("ENDERECO") + QStringLiteral(", ") + fvarP("NUMERO") + QStringLiteral(", ") + fvarP("BAIRRO") + QStringLiteral(" ") +
           fvarP("COMPLEMENTO") + QStringLiteral(" - ") + fvarP("CIDADE") + QStringLiteral("/") + fvarP("UF");
}

// The exit moment, or blanks for handwriting.
std::pair<QString, QString> fvarSaida()
{
    // DATASAIDA alone decides between print and handwriting. When it is filled but HORASAIDA is
    // null, the hour comes back empty and not as the blank "      :" form.
    if (db::columnDateTime(DadosAtendimento()->CPS1, "DATASAIDA").isNull()) return {QStringLiteral("___/___/___"), QStringLiteral("      :")};
    return {impressao::data(DadosAtendimento()->CPS1, "DATASAIDA"), fvarHora("HORASAIDA")};
}

// Shared by the sheets below: fvarRot for captions, fvarVal for values, fvarNeg for headings and
// emphasised values, fvarTitulo for sheet titles. Caption widths are fixed numbers at each call,
// so a larger size here calls for a check of those widths on every sheet.
const Font fvarRot(QStringLiteral("Arial"), 8, true);
const Font fvarVal(QStringLiteral("Arial"), 8);
const Font fvarNeg(QStringLiteral("Arial"), 9, true);
const Font fvarTitulo(QStringLiteral("Arial"), 13, true);

// Caption and value side by side on a line of a band.
struct FvarLinhas {
    // Held by reference, so the band has to outlive this helper; in the sheets both are used
    // within the same Documento.
    Band& b;
    // Top of the current line. par and texto leave it alone so that several fields can share a
    // line; the caller moves it on, usually by 5 for labels 4.5 high.
    double y = 0;
    // w is the width of the pair, caption included. par(0, 150, "Nome:", 22, ...) puts the caption
    // from 0 to 22 and the value from 22 to 150, so wr must stay below w or nothing is left for
    // the value.
    void par(double x, double w, const QString& rotulo, double wr, const QString& valor, const Font& f = fvarVal)
    {
        b.addLabel(x, y, wr, 4.5, rotulo, fvarRot);
        b.addLabel(x + wr, y, w - wr, 4.5, valor, f);
    }
    void texto(double x, double w, const QString& t, const Font& f = fvarVal) { b.addLabel(x, y, w, 4.5, t, f); }
    // Unlike par and texto, this moves y on by itself, by 5.5, so the caller goes straight to the
    // first line under the heading. The rule lies 0.5 above the heading, inside the gap left by
    // the previous line.
    void secao(double largura, const QString& t)
    {
        b.addShape(0, y - 0.5, largura, 0.2, ShapeType::HorizontalLine);
        b.addLabel(0, y, 60, 5, t, fvarNeg);
        y += 5.5;
    }
};

// A box with its heading, for handwriting.
void fvarArea(Band& b, double x, double y, double w, double h, const QString& titulo)
{
    // The heading takes the first 5 of the height, which is why callers put their options at y +
    // 5.5 or lower. The box does not move the caller's y: each sheet adds the height plus 1 as a
    // gap.
    b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 4.5, titulo, fvarRot);
}

// "(  ) texto" boxes in a row, from `x`, each `passo` wide; `marcado` gets an X.
void fvarOpcoes(Band& b, double x, double y, double passo, std::initializer_list<QString> textos, const QString& marcado = QString())
{
    // The option equal to marcado gets the X, compared by exact text, accents and case included;
    // an empty marcado marks none. x is a copy, so the caller's position is untouched. Nothing
    // wraps at the page edge, so the row must fit: six options of 31 from x = 2 put the last label
    // at 157 to 187, within the 190 available.
    for (const QString& t : textos) {
        b.addLabel(x, y, passo - 1, 4.5, (t == marcado && !marcado.isEmpty() ? QStringLiteral("( X ) ") : QStringLiteral("(   ) ")) + t, fvarVal);
        x += passo;
    }
}

// A4 portrait with the company header.
double fvarPagina(Report& r, const QString& titulo)
{
    // Positions and widths are in millimetres. A4 is 210 wide and the margins take 10 on each
    // side, so the width returned is 190. Many columns in the sheets are written as plain numbers
    // for that width, such as 152 + 38, so other margins or paper would need those changed too.
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    return r.page().bodyWidth();
}

// EAN-13 carries twelve data digits and a check digit, so the code is padded on the left to
// twelve: "4521" becomes "000000004521". A text that is not a number converts to 0 and gives
// twelve zeros; a longer number is not cut.
QString fvarCodigoBarras(const QString& codigo) { return QStringLiteral("%1").arg(codigo.toLongLong(), 12, 10, QLatin1Char('0')); }

}  // namespace

// ---------------------------------------------------------------- provider query

TFichaComEspec::TFichaComEspec(QObject* parent) : QObject(parent) {}
// Espec is a unique_ptr, and destroying it needs the full db::Query type, which is included here.
TFichaComEspec::~TFichaComEspec() = default;

// Opens the query that prestador reads, for the professional given. The query is created at the
// first call and kept for later ones. Since it starts from cps1, it returns the same name once for
// each attendance of that professional, and no row for one who has no attendance; a single row is
// enough for the name.
void TFichaComEspec::AbreEspec(qint64 medresp)
{
    if (!Espec) {
        Espec = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
        Espec->setSql(QStringList{QStringLiteral("select medicos.a_nome from cps1"),
                                  QStringLiteral("inner join medicos on (medicos.a_medicos = cps1.medresp)"),
                                  QStringLiteral("where cps1.medresp = :medresp")});
    }
    // The parameter changes between close and open, so a query left open for another professional
    // is run again and does not keep the old name.
    Espec->close();
    Espec->setParam(QStringLiteral("medresp"), medresp);
    Espec->open();
}

// Closes the result but keeps the query and its SQL. The next prestador finds it inactive and goes
// back to the attendance's own MEDRESP. Calling it when nothing was ever opened does nothing.
void TFichaComEspec::FechaEspec()
{
    if (Espec) Espec->close();
}

// An already open query wins over the attendance's MEDRESP, which is how a caller chooses the
// professional through AbreEspec. The query stays open after the read, so an object used for a
// further attendance needs AbreEspec or FechaEspec before its next Documento.
QString TFichaComEspec::prestador()
{
    // A print without the opener's parameter reads the attendance's own professional.
    if (!Espec || !Espec->active()) AbreEspec(fvarC("MEDRESP").toLongLong());
    return impressao::texto(Espec.get(), "A_NOME");
}

// ---------------------------------------------------------------- health-post front

TFichaATDTolv1::TFichaATDTolv1(QObject* parent) : TFichaComEspec(parent) {}
TFichaATDTolv1::~TFichaATDTolv1() = default;

// The texts are worked out into members first and the bands are built from them afterwards.
// qrlQueixaPac and QRDBObservacao are read but not set here, so they must hold the wanted choice
// before the call.
report::Document TFichaATDTolv1::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    // Has to come before the first patient or insurer column is read: the address, age, mother's
    // name and public-funds notice below come from those rows.
    fichasatend::posiciona();
    const QString codigo = fvarC("CODIGOCPS");
    w_Prestador = prestador();
    w_Endereco = fvarEndereco() + QStringLiteral(" - ") + fvarP("CEP");
    w_Idade = fvarIdade();
    // Attendance code and ordinal of the day: "4521/7" is attendance 4521, the seventh created
    // that day. With no valid DATA1 the text ends in "/0".
    w_Numero = codigo + QStringLiteral("/") + QString::number(fichasvariantes::NumeroNoDia(db::columnDateTime(cps, "DATA1")));
    {
        // The block limits the query's life to this one read, so it is gone before the layout
        // starts.
        db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
        e.setSql(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :CODESP"));
        e.setParam(QStringLiteral("CODESP"), fvarC("ESPECIALIDADE"));
        e.open();
        w_Especialidade = impressao::texto(&e, "NOME");
    }
    // The warning's lines are folded into one because the body sets aside a single line for them.
    // The attendance's own code is passed along with the patient's.
    w_Aviso = fichasvariantes::AvisoNumaLinha(
        fichaatend::AvisoEmergencias(fichaatend::EmergenciasRecentes(fvarC("CODIGOPAC").toLongLong(), codigo.toLongLong())));
    // The parameter works in reverse: "S" takes the telephones and the address off the sheet,
    // anything else leaves them on.
    MostraEndereco = !fvarPar("fatendEndTel");
    // Set from the attendance being printed, before its closing band.
    w_AvisoPublico = fvarV("FROMCONVENIO").toInt() == 10 ? QStringLiteral("Esta conta deverá ser paga com recursos públicos") : QString();

    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento"));
    // Of the 40, the company block uses the first 22 (kAlturaEmpresa) and this sheet the other 18.
    // A line added below must stay above the rule at 39.5 or the header must grow.
    Band& cab = fichasatend::cabecalho(r, 40);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L - 50, 7, QStringLiteral("Ficha de Atendimento"), fvarTitulo).setAlign(Align::Center);
    cab.addBarcode(L - 44, t, 44, 12, BarcodeType::Ean13, fvarCodigoBarras(codigo));
    cab.addLabel(0, t + 8, 30, 5, QStringLiteral("Nº Atendimento:"), fvarRot);
    cab.addLabel(30, t + 8, 34, 5, w_Numero, fvarNeg);
    cab.addLabel(66, t + 8, 10, 5, QStringLiteral("Data:"), fvarRot);
    cab.addLabel(76, t + 8, 20, 5, impressao::data(cps, "A_DATAFAT"), fvarNeg);
    cab.addLabel(98, t + 8, 10, 5, QStringLiteral("Hora:"), fvarRot);
    cab.addLabel(108, t + 8, 12, 5, fvarHora("A_HORA"), fvarNeg);
    cab.addLabel(0, t + 13, L - 46, 4.5, w_Especialidade, fvarNeg);
    cab.addShape(0, 39.5, L, 0.3, ShapeType::HorizontalLine);

    // The 60 is a starting value; the real height is set once the optional lines are known.
    Band& corpo = r.addBand(BandType::Title, 60);
    corpo.autoStretch = true;
    FvarLinhas l{corpo};
    corpo.addLabel(0, 0, 50, 5, QStringLiteral("Dados do Paciente "), fvarNeg);
    l.y = 5.5;
    l.par(0, 150, QStringLiteral("Nome:"), 22, fvarC("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    l.par(152, 38, QStringLiteral("Reg.:"), 9, fvarC("CODIGOPAC"));
    l.y += 5;
    l.par(0, 62, QStringLiteral("Identidade.:"), 22, fvarP("IDENTIDADE"));
    l.par(64, 44, QStringLiteral("Idade:"), 11, w_Idade);
    l.par(110, 38, QStringLiteral("Nasc:"), 10, impressao::data(pac, "NASC"));
    l.par(150, 40, QStringLiteral("Sexo:"), 10, fvarP("SEXO"));
    l.y += 5;
    l.par(0, 62, QStringLiteral("Prontuário.:"), 22, fvarC("CODIGOPAC"));
    l.texto(64, 44, fvarP("PRONTUARIO"));
    if (MostraEndereco) {
        l.par(110, 40, QStringLiteral("Telefone:"), 16, fvarP("TELEFONE"));
        l.par(150, 40, QStringLiteral("Celular:"), 13, fvarP("CELULAR"));
    }
    l.y += 5;
    if (MostraEndereco) {
        corpo.addLabel(0, l.y, 22, 4.5, QStringLiteral("Endereço...:"), fvarRot);
        corpo.addMemo(22, l.y, L - 22, 4.5, w_Endereco).font = fvarVal;
    }
    // This line is spent even with the address hidden, so the fields below keep their place on the
    // sheet. TFichaATDXVD does the opposite and closes the gap.
    l.y += 5;
    l.par(0, 120, QStringLiteral("Responsável:"), 22, fvarP("SEGURADO"));
    l.par(122, 68, QStringLiteral("CNS:"), 9, fvarC("MATRICULA"));
    l.y += 5;
    l.par(0, 120, QStringLiteral("Nome da Mãe:"), 22, fvarP("MAE"));
    l.par(122, 68, QStringLiteral("RAÇA:"), 11, core::DescricaoRacaCor(fvarP("COR")));
    l.y += 5;
    l.par(0, 90, QStringLiteral("Natural:"), 22, fvarP("NATURALIDADE"));
    l.par(92, 98, QStringLiteral("Prestador..:"), 22, w_Prestador);
    l.y += 5.5;
    // The warning and the complaint take up a line only when present, so y moves inside each
    // condition and the rest of the sheet shifts up without them.
    if (!w_Aviso.isEmpty()) {
        corpo.addMemo(0, l.y, L, 4.5, w_Aviso).font = Font(QStringLiteral("Arial"), 8, true);
        l.y += 5;
    }
    if (qrlQueixaPac) {
        corpo.addLabel(0, l.y, 34, 4.5, QStringLiteral("Queixa do Paciente:"), fvarRot);
        // The caption can print without the patient's text, leaving the line free for handwriting;
        // without the caption the text is not printed either.
        if (QRDBObservacao) corpo.addMemo(34, l.y, L - 34, 4.5, fvarP("OBSERVACAO")).font = fvarVal;
        l.y += 5;
    }
    // Gives 41 with neither warning nor complaint, 46 with one of them and 51 with both. The
    // checklist is a child of this band, so this height also settles where it starts.
    corpo.height = l.y;

    // The triage checklist.
    Band& tri = corpo.addChild(150);
    // Each box is followed by y += its height + 1, which leaves a gap of 1. Boxes side by side are
    // L / 2 - 1 wide with the right one starting at L / 2 + 1: 0 to 94 and 96 to 190, 2 apart.
    // Changing a height means changing the step that follows it.
    double y = 1;
    fvarArea(tri, 0, y, L, 11, QStringLiteral("Trauma"));
    fvarOpcoes(tri, 2, y + 5.5, 31,
               {QStringLiteral("Acidente de Transito"), QStringLiteral("Acidente de Trabalho"), QStringLiteral("PAF"), QStringLiteral("PA Branca"),
                QStringLiteral("Violência"), QStringLiteral("Outros")});
    y += 12;
    fvarArea(tri, 0, y, L / 2 - 1, 16, QStringLiteral("Estado Geral"));
    fvarOpcoes(tri, 2, y + 5.5, 30, {QStringLiteral("BEG"), QStringLiteral("REG"), QStringLiteral("MEG")});
    tri.addLabel(2, y + 10.5, L / 2 - 5, 4.5, QStringLiteral("Queixa Principal: _______________________________"), fvarVal);
    fvarArea(tri, L / 2 + 1, y, L / 2 - 1, 16, QStringLiteral("Pele e Mucosas"));
    fvarOpcoes(tri, L / 2 + 3, y + 5.5, 30, {QStringLiteral("Corado"), QStringLiteral("Hipocorado"), QStringLiteral("Cianótico")});
    fvarOpcoes(tri, L / 2 + 3, y + 10.5, 30, {QStringLiteral("Hidratado"), QStringLiteral("Desidratado"), QStringLiteral("Ictérico")});
    y += 17;
    fvarArea(tri, 0, y, L, 16, QStringLiteral("Sinais Vitais"));
    {
        // Five fields at steps of 37 start at 2 and end at 186, inside the box. x goes back to 2
        // for the second row, so both rows line up in the same columns.
        double x = 2;
        for (const QString& s : {QStringLiteral("P. A. ______x______"), QStringLiteral("T= ______"), QStringLiteral("SpO2 ______"),
                                 QStringLiteral("FC: ______"), QStringLiteral("Resp. ______")}) {
            tri.addLabel(x, y + 5.5, 36, 4.5, s, fvarVal);
            x += 37;
        }
        x = 2;
        for (const QString& s : {QStringLiteral("D.U.M. ______"), QStringLiteral("BCF ______"), QStringLiteral("HGT ______"),
                                 QStringLiteral("Peso ______"), QStringLiteral("Alt. ______")}) {
            tri.addLabel(x, y + 10.5, 36, 4.5, s, fvarVal);
            x += 37;
        }
    }
    y += 17;
    fvarArea(tri, 0, y, L / 2 - 1, 11, QStringLiteral("Extremidades"));
    fvarOpcoes(tri, 2, y + 5.5, 30, {QStringLiteral("Aquecidas"), QStringLiteral("Frias"), QStringLiteral("Cianóticas")});
    fvarArea(tri, L / 2 + 1, y, L / 2 - 1, 11, QStringLiteral("Pupilas"));
    fvarOpcoes(tri, L / 2 + 3, y + 5.5, 30, {QStringLiteral("Isocóricas"), QStringLiteral("Anisocóricas"), QStringLiteral("Midriáticas")});
    y += 12;
    fvarArea(tri, 0, y, L, 11, QStringLiteral("Classificação de Risco "));
    fvarOpcoes(tri, 2, y + 5.5, 37,
               {QStringLiteral("Vermelho"), QStringLiteral("Laranja"), QStringLiteral("Amarelo"), QStringLiteral("Verde"), QStringLiteral("Azul")});
    y += 12;
    tri.addLabel(0, y, 70, 4.5, QStringLiteral("Hora Início Triagem: ____ : ____"), fvarVal);
    tri.addLabel(72, y, L - 72, 4.5, QStringLiteral("ALERGIA:___________________________"), fvarVal);
    y += 5;
    tri.addLabel(0, y, 40, 4.5, QStringLiteral("Sintomático Respiratório"), fvarRot);
    fvarOpcoes(tri, 40, y, 16, {QStringLiteral("Sim"), QStringLiteral("Não")});
    tri.addLabel(76, y, 24, 4.5, QStringLiteral("Corona Vírus"), fvarRot);
    fvarOpcoes(tri, 100, y, 16, {QStringLiteral("Sim"), QStringLiteral("Não")});
    y += 5;
    tri.addLabel(0, y, 56, 4.5, QStringLiteral("Doença Relacionada ao Trabalho?"), fvarRot);
    fvarOpcoes(tri, 56, y, 16, {QStringLiteral("Sim"), QStringLiteral("Não")});
    y += 6;
    fvarArea(tri, 0, y, L, 16, QStringLiteral("Solicitação de Exames"));
    fvarOpcoes(tri, 2, y + 5.5, 26,
               {QStringLiteral("Hemograma"), QStringLiteral("Glicemia"), QStringLiteral("Ureia"), QStringLiteral("Creatinina"), QStringLiteral("EAS"),
                QStringLiteral("Raio X"), QStringLiteral("ECG")});
    fvarOpcoes(tri, 2, y + 10.5, 26,
               {QStringLiteral("TP"), QStringLiteral("TTPA"), QStringLiteral("Amilase"), QStringLiteral("Sódio"), QStringLiteral("Potássio"),
                QStringLiteral("USG"), QStringLiteral("Outros")});
    y += 17;
    fvarArea(tri, 0, y, L, 28, QStringLiteral("Anamnese Profissional"));
    y += 29;
    // The steps above add up to 133, which replaces the provisional 150 and keeps blank space from
    // following the checklist.
    tri.height = y;

    Band& fecho = r.addBand(BandType::Summary, 20);
    fecho.addLabel(0, 2, 52, 4.5, QStringLiteral("Ass. Paciente ou Responsável:"), fvarRot);
    fecho.addShape(52, 6, 70, 0.3, ShapeType::HorizontalLine);
    fecho.addLabel(124, 2, L - 124, 4.5, QStringLiteral("Saída: ____ / ____  / ______  Hora:  ____ : ____"), fvarVal);
    // The text is empty unless the insurer's FROMCONVENIO reads as 10. The label is placed either
    // way, so the band's layout does not depend on it.
    fecho.addLabel(0, 9, L, 5, w_AvisoPublico, fvarNeg).setAlign(Align::Center);
    // Text between single quotes in a Qt date format is copied as it stands, so this prints "Data
    // Impressão: 05/03/2024". Without the quotes, letters such as the "a" and "m" in it could be
    // taken for format codes.
    fichasatend::rodape(r, QStringLiteral("FichaATDTolv1"), fichasatend::atendente(), QStringLiteral("'Data Impressão: 'dd/MM/yyyy"));
    return r.layout();
}

TFichaATDTolv1Verso::TFichaATDTolv1Verso(QObject* parent) : QObject(parent) {}
TFichaATDTolv1Verso::~TFichaATDTolv1Verso() = default;

// Code and name both come from the attendance row, so this back needs no posiciona, only the
// attendance being current. The rest is blank space for handwriting.
report::Document TFichaATDTolv1Verso::Documento()
{
    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento - Verso"));
    Band& cab = r.addBand(BandType::PageHeader, 8);
    cab.addLabel(0, 1, 16, 5, QStringLiteral("Paciente:"), fvarRot);
    cab.addLabel(16, 1, 20, 5, fvarC("CODIGOPAC"), fvarNeg);
    cab.addLabel(38, 1, L - 38, 5, fvarC("A_NOME"), fvarNeg);
    // The heights are fixed because nothing here varies. The header's 8 and this 262 make 270 of
    // the 277 left on an A4 page by the margins, and the last box ends at 231.
    Band& b = r.addBand(BandType::Title, 262);
    double y = 0;
    fvarArea(b, 0, y, L, 22, QStringLiteral("Suspeita Diagnostica:"));
    y += 23;
    fvarArea(b, 0, y, L, 26, QStringLiteral("Conduta:"));
    y += 27;
    fvarArea(b, 0, y, L - 50, 56, QStringLiteral("Prescrição Médica (Especificação, Apresentação, Posologia, Via ADM.):"));
    fvarArea(b, L - 48, y, 48, 56, QStringLiteral("Aprazamento:"));
    y += 57;
    fvarArea(b, 0, y, L, 40, QStringLiteral("Evolução Médica:"));
    y += 41;
    fvarArea(b, 0, y, L, 32, QStringLiteral("Evolução de Enfermagem"));
    y += 33;
    fvarArea(b, 0, y, L, 20, QStringLiteral("Serviço Social"));
    y += 21;
    fvarArea(b, 0, y, L, 30, QStringLiteral("Conclusão:"));
    fvarOpcoes(b, 2, y + 6, 34, {QStringLiteral("Alta"), QStringLiteral("Transferência"), QStringLiteral("Óbito")});
    b.addLabel(110, y + 6, 78, 4.5, QStringLiteral("Data: _____ / _______ / _______"), fvarVal);
    b.addLabel(110, y + 12, 78, 4.5, QStringLiteral("Hora: _____ : _______h"), fvarVal);
    b.addShape(110, y + 24, 76, 0.3, ShapeType::HorizontalLine);
    b.addLabel(110, y + 25, 76, 4.5, QStringLiteral("Assinatura / Carimbo"), fvarVal).setAlign(Align::Center);
    return r.layout();
}

// ---------------------------------------------------------------- the other health-post front

TFichaAtdDervick::TFichaAtdDervick(QObject* parent) : QObject(parent) {}
TFichaAtdDervick::~TFichaAtdDervick() = default;

// A front that differs from TFichaATDTolv1 in that the accident box can come already crossed, and
// the insured's line can show the mother instead. QRSubDetail1 is read but not set here, so it
// must be decided before the call.
report::Document TFichaAtdDervick::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    // Written out instead of calling fvarEndereco because the number is followed by a space and
    // not a comma: "RUA A, 12 CENTRO" here, "RUA A, 12, CENTRO" there.
    w_Endereco = fvarP("ENDERECO") + QStringLiteral(", ") + fvarP("NUMERO") + QStringLiteral(" ") + fvarP("BAIRRO") + QStringLiteral(" ") +
                 fvarP("COMPLEMENTO") + QStringLiteral(" - ") + fvarP("CIDADE") + QStringLiteral("/") + fvarP("UF");
    w_Idade = fvarIdade();
    // One parameter switches caption, value and, further down, their positions together. When it
    // is off the line shows the insured.
    const bool mae = fvarPar("PersofichaAtedNomeMae");
    w_TitularRotulo = mae ? QStringLiteral("Mãe: ") : QStringLiteral("Segurado:");
    w_Titular = mae ? fvarP("MAE") : fvarP("SEGURADO");
    w_Trauma = fichasvariantes::BoxTrauma(fvarC("INDICAACIDENTE"));

    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento"));
    Band& cab = fichasatend::cabecalho(r, 36, true);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L, 7, QStringLiteral("Ficha de Atendimento"), fvarTitulo).setAlign(Align::Center);
    cab.addLabel(0, t + 8, 22, 5, QStringLiteral("Atendimento:"), fvarRot);
    cab.addLabel(22, t + 8, 30, 5, fvarC("CODIGOCPS"), fvarNeg);
    cab.addLabel(56, t + 8, 10, 5, QStringLiteral("Data:"), fvarRot);
    cab.addLabel(66, t + 8, 20, 5, impressao::data(cps, "A_DATAFAT"), fvarNeg);
    cab.addLabel(90, t + 8, 10, 5, QStringLiteral("Hora:"), fvarRot);
    cab.addLabel(100, t + 8, 12, 5, fvarHora("A_HORA"), fvarNeg);
    cab.addShape(0, 35.5, L, 0.3, ShapeType::HorizontalLine);

    Band& d = r.addBand(BandType::Title, 200);
    d.autoStretch = true;
    FvarLinhas l{d};
    d.addLabel(0, 0, 40, 5, QStringLiteral(" Paciente "), fvarNeg);
    l.y = 5.5;
    l.par(0, 150, QStringLiteral("Nome:"), 16, fvarC("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    l.par(152, 38, QStringLiteral("Reg.:"), 9, fvarC("CODIGOPAC"));
    l.y += 5;
    d.addLabel(0, l.y, 16, 4.5, w_TitularRotulo, fvarRot);
    // The mother's name starts 5 further to the right and is 5 narrower, so both forms end at 150
    // (21 + 129 and 16 + 134), clear of the birth date at 152.
    d.addLabel(mae ? 21 : 16, l.y, mae ? 129 : 134, 4.5, w_Titular, fvarVal);
    l.par(152, 38, QStringLiteral("Nasc:"), 9, impressao::data(pac, "NASC"));
    l.y += 5;
    l.par(0, 50, QStringLiteral("R.G.:"), 10, fvarP("IDENTIDADE"));
    l.par(52, 44, QStringLiteral("CPF:"), 9, fvarP("A_CPF"));
    l.par(98, 56, QStringLiteral("Cartão SUS:"), 19, fvarP("CARTAO"));
    l.par(156, 34, QStringLiteral("Idade:"), 11, w_Idade);
    l.y += 5;
    l.par(0, 60, QStringLiteral("Telefone:"), 16, fvarP("TELEFONE"));
    l.par(62, 60, QStringLiteral("Celular:"), 14, fvarP("CELULAR"));
    l.y += 5;
    d.addLabel(0, l.y, 16, 4.5, QStringLiteral("Endereço:"), fvarRot);
    d.addMemo(16, l.y, L - 16, 4.5, w_Endereco).font = fvarVal;
    l.y += 5;
    d.addLabel(0, l.y, 34, 4.5, QStringLiteral("Queixa do Paciente:"), fvarRot);
    d.addMemo(34, l.y, L - 34, 9, fvarP("OBSERVACAO")).font = fvarVal;
    l.y += 10;
    // Always 40.5, since no line of this block is optional; it replaces the provisional 200.
    d.height = l.y;

    Band& c = d.addChild(170);
    double y = 1;
    fvarArea(c, 0, y, L, 11, QStringLiteral("Trauma:"));
    // The first, second and last texts must equal what BoxTrauma returns, for that equality is
    // what places the X. No code leads to the other three, so they stay open for the pen.
    fvarOpcoes(c, 2, y + 5.5, 31,
               {QStringLiteral("Acidente Transito"), QStringLiteral("Acidente Trabalho"), QStringLiteral("PAF"), QStringLiteral("PA Branca"),
                QStringLiteral("Violência"), QStringLiteral("Outros")},
               w_Trauma);
    y += 12;
    c.addLabel(0, y, 24, 4.5, QStringLiteral("Estado Geral:"), fvarRot);
    fvarOpcoes(c, 24, y, 22, {QStringLiteral("BEG"), QStringLiteral("REG"), QStringLiteral("MEG")});
    c.addLabel(96, y, 18, 4.5, QStringLiteral("Mucosas:"), fvarRot);
    fvarOpcoes(c, 114, y, 25, {QStringLiteral("Coradas"), QStringLiteral("Hipocoradas"), QStringLiteral("Secas")});
    y += 5;
    c.addLabel(0, y, 24, 4.5, QStringLiteral("Extremidades:"), fvarRot);
    fvarOpcoes(c, 24, y, 22, {QStringLiteral("Aquecidas"), QStringLiteral("Frias"), QStringLiteral("Cianóticas")});
    c.addLabel(96, y, 18, 4.5, QStringLiteral("Pupilas:"), fvarRot);
    fvarOpcoes(c, 114, y, 25, {QStringLiteral("Isocóricas"), QStringLiteral("Anisocóricas"), QStringLiteral("Midriáticas")});
    y += 6;
    fvarArea(c, 0, y, L, 27, QStringLiteral("Classificação de Risco:"));
    {
        // A cursor of its own for the four lines, so that y can still step over the whole box
        // afterwards. The last line ends at 25 of the box's 27, so a fifth priority would need a
        // taller box.
        double yy = y + 5.5;
        for (const QString& p : {QStringLiteral("Prioridade 0 (Emergência, necessidade de atendimento imediato) "),
                                 QStringLiteral("Prioridade 1 (Urgência, atendimento o mais rápido possivél)"),
                                 QStringLiteral("Prioridade 2 (Prioridade não urgente)"),
                                 QStringLiteral("Prioridade 3 (Consulta de baixa complexidade,atendimento por horário de chegada)")}) {
            c.addLabel(2, yy, L - 4, 4.5, QStringLiteral("(   ) ") + p, fvarVal);
            yy += 5;
        }
    }
    y += 28;
    {
        double x = 0;
        for (const QString& s : {QStringLiteral("P.A:"), QStringLiteral("FC:"), QStringLiteral("FR:"), QStringLiteral("Temp:")}) {
            c.addLabel(x, y, 10, 4.5, s, fvarRot);
            c.addLabel(x + 10, y, 24, 4.5, QStringLiteral("__________"), fvarVal);
            x += 36;
        }
        // Uses the x left by the loop: four fields of 36 end at 144, and the nurse's caption and
        // rule take the remaining 46. A field added above narrows this space.
        c.addLabel(x, y, L - x, 4.5, QStringLiteral("ENFERMEIRO-COREN"), fvarRot);
        c.addShape(x, y - 0.5, L - x, 0.2, ShapeType::HorizontalLine);
    }
    y += 6;
    fvarArea(c, 0, y, L, 22, QStringLiteral("Anamnese:"));
    y += 23;
    fvarArea(c, 0, y, L, 20, QStringLiteral("Exames Físicos:"));
    y += 21;
    fvarArea(c, 0, y, L, 12, QStringLiteral("Suspeita Diagnóstica:"));
    y += 13;
    fvarArea(c, 0, y, L, 26, QStringLiteral("Prescrição Médica:"));
    y += 27;
    c.addLabel(0, y, L, 4.5, QStringLiteral("Alta: _____/_____/_____                  Data:____/____/____"), fvarVal);
    y += 5;
    c.height = y;

    // Without QRSubDetail1 the whole signature band is left out, not just its texts, so it takes
    // no height on the page.
    if (QRSubDetail1) {
        Band& fecho = r.addBand(BandType::Summary, 14);
        fecho.addShape(0, 8, 86, 0.3, ShapeType::HorizontalLine);
        fecho.addLabel(0, 9, 86, 4.5, QStringLiteral("Assinatura do Paciente/Responsável"), fvarVal).setAlign(Align::Center);
        fecho.addShape(L - 86, 8, 86, 0.3, ShapeType::HorizontalLine);
        fecho.addLabel(L - 86, 9, 86, 4.5, QStringLiteral("Médico Plantonista - Assinatura/Carimbo"), fvarVal).setAlign(Align::Center);
    }
    fichasatend::rodape(r, QStringLiteral("FichaATDDervick"), fichasatend::atendente());
    return r.layout();
}

TFichaAtdDervickVerso::TFichaAtdDervickVerso(QObject* parent) : QObject(parent) {}
TFichaAtdDervickVerso::~TFichaAtdDervickVerso() = default;

// Reads no data at all: the page is the same for any attendance and can be printed with none
// current.
report::Document TFichaAtdDervickVerso::Documento()
{
    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento - Verso"));
    Band& b = r.addBand(BandType::Title, 275);
    double y = 0;
    // One professional's block: heading, checklist, evolution area and signature.
    const auto bloco = [&](const QString& titulo, std::initializer_list<QString> itens, double evolucao) {
        // y is captured by reference, so each call starts where the last one ended and the order
        // of the calls is the order on the page. A block takes 6 for the heading, 4.5 for each row
        // of items, the evolution area plus 1, and 11 for the signature.
        b.addShape(0, y, L, 0.4, ShapeType::HorizontalLine);
        b.addLabel(0, y + 0.5, 120, 5, titulo, fvarNeg);
        b.addLabel(122, y + 0.5, 34, 5, QStringLiteral("Data: ____/____/____"), fvarVal);
        b.addLabel(158, y + 0.5, L - 158, 5, QStringLiteral("Hora: ____:____"), fvarVal);
        y += 6;
        int i = 0;
        for (const QString& t : itens) {
            // Items fill two columns, left then right: even positions start at 0 and odd ones at L
            // / 2. y moves down after each right-hand item.
            b.addLabel((i % 2) * (L / 2), y, L / 2 - 1, 4.5, QStringLiteral("(   ) ") + t, fvarVal);
            if (++i % 2 == 0) y += 4.5;
        }
        // An odd number of items leaves the last row half filled and y not yet moved. The nurse's
        // seven items need this step to count as four rows, or the evolution box would be drawn
        // over the seventh.
        if (i % 2) y += 4.5;
        fvarArea(b, 0, y + 0.5, L, evolucao, QStringLiteral("Evolução:"));
        y += evolucao + 1;
        b.addShape(L - 80, y + 5, 80, 0.3, ShapeType::HorizontalLine);
        b.addLabel(L - 80, y + 5.5, 80, 4, QStringLiteral("Assinatura"), fvarVal).setAlign(Align::Center);
        y += 11;
    };
    // The four blocks take 65.5, 66, 44.5 and 51, together 227 of the band's 275. That leaves 48
    // for more items or larger evolution areas.
    bloco(QStringLiteral("Médico Plantonista - Código atividade: 58 Tipo - Grupo 09"),
          {QStringLiteral("07011040 Atendimento Médico especializado em urgência e emergência"),
           QStringLiteral("02011042 Atendimento Médico de urgência com observação até 08 h"),
           QStringLiteral("07011016 Atendimento Médico de urgência com observação até 24 h"),
           QStringLiteral("02011026 Atendimento Médico de urgência com remoção"), QStringLiteral("08.012.08-3 - Pequenas Cirurgias"),
           QStringLiteral("17.031.01-0 - Eletrocardiograma")},
          34);
    bloco(QStringLiteral("Enfermeiro - Código de Atividade: 01"),
          {QStringLiteral("Administração"), QStringLiteral("Passagem de Sonda"), QStringLiteral("Monitorização"), QStringLiteral("Punção Venosa"),
           QStringLiteral("Resfriamento"), QStringLiteral("Lavagem SNG e Retal"), QStringLiteral("Oxigenoterapia")},
          30);
    bloco(QStringLiteral("Assistente Social - Código de Atividade: 02"),
          {QStringLiteral("Orientação ao paciente/família"), QStringLiteral("Encaminhamento")}, 22);
    bloco(QStringLiteral("Auxiliar de Enfermagem - Código de Atividade: 90"),
          {QStringLiteral("Curativo       Qtde: ____"), QStringLiteral("Injeção       Qtde: ____"), QStringLiteral("Nebulização   Qtde: ____"),
           QStringLiteral("Verificação de Sinais Vitais   Qtde: ____")},
          24);
    return r.layout();
}

// ---------------------------------------------------------------- specialist and complaint

TFichaATDXVD::TFichaATDXVD(QObject* parent) : TFichaComEspec(parent) {}
TFichaATDXVD::~TFichaATDXVD() = default;

// Takes the professional from the base class and adapts to three parameters: Persofichaatdtolv1
// changes the titular line and the complaint's caption, fatendEndTel hides the contact lines, and
// ObsAtendSUS changes which text is printed as the complaint.
report::Document TFichaATDXVD::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    w_Prestador = prestador();
    w_Endereco = fvarEndereco();
    w_Idade = fvarIdade();
    const bool perso = fvarPar("Persofichaatdtolv1");
    w_TitularRotulo = perso ? QStringLiteral("Mãe: ") : QStringLiteral("Responsável:");
    w_Titular = perso ? fvarP("MAE") : fvarP("SEGURADO");
    MostraEndereco = !fvarPar("fatendEndTel");
    const bool nota = fvarPar("ObsAtendSUS");
    // ObsAtendSUS goes first: when on, the caption is "Queixa do Paciente:" and the text the
    // attendance's OBSCPS, whatever perso says. When off, the text is the patient's OBSERVACAO and
    // perso picks between "Observação: " and "Queixa do Paciente:".
    w_QueixaRotulo = nota ? QStringLiteral("Queixa do Paciente:") : (perso ? QStringLiteral("Observação: ") : QStringLiteral("Queixa do Paciente:"));
    w_Queixa = nota ? fvarC("OBSCPS") : fvarP("OBSERVACAO");

    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento"));
    Band& cab = fichasatend::cabecalho(r, 36);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L, 7, QStringLiteral("Ficha de Atendimento"), fvarTitulo).setAlign(Align::Center);
    cab.addLabel(0, t + 8, 30, 5, QStringLiteral("Nº Atendimento:"), fvarRot);
    cab.addLabel(30, t + 8, 30, 5, fvarC("CODIGOCPS"), fvarNeg);
    cab.addLabel(64, t + 8, 10, 5, QStringLiteral("Data:"), fvarRot);
    cab.addLabel(74, t + 8, 20, 5, impressao::data(cps, "A_DATAFAT"), fvarNeg);
    cab.addLabel(98, t + 8, 10, 5, QStringLiteral("Hora:"), fvarRot);
    cab.addLabel(108, t + 8, 12, 5, fvarHora("A_HORA"), fvarNeg);
    cab.addShape(0, 35.5, L, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r.addBand(BandType::Title, 60);
    corpo.autoStretch = true;
    FvarLinhas l{corpo};
    corpo.addLabel(0, 0, 50, 5, QStringLiteral("Dados do Paciente "), fvarNeg);
    l.y = 5.5;
    l.par(0, 150, QStringLiteral("Nome:"), 26, fvarC("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    l.par(152, 38, QStringLiteral("Reg.:"), 9, fvarC("CODIGOPAC"));
    l.y += 5;
    l.par(0, 66, QStringLiteral("Doc. Identidade:"), 26, fvarP("IDENTIDADE"));
    l.par(68, 40, QStringLiteral("Idade:"), 11, w_Idade);
    l.par(110, 38, QStringLiteral("Nasc:"), 10, impressao::data(pac, "NASC"));
    l.par(150, 40, QStringLiteral("Prontuário:"), 19, fvarP("PRONTUARIO"));
    l.y += 5;
    corpo.addLabel(0, l.y, 26, 4.5, w_TitularRotulo, fvarRot);
    // Both forms end at 150 (31 + 119 or 26 + 124); only the start of the name moves with the
    // caption.
    corpo.addLabel(perso ? 31 : 26, l.y, perso ? 119 : 124, 4.5, w_Titular, fvarVal);
    l.y += 5;
    // Both steps of y are inside the condition, so hiding the contact lines pulls the rest up by
    // 10 and leaves no gap.
    if (MostraEndereco) {
        l.par(0, 66, QStringLiteral("Telefone:"), 26, fvarP("TELEFONE"));
        l.par(68, 60, QStringLiteral("Celular:"), 14, fvarP("CELULAR"));
        l.y += 5;
        corpo.addLabel(0, l.y, 26, 4.5, QStringLiteral("Endereço:"), fvarRot);
        corpo.addMemo(26, l.y, L - 26, 4.5, w_Endereco).font = fvarVal;
        l.y += 5;
    }
    l.par(0, L, QStringLiteral("Prestador:"), 26, w_Prestador);
    l.y += 5;
    if (nota) {
        // The attendance's clinical note, wide, under its caption at the left edge.
        corpo.addLabel(0, l.y, 40, 4.5, w_QueixaRotulo, fvarRot);
        // The memo starts under the caption and has the full width: 4.5 for the caption, 9 for the
        // text and 0.5 to spare make the step of 14. In the other form the text sits beside its
        // caption and 10 is enough.
        corpo.addMemo(0, l.y + 4.5, L, 9, w_Queixa).font = fvarVal;
        l.y += 14;
    } else {
        corpo.addLabel(0, l.y, 34, 4.5, w_QueixaRotulo, fvarRot);
        corpo.addMemo(perso ? 39 : 34, l.y, L - (perso ? 39 : 34), 9, w_Queixa).font = fvarVal;
        l.y += 10;
    }
    // Ranges from 35.5 (no contact lines, text beside its caption) to 49.5 (contact lines and the
    // wide clinical note).
    corpo.height = l.y;

    Band& a = corpo.addChild(190);
    double y = 1;
    fvarArea(a, 0, y, L, 62, QStringLiteral("Anamnese do Médico"));
    y += 63;
    fvarArea(a, 0, y, L, 17, QStringLiteral("Solicitação de Exames"));
    fvarOpcoes(a, 2, y + 5.5, 26,
               {QStringLiteral("TP"), QStringLiteral("CK-MB"), QStringLiteral("ECG"), QStringLiteral("RX do Tórax"), QStringLiteral("RX Abd"),
                QStringLiteral("USG Abd"), QStringLiteral("Sumário")});
    // The second row of options ends at 15.5 of the box's 17, so a third row needs a taller box
    // and a larger step after it.
    fvarOpcoes(a, 2, y + 11, 26,
               {QStringLiteral("Hemograma"), QStringLiteral("Glicemia"), QStringLiteral("Ureia"), QStringLiteral("Creatinina"),
                QStringLiteral("Amilase"), QStringLiteral("Teste Rápido HIV")});
    y += 18;
    fvarArea(a, 0, y, L, 30, QStringLiteral("Suspeita Diagnóstica"));
    y += 31;
    fvarArea(a, 0, y, L, 48, QStringLiteral("Conduta Médica"));
    y += 49;
    a.height = y;
    fichasatend::rodape(r, QStringLiteral("FichaATDXVD"), fichasatend::atendente(), QStringLiteral("'Data Impressão: 'dd/MM/yyyy"));
    return r.layout();
}

// ---------------------------------------------------------------- physician's sheet and its back

TFicha_CPSZJT::TFicha_CPSZJT(QObject* parent) : QObject(parent) {}
TFicha_CPSZJT::~TFicha_CPSZJT() = default;

// Which insurer fields appear is decided by the insurer's own row, while the patient's contact
// data follow the fatendEndTel parameter. Each switch is set again on every call, so nothing
// carries over from the previous attendance.
report::Document TFicha_CPSZJT::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    w_Endereco = fvarEndereco();
    w_Idade = fvarIdade();
    // In these three columns exactly "1" hides the field; empty or any other value shows it. The
    // insurer row must already be positioned, as posiciona does above.
    MostraGuia = fvarV("MOSTRAGUIA") != QLatin1String("1");
    MostraValidade = fvarV("MOSTRAVALIDADE") != QLatin1String("1");
    MostraUltPagto = fvarV("MOSTRAULTPAGTO") != QLatin1String("1");
    MostraCredenciamento = !fvarV("CODCRED").isEmpty();
    MostraEndereco = !fvarPar("fatendEndTel");
    // Both halves are replaced together, so a printed exit date never stands beside the hour of an
    // earlier attendance.
    std::tie(w_SaidaData, w_SaidaHora) = fvarSaida();

    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento  Médico"));
    Band& cab = fichasatend::cabecalho(r, 36);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L - 40, 7, QStringLiteral("Ficha de Atendimento  Médico"), fvarTitulo).setAlign(Align::Center);
    cab.addLabel(L - 40, t, 40, 7, fvarC("CODIGOCPS"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Right);
    cab.addLabel(0, t + 8, 10, 5, QStringLiteral("Data:"), fvarRot);
    cab.addLabel(10, t + 8, 20, 5, impressao::data(cps, "A_DATAFAT"), fvarNeg);
    cab.addLabel(32, t + 8, 10, 5, QStringLiteral("Hora:"), fvarRot);
    cab.addLabel(42, t + 8, 12, 5, fvarHora("A_HORA"), fvarNeg);
    cab.addLabel(96, t + 8, 24, 5, QStringLiteral("Data de Saida:"), fvarRot);
    cab.addLabel(120, t + 8, 22, 5, w_SaidaData, fvarVal);
    cab.addLabel(146, t + 8, 20, 5, QStringLiteral("Hora Saida:"), fvarRot);
    cab.addLabel(166, t + 8, 14, 5, w_SaidaHora, fvarVal);
    cab.addShape(0, 35.5, L, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r.addBand(BandType::Title, 60);
    corpo.autoStretch = true;
    FvarLinhas l{corpo};
    // The name comes from the patient's row here, while the other sheets print A_NOME from the
    // attendance, so the two can differ if the patient's record was changed later.
    l.par(0, 150, QStringLiteral("Nome:"), 26, fvarP("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    l.par(152, 38, QStringLiteral("Reg.:"), 9, fvarC("CODIGOPAC"));
    l.y += 5;
    l.par(0, 150, QStringLiteral("Segurado:"), 26, fvarP("SEGURADO"));
    l.par(152, 38, QStringLiteral("Nasc:"), 9, impressao::data(pac, "NASC"));
    l.y += 5;
    l.par(0, 66, QStringLiteral("Doc. Identidade:"), 26, fvarP("IDENTIDADE"));
    l.par(68, 40, QStringLiteral("Idade:"), 11, w_Idade);
    // fatendEndTel also removes the birthplace on this sheet, besides the telephone and address.
    // The lines keep their height, so the insurer section does not move.
    if (MostraEndereco) l.par(110, 80, QStringLiteral("Natural:"), 14, fvarP("NATURALIDADE"));
    l.y += 5;
    l.par(0, 108, QStringLiteral("Profissão:"), 26, fvarP("TRABALHO"));
    if (MostraEndereco) l.par(110, 80, QStringLiteral("Telefone:"), 16, fvarP("TELEFONE"));
    l.y += 5;
    if (MostraEndereco) {
        corpo.addLabel(0, l.y, 26, 4.5, QStringLiteral("Endereço:"), fvarRot);
        corpo.addMemo(26, l.y, L - 26, 4.5, w_Endereco).font = fvarVal;
    }
    l.y += 5;
    l.secao(L, QStringLiteral("Convênio"));
    l.par(0, 108, QStringLiteral("Convênio:"), 26, fvarV("A_NOME"), Font(QStringLiteral("Arial"), 8, true));
    l.par(110, 80, QStringLiteral("Tipo de Atendimento:"), 34, fvarC("CODIGOPLA"));
    l.y += 5;
    l.par(0, 66, QStringLiteral("Matricula:"), 26, fvarC("MATRICULA"));
    if (MostraGuia) {
        l.par(68, 52, QStringLiteral("Guia:"), 10, fvarC("A_GUIA"));
        l.par(122, 68, QStringLiteral("Autorização:"), 20, fvarC("AUTORIZA"));
    }
    l.y += 5;
    // The three fields have columns of their own (0 to 66, 68 to 120, 122 to 190), so hiding one
    // leaves the others where they are.
    if (MostraValidade) l.par(0, 66, QStringLiteral("Validade da Carteira:"), 34, impressao::data(cps, "A_VALIDADE"));
    if (MostraUltPagto) l.par(68, 52, QStringLiteral("Ultimo Pagto:"), 23, impressao::data(cps, "A_ULTPAGTO"));
    if (MostraCredenciamento) l.par(122, 68, QStringLiteral("Cod. de Credenciamento:"), 38, fvarV("CODCRED"));
    l.y += 6;
    // Comes to 46.5 whatever the switches say, because y never moves inside a condition on this
    // sheet.
    corpo.height = l.y;

    Band& a = corpo.addChild(170);
    double y = 1;
    fvarArea(a, 0, y, L, 26, QStringLiteral("Atendimento Médico"));
    y += 27;
    fvarArea(a, 0, y, L, 18, QStringLiteral("Resumo de Exame Físico"));
    y += 19;
    fvarArea(a, 0, y, L - 42, 12, QStringLiteral("Conclusão Diagnostica"));
    fvarArea(a, L - 40, y, 40, 12, QStringLiteral("CID-10"));
    y += 13;
    a.addLabel(0, y, 66, 4.5, QStringLiteral("Tipo de Doença [  ] A - Aguda C = Crônica"), fvarVal);
    a.addLabel(68, y, 50, 4.5, QStringLiteral("Tempo de Doença: [               ] "), fvarVal);
    // The same digits BoxTrauma reads from INDICAACIDENTE: 0 work, 1 traffic, 2 others. Here the
    // box is left for the physician to fill in.
    a.addLabel(120, y, L - 120, 4.5, QStringLiteral("Acidente: [   ] 0-Trabalho  1-Trânsito  2-Outros"), fvarVal);
    y += 6;
    fvarArea(a, 0, y, L, 18, QStringLiteral("Procedimentos Realizados"));
    y += 19;
    fvarArea(a, 0, y, L / 2 - 1, 40, QStringLiteral("Prescrição :"));
    fvarArea(a, L / 2 + 1, y, L / 2 - 1, 40, QStringLiteral("Evolução :"));
    y += 41;
    // The installation's fixed picture: a frame for the body diagram drawn by hand.
    a.addShape(0, y, L, 18, ShapeType::Rectangle);
    a.addShape(L / 2 - 6, y + 2, 12, 14, ShapeType::Ellipse);
    y += 19;
    a.height = y;

    Band& sum = r.addBand(BandType::Summary, 14);
    sum.addShape(L - 90, 8, 90, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(L - 90, 9, 90, 4.5, QStringLiteral("Assinatura/Carimbo do Médico"), fvarVal).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("Ficha_CPSZJT"), fichasatend::atendente());
    return r.layout();
}

TVersoZJT::TVersoZJT(QObject* parent) : QObject(parent) {}
TVersoZJT::~TVersoZJT() = default;

// A blank form with no attendance data, so it can be printed with no attendance current. The steps
// end at 249 for the signature rule, inside the band's 270.
report::Document TVersoZJT::Documento()
{
    Report r;
    const double L = fvarPagina(r, QStringLiteral("Verso da Ficha de Atendimento"));
    Band& b = r.addBand(BandType::Title, 270);
    b.addLabel(0, 0, L, 7, QStringLiteral("Verso da Ficha de Atendimento"), fvarTitulo).setAlign(Align::Center);
    double y = 9;
    fvarArea(b, 0, y, L, 70, QStringLiteral("EXAMES SOLICITADOS"));
    y += 71;
    fvarArea(b, 0, y, L, 34, QStringLiteral("Dados Vitais"));
    {
        double yy = y + 6;
        for (const QString& s : {QStringLiteral("Pressão"), QStringLiteral("Frequência Cardíaca"), QStringLiteral("Frequência Respiratória:"),
                                 QStringLiteral("Temperatura Axilar:"), QStringLiteral("Glicemia:")}) {
            b.addLabel(2, yy, 46, 4.5, s, fvarRot);
            b.addLabel(48, yy, 60, 4.5, QStringLiteral("____________________"), fvarVal);
            yy += 5.5;
        }
    }
    y += 35;
    fvarArea(b, 0, y, L, 120, QStringLiteral("OBSERVAÇÕES ENFERMAGEM :"));
    // The 120 of the box plus 14 of free space, which leaves room to sign above the rule.
    y += 134;
    b.addShape(L / 2 - 50, y, 100, 0.3, ShapeType::HorizontalLine);
    b.addLabel(L / 2 - 50, y + 1, 100, 4.5, QStringLiteral("Assinatura do Paciente ou Responsável"), fvarVal).setAlign(Align::Center);
    return r.layout();
}

// ---------------------------------------------------------------- emergency sheet with the previous visits

TFicha_CPS_ZARNEL::TFicha_CPS_ZARNEL(QObject* parent) : QObject(parent) {}
TFicha_CPS_ZARNEL::~TFicha_CPS_ZARNEL() = default;

// Adds three things to the common front: the biometrics box in the header, the professional's name
// and council under the signature, and the warning lines in QRMemo1. QRMemo1 is read but not
// filled here, so its lines must be in place before the call.
report::Document TFicha_CPS_ZARNEL::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    const QString codigo = fvarC("CODIGOCPS");
    w_Endereco = fvarEndereco();
    w_Idade = fvarIdade();
    // The setting is kept per insurer: the insurer's code is part of the name, so insurer 12 is
    // looked up under "CONVENIO12". Only a trimmed capital "S" turns it on.
    const bool exibe = LeParametroSistema(QStringLiteral("CONVENIO") + fvarC("CONVENIO"), QStringLiteral("ExibirInfoBiometria")).trimmed() ==
                       QLatin1String("S");
    Biometria = fichaatend::MostraBiometria(exibe, QStringLiteral("Ficha de Atendimento"), fvarC("A_GUIA"));
    std::tie(w_SaidaData, w_SaidaHora) = fvarSaida();
    w_Matricula = fichaatend::Matricula(fvarC("MATRICULA"), fvarP("MATRICULA"), fvarP("CARTAO"));
    // No professional row leaves the captions empty, never the previous attendance's.
    w_Medico.clear();
    w_Conselho.clear();
    {
        // Queries MEDICOS directly instead of using prestador, because the council, its number and
        // its state are needed too. It also finds a professional by his own row, without going
        // through cps1.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB, TIPOCONSELHO FROM MEDICOS"),
                             QStringLiteral("WHERE A_MEDICOS = :MEDICO")});
        q.setParam(QStringLiteral("MEDICO"), fvarC("MEDRESP").toLongLong());
        q.open();
        if (!q.isEmpty()) {
            w_Medico = impressao::texto(&q, "A_NOME");
            // Gives, for example, "CRM:12345 / BA". The ":" and " / " are written even when one of
            // the parts is empty.
            w_Conselho = impressao::texto(&q, "TIPOCONSELHO") + QStringLiteral(":") + impressao::texto(&q, "A_CREMEB") + QStringLiteral(" / ") +
                         impressao::texto(&q, "UFCREMEB");
        }
    }

    Report r;
    const double L = fvarPagina(r, QStringLiteral("Ficha de Atendimento"));
    Band& cab = fichasatend::cabecalho(r, 42, true);
    const double t = fichasatend::kAlturaEmpresa;
    // Either way the header's left part ends at 142, short of the barcode at 146. With the
    // biometrics box, the title shrinks to 80 to make room for the box at 84 to 142; without it,
    // the title is centred over the 142.
    cab.addLabel(0, t, Biometria ? 80 : L - 48, 7, QStringLiteral("Ficha de Atendimento"), fvarTitulo)
        .setAlign(Biometria ? Align::Left : Align::Center);
    if (Biometria) {
        cab.addShape(84, t, 58, 13, ShapeType::Rectangle);
        cab.addLabel(86, t + 1, 54, 5, QStringLiteral("Sem Biometria"), fvarNeg).setAlign(Align::Center);
        cab.addLabel(86, t + 7, 54, 5, fvarC("A_GUIA"), fvarVal).setAlign(Align::Center);
    }
    // Without the biometrics box the code takes 50 to 92, whose middle, 71, is also the middle of
    // the 142-wide title above, so the two are centred on each other.
    cab.addLabel(Biometria ? 0 : 50, t + 7, Biometria ? 80 : L - 148, 6, codigo, Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Biometria ? Align::Left : Align::Center);
    cab.addBarcode(L - 44, t, 44, 13, BarcodeType::Ean13, fvarCodigoBarras(codigo));
    // 22 + 14.5 gives 36.5, just under the barcode, which ends at 35. The line is 4.5 high and
    // ends at 41, half a millimetre above the rule.
    const double y2 = t + 14.5;
    cab.addLabel(0, y2, 10, 4.5, QStringLiteral("Data:"), fvarRot);
    cab.addLabel(10, y2, 20, 4.5, impressao::data(cps, "A_DATAFAT"), fvarNeg);
    cab.addLabel(31, y2, 10, 4.5, QStringLiteral("Hora:"), fvarRot);
    cab.addLabel(41, y2, 12, 4.5, fvarHora("A_HORA"), fvarNeg);
    cab.addLabel(96, y2, 24, 4.5, QStringLiteral("Data de Saida:"), fvarRot);
    cab.addLabel(120, y2, 22, 4.5, w_SaidaData, fvarVal);
    cab.addLabel(146, y2, 20, 4.5, QStringLiteral("Hora Saida:"), fvarRot);
    cab.addLabel(166, y2, 14, 4.5, w_SaidaHora, fvarVal);
    cab.addShape(0, 41.5, L, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r.addBand(BandType::Title, 60);
    corpo.autoStretch = true;
    FvarLinhas l{corpo};
    l.par(0, 150, QStringLiteral("Nome:"), 16, fvarC("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    l.par(152, 38, QStringLiteral("Reg.:"), 9, fvarC("CODIGOPAC"));
    l.y += 5;
    l.par(0, 150, QStringLiteral("Segurado:"), 16, fvarP("SEGURADO"));
    l.par(152, 38, QStringLiteral("Nasc:"), 9, impressao::data(pac, "NASC"));
    l.y += 5;
    l.par(0, 66, QStringLiteral("Doc. Identidade:"), 26, fvarP("IDENTIDADE"));
    l.par(68, 40, QStringLiteral("Idade:"), 11, w_Idade);
    l.par(110, 80, QStringLiteral("Natural:"), 14, fvarP("NATURALIDADE"));
    l.y += 5;
    l.par(0, 66, QStringLiteral("Telefone:"), 16, fvarP("TELEFONE"));
    l.par(68, 60, QStringLiteral("Cel.:"), 9, fvarP("CELULAR"));
    l.y += 5;
    corpo.addLabel(0, l.y, 16, 4.5, QStringLiteral("Endereço:"), fvarRot);
    corpo.addMemo(16, l.y, L - 16, 4.5, w_Endereco).font = fvarVal;
    l.y += 5;
    l.par(0, 108, QStringLiteral("Convênio:"), 16, fvarV("A_NOME"), Font(QStringLiteral("Arial"), 8, true));
    l.par(110, 80, QStringLiteral("Matricula:"), 17, w_Matricula);
    l.y += 5;
    l.texto(0, L, QStringLiteral("Alergias(s): (   ) SIM   (   ) NÃO _____________________________________________"));
    l.y += 5;
    corpo.addLabel(0, l.y, 12, 4.5, QStringLiteral("Risco"), fvarRot);
    // Five options of 24 from 12 end at 131, which leaves the strip from 136 on for the patient's
    // signature on the same line.
    fvarOpcoes(corpo, 12, l.y, 24,
               {QStringLiteral("Azul"), QStringLiteral("Verde"), QStringLiteral("Amarelo"), QStringLiteral("Laranja"), QStringLiteral("Vermelho")});
    corpo.addShape(136, l.y + 4, L - 136, 0.3, ShapeType::HorizontalLine);
    corpo.addLabel(136, l.y + 4.5, L - 136, 4, QStringLiteral("Assinatura do Paciente"), fvarVal).setAlign(Align::Center);
    l.y += 9.5;
    // Each entry counts as one line of 4.5 and 1 is added as a gap: three entries give 13.5 + 1
    // and take the band from 44.5 to 59. An empty list adds nothing. The count is of entries, so
    // one long enough to wrap is not allowed for.
    if (!QRMemo1.isEmpty()) {
        corpo.addMemo(0, l.y, L, 4.5 * QRMemo1.size(), QRMemo1.join(QLatin1Char('\n'))).font = Font(QStringLiteral("Arial"), 8, true);
        l.y += 4.5 * QRMemo1.size() + 1;
    }
    corpo.height = l.y;

    Band& a = corpo.addChild(150);
    double y = 1;
    fvarArea(a, 0, y, L, 40, QStringLiteral("H.M.A."));
    y += 41;
    fvarArea(a, 0, y, L, 30, QStringLiteral("Resumo de Exame Físico"));
    y += 31;
    fvarArea(a, 0, y, L - 42, 16, QStringLiteral("Suspeita Diagnostica"));
    fvarArea(a, L - 40, y, 40, 16, QStringLiteral("CID-10"));
    y += 17;
    fvarArea(a, 0, y, L, 34, QStringLiteral("Condutas"));
    y += 35;
    a.addLabel(0, y, 66, 4.5, QStringLiteral("Tipo de Doença [  ] A - Aguda C = Crônica"), fvarVal);
    a.addLabel(68, y, 50, 4.5, QStringLiteral("Tempo de Doença: [               ] "), fvarVal);
    a.addLabel(120, y, L - 120, 4.5, QStringLiteral("Acidente: [   ] 0-Trabalho  1-Trânsito  2-Outros"), fvarVal);
    y += 6;
    // The steps add up to 131, replacing the provisional 150.
    a.height = y;

    Band& sum = r.addBand(BandType::Summary, 20);
    sum.addShape(L - 90, 6, 90, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(L - 110, 2, 20, 4.5, QStringLiteral("Ass. Médico"), fvarRot);
    // This and the council line below are blank when no professional was found, which leaves the
    // space under the rule free for a stamp.
    sum.addLabel(L - 90, 7, 90, 4.5, w_Medico, fvarVal).setAlign(Align::Center);
    sum.addLabel(L - 90, 11.5, 90, 4.5, w_Conselho, fvarVal).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("Ficha_CPS_ZARNEL"), fichasatend::atendente());
    return r.layout();
}
