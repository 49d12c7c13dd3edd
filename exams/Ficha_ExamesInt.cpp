/*
 * Builds the two printed sheets of an exam order, the request and the specialist evaluation, as
 * reports laid out band by band. Each monta() opens a header query and an items query, prints the
 * header's values as fixed text while the bands are built, and binds the detail columns to the
 * items through lambdas that run later, row by row. The sheet object owns both queries and the
 * report holds plain pointers to the items, so the object has to outlive any rendering of its
 * report. Nota, Assinatura and, for the request, Grupo must be set before monta() is called. The
 * fichaexames functions hold the rules for codes, grouping and copies and touch no database.
 */
#include "exams/Ficha_ExamesInt.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace fichaexames {

QString codigoImpresso(const QString& codigoAmb, const QString& grupoSus, bool publico)
{
    const QString c = codigoAmb.trimmed();
    if (c.size() != 8) return c;
    const QString formatado = c.left(2) + QLatin1Char('.') + c.mid(2, 2) + QLatin1Char('.') + c.mid(4, 3) + QLatin1Char('-') + c.mid(7);
    return publico ? grupoSus.trimmed() + QLatin1Char('.') + formatado : formatado;
}

// The company type is tested first, so a company of type "3" groups by type even when the insurer
// names a table. A table name made of blanks counts as none.
Agrupamento agrupamento(const QString& tipoEmpresa, const QString& tabCbhpm)
{
    if (tipoEmpresa.trimmed() == QLatin1String("3")) return Agrupamento::Tipo;
    return tabCbhpm.trimmed().isEmpty() ? Agrupamento::TipoAmb : Agrupamento::TipoCbhpm;
}

// The key is plain text, and a change of it separates two blocks. For type "1" and code "40304361"
// it is "1" under Tipo, "14030" under TipoCbhpm and "140" under TipoAmb. A code shorter than the
// prefix is used whole.
QString valorGrupo(Agrupamento a, const QString& tipo, const QString& codigo)
{
    switch (a) {
    case Agrupamento::Tipo: return tipo;
    case Agrupamento::TipoCbhpm: return tipo + codigo.left(4);
    // Leaves for the return after the switch, which also gives the function a result for a value
    // outside the enum.
    case Agrupamento::TipoAmb: break;
    }
    return tipo + codigo.left(2);
}

// Blanks around the number are accepted. "3" gives 3, while "", "0", "-1", "2,5" and a number too
// large for an int all give 2.
int copias(const QString& numCopiaSolExames)
{
    bool ok = false;
    const int n = numCopiaSolExames.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 2;
}

QString codigoBarras(qint64 nota) { return core::PreencheZerosInteiro(nota, 12); }

}  // namespace fichaexames

namespace {

using receita::campo;

// Tests for the same "3" as agrupamento(), here to decide whether the item's group is printed
// before its code.
bool fichaExPublico()
{
    return regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("3");
}

// The header of an order: the order, its professional, attendance, patient and insurer.
std::unique_ptr<db::Query> fichaExCabecalho(qint64 nota)
{
    // The inner joins make the professional and the attendance mandatory: without either the query
    // has no row. Insurer, patient and specialty are left joins, so a missing one leaves its
    // columns null and the order still prints. Several tables have an A_NOME; the plain name stays
    // with the professional and the others get aliases, which the labels below rely on.
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(QStringList{
        QStringLiteral("SELECT E1.A_NOTAMED, E1.DATAHORA, E1.A_CID, E1.CODIGOCPS, E1.JUSTIFICATIVA, E1.RESULTADO, E1.ESPECIALIDADE, E1.TIPOVISITA, "
                       "M.A_NOME, M.A_CREMEB, M.UFCREMEB, C.A_DATAFAT, C.CODIGOPAC, C.CONVENIO, C.CODIGOPLA, CV.FROMCONVENIO, "
                       "CV.A_NOME AS NOMECONVENIO, P.A_NOME AS NOMEPACIENTE, P.APELIDO, P.NASC, ES.NOME AS NOMEESPECIALIDADE"),
        QStringLiteral("FROM EXAMES1 E1 INNER JOIN MEDICOS M ON (M.A_MEDICOS = E1.A_MEDICOS) INNER JOIN CPS1 C ON (C.CODIGOCPS = E1.CODIGOCPS)"),
        QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN ESPECIALIDADE ES ON (ES.CODESP = E1.ESPECIALIDADE)"), QStringLiteral("WHERE E1.A_NOTAMED = :A_NOTAMED")});
    q->setParam(QStringLiteral("A_NOTAMED"), nota);
    q->open();
    return q;
}

// Both sheets share this query. With `primeiro` the row limit applies after the sort, so the one
// item returned is the first by type, then name, then sequence, not the first one entered.
std::unique_ptr<db::Query> fichaExItens(qint64 nota, bool primeiro)
{
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    // The group stored on the item wins over the service's own, which fills in when the item has
    // none. A_TIPO leads the sort so that rows of one type stand together, as grouping by type
    // needs; SEQUENCIA settles equal names. The material is a left join because an item may have
    // none.
    q->setSql(QStringList{
        (primeiro ? QStringLiteral("SELECT FIRST 1 ") : QStringLiteral("SELECT ")) +
            QStringLiteral("E2.SEQUENCIA, E2.CODIGOAMB, COALESCE(E2.GRUPOSUS, S.GRUPOSUS) AS GRUPOSUS, E2.PROGRAMADO, S.A_NOME, S.A_TIPO, "
                           "S.TIPOPROC, MC.NOME"),
        QStringLiteral("FROM EXAMES2 E2 INNER JOIN SERVICOS S ON (S.CODIGOSERV = E2.CODIGOSERV) LEFT JOIN MATCOLETA MC ON (MC.INDICE = E2.MATERIAL)"),
        QStringLiteral("WHERE E2.A_NOTAMED = :A_NOTAMED"), QStringLiteral("ORDER BY S.A_TIPO, S.A_NOME, E2.SEQUENCIA")});
    q->setParam(QStringLiteral("A_NOTAMED"), nota);
    q->open();
    return q;
}

// Ward and bed of the attendance's first bed period, empty when it had none.
QString fichaExLeito(const QString& atendimento)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // "First" is measured by the end of the bed period, date and then time, not by its start.
    q.setSql(QStringLiteral("SELECT FIRST 1 I4.LEITO, A.A_NOME AS ALA, L.A_NOME AS NOMELEITO FROM INTER4 I4 "
                            "LEFT JOIN ALAS A ON (A.A_ALA = I4.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I4.LEITO) "
                            "WHERE I4.CODIGOINT = :C ORDER BY I4.DATAFIM, I4.HORAFIM"));
    // The attendance arrives as text from the header; empty or non-numeric text converts to 0.
    q.setParam(QStringLiteral("C"), atendimento.toLongLong());
    q.open();
    // A period with bed number 0 is treated like no period at all, and the label then stands
    // without a value.
    if (q.isEmpty() || q.field(0)->asInteger() == 0) return {};
    return campo(&q, "ALA") + QStringLiteral(", ") + campo(&q, "NOMELEITO");
}

// The age is counted at the attendance's date, so a sheet printed again years later shows the same
// age. Today's date stands in when the attendance has none, and without a birth date the result is
// empty.
QString fichaExIdade(db::Query* cab)
{
    const QDate nasc = receita::campoData(cab, "NASC").date();
    const QDate ref = receita::campoData(cab, "A_DATAFAT").date();
    return nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, ref.isValid() ? ref : QDate::currentDate())) : QString();
}

// Any letter other than E and I, or none, leaves the column blank.
QString fichaExTipoProc(const QString& t)
{
    if (t == QLatin1String("E")) return QStringLiteral("Externo");
    if (t == QLatin1String("I")) return QStringLiteral("Interno");
    return {};
}

// An item without a scheduled time gives an invalid date, which prints as a blank cell.
QString fichaExProgramado(db::Query* itens)
{
    const QDateTime p = receita::campoData(itens, "PROGRAMADO");
    return p.isValid() ? p.toString(QStringLiteral("dd/MM/yy hh:mm")) : QString();
}

// The fonts are built once, on the first call, and live until the program ends, so the returned
// reference stays valid. Size 13 and above gives the bold title font and 8 and below the small
// one, whatever `negrito` says; sizes between them all give 9, where `negrito` does choose.
const report::Font& fichaExFonte(int tamanho, bool negrito = false)
{
    static const report::Font f8(QStringLiteral("Arial"), 8), f9(QStringLiteral("Arial"), 9), f9n(QStringLiteral("Arial"), 9, true),
        f13n(QStringLiteral("Arial"), 13, true);
    if (tamanho >= 13) return f13n;
    if (tamanho <= 8) return f8;
    return negrito ? f9n : f9;
}

// Time, date, page, the logged user and the form's name.
void fichaExRodape(report::Report& r, double L, const QString& identificador)
{
    using namespace report;
    // The cells run edge to edge: 26, 30, 22 and 80 wide end at 158, and the form's name takes the
    // rest. A4 with margins of 10 leaves L at 190, so that rest is 32. Widening one cell means
    // moving those after it.
    Band& rodape = r.addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // Time and date are fixed when the report is built, not when it is printed.
    rodape.addLabel(0, 1, 26, 4, QStringLiteral("Horário: ") + QTime::currentTime().toString(QStringLiteral("hh:mm")), fichaExFonte(8));
    rodape.addLabel(26, 1, 30, 4, QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), fichaExFonte(8));
    // Unlike its neighbours this is a field of the report engine, since the page number isn't
    // known while the band is being built; %1 marks its place.
    rodape.addSystemData(56, 1, 22, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = fichaExFonte(8);
    rodape.addLabel(78, 1, 80, 4, QStringLiteral("Digitador: ") + regra::txAberto(DadosUsuarios()->Vendedor, "A_NOME"), fichaExFonte(8));
    rodape.addLabel(158, 1, L - 158, 4, identificador, fichaExFonte(8)).align = Align::Right;
}

// The professional's name, council and picture above his line.
void fichaExAssinaProfissional(report::Band& b, db::Query* cab, const QImage& assinatura, double x, double y)
{
    using namespace report;
    // The picture is centred over the 90 wide line (15 + 60 + 15) and ends at y + 18, one above
    // it. Without a picture the line and name stay where they are, leaving room to sign by hand.
    if (!assinatura.isNull()) b.addImage(x + 15, y, 60, 18, assinatura).keepAspect = true;
    b.addShape(x, y + 19, 90, 0.3, ShapeType::HorizontalLine);
    b.addLabel(x, y + 20, 90, 5, campo(cab, "A_NOME"), fichaExFonte(9, true)).align = Align::Center;
    const QString crm = campo(cab, "A_CREMEB");
    // Prints for example "12345 / SP". Without a council number the separator and state are
    // dropped as well, so no lone " / SP" appears.
    b.addLabel(x, y + 25, 90, 5, crm.isEmpty() ? QString() : crm + QStringLiteral(" / ") + campo(cab, "UFCREMEB"), fichaExFonte(9)).align =
        Align::Center;
}

// The patient part of a sheet's header, from `y`.
void fichaExPaciente(report::Band& t, db::Query* cab, double L, double y, bool nomeSocial)
{
    // The social name replaces the registered one when the caller asks for it and the patient has
    // one; otherwise the registered name prints.
    const QString social = campo(cab, "APELIDO");
    const QString nome = nomeSocial && !social.isEmpty() ? social : campo(cab, "NOMEPACIENTE");
    // Three rows of 5, so the block ends at y + 15 and the caller's next label must not start
    // above that.
    t.addLabel(0, y, 130, 5, QStringLiteral("Paciente: ") + nome, fichaExFonte(9, true));
    t.addLabel(132, y, L - 132, 5, QStringLiteral("Idade: ") + fichaExIdade(cab), fichaExFonte(9));
    t.addLabel(0, y + 5, 100, 5, QStringLiteral("Convênio: ") + campo(cab, "NOMECONVENIO"), fichaExFonte(9));
    t.addLabel(100, y + 5, 45, 5, QStringLiteral("Atendimento: ") + campo(cab, "CODIGOCPS"), fichaExFonte(9));
    t.addLabel(145, y + 5, L - 145, 5, QStringLiteral("Pedido: ") + campo(cab, "A_NOTAMED"), fichaExFonte(9));
    // This label runs a query of its own while the band is being built.
    t.addLabel(0, y + 10, 100, 5, QStringLiteral("Ala/Leito: ") + fichaExLeito(campo(cab, "CODIGOCPS")), fichaExFonte(9));
    t.addLabel(100, y + 10, 45, 5, QStringLiteral("CID: ") + campo(cab, "A_CID"), fichaExFonte(9));
    const QDateTime quando = receita::campoData(cab, "DATAHORA");
    t.addLabel(145, y + 10, L - 145, 5, QStringLiteral("Data: ") + (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString()),
               fichaExFonte(9));
}

// A4 portrait sheet over the order's items.
std::unique_ptr<report::Report> fichaExRelatorio(const QString& titulo, db::Query* itens)
{
    auto r = std::make_unique<report::Report>();
    r->title = titulo;
    r->setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    // The report gets a plain pointer; the query stays owned by the sheet object that opened it.
    r->setDataSet(itens);
    return r;
}

// The item's running number and its code, the first columns of both sheets.
void fichaExNumeroCodigo(report::Band& d, db::Query* itens, bool publico)
{
    d.autoStretch = true;
    d.addSystemData(0, 0, 10, 5, report::SystemData::DetailNumber).font = fichaExFonte(9);
    // Runs for each printed row and reads whatever item the query stands on then. Query pointer
    // and flag are captured by value, because this function has returned long before.
    d.addExpression(10, 0, 30, 5, [itens, publico] {
        return fichaexames::codigoImpresso(campo(itens, "CODIGOAMB"), campo(itens, "GRUPOSUS"), publico);
    }).font = fichaExFonte(9);
}

}  // namespace

// ---------------------------------------------------------------- the request

TFicha_ExamesInt::TFicha_ExamesInt() = default;
// Defined here and not in the header, where db::Query is only declared: unique_ptr needs the
// complete type to delete it.
TFicha_ExamesInt::~TFicha_ExamesInt() = default;

// Opens the queries, then adds page header, group header, detail, group footer and page footer. A
// second call replaces both queries, which leaves a report from the first call pointing at a
// destroyed one.
std::unique_ptr<report::Report> TFicha_ExamesInt::monta()
{
    using namespace report;
    Exames1 = fichaExCabecalho(Nota);
    Exames2 = fichaExItens(Nota, false);
    db::Query* cab = Exames1.get();
    db::Query* itens = Exames2.get();
    const bool publico = fichaExPublico();

    // The visit type changes just the title here; on the evaluation sheet it decides which box is
    // crossed.
    const bool interconsulta = campo(cab, "TIPOVISITA") == QLatin1String("I");
    auto r = fichaExRelatorio(interconsulta ? QStringLiteral("Solicitação De Interconsultas") : QStringLiteral("Solicitação De Exames"), itens);
    const double L = r->page().bodyWidth();

    // The 68 are filled from fixed positions: company block above 24, title and bar code from
    // there, patient from 37 to 52, specialty at 52, column titles at 60 between lines at 58 and
    // 66. Anything added here means shifting what follows and raising the height.
    Band& t = r->addBand(BandType::PageHeader, 68);
    receita::cabecalhoEmpresa(t, L);
    t.addLabel(0, 25, 120, 7, r->title, fichaExFonte(13, true));
    t.addBarcode(L - 62, 24, 62, 12, BarcodeType::Code128, fichaexames::codigoBarras(Nota));
    fichaExPaciente(t, cab, L, 37, true);
    const QString especialidade = campo(cab, "NOMEESPECIALIDADE");
    // The label is added even without a specialty, but empty, so no heading stands without a
    // value; the positions below it don't depend on it.
    t.addLabel(0, 52, L, 5, especialidade.isEmpty() ? QString() : QStringLiteral("Especialidade: ") + especialidade, fichaExFonte(9));
    t.addShape(0, 58, L, 0.3, ShapeType::HorizontalLine);
    t.addLabel(0, 60, 10, 5, QStringLiteral("Nº"), fichaExFonte(9, true));
    t.addLabel(10, 60, 30, 5, QStringLiteral("Codigo"), fichaExFonte(9, true));
    // "Tipo Exame" in bold needs its whole 22 mm: the columns before it give way.
    t.addLabel(40, 60, 68, 5, QStringLiteral("Descrição do Procedimento"), fichaExFonte(9, true));
    t.addLabel(109, 60, 29, 5, QStringLiteral("Mat. de Coleta"), fichaExFonte(9, true));
    t.addLabel(139, 60, 22, 5, QStringLiteral("Tipo Exame"), fichaExFonte(9, true));
    t.addLabel(162, 60, L - 162, 5, QStringLiteral("Programado p/"), fichaExFonte(9, true));
    t.addShape(0, 66, L, 0.3, ShapeType::HorizontalLine);

    // A local copy lets the lambda do without `this`, and a later change to Grupo doesn't reach a
    // report already built.
    const fichaexames::Agrupamento a = Grupo;
    // The band prints nothing itself; it is there for its value, whose change closes one block and
    // opens the next.
    Band& grupo = r->addGroupHeader(1, [itens, a] {
        return QVariant(fichaexames::valorGrupo(a, campo(itens, "A_TIPO"), campo(itens, "CODIGOAMB")));
    });

    // The cells repeat the x positions and widths of the column titles (40, 109, 139, 162), so the
    // two must be changed together.
    Band& d = r->addBand(BandType::Detail, 6);
    fichaExNumeroCodigo(d, itens, publico);
    d.addMemo(40, 0, 68, 5, [itens] { return campo(itens, "A_NOME"); }).font = fichaExFonte(9);
    d.addMemo(109, 0, 29, 5, [itens] { return campo(itens, "NOME"); }).font = fichaExFonte(9);
    d.addExpression(139, 0, 22, 5, [itens] { return fichaExTipoProc(campo(itens, "TIPOPROC")); }).font = fichaExFonte(9);
    d.addExpression(162, 0, L - 162, 5, [itens] { return fichaExProgramado(itens); }).font = fichaExFonte(9);

    // Every group closes with the justification and the signatures.
    Band& rodapeGrupo = r->addGroupFooter(grupo, 12);
    // The justification is text of any length in a box declared 5 high, so the footer has to be
    // able to grow.
    rodapeGrupo.autoStretch = true;
    rodapeGrupo.addShape(0, 1, L, 0.3, ShapeType::HorizontalLine);
    rodapeGrupo.addLabel(0, 2, 40, 5, QStringLiteral("Justificativa:"), fichaExFonte(9, true));
    rodapeGrupo.addRichText(0, 7, L, 5, receita::rtfParaHtml(campo(cab, "JUSTIFICATIVA")));
    // The signatures sit in a child band, which follows its parent, so a long justification pushes
    // them down and doesn't run over them. They reach 32 of the 36 (2 + 25 + 5).
    Band& assina = rodapeGrupo.addChild(36);
    fichaExAssinaProfissional(assina, cab, Assinatura, 0, 2);
    // The public system's emergency attendance is signed by the patient too.
    if (campo(cab, "FROMCONVENIO") == QLatin1String("10") && campo(cab, "CODIGOPLA") == QLatin1String("2")) {
        // At 21 the line is level with the professional's, which is drawn at 2 + 19. With L at 190
        // it starts at 100, 10 to the right of the end of the other.
        assina.addShape(L - 90, 21, 90, 0.3, ShapeType::HorizontalLine);
        assina.addLabel(L - 90, 22, 90, 5, QStringLiteral("Assisnatura Paciente/Responsável"), fichaExFonte(9)).align = Align::Center;
    }

    fichaExRodape(*r, L, QStringLiteral("xFicha_ExamesInt"));
    return r;
}

// ---------------------------------------------------------------- the evaluation

TFicha_ExamesInt2::TFicha_ExamesInt2() = default;
// Needs db::Query complete, as for the request sheet.
TFicha_ExamesInt2::~TFicha_ExamesInt2() = default;

// Follows the same steps as the request, with one item, no bar code and a closing part for the
// specialist. Here too a new call replaces the queries an earlier report still points to.
std::unique_ptr<report::Report> TFicha_ExamesInt2::monta()
{
    using namespace report;
    Exames1 = fichaExCabecalho(Nota);
    Exames2 = fichaExItens(Nota, true);
    db::Query* cab = Exames1.get();
    db::Query* itens = Exames2.get();
    const bool publico = fichaExPublico();

    auto r = fichaExRelatorio(QStringLiteral("Avaliação de Especialista"), itens);
    const double L = r->page().bodyWidth();

    Band& t = r->addBand(BandType::PageHeader, 72);
    receita::cabecalhoEmpresa(t, L);
    t.addLabel(0, 25, 120, 7, r->title, fichaExFonte(13, true));
    fichaExPaciente(t, cab, L, 34, true);
    t.addLabel(0, 49, L, 5, QStringLiteral("Responsável: ") + campo(cab, "NOMEPACIENTE"), fichaExFonte(9));
    // Exactly one box is crossed: "I" crosses the first, and any other visit type, blank included,
    // the second.
    const bool interconsulta = campo(cab, "TIPOVISITA") == QLatin1String("I");
    t.addLabel(0, 55, 60, 5, interconsulta ? QStringLiteral("( X ) Interconsulta") : QStringLiteral("(   ) Interconsulta"), fichaExFonte(9, true));
    t.addLabel(60, 55, 60, 5, interconsulta ? QStringLiteral("(   ) Acompanhamento") : QStringLiteral("( X ) Acompanhamento"), fichaExFonte(9, true));
    t.addShape(0, 62, L, 0.3, ShapeType::HorizontalLine);
    t.addLabel(0, 64, 10, 5, QStringLiteral("Nº"), fichaExFonte(9, true));
    t.addLabel(10, 64, 30, 5, QStringLiteral("Codigo"), fichaExFonte(9, true));
    t.addLabel(40, 64, 110, 5, QStringLiteral("Descrição do Procedimento"), fichaExFonte(9, true));
    t.addLabel(152, 64, L - 152, 5, QStringLiteral("Programado p/"), fichaExFonte(9, true));
    t.addShape(0, 70, L, 0.3, ShapeType::HorizontalLine);

    // With a single item there is a single group, so its footer serves as the body of the
    // evaluation and prints once.
    Band& grupo = r->addGroupHeader(1, [itens] { return QVariant(campo(itens, "A_TIPO")); });
    Band& d = r->addBand(BandType::Detail, 6);
    fichaExNumeroCodigo(d, itens, publico);
    d.addMemo(40, 0, 110, 5, [itens] { return campo(itens, "A_NOME"); }).font = fichaExFonte(9);
    d.addExpression(152, 0, L - 152, 5, [itens] { return fichaExProgramado(itens); }).font = fichaExFonte(9);

    Band& motivo = r->addGroupFooter(grupo, 12);
    motivo.autoStretch = true;
    motivo.addShape(0, 1, L, 0.3, ShapeType::HorizontalLine);
    motivo.addLabel(0, 2, 60, 5, QStringLiteral("Motivo da Consulta"), fichaExFonte(9, true));
    motivo.addRichText(0, 7, L, 5, receita::rtfParaHtml(campo(cab, "JUSTIFICATIVA")));
    // The bands are chained, reason to report to signature, each the child of the one before.
    // Reason and report can each grow and push down what follows; placing them all in one band
    // would let a long reason cover the report.
    Band& relatorio = motivo.addChild(12);
    relatorio.autoStretch = true;
    relatorio.addLabel(0, 1, 60, 5, QStringLiteral("Relatório de Consulta"), fichaExFonte(9, true));
    relatorio.addRichText(0, 6, L, 5, receita::rtfParaHtml(campo(cab, "RESULTADO")));
    Band& assina = relatorio.addChild(34);
    fichaExAssinaProfissional(assina, cab, Assinatura, 0, 2);

    // Comes after the last group, so the specialist signs below the report. The 14 above the lines
    // is room for signature and stamp, with the date on the right.
    Band& fim = r->addBand(BandType::Summary, 24);
    fim.addShape(0, 14, 110, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(0, 15, 110, 5, QStringLiteral("Assinatura e Carimbo do Especialista"), fichaExFonte(9)).align = Align::Center;
    fim.addShape(130, 14, L - 130, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(130, 15, L - 130, 5, QStringLiteral("Data"), fichaExFonte(9)).align = Align::Center;

    fichaExRodape(*r, L, QStringLiteral("xFicha_ExamesInt2"));
    return r;
}
