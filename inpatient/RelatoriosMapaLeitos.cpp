/*
 * Builds three prints of the bed map as report::Document values: the admitted patients, the vacant
 * beds and one patient's bedside sheet. Each Documento opens its own query on the main database,
 * adds bands to a local Report and returns the result of layout(). The two lists bind their query
 * with setDataSet, so database texts and callbacks read the current row while layout() runs, and
 * the query must live until that call returns. The bedside sheet reads its values beforehand and
 * places them as plain labels, with only the logo still bound to a query.
 */
#include "inpatient/RelatoriosMapaLeitos.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <functional>
#include <memory>
#include <stdexcept>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

// The query comes back closed, so the caller can still replace a line of the SQL and set
// parameters before open(). It runs in the shared TransFatura transaction and belongs to the
// caller.
std::unique_ptr<db::Query> rmlQuery(const QStringList& sql)
{
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(sql);
    return q;
}

// An empty result gives empty text before the field is looked at, so the bedside sheet can be
// built even when the attendance or the company is not found.
QString rmlCampo(db::Query* q, const char* nome) { return q->isEmpty() ? QString() : receita::campo(q, nome); }

// Three cases give an invalid date: no rows, a field the query does not have, and a null value.
// Callers can test isValid() before printing.
QDateTime rmlData(db::Query* q, const char* nome)
{
    if (q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime() : QDateTime();
}

// The title sits at 25 with height 6, so it ends at 31, inside the band's 32; the company header
// has the space above it.
void rmlCabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
}

}  // namespace

namespace mapaleitos {

// The sort puts the newest period first, by date and then time, and FIRST 1 keeps that row alone.
// With periods on the 10th at 08:00 and at 14:00, the bed of 14:00 is returned. The inner join
// passes over a period whose LEITO matches no bed.
QString leitoAtual(qint64 codigocps)
{
    auto q = rmlQuery({QStringLiteral("SELECT FIRST 1 L.A_NOME AS NOMELEITO"), QStringLiteral("FROM INTER4 I4"),
                       QStringLiteral("INNER JOIN LEITOS L ON (I4.LEITO=L.LEITO)"), QStringLiteral("WHERE I4.CODIGOINT = :CPS"),
                       QStringLiteral("ORDER BY I4.DATA DESC, I4.HORA DESC")});
    q->setParam(QStringLiteral("CPS"), codigocps);
    q->open();
    return q->isEmpty() ? QString() : q->field(0)->asString().trimmed();
}

}  // namespace mapaleitos

// Occupation is asked for o.dia at 23:59. cps1 is left joined, but the inner join to PACIENTE
// through cps1.CODIGOPAC drops a bed row without an attendance. COALESCE turns a null A_SITUACAO
// into '0'; a bare comparison of null with '7' would be unknown and lose the row.
report::Document TListaPacDepInt::Documento(const mapaleitos::OpcoesLista& o)
{
    using namespace report;
    // Everyone in a bed at the end of the day: an admission without a
    // responsible professional or insurer, or with no situation, is listed too.
    auto lista = rmlQuery(
        {QStringLiteral("SELECT alas.A_NOME AS NOMEALA, leitos.LEITO, leitos.A_NOME AS NOMELEITO, OcupLeito2020.CODIGOCPS, cps1.CODIGOPAC, "
                        "OcupLeito2020.CODCONVENIO, convenio.A_NOME AS NOMECONVENIO, OcupLeito2020.DATA, Paciente.A_NOME, Paciente.NASC, "
                        "Paciente.SEXO, Medicos.A_NOME AS MEDICO, cps1.A_TIPO, cps1.MATRICULA, cps1.CORONAVIRUS, cps1.TIPOATEND1"),
         QStringLiteral("FROM OcupLeito2025(:DIA, 'N', '23:59') AS OcupLeito2020"),
         QStringLiteral("inner join leitos on ( leitos.leito = OcupLeito2020.CODLEITO ) left join cps1 on (cps1.codigocps=OcupLeito2020.codigocps)"),
         QStringLiteral("inner join PACIENTE Paciente ON ( Paciente.CODIGOPAC = cps1.CODIGOPAC )"),
         QStringLiteral("LEFT JOIN convenio ON ( convenio.convenio = OcupLeito2020.codconvenio )"),
         QStringLiteral("left join medicos on (Medicos.A_MEDICOS = OcupLeito2020.CodMedico)"),
         QStringLiteral("inner join alas on (alas.a_ala = OcupLeito2020.a_ala) WHERE COALESCE(cps1.A_SITUACAO, '0') <> '7'"),
         QStringLiteral("ORDER BY Paciente.a_nome"), QStringLiteral("ASC")});
    const bool porAla = o.porAla && !o.porProfissional;
    if (porAla) lista->setSqlLine(7, QStringLiteral("Order by Alas.a_nome, leitos.LEITO, Paciente.a_nome"));
    else if (o.porProfissional) lista->setSqlLine(7, QStringLiteral("Order by Medicos.a_nome, Paciente.a_nome"));
    lista->setParam(QStringLiteral("DIA"), o.dia);
    lista->open();
    db::Query* q = lista.get();

    // total runs over the whole list, grupo restarts at each group header, and the four kinds are
    // counted by TIPOATEND1 for the closing band.
    struct Contagem {
        int total = 0, clinicos = 0, cirurgicos = 0, obstetricos = 0, pediatricos = 0, grupo = 0;
    };
    // Held by shared_ptr because the callbacks stored in the bands keep their own copies of the
    // pointer and must all work on the same counters.
    auto c = std::make_shared<Contagem>();

    Report r;
    r.title = QStringLiteral("Lista de Paciente Internados");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 7);
    const Font negrito(QStringLiteral("Arial"), 7, true);
    rmlCabecalho(r, r.title);

    struct Coluna {
        double x, w;
        QString titulo;
    };
    // Positions within the body width: portrait A4 less two margins of 10 leaves 190, and the last
    // column ends at 188 + 2 = 190. The detail texts below use the same entries by index, so a
    // column inserted here shifts each colunas[n] after it.
    const Coluna colunas[] = {{0, 6, QString()},
                              {6, 26, QStringLiteral("Leito")},
                              {32, 15, QStringLiteral("Admissão")},
                              {47, 8, QStringLiteral("Dias")},
                              {55, 32, o.exibeProfissional ? QStringLiteral("Médico") : QStringLiteral("Convênio")},
                              {87, 50, QStringLiteral("Paciente")},
                              {137, 11, QString()},
                              {148, 11, QStringLiteral("Intern.")},
                              {159, 15, QStringLiteral("Sexo  Idade")},
                              {174, 14, QStringLiteral("Dt Nasc")},
                              {188, 2, QStringLiteral("*")}};
    Band& titulos = r.addBand(BandType::ColumnHeader, 5);
    for (const Coluna& k : colunas) titulos.addLabel(k.x, 0.5, k.w, 4, k.titulo, negrito);
    titulos.addShape(0, 4.6, L, 0.2, ShapeType::HorizontalLine);

    if (porAla || o.porProfissional) {
        const QString campo = o.porProfissional ? QStringLiteral("MEDICO") : QStringLiteral("NOMEALA");
        Band& grupo = r.addGroupHeader(6, campo);
        // Zeroes the group's count before its first row is counted; the footer then prints what
        // the detail rows added since. Two wards of 3 and 5 patients give footers of 3 and 5 while
        // total reaches 8.
        grupo.beforePrint = [c](Band&) {
            c->grupo = 0;
            return true;
        };
        grupo.addShape(0, 0.5, L, 5, ShapeType::Rectangle).background = QColor(0xC0, 0xC0, 0xC0);
        grupo.addLabel(1, 1, 25, 4, o.porProfissional ? QStringLiteral("Profissional:") : QStringLiteral("Ala:"), negrito);
        grupo.addDbText(o.porProfissional ? 28 : 14, 1, 120, 4, campo).font = negrito;
        Band& rodape = r.addGroupFooter(grupo, 5);
        rodape.addLabel(L - 40, 0.5, 15, 4, QStringLiteral("Total:"), negrito);
        rodape.addExpression(L - 25, 0.5, 15, 4, [c] { return QString::number(c->grupo); }).font = negrito;
    }

    Band& det = r.addBand(BandType::Detail, 4.5);
    // A long bed, professional, insurer or name takes the lines it needs; the row grows.
    det.autoStretch = true;
    // Respiratory symptoms mark the row pink.
    ShapeItem& fundo = det.addShape(0, 0, L, 4.5, ShapeType::Rectangle, 0);
    fundo.followsStretch = true;
    // S or C in CORONAVIRUS shows the background. Visibility and colour are set in both cases
    // because one shape serves all the rows and would otherwise keep the pink of the row before.
    det.beforePrint = [c, q, &fundo](Band&) {
        const QString corona = rmlCampo(q, "CORONAVIRUS");
        const bool respiratorio = corona == QLatin1String("S") || corona == QLatin1String("C");
        fundo.visible = respiratorio;
        fundo.background = respiratorio ? QColor(0xFF, 0xDD, 0xFF) : QColor();
        const QString tipo = rmlCampo(q, "TIPOATEND1");
        // An empty kind counts as clinical, like 6. A value outside 6 to 9, for example 5, raises
        // only the total, so the four kinds may add up to less than it.
        if (tipo.isEmpty() || tipo == QLatin1String("6")) ++c->clinicos;
        else if (tipo == QLatin1String("7")) ++c->cirurgicos;
        else if (tipo == QLatin1String("8")) ++c->obstetricos;
        else if (tipo == QLatin1String("9")) ++c->pediatricos;
        // The first column prints total, so this counter doubles as the row number: 1 on the first
        // row, running on across groups. It has to be raised before the row's texts are evaluated.
        ++c->total;
        ++c->grupo;
        return true;
    };
    // Places one expression at its column's position. The expression is stored and evaluated
    // later, during layout, when q stands on the row being printed; the functions passed in
    // therefore capture q, c and the options by value.
    const auto texto = [&det, &normal](const Coluna& k, std::function<QString()> f) -> Item& {
        Item& i = det.addExpression(k.x, 0.3, k.w, 4, std::move(f));
        i.font = normal;
        return i;
    };
    texto(colunas[0], [c] { return QString::number(c->total); });
    // When the list is grouped by ward, the group header already names it and the bed's name is
    // enough. Otherwise the text is ward, hyphen and bed.
    texto(colunas[1], [q, porAla] {
        return porAla ? rmlCampo(q, "NOMELEITO") : rmlCampo(q, "NOMEALA") + QStringLiteral("-") + rmlCampo(q, "NOMELEITO");
    });
    texto(colunas[2], [q] {
        const QDateTime d = rmlData(q, "DATA");
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });
    texto(colunas[3], [q] {
        const QDateTime d = rmlData(q, "DATA");
        // daysTo counts the midnights passed, not spans of 24 hours: admitted at 23:50 and printed
        // at 00:10 gives 1, and an admission of the same day gives 0.
        return d.isValid() ? QString::number(d.daysTo(QDateTime::currentDateTime())) : QString();
    });
    texto(colunas[4], [q, o] { return rmlCampo(q, o.exibeProfissional ? "MEDICO" : "NOMECONVENIO"); });
    texto(colunas[5], [q] { return rmlCampo(q, "A_NOME"); });
    texto(colunas[6], [q] { return rmlCampo(q, "CODIGOPAC"); });
    texto(colunas[7], [q] { return rmlCampo(q, "CODIGOCPS"); });
    texto(colunas[8], [q] {
        const QDateTime nasc = rmlData(q, "NASC");
        // Age in whole years today. Without a birth date the column shows the sex alone.
        const QString idade = nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc.date(), QDate::currentDate())) : QString();
        return rmlCampo(q, "SEXO") + QStringLiteral("  ") + idade;
    });
    texto(colunas[9], [q] {
        const QDateTime d = rmlData(q, "NASC");
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });

    Band& fim = r.addBand(BandType::Summary, 20);
    fim.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine);
    // Pointers to members let one loop build the five totals. The position 0 marks the long first
    // label, which takes 45 instead of 18. The entry at 62 has its number from 80 to 90, clear of
    // the next label at 92.
    const struct {
        double x;
        const char* rotulo;
        int Contagem::*valor;
    } totais[] = {{0, "Totais de Pacientes Internados:", &Contagem::total},
                  {62, "Clinicos:", &Contagem::clinicos},
                  {92, "Cirurgicos:", &Contagem::cirurgicos},
                  {124, "Obstetricos:", &Contagem::obstetricos},
                  {156, "Pediatrico:", &Contagem::pediatricos}};
    for (const auto& t : totais) {
        const double w = t.x == 0 ? 45 : 18;
        fim.addLabel(t.x, 2, w, 4.5, QString::fromUtf8(t.rotulo), negrito);
        fim.addExpression(t.x + w, 2, 10, 4.5, [c, v = t.valor] { return QString::number((*c).*v); }).font = negrito;
    }
    fim.addLabel(0, 9, L, 4.5, QStringLiteral("* Linhas em Rosa (zebradas), paciente com sintoma respiratório"), negrito)
        .color = QColor(Qt::magenta);

    internacao::rodapeCorEmpresa(r, QStringLiteral("ListaPacDepInt"));
    r.setDataSet(q);
    return r.layout();
}

report::Document TMapaDesocupacao::Documento()
{
    using namespace report;
    // The right join keeps each bed, with nulls where the occupation result has no row for it, and
    // asking for a null codleito leaves the beds without an occupant. The ward join is inner, so a
    // bed whose A_GRUPO matches no ward is not listed. Sorting by ward first is what the group
    // header on ALASNOME needs.
    auto leitos = rmlQuery({QStringLiteral("select alas.a_nome alasnome, leitos.a_nome leitosnome"),
                            QStringLiteral("from OcupLeito2020(CURRENT_DATE,'S')"),
                            QStringLiteral("right join leitos on (leitos.leito = OcupLeito2020.codleito)"),
                            QStringLiteral("inner join alas on (leitos.a_grupo=alas.a_ala)"),
                            QStringLiteral("where ( OcupLeito2020.codleito is null ) and ( leitos.a_ativo = 'S' )"),
                            QStringLiteral("order by alas.a_nome, leitos.a_nome")});
    leitos->open();
    // Tested before the report is set up, so with no vacant bed the caller gets a document without
    // pages instead of a title over an empty list.
    if (leitos->isEmpty()) return {};
    // An unreadable report colour stops the print with its message.
    const QString textoCor = receita::campo(DadosEmpresa()->Empresas, "CORRELATORIO");
    // A blank colour stays an invalid QColor and leaves this flag true, so only a text that
    // colorFromString rejects stops the print.
    bool corValida = true;
    const QColor cor = textoCor.trimmed().isEmpty() ? QColor() : ui::colorFromString(textoCor, &corValida);
    if (!corValida) throw std::runtime_error(("'" + textoCor + "' não é uma cor válida.").toStdString());

    Report r;
    r.title = QStringLiteral("Relatório de Leitos Vagos");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    rmlCabecalho(r, r.title);
    Band& titulo = r.addBand(BandType::ColumnHeader, 6);
    titulo.addLabel(0, 1, L, 4.5, QStringLiteral("Alas:"), negrito).background = cor;
    Band& ala = r.addGroupHeader(6, QStringLiteral("ALASNOME"));
    ala.addDbText(2, 1, L - 2, 4.5, QStringLiteral("ALASNOME")).font = negrito;
    Band& det = r.addBand(BandType::Detail, 4.5);
    det.addDbText(10, 0.3, L - 10, 4, QStringLiteral("LEITOSNOME")).font = normal;
    internacao::rodapeCorEmpresa(r, QStringLiteral("MapaDesocupacoa"));
    r.setDataSet(leitos.get());
    return r.layout();
}

report::Document TEtiquetaLeito::Documento(qint64 codigocps)
{
    using namespace report;
    // The insurer is left joined, so an attendance without one still gives its row, with EMPRESA
    // empty; the patient is required.
    auto cps = rmlQuery({QStringLiteral("SELECT C.A_DATAFAT, C.CODIGOCPS, C.CODIGOPAC, C.CONVENIO, C.TIPOATEND1, P.MAE, P.NASC, P.APELIDO, P.A_NOME,"),
                         QStringLiteral("V.EMPRESA FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
                         QStringLiteral("LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :CPS")});
    cps->setParam(QStringLiteral("CPS"), codigocps);
    cps->open();
    db::Query* a = cps.get();
    // The header of the insurer's company, read apart: the shared company row stays as it was.
    auto empresa = rmlQuery({QStringLiteral("SELECT APELIDO, LOGO FROM EMPRESAS WHERE CODIGO = :E")});
    const QString codEmpresa = rmlCampo(a, "EMPRESA");
    // An empty EMPRESA falls back to the CODIGO of the shared company row. An insurer with EMPRESA
    // 3 puts the name and logo of company 3 on the sheet.
    empresa->setParam(QStringLiteral("E"), codEmpresa.isEmpty() ? receita::campoInteiro(DadosEmpresa()->Empresas, "CODIGO") : codEmpresa.toInt());
    empresa->open();

    const QDate entrada = rmlData(a, "A_DATAFAT").date();
    const QDate nasc = rmlData(a, "NASC").date();
    // The age is counted to the day of admission, not to today: a patient with a birthday on the
    // 20th, admitted on the 10th of that month, has not completed the year yet. With idadecompleta
    // at S the text comes from IdadeExtenso; otherwise whole years are printed.
    const QString idade = !nasc.isValid() ? QString()
                          : LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S") ? core::IdadeExtenso(nasc, entrada)
                                                                                              : QString::number(core::CalculaIdadeAnos(nasc, entrada));
    const QString tipo = rmlCampo(a, "TIPOATEND1");
    // Only the codes listed here get a text; another value, or none, leaves the kind blank. Code 5
    // has two readings, chosen by the parameter PEDIATRIAPARANEONATAL.
    QString tipoInternacao;
    if (tipo == QLatin1String("0")) tipoInternacao = QStringLiteral("0-Nenhum");
    else if (tipo == QLatin1String("5"))
        tipoInternacao = LeParametro(QStringLiteral("PEDIATRIAPARANEONATAL")) == QLatin1String("S") ? QStringLiteral("5-NeoNatal") : QStringLiteral("5-Psiquiatria");
    else if (tipo == QLatin1String("6")) tipoInternacao = QStringLiteral("6-Clinico");
    else if (tipo == QLatin1String("7")) tipoInternacao = QStringLiteral("7-Cirurgico");
    else if (tipo == QLatin1String("8")) tipoInternacao = QStringLiteral("8-Obstetrico");
    else if (tipo == QLatin1String("9")) tipoInternacao = QStringLiteral("9-Pediátrico");
    const QString apelido = rmlCampo(a, "APELIDO");
    // A registered nickname takes the place of the full name in the large type.
    const QString paciente = apelido.isEmpty() ? rmlCampo(a, "A_NOME") : apelido;

    Report r;
    r.title = QStringLiteral("Ficha de Beira Leito");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 11);
    const Font negrito(QStringLiteral("Arial"), 11, true);

    Band& cab = r.addBand(BandType::PageHeader, 34);
    // Unlike the labels, which already hold their text, the picture is bound to empresa, so that
    // query must stay open until r.layout() returns.
    cab.addDbImage(0, 0, 30, 20, QStringLiteral("LOGO"), empresa.get()).keepAspect = true;
    cab.addLabel(34, 0, L - 34, 7, rmlCampo(empresa.get(), "APELIDO"), Font(QStringLiteral("Arial"), 14, true, true));
    // Writes a bold caption and its value side by side: the value starts where the caption's width
    // ends, so a caption at 34 with width 24 puts the value at 58.
    const auto par = [&cab, &negrito, &normal](double x, double y, double wr, const QString& rotulo, double wv, const QString& valor) {
        cab.addLabel(x, y, wr, 5.5, rotulo, negrito);
        cab.addLabel(x + wr, y, wv, 5.5, valor, normal);
    };
    par(34, 9, 24, QStringLiteral("Admissão:"), 40, entrada.isValid() ? entrada.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    par(110, 9, 16, QStringLiteral("Setor:"), 60, w_Leito);
    par(190, 9, 30, QStringLiteral("Atendimento:"), L - 220, rmlCampo(a, "CODIGOCPS"));
    cab.addLabel(0, 22, 26, 9, QStringLiteral("Paciente:"), negrito);
    cab.addLabel(26, 21, L - 26, 10, paciente, Font(QStringLiteral("Arial"), 22, true));

    Band& corpo = r.addBand(BandType::Detail, 130);
    const auto parCorpo = [&corpo, &negrito, &normal](double x, double y, double wr, const QString& rotulo, double wv, const QString& valor) {
        corpo.addLabel(x, y, wr, 5.5, rotulo, negrito);
        corpo.addLabel(x + wr, y, wv, 5.5, valor, normal);
    };
    parCorpo(0, 1, 30, QStringLiteral("Nome da Mãe:"), 110, rmlCampo(a, "MAE"));
    parCorpo(145, 1, 44, QStringLiteral("Data de Nascimento:"), 30, nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    parCorpo(0, 8, 16, QStringLiteral("Idade:"), 60, idade);
    parCorpo(145, 8, 12, QStringLiteral("Tipo:"), 50, tipoInternacao);

    // The risk boxes the nursing staff tick by hand.
    QStringList riscos = {QStringLiteral("RISCO DE QUEDA"), QStringLiteral("RISCO DE FLEBITE"), QStringLiteral("RISCO DE ÚLCERA POR PRESSÃO"),
                          QStringLiteral("RISCO DE TVP")};
    // Installations with this switch print six boxes instead of seven. The two risks added after
    // it then move up one position each and take the colours of positions 4 and 5.
    if (!ChaveInstalacao(QStringLiteral("CustomerBedSheetWithoutExtubationRisk"))) riscos << QStringLiteral("RISCO DE EXTUBAÇÃO");
    riscos << QStringLiteral("RISCO DE BRONCOASPIRAÇÃO") << QStringLiteral("RISCO DE INFECÇÃO");
    // Indexed by the box's position in riscos, so an eighth risk would need an eighth colour here.
    const QColor cores[] = {QColor(255, 235, 150), QColor(200, 230, 255), QColor(255, 210, 210), QColor(210, 255, 210),
                            QColor(235, 215, 255), QColor(255, 225, 190), QColor(220, 220, 220)};
    const double wRisco = L / 4;
    for (int i = 0; i < riscos.size(); ++i) {
        // Four boxes to a row: index 5 goes to the second column of the second row, x = wRisco and
        // y = 16 + 13 = 29. On landscape A4 the columns are 277 / 4 = 69.25 wide, and each box is
        // drawn 2 narrower to leave a gap.
        const double x = (i % 4) * wRisco, y = 16 + (i / 4) * 13;
        corpo.addShape(x + 1, y, wRisco - 2, 11, ShapeType::Rectangle).background = cores[i];
        corpo.addLabel(x + 3, y + 3, wRisco - 6, 5, QStringLiteral("(   )  ") + riscos[i], Font(QStringLiteral("Arial"), 9, true));
    }
    corpo.addLabel(0, 44, 95, 5.5, QStringLiteral("ALERGIA MEDICAMENTOSA OU ALIMENTAR"), negrito);
    corpo.addLabel(96, 44, 80, 5.5, QStringLiteral("SIM (        )     NÃO (       )"), normal);
    corpo.addLabel(0, 53, 95, 5.5, QStringLiteral("SISTEMA DE CLASSIFICAÇÃO DE PACIENTE"), negrito);
    const QString classes[] = {QStringLiteral("PAC. COM CUIDADOS MÍNIMOS"), QStringLiteral("PAC. COM CUIDADOS INTERMEDIÁRIOS"),
                               QStringLiteral("PAC. COM CUIDADOS INTENSIVOS")};
    for (int i = 0; i < 3; ++i) corpo.addLabel(i * (L / 3), 60, L / 3 - 2, 5.5, QStringLiteral("(   ) ") + classes[i], normal);
    corpo.addLabel(0, 69, 30, 5.5, QStringLiteral("Tipo Dieta"), negrito);
    const QString dietas[] = {QStringLiteral("( ) Branda "), QStringLiteral("( ) Pastosa"), QStringLiteral("( ) Líquida"),
                              QStringLiteral("( ) Sonda"),   QStringLiteral("( ) DM"),      QStringLiteral("( ) HAS"),
                              QStringLiteral("( ) Laxante"), QStringLiteral("( ) Zero"),    QStringLiteral("( ) Outros ___________")};
    // Five to a row: index 7 lands in the third column of the second row, at x = 2 * L / 5 and y =
    // 76 + 7 = 83.
    for (int i = 0; i < 9; ++i) corpo.addLabel((i % 5) * (L / 5), 76 + (i / 5) * 7, L / 5 - 2, 5.5, dietas[i], normal);
    corpo.addLabel(0, 93, 40, 5.5, QStringLiteral("OBSERVAÇÕES:"), negrito);
    corpo.addShape(0, 99, L, 16, ShapeType::Rectangle);
    corpo.addShape(L - 120, 123, 110, 0.3, ShapeType::HorizontalLine);
    corpo.addLabel(L - 120, 124, 110, 5, QStringLiteral("ENFERMEIRO - ASSINATURA / CARIMBO"), negrito).align = Align::Center;

    internacao::rodapeCorEmpresa(r, QStringLiteral("EtiquetaLeito"));
    return r.layout();
}
