// The printed lists of a period (see ListasAdmissoes.h).
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QPair>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <algorithm>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RelatorioInternacao.h"
#include "inpatient/ListasAdmissoes.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace listasadm {

namespace {

using namespace report;

// These short wrappers keep the row-building code readable: each list names its columns by SQL
// alias and takes them from whichever query it passes in, so a renamed alias in a SELECT must also
// be changed at its arCampo, arInteiro or arHora calls.
QString arCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }
int arInteiro(db::Query* q, const char* nome) { return receita::campoInteiro(q, nome); }

// Hours are read as a date-time and then formatted with a time-only pattern, so the date part of
// the field never reaches the paper.
QString arHora(db::Query* q, const char* nome) { return internacao::dia(internacao::dataDe(q, nome), "hh:mm"); }

// The test on DadosEmpresa() avoids dereferencing a null company record; the field lookup then
// receives a null query. The colour is looked up on each call, and the callers do so from
// beforePrint, so it reflects the company record at print time.
QColor arCor() { return ui::colorFromString(receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO")); }

const Font arNormal(QStringLiteral("Arial"), 7);
// Bold face for column titles, group headings and group totals; its size matches arNormal so that
// titles and values fit the same column widths.
const Font arNegrito(QStringLiteral("Arial"), 7, true);

// Company block, title, period and, on the lists, the insurer range.
void arCabecalho(Report& r, const Selecao& s, const QString& titulo, bool convenios, const QString& extra = {})
{
    // The title spans the whole printable width, so centring works for portrait and landscape
    // alike. The band is 38 high and its last line ends at 31 + 5 = 36; anything added below that
    // needs a taller band.
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 38);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true, true)).align = Align::Center;
    // The dates are substituted before the insurer names and the extra text are appended. Text
    // added later is therefore never scanned for placeholders, and a percent sign in a name stays
    // as it is.
    QString linha = QStringLiteral("Data: de %1 até %2")
                        .arg(s.data1.toString(QStringLiteral("dd/MM/yyyy")), s.data2.toString(QStringLiteral("dd/MM/yyyy")));
    if (convenios) linha += QStringLiteral("      Convênio(s): de %1 até %2").arg(s.nomeConvenio1, s.nomeConvenio2);
    if (!extra.isEmpty()) linha += QStringLiteral("      ") + extra;
    cab.addLabel(0, 31, L, 5, linha, Font(QStringLiteral("Arial"), 8));
}

// Adds the common footer first and then looks the band up again to colour it, so the order of the
// two steps matters. The identifier is passed on to the shared footer code and differs from list
// to list.
void arRodape(Report& r, const QString& identificador)
{
    internacao::rodape(r, identificador);
    // The lookup may give null, in which case the colouring is skipped. Assigning beforePrint
    // replaces a handler already set on that band; returning true lets the band print.
    if (Band* rodape = r.band(BandType::PageFooter))
        rodape->beforePrint = [](Band& b) {
            const QColor cor = arCor();
            for (const auto& item : b.items()) item->background = cor;
            return true;
        };
}

// One column of a list: left edge, width and title. The title is a borrowed pointer to UTF-8 text,
// which is why the lists give string literals, whose storage outlives the report; it is converted
// with fromUtf8 when the label is made.
struct Coluna {
    double x, w;
    const char* titulo;
};

// The column titles in the company colour, and one item per column in the
// detail reading the row the detail's beforePrint fills.
void arColunas(Report& r, Band& det, double y, const std::vector<Coluna>& cols, const std::shared_ptr<QStringList>& linha,
               const Font& fonte = arNormal)
{
    // Titles share x and width with the detail items created below, so a column is moved or
    // resized in a single place, the caller's table.
    Band& cab = r.addBand(BandType::ColumnHeader, 5);
    for (const Coluna& c : cols) cab.addLabel(c.x, 0.5, c.w, 4, QString::fromUtf8(c.titulo), arNegrito);
    cab.beforePrint = [](Band& b) {
        const QColor cor = arCor();
        for (const auto& item : b.items()) item->background = cor;
        return true;
    };
    // A long name, bed, professional or insurer takes the lines it needs in
    // its column; the row grows under it.
    det.autoStretch = true;
    // Column i prints element i of the shared row, so the order of the column table and the order
    // of the list filled in beforePrint must agree. The index is captured by value and the row
    // through its shared pointer, because both are read at print time, long after this loop ended.
    // A row shorter than the table prints blanks in its last columns.
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        det.addExpression(cols[i].x, y, cols[i].w, 4, [linha, i] { return i < linha->size() ? linha->at(i) : QString(); }).font =
            fonte;
}

QString arMotivoAltas(const QString& m)
{
    // A blank reason is treated as an ordinary discharge, the same as code 1, in step with
    // arIndiceMotivo, which counts both in slot 0.
    if (m.trimmed().isEmpty() || m == QLatin1String("1")) return QStringLiteral("Alta");
    static const char* const textos[] = {"Obito", "Trasnferência", "Outros", "Suspensas", "A Pedido"};
    // Codes 2 to 6 map to positions 0 to 4: "3" gives textos[1]. Text that is not a number
    // converts to 0 and, like 7 or more, yields an empty string.
    const int i = m.toInt();
    return i >= 2 && i <= 6 ? QString::fromUtf8(textos[i - 2]) : QString();
}

// Index 0..5 of the reason counters of the discharge lists, -1 for none.
int arIndiceMotivo(const QString& m)
{
    // Blank shares slot 0 with code 1. Code 6 gives 5, the last slot; 7 or non-numeric text gives
    // -1, which callers must test before indexing. Such a stay still enters the total, so the six
    // counts can add up to less than it.
    if (m.trimmed().isEmpty()) return 0;
    const int i = m.toInt();
    return i >= 1 && i <= 6 ? i - 1 : -1;
}

// Builds the closing block as text: one line per reason with its count and its share of the total.
// The array reference fixes the size at six, so a seven-slot counter such as the one in
// TListaAltas does not compile here.
QString arResumoMotivos(const int (&contas)[6], int total)
{
    static const char* const nomes[] = {"Altas", "Obitos", "Transferência", "Outras", "Suspensos", "A Pedido"};
    QStringList l{QStringLiteral("Resumo de Altas:")};
    // The name, count and percentage are padded to 16, 6 and 10 characters, which only line up in
    // a fixed-pitch font; the callers print this text in Courier New. rightJustified does not cut,
    // so a longer number widens its line instead of losing digits.
    for (int i = 0; i < 6; ++i)
        l << core::CompletaEspacos(QString::fromUtf8(nomes[i]), 16) + QString::number(contas[i]).rightJustified(6) +
                 percentual(contas[i], total).rightJustified(10);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

// ---------------------------------------------------------------------------
// "Listagem de Internamentos"
Document TListaInternamentos::Documento(const Selecao& s)
{
    // The queries belong to this function while the print callbacks keep raw pointers to them, so
    // the layout must be finished before the function returns. A selection that cannot be
    // prepared, or a period without rows, gives an empty Document.
    auto cps1 = internacao::consulta();
    if (!prepara(cps1.get(), s, Lista::Internamentos)) return {};
    // The two summary queries are prepared up front, so a failure stops the list before anything
    // is opened; they are run only when the summary text is evaluated.
    auto EstConv = internacao::consulta();
    auto EstLeito = internacao::consulta();
    if (!preparaContaConvenio(EstConv.get(), s) || !preparaContaAla(EstLeito.get(), s)) return {};
    cps1->open();
    if (cps1->isEmpty()) return {};
    auto AlaLeito = internacao::consulta();
    AlaLeito->setSql(QStringLiteral("SELECT FIRST 1 ALAS.a_nome || ' ' || LEITOS.A_NOME AS ALALEITO FROM LEITOS "
                                    "LEFT JOIN ALAS alas on (alas.a_ala = leitos.a_grupo) WHERE (LEITOS.leito = :a_leito)"));
    // The LEFT JOINs keep a bed period whose ward or bed record is missing. Rows come newest
    // first, and the bed lines under the patient print in that order.
    auto periodos = internacao::consulta();
    periodos->setSql(QStringLiteral(
        "SELECT Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Alas.A_NOME, Leitos.A_NOME AS A_NOME1, "
        "Leitos.A_TIPO FROM INTER4 Inter4 LEFT JOIN ALAS Alas ON (Alas.A_ALA = Inter4.A_ALA) LEFT JOIN LEITOS Leitos ON "
        "(Leitos.LEITO = Inter4.LEITO) WHERE Inter4.CODIGOINT = :codigocps ORDER BY Inter4.DATA DESC, Inter4.HORA DESC"));
    auto readm = internacao::consulta();
    readm->setSql(QStringLiteral("SELECT FIRST 1 CODIGOPAC FROM CPS1 WHERE CODIGOPLA > 2 AND CODIGOPAC = :codigopac AND "
                                 "CAST(A_DATAFAT AS DATE) >= :de AND CAST(A_DATAFAT AS DATE) < :ate"));
    // This setting only decides whether the NeoNatal count is printed. Stays of type 5 are counted
    // in their own slot either way and always enter the average.
    const bool neo = LeParametro(QStringLiteral("pediatriaparaneonatal")) == QLatin1String("S");

    // Totals and current-row texts shared by the print callbacks. The lambdas capture by value and
    // could not alter a plain copy, so they hold a shared pointer to this object instead. The
    // counters grow over the whole report, while complemento and leitos are overwritten for each
    // stay.
    struct Estado {
        int tipos[5] = {};   // Clínico, Cirúrgico, Obstétrico, Pediátrico, NeoNatal
        int dias = 0, readmissoes = 0, covid = 0, sinto = 0, normal = 0, uti = 0, naoUti = 0;
        QString complemento, leitos;
    };
    auto st = std::make_shared<Estado>();
    auto linha = std::make_shared<QStringList>();

    Report r;
    r.title = QStringLiteral("Listagem de Internamentos");
    // The columns below end at 272 + 9 = 281, which is what A4 landscape, 297 mm wide, leaves
    // between two margins of 8. Widening one column means narrowing another.
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, QStringLiteral("Listagem de Internamentos"), true);
    Band& grupo = r.addGroupHeader(6, QStringLiteral("A_DATAFAT"));
    grupo.addLabel(0, 1, 35, 4.5, QStringLiteral("Data do Internamento:"), arNegrito);
    grupo.addExpression(36, 1, 30, 4.5, [q = cps1.get()] { return internacao::dia(internacao::dataDe(q, "A_DATAFAT")); }).font = arNegrito;

    db::Query* q = cps1.get();
    Band& det = r.addBand(BandType::Detail, 5);
    // Runs before each stay is printed and does all the counting and text building; the column,
    // child band and summary items only read the results. The report is captured by reference
    // because its row number must be read at that moment, while the selection is copied.
    det.beforePrint = [=, &r, al = AlaLeito.get(), per = periodos.get(), ra = readm.get()](Band&) {
        const QDate adm = internacao::dataDe(q, "A_DATAFAT").date();
        const QDateTime saida = internacao::dataDe(q, "DATASAIDA");
        // Length of stay in nights: in on the 10th and out on the 15th is 5. A patient still in
        // hospital is counted up to s.hoje. daysTo gives 0 when a date is invalid.
        const int dias = static_cast<int>(adm.daysTo(saida.isValid() ? saida.date() : s.hoje));
        st->dias += dias;
        // The slot order differs from the code order: 6, 7 and 8 fill slots 0 to 2 and 5 fills
        // slot 4. Everything else, a blank type included, falls into slot 3.
        const QString tipo = arCampo(q, "TIPOATEND1");
        if (tipo == QLatin1String("5")) ++st->tipos[4];
        else if (tipo == QLatin1String("6")) ++st->tipos[0];
        else if (tipo == QLatin1String("7")) ++st->tipos[1];
        else if (tipo == QLatin1String("8")) ++st->tipos[2];
        else ++st->tipos[3];
        // The query is reused for each row, so it is closed before the new parameters are set and
        // opened again to run with them.
        ra->close();
        ra->setParam(QStringLiteral("codigopac"), arInteiro(q, "CODIGOPAC"));
        // The window is half open: for an admission on 31 March it covers 1 to 30 March. Leaving
        // out the admission day keeps the stay from finding itself and being taken for a
        // readmission. One earlier stay or several add just one.
        ra->setParam(QStringLiteral("de"), adm.addDays(-30));
        ra->setParam(QStringLiteral("ate"), adm);
        ra->open();
        if (!ra->isEmpty()) ++st->readmissoes;
        const QString corona = arCampo(q, "CORONAVIRUS");
        QString marca;
        // The comma operator keeps the count and the marker in the same branch without braces;
        // splitting it into two statements needs braces, or the else chain breaks.
        if (corona == QLatin1String("C")) ++st->covid, marca = QStringLiteral("COVID");
        else if (corona == QLatin1String("S")) ++st->sinto, marca = QStringLiteral("SINTOMÁTICO");
        else ++st->normal;
        // Looks up the bed recorded on the stay itself, which need not be the newest of the bed
        // periods listed below the row.
        al->close();
        al->setParam(QStringLiteral("a_leito"), arInteiro(q, "A_LEITO"));
        al->open();
        *linha = QStringList{QString::number(r.detailNumber()), arHora(q, "A_HORA"), arCampo(q, "CODIGOCPS"),
                             arCampo(q, "A_NOME3"), arCampo(q, "MATRICULA"), arCampo(q, "A_NOME1"), arCampo(q, "A_NOME"),
                             arCampo(q, "CODIGOPLA"), arCampo(q, "A_CID"), arCampo(al, "ALALEITO"), arCampo(q, "AUTORIZA"),
                             arCampo(q, "A_NOME2"), QString::number(dias)};
        static const char* const motivos[] = {"Alta", "Obito", "Transferência", "Evasão", "Suspensas", "A pedido", "Internação"};
        // This table has seven entries, one more than the discharge lists, and code 7 is an
        // admission. Anything outside 1 to 7 leaves the reason blank.
        const int m = arCampo(q, "MOTIVO").toInt();
        st->complemento = QStringLiteral("%1  Dt Nasc: %2   CPF: %3   Saida em %4 às %5   Saida por %6")
                              .arg(marca, internacao::dia(internacao::dataDe(q, "NASC")), arCampo(q, "A_CPF"), internacao::dia(saida), arHora(q, "HORASAIDA"),
                                   m >= 1 && m <= 7 ? QString::fromUtf8(motivos[m - 1]) : QString());
        // The stay's bed periods; one in an intensive-care bed and one in
        // another kind count the stay in both transit totals.
        per->close();
        per->setParam(QStringLiteral("codigocps"), arInteiro(q, "CODIGOCPS"));
        per->open();
        QStringList leitos;
        // The flags are set per stay and turned into counts after the loop, so several moves
        // between beds of the same kind still count the patient once in that kind.
        bool temUti = false, naoTemUti = false;
        for (; !per->eof(); per->next()) {
            (arCampo(per, "A_TIPO") == QLatin1String("1") ? temUti : naoTemUti) = true;
            leitos << QStringLiteral("   Ala: %1   Leito: %2   Entrada: %3 %4   Saída: %5 %6")
                          .arg(arCampo(per, "A_NOME"), arCampo(per, "A_NOME1"), internacao::dia(internacao::dataDe(per, "DATA")), arHora(per, "HORA"),
                               internacao::dia(internacao::dataDe(per, "DATAFIM")), arHora(per, "HORAFIM"));
        }
        if (temUti) ++st->uti;
        if (naoTemUti) ++st->naoUti;
        // The join replaces the previous patient's text even when there are no bed periods, so old
        // lines cannot carry over to the next row.
        st->leitos = leitos.join(QLatin1Char('\n'));
        return true;
    };
    arColunas(r, det, 0.5,
              {{0, 10, "Ordem"}, {11, 12, "Horário"}, {24, 14, "C.P.S."}, {39, 55, "Nome do Paciente"},
               {95, 25, "Matricula/CNS"}, {121, 35, "Profissional"}, {157, 30, "Convenio"}, {188, 8, "Tipo"},
               {197, 10, "CID"}, {208, 30, "Ala / Leito"}, {239, 15, "Aut/AIH"}, {255, 16, "Usuário"}, {272, 9, "Perm."}},
              linha);
    // The child band prints under its detail row and shows the texts that the detail's beforePrint
    // has just stored.
    Band& filho = det.addChild(4);
    filho.autoStretch = true;
    filho.addExpression(10, 0, L - 10, 4, [st] { return st->complemento; }).font = arNormal;
    // The memo starts at the bottom edge of the band with a height of 0.1, so it takes next to no
    // room when empty and grows, with the stretching band, by one line per bed period.
    filho.addMemo(10, 4, L - 10, 0.1, [st] { return st->leitos; }).font = arNormal;

    Band& sum = r.addBand(BandType::Summary, 10);
    sum.autoStretch = true;
    sum.addMemo(0, 2, L, 8, [=, ec = EstConv.get(), el = EstLeito.get()] {
           // The average divides all days by all stays, with the Brazilian decimal comma: 37 days
           // over 15 stays print as 2,47. Without stays it prints 0 and avoids the division.
           const int soma = st->tipos[0] + st->tipos[1] + st->tipos[2] + st->tipos[3] + st->tipos[4];
           const QString media = soma > 0 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(st->dias) / soma, 'f', 2)
                                          : QStringLiteral("0");
           QStringList l{QStringLiteral("Covid: %1    Sintomatico: %2    Normal: %3").arg(st->covid).arg(st->sinto).arg(st->normal),
                         QStringLiteral("Total de Internamentos Clinicos: %1    Cirúrgicos: %2    Obstetricos: %3    "
                                        "Pediatricos: %4")
                                 .arg(st->tipos[0]).arg(st->tipos[1]).arg(st->tipos[2]).arg(st->tipos[3]) +
                             (neo ? QStringLiteral("    NeoNatal: %1").arg(st->tipos[4]) : QString()),
                         QStringLiteral("Média Permanência: ") + media,
                         QStringLiteral("Pacientes readmissáo prazo 30 dd: %1").arg(st->readmissoes), QString()};
           // The text may be asked for more than once during layout; closing and reopening makes
           // each evaluation start again from the first row.
           ec->close();
           ec->open();
           for (; !ec->eof(); ec->next()) l << arCampo(ec, "A_NOME") + QStringLiteral(": ") + arCampo(ec, "QUANTIDADE");
           if (s.totais) {
               l << QString();
               el->close();
               el->open();
               for (; !el->eof(); el->next())
                   l << core::CompletaEspacos(arCampo(el, "A_NOME"), 50) + QStringLiteral(": ") + arCampo(el, "QUANT");
           }
           if (s.resumo)
               l << QStringLiteral("Pacientes que transitaram na UTI: %1").arg(st->uti)
                 << QStringLiteral("Pacientes que transitaram na Enfer/Apto: %1").arg(st->naoUti);
           return l.join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    arRodape(r, QStringLiteral("ListaInternamentos"));
    r.setDataSet(q);
    // layout() needs the queries, the callbacks and the report all alive, so the main query is
    // closed only afterwards.
    Document d = r.layout();
    cps1->close();
    return d;
}

// ---------------------------------------------------------------------------
// "Livro de Internados"
namespace {

// Codes 1 to 5 pick the text at position code - 1. Text that is not a number converts to 0 and
// prints nothing, as does any other code.
QString arCivil(const QString& c)
{
    static const char* const t[] = {"Solteiro", "Casado(a)", "Viuvo(a)", "Separação Judicial", "Outros"};
    const int i = c.toInt();
    return i >= 1 && i <= 5 ? QString::fromUtf8(t[i - 1]) : QString();
}

// Two code sets are accepted, letters and digits; the digit entries repeat their code in the text.
// The table is built on the first call and kept. Keys are case sensitive, surrounding blanks are
// ignored, and an unknown code gives an empty string.
QString arCorPele(const QString& c)
{
    static const QHash<QString, QString> cores{
        {QStringLiteral("P"), QStringLiteral("PARDO")},       {QStringLiteral("B"), QStringLiteral("BRANCO")},
        {QStringLiteral("N"), QStringLiteral("NEGRO")},       {QStringLiteral("A"), QStringLiteral("AMARELA")},
        {QStringLiteral("I"), QStringLiteral("INDIGINA")},    {QStringLiteral("S"), QStringLiteral("SEM INFORMACAO")},
        {QStringLiteral("1"), QStringLiteral("1-BRANCA")},    {QStringLiteral("2"), QStringLiteral("2-PRETA")},
        {QStringLiteral("3"), QStringLiteral("3-PARDA")},     {QStringLiteral("4"), QStringLiteral("4-AMARELA")},
        {QStringLiteral("5"), QStringLiteral("5-INDIGENA")}, {QStringLiteral("9"), QStringLiteral("9-SEM INFORMAÇÃO")}};
    return cores.value(c.trimmed());
}

}  // namespace

Document TMapaInternados1::Documento(const Selecao& s)
{
    auto cps1 = internacao::consulta();
    if (!prepara(cps1.get(), s, Lista::LivroRegistro)) return {};
    cps1->open();
    if (cps1->isEmpty()) return {};
    db::Query* q = cps1.get();
    auto linha = std::make_shared<QStringList>();
    // Seven texts printed below the main line of each stay, used by position: 0 to 4 go under
    // columns and 5 and 6 take a full line each. Inserting one in the middle shifts all those
    // after it.
    auto extra = std::make_shared<QStringList>();
    Report r;
    r.title = QStringLiteral("Livro de Internados");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, QStringLiteral("Livro de Internados"), false);
    Band& det = r.addBand(BandType::Detail, 18);
    det.beforePrint = [=, &r](Band&) {
        const QDateTime adm = internacao::dataDe(q, "A_DATAFAT");
        const QDateTime saida = internacao::dataDe(q, "DATASAIDA");
        // Both the day and the hour of admission go into the count. The occupancy map uses the
        // same function with the same inputs, so the two lists agree on a stay's days.
        const int dias = diasLivro(adm.date(), internacao::dataDe(q, "A_HORA").time(), saida.date(), s.hoje);
        *linha = QStringList{QString::number(r.detailNumber()), internacao::dia(adm), internacao::dia(saida), QString::number(dias),
                             arCampo(q, "CODIGOCPS"), arCampo(q, "NOMEPACIENTE"), arCampo(q, "NOMECONVENIO"),
                             arCampo(q, "MATRICULA"), arCampo(q, "NOMEPROFISSIONAL"), arCampo(q, "NOMEESPECIALIDADE")};
        const QDateTime nasc = internacao::dataDe(q, "NASC");
        // The mother's name always follows the label; the joining " e " is added only when the
        // father's name is filled in.
        QString filiacao = QStringLiteral("Filiação: ") + arCampo(q, "MAE");
        if (!arCampo(q, "PAI").isEmpty()) filiacao += QStringLiteral(" e ") + arCampo(q, "PAI");
        *extra = QStringList{
            arHora(q, "A_HORA"), arHora(q, "HORASAIDA"), arCampo(q, "CODIGOPAC"), arCampo(q, "SEGURADO"),
            arCampo(q, "ENDERECO") + QStringLiteral(", ") + arCampo(q, "NUMERO") + QStringLiteral(", ") + arCampo(q, "BAIRRO") +
                QStringLiteral(", ") + arCampo(q, "CIDADE") + QStringLiteral("-CEP:") + arCampo(q, "CEP"),
            QStringLiteral("Idade: ") + (nasc.isValid() ? QString::number(core::CalculaIdade(nasc.date(), adm.date())) : QString()) +
                QStringLiteral("   Sexo: ") + arCampo(q, "SEXO") + QStringLiteral("   Nacionalidade: ") +
                arCampo(q, "NACIONALIDADE") + QStringLiteral("   ") + arCorPele(arCampo(q, "COR")) + QStringLiteral("   ") +
                arCivil(arCampo(q, "CIVIL")) + QStringLiteral("   Profissão: ") + arCampo(q, "TRABALHO1"),
            filiacao};
        return true;
    };
    arColunas(r, det, 0.5,
              {{0, 10, "Ordem"}, {11, 18, "Internado em"}, {30, 18, "Data Alta"}, {49, 9, "Perm"}, {59, 14, "Intern."},
               {74, 60, "Nome do Paciente"}, {135, 35, "Convênio"}, {171, 28, "Matricula/CNS"}, {200, 40, "Profissional"},
               {241, 40, "Especialidade"}},
              linha);
    // The second line reuses column positions of the first: admission hour under the admission
    // date, discharge hour under the discharge date, patient code under the stay number, insured
    // person under the patient's name. The address starts at the insurer column and runs to the
    // right edge.
    const double xs[] = {11, 30, 59, 74, 135};
    const double ws[] = {18, 18, 14, 60, L - 135};
    for (int i = 0; i < 5; ++i)
        det.addExpression(xs[i], 5, ws[i], 4, [extra, i] { return i < extra->size() ? extra->at(i) : QString(); }).font = arNormal;
    // value() returns an empty string when the position does not exist, so these two lines need no
    // size test of their own.
    det.addExpression(11, 9.5, L - 11, 4, [extra] { return extra->value(5); }).font = arNormal;
    det.addExpression(11, 13.5, L - 11, 4, [extra] { return extra->value(6); }).font = arNormal;
    arRodape(r, QStringLiteral("MapaInternados1"));
    r.setDataSet(q);
    Document d = r.layout();
    cps1->close();
    return d;
}

// ---------------------------------------------------------------------------
// "Admissões por Período - Ala" and "Altas por Período - Ala": print also
// without rows.
namespace {

// Shared body of the admission and discharge lists by ward. The flag selects the query, titles and
// identifier, and adds the day count with its column and ward footer. There is no test for an
// empty result, so a period without rows does not end in an empty Document here.
Document arPorAla(const Selecao& s, bool altas)
{
    auto principal = internacao::consulta();
    if (!prepara(principal.get(), s, altas ? Lista::AltaAla : Lista::AdmissaoAla)) return {};
    db::Query* q = principal.get();
    // total and dias run through the whole report; ala and diasAla cover the current ward only.
    struct Estado {
        int total = 0, ala = 0, dias = 0, diasAla = 0;
    };
    auto st = std::make_shared<Estado>();
    auto linha = std::make_shared<QStringList>();
    Report r;
    r.title = altas ? QStringLiteral("Altas por Período - Ala") : QStringLiteral("Admissões por Período - Ala");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, r.title, false);
    Band& grupo = r.addGroupHeader(6, QStringLiteral("A_ALA"));
    grupo.addDbText(0, 1, L, 4.5, QStringLiteral("ALANOME"), q).font = Font(QStringLiteral("Arial"), 8, true, true);
    // Clearing the ward counters when a new ward starts leaves the finished values in place for
    // the footer of the ward before it.
    grupo.beforePrint = [st](Band&) {
        st->ala = 0;
        st->diasAla = 0;
        return true;
    };
    Band& det = r.addBand(BandType::Detail, 5);
    det.beforePrint = [=](Band&) {
        ++st->total;
        ++st->ala;
        *linha = QStringList{arCampo(q, "CODIGOINT"), arCampo(q, "PACNOME"), arCampo(q, "LEITONOME"), arCampo(q, "NOMEMEDICO"),
                             internacao::dia(internacao::dataDe(q, "DATA"), "dd/MM/yy"), arHora(q, "HORA"), internacao::dia(internacao::dataDe(q, "DATAFIM"), "dd/MM/yy"),
                             arHora(q, "HORAFIM")};
        if (altas) {
            // A bed period begun and ended on the same day is one day.
            const QDate ini = internacao::dataDe(q, "DATA").date(), fim = internacao::dataDe(q, "DATAFIM").date();
            // Both ends count, unlike the other discharge lists: 10th to 10th is 1 day and 10th to
            // 12th is 3. A missing or invalid date gives 0, so an unfinished period adds nothing
            // to the totals.
            const int dias = ini.isValid() && fim.isValid() ? static_cast<int>(ini.daysTo(fim)) + 1 : 0;
            st->diasAla += dias;
            st->dias += dias;
            *linha << QString::number(dias);
        }
        return true;
    };
    std::vector<Coluna> cols{{0, 14, "Atend."}, {15, 55, "Paciente"}, {71, 25, "Leito"}, {97, 40, "Médico"},
                             {138, 13, "Entrada"}, {152, 9, "Hora"}, {162, 13, "Saida"}, {176, 9, "Hora"}};
    // This ninth column matches the ninth value that beforePrint appends under the same flag; the
    // two conditions have to change together.
    if (altas) cols.push_back({186, 8, "Dias"});
    arColunas(r, det, 0.5, cols, linha);
    // Only the discharge list prints a footer per ward. On the admission list the ward counter is
    // kept but not shown, and only the overall number appears at the end.
    if (altas) {
        Band& pe = r.addGroupFooter(grupo, 6);
        pe.addExpression(0, 1, L, 4.5, [st] {
              return QStringLiteral("Quantidade Paciente ala: %1      Dias: %2").arg(st->ala).arg(st->diasAla);
          }).font = arNegrito;
    }
    Band& sum = r.addBand(BandType::Summary, 8);
    sum.addExpression(0, 2, L, 5, [st, altas] {
           return altas ? QStringLiteral("Quantidade Total: %1      Total de Dias: %2").arg(st->total).arg(st->dias)
                        : QStringLiteral("Quantidade Paciente: %1").arg(st->total);
       }).font = Font(QStringLiteral("Arial"), 9, true);
    arRodape(r, altas ? QStringLiteral("RelAltaALA") : QStringLiteral("RelAdmissaoALA"));
    r.setDataSet(q);
    Document d = r.layout();
    principal->close();
    return d;
}

}  // namespace

Document TRelAdmissaoALA::Documento(const Selecao& s) { return arPorAla(s, false); }
Document TRelAltaALA::Documento(const Selecao& s) { return arPorAla(s, true); }

// ---------------------------------------------------------------------------
// "Listagem de Alta Hospitalar"
Document TListaAltas::Documento(const Selecao& s)
{
    auto cps1 = internacao::consulta();
    if (!prepara(cps1.get(), s, Lista::Altas)) return {};
    cps1->open();
    if (cps1->isEmpty()) return {};
    db::Query* q = cps1.get();
    // Finds the newest bed period that actually has a bed, skipping periods without one. It
    // supplies both the ward and bed printed on the row and the ward the stay is counted in.
    auto AlaLeito = internacao::consulta();
    AlaLeito->setSql(QStringLiteral(
        "SELECT FIRST 1 ALAS.A_ALA, ALAS.a_nome, LEITOS.A_NOME AS NOMELEITO FROM INTER4 Inter4 LEFT JOIN Leitos Leitos on "
        "(leitos.leito=inter4.leito) LEFT JOIN ALAS alas on (alas.a_ala=inter4.a_ala) WHERE (inter4.codigoint = :codigocps) "
        "and (inter4.leito is not null) ORDER BY Inter4.DATA DESC, Inter4.HORA DESC"));
    auto paciente = internacao::consulta();
    paciente->setSql(QStringLiteral("SELECT A_NOME, NASC FROM PACIENTE WHERE CODIGOPAC = :codigopac"));
    // The newest non-null sending date of the stay; the sort is descending, so the first row is
    // the latest.
    auto envio = internacao::consulta();
    envio->setSql(QStringLiteral("select first 1 a_envio from inter2 where codigoint = :codigocps and a_envio is not null "
                                 "order by a_envio desc"));
    // These totals are counted by the database and not from the printed rows. The statement
    // carries its own conditions for period, status, plan and insurer, so a change in what the
    // main list selects has to be repeated here by hand.
    auto porConvenio = internacao::consulta();
    porConvenio->setSql(QStringList{
        QStringLiteral("SELECT CAST(Count(CPS1.CODIGOCPS) AS INTEGER) AS QUANTIDADE, CPS1.CONVENIO, Convenio.A_NOME"),
        QStringLiteral("FROM CPS1 LEFT JOIN CONVENIO Convenio ON (CPS1.CONVENIO = Convenio.CONVENIO)"),
        QStringLiteral("WHERE (CAST(CPS1.DATASAIDA AS DATE) BETWEEN :DATA1 AND :DATA2) AND (CPS1.TIPOATEND1 > '0') AND "
                       "CPS1.A_SITUACAO='0' AND (CPS1.CODIGOPLA IN (3,4,7)) and (CPS1.convenio between :conv1 and :conv2)"),
        QStringLiteral("GROUP BY 2, 3 ORDER BY 3")});
    // The insurer bounds below are read from v, so valida must be called before the parameters are
    // set.
    Valores v;
    valida(s, v);
    porConvenio->setParam(QStringLiteral("DATA1"), s.data1);
    porConvenio->setParam(QStringLiteral("DATA2"), s.data2);
    porConvenio->setParam(QStringLiteral("conv1"), s.todosConvenios ? 0 : v.convenio1);
    // With all insurers chosen the range runs from 0 to 2147483647, the largest 32-bit integer, so
    // one statement serves both cases.
    porConvenio->setParam(QStringLiteral("conv2"), s.todosConvenios ? 2147483647 : v.convenio2);
    auto alas = internacao::consulta();
    alas->setSql(QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS ORDER BY A_NOME"));
    const bool neo = LeParametro(QStringLiteral("pediatriaparaneonatal")) == QLatin1String("S");
    const bool recursos = ChaveInstalacao(QStringLiteral("CustomerPublicFundsNoticeList"));

    // motivos has a seventh slot for unknown reasons, unlike the six-slot counters of the other
    // discharge lists. porAla and codigos are collected row by row and used only in the summary.
    struct Estado {
        int motivos[7] = {};   // Altas, Obitos, Transferência, Evasão, Suspensos, A Pedido, Outros
        int tipos[5] = {};     // Clínicos, Cirúrgicos, Obstétricos, Pediátricos, NeoNatal
        int total = 0, perman = 0;
        QMap<int, int> porAla;
        QList<int> codigos;
        QString segunda;
    };
    auto st = std::make_shared<Estado>();
    auto linha = std::make_shared<QStringList>();
    Report r;
    r.title = QStringLiteral("Listagem de Alta Hospitalar");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, QStringLiteral("Listagem de Alta Hospitalar"), true,
                recursos ? QStringLiteral("ESTÁ CONTA DEVERA SER PAGA COM RECURSOS PÚBLICOS") : QString());
    Band& grupo = r.addGroupHeader(6, QStringLiteral("DATASAIDA"));
    grupo.addLabel(0, 1, 25, 4.5, QStringLiteral("Data da Alta:"), arNegrito);
    grupo.addExpression(26, 1, 30, 4.5, [q] { return internacao::dia(internacao::dataDe(q, "DATASAIDA")); }).font = arNegrito;
    Band& det = r.addBand(BandType::Detail, 9);
    det.beforePrint = [=, &r, al = AlaLeito.get(), pac = paciente.get(), env = envio.get()](Band&) {
        const QString tipo = arCampo(q, "TIPOATEND1");
        if (tipo == QLatin1String("5")) ++st->tipos[4];
        else if (tipo == QLatin1String("6")) ++st->tipos[0];
        else if (tipo == QLatin1String("7")) ++st->tipos[1];
        else if (tipo == QLatin1String("8")) ++st->tipos[2];
        else ++st->tipos[3];
        static const char* const textos[] = {"Alta", "Obito", "Trasnferência", "Evasão", "Suspensas", "A Pedido"};
        const int m = arCampo(q, "MOTIVO").trimmed().toInt();
        const bool conhecido = m >= 1 && m <= 6;
        // Codes 1 to 6 use slots 0 to 5 and the rest go to slot 6, so the seven counts always add
        // up to the total. A blank reason lands in slot 6 and prints "Não Informado", whereas
        // arIndiceMotivo counts a blank as a plain discharge.
        ++st->motivos[conhecido ? m - 1 : 6];
        ++st->total;
        const QDate adm = internacao::dataDe(q, "A_DATAFAT").date(), saida = internacao::dataDe(q, "DATASAIDA").date();
        // Nights between admission and discharge, so leaving on the day of arrival is 0. The sum
        // of these values is the "Permanência" figure of the summary.
        const int perman = adm.isValid() && saida.isValid() ? static_cast<int>(adm.daysTo(saida)) : 0;
        st->perman += perman;
        const int cps = arInteiro(q, "CODIGOCPS");
        // The summary searches the control notes by these numbers, so that search covers exactly
        // the stays that passed through this handler.
        st->codigos << cps;
        pac->close();
        pac->setParam(QStringLiteral("codigopac"), arInteiro(q, "CODIGOPAC"));
        pac->open();
        const QDateTime nasc = internacao::dataDe(pac, "NASC");
        al->close();
        al->setParam(QStringLiteral("codigocps"), cps);
        al->open();
        // The map creates a missing ward at 0 before adding one. A stay with no bed period that
        // has a bed is left out of every ward, so the ward counts may add up to less than the
        // total.
        if (!al->isEmpty()) ++st->porAla[arInteiro(al, "A_ALA")];
        env->close();
        env->setParam(QStringLiteral("codigocps"), cps);
        env->open();
        const QDateTime ultimo = internacao::dataDe(env, "A_ENVIO");
        *linha = QStringList{QString::number(r.detailNumber()), arHora(q, "HORASAIDA"), internacao::dia(internacao::dataDe(q, "A_DATAFAT")),
                             arHora(q, "A_HORA"), QString::number(cps), arCampo(pac, "A_NOME"), arCampo(q, "MATRICULA"),
                             arCampo(q, "A_NOME"), arCampo(q, "CODIGOPLA"), arCampo(q, "A_CID"),
                             conhecido ? QString::fromUtf8(textos[m - 1]) : QStringLiteral("Não Informado"),
                             QString::number(perman)};
        // The second line of the row. The age is worked out at the discharge date, not today;
        // "s/n" stands in when there is no birth date, and the sending date is left out when there
        // is none.
        st->segunda = QStringLiteral("Ala: %1    Leito: %2    Idade: %3    %4")
                          .arg(arCampo(al, "A_NOME"), arCampo(al, "NOMELEITO"),
                               nasc.isValid() ? core::IdadeExtenso(nasc.date(), saida) : QStringLiteral("s/n"),
                               ultimo.isValid() ? QStringLiteral("Últ. Envio: ") + internacao::dia(ultimo, "dd/MM/yy") : QString());
        return true;
    };
    arColunas(r, det, 0.5,
              {{0, 10, "Ordem"}, {11, 13, "Hor. Alta"}, {25, 18, "Internado em"}, {44, 11, "Horário"}, {56, 14, "C.P.S."},
               {71, 60, "Nome do Paciente"}, {132, 28, "Matricula/CNS"}, {161, 40, "Convênio"}, {202, 8, "Tipo"},
               {211, 12, "CID-10"}, {224, 28, "Motivo Alta"}, {253, 12, "Perman."}},
              linha);
    det.addExpression(25, 4.5, L - 25, 4, [st] { return st->segunda; }).font = arNormal;

    Band& sum = r.addBand(BandType::Summary, 10);
    sum.autoStretch = true;
    // Evaluated after the detail rows, since it prints the counters, ward map and stay numbers
    // they collected. Padding relies on the fixed-pitch font set at the end.
    sum.addMemo(0, 2, L, 8, [=, pc = porConvenio.get(), al = alas.get()] {
           static const char* const nomes[] = {"Altas", "Obitos", "Transferência", "Evasão", "Suspensos", "A Pedido", "Outros"};
           QStringList l{QStringLiteral("Resumo de Altas:")};
           for (int i = 0; i < 7; ++i)
               l << core::CompletaEspacos(QString::fromUtf8(nomes[i]), 16) + QString::number(st->motivos[i]).rightJustified(6) +
                        percentual(st->motivos[i], st->total).rightJustified(10);
           l << QStringLiteral("Total Clinicos: %1    Cirúrgicos: %2    Obstetricos: %3    Pediatricos: %4")
                        .arg(st->tipos[0]).arg(st->tipos[1]).arg(st->tipos[2]).arg(st->tipos[3]) +
                    (neo ? QStringLiteral("    NeoNatal: %1").arg(st->tipos[4]) : QString())
             << QStringLiteral("Permanência: %1").arg(st->perman);
           if (s.totais) {
               l << QString();
               pc->close();
               pc->open();
               for (; !pc->eof(); pc->next())
                   l << core::CompletaEspacos(arCampo(pc, "A_NOME"), 40) + QStringLiteral(": ") + arCampo(pc, "QUANTIDADE");
               l << QString();
               al->close();
               al->open();
               for (; !al->eof(); al->next()) {
                   // value() gives 0 for a ward without discharges and does not add it to the map.
                   // Names and order come from the ward table, the counts from the rows already
                   // printed.
                   const int n = st->porAla.value(arInteiro(al, "A_ALA"));
                   if (n > 0) l << core::CompletaEspacos(arCampo(al, "A_NOME"), 40) + QStringLiteral(": ") + QString::number(n);
               }
               if (!s.todasEspecialidades) l << QStringLiteral("Especialidade: ") + s.nomeEspecialidade;
           }
           // The "Alta a Pedido" notes of the listed stays.
           if (!st->codigos.isEmpty()) {
               auto notas = internacao::consulta();
               QStringList marcas;
               for (int i = 0; i < st->codigos.size(); ++i) {
                   // One named parameter per stay: three stays give "in (:c0,:c1,:c2)". The names
                   // built here and in the parameter call must match. In the statement, arg()
                   // replaces only %1; the percent sign of the LIKE pattern is followed by a quote
                   // and is left alone.
                   marcas << QStringLiteral(":c%1").arg(i);
                   notas->setParam(QStringLiteral("c%1").arg(i), st->codigos.at(i));
               }
               notas->setSql(QStringLiteral("SELECT DETALHE, CAST(Count(*) AS INTEGER) AS QTDE from CPSCONTROLE WHERE codigocps in "
                                            "(%1) AND (DETALHE LIKE 'Alta a Pedido%') GROUP BY DETALHE ORDER BY 2 DESC")
                                 .arg(marcas.join(QLatin1Char(','))));
               notas->open();
               if (!notas->isEmpty()) l << QString();
               for (; !notas->eof(); notas->next())
                   l << core::CompletaEspacos(arCampo(notas.get(), "DETALHE"), 40) + QStringLiteral(" - ") +
                            arCampo(notas.get(), "QTDE");
           }
           return l.join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    arRodape(r, QStringLiteral("ListaAltas"));
    r.setDataSet(q);
    Document d = r.layout();
    cps1->close();
    return d;
}

// ---------------------------------------------------------------------------
// "ALTAS - Guia / Prorrogação" (by date or insurer) and "ALTAS por ala"
namespace {

// Shared body of three discharge lists, by date, by insurer and by ward. The lista argument
// decides the query, grouping, titles and footer identifier, while the counting and the row layout
// stay the same.
Document arAltasGuias(const Selecao& s, Lista lista)
{
    auto cps1 = internacao::consulta();
    if (!prepara(cps1.get(), s, lista)) return {};
    cps1->open();
    if (cps1->isEmpty()) return {};
    db::Query* q = cps1.get();
    // The optional last column shows the latest sending date for "E" and the latest A_DATADIA for
    // any other non-empty choice. When the choice is empty this query gets no SQL, so it must not
    // be opened; the row handler tests the same condition. max() without grouping returns one row
    // even when nothing matches.
    auto dataExtra = internacao::consulta();
    if (s.dataExtra == QLatin1String("E"))
        dataExtra->setSql(QStringLiteral("select max(A_ENVIO) as data from inter2 where codigoint = :codigocps"));
    else if (!s.dataExtra.isEmpty())
        dataExtra->setSql(QStringLiteral("select max(A_DATADIA) as data from inter2 where codigoint = :codigocps"));
    // Treatment lines need the user's own setting to be "S" and are never shown on the list by
    // ward.
    const bool tratamentos = lista != Lista::AltasPorAla &&
                             LeParametroUsuario(QStringLiteral("RelAltaComTratamento"), QString()) == QLatin1String("S");
    auto inter2 = internacao::consulta();
    inter2->setSql(QStringLiteral("select parcela, tratamento, a_envio, a_datadia from inter2 where codigoint = :codigocps"));
    struct Estado {
        int motivos[6] = {};
        int total = 0;
        QString tratamentos;
    };
    auto st = std::make_shared<Estado>();
    auto linha = std::make_shared<QStringList>();
    Report r;
    const bool porAla = lista == Lista::AltasPorAla;
    r.title = porAla ? QStringLiteral("ALTAS por ala") : QStringLiteral("ALTAS - Guia / Prorrogação");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, r.title, true);
    // Grouped by insurer, the insurer's name is already in the heading, so the eighth-column slot
    // otherwise given to it shows the discharge date instead. The row value and the column title
    // both follow this flag.
    const bool porConvenio = lista == Lista::AltasConvenio;
    // The grouping field and the heading text below it are chosen by the same pair of tests, ward
    // first, then insurer, then date, and must stay in step.
    Band& grupo = r.addGroupHeader(6, porAla ? QStringLiteral("A_ALA") : porConvenio ? QStringLiteral("CONVENIO") : QStringLiteral("DATASAIDA"));
    grupo.addLabel(0, 1, 25, 4.5, porAla ? QStringLiteral("Ala:") : porConvenio ? QStringLiteral("Convênio:") : QStringLiteral("Data da Alta:"),
                   arNegrito);
    grupo.addExpression(26, 1, 100, 4.5, [q, porAla, porConvenio] {
             return porAla ? arCampo(q, "NOMEALA") : porConvenio ? arCampo(q, "A_NOME") : internacao::dia(internacao::dataDe(q, "DATASAIDA"));
         }).font = arNegrito;
    Band& det = r.addBand(BandType::Detail, 4.5);
    det.autoStretch = true;
    det.beforePrint = [=, dx = dataExtra.get(), i2 = inter2.get()](Band&) {
        // A reason of -1 has no slot and is only counted in the total. All this happens before the
        // overdue filter, so the summary covers the hidden rows too.
        const int m = arIndiceMotivo(arCampo(q, "MOTIVO"));
        if (m >= 0) ++st->motivos[m];
        ++st->total;
        const QDate adm = internacao::dataDe(q, "A_DATAFAT").date(), saida = internacao::dataDe(q, "DATASAIDA").date();
        const int dias = adm.isValid() && saida.isValid() ? static_cast<int>(adm.daysTo(saida)) : 0;
        // Authorised days are the initial ones plus the extension. With 3 + 2 = 5 authorised, a
        // stay of 7 days is overdue and printed, while one of exactly 5 is not when only overdue
        // stays are wanted.
        const int autorizados = arInteiro(q, "DIARIA") + arInteiro(q, "PRORROGA");
        // "Somente as Vencidas": stays past their authorised days; counted all the same.
        if (s.soVencidas && (autorizados >= dias || arCampo(q, "DAYHOSPITAL") == QLatin1String("1"))) return false;
        // Types 6 and 7 print as "C" and "CC" in the type column; other types show the plan code
        // instead.
        const QString tipo = arCampo(q, "TIPOATEND1");
        QString data;
        if (!s.dataExtra.isEmpty()) {
            dx->close();
            dx->setParam(QStringLiteral("codigocps"), arInteiro(q, "CODIGOCPS"));
            dx->open();
            data = internacao::dia(internacao::dataDe(dx, "DATA"), "dd/MM/yy");
        }
        *linha = QStringList{QString::number(st->total), arHora(q, "HORASAIDA"), internacao::dia(internacao::dataDe(q, "A_DATAFAT"), "dd/MM/yy"),
                             arHora(q, "A_HORA"), arCampo(q, "CODIGOPAC"),
                             arCampo(q, "CODIGOCPS") + QLatin1Char('-') + arCampo(q, "A_NOME1"),
                             porConvenio ? internacao::dia(internacao::dataDe(q, "DATASAIDA"), "dd/MM/yy") : arCampo(q, "A_NOME"),
                             tipo == QLatin1String("6")   ? QStringLiteral("C")
                             : tipo == QLatin1String("7") ? QStringLiteral("CC")
                                                          : arCampo(q, "CODIGOPLA"),
                             arCampo(q, "MATRICULA"), arMotivoAltas(arCampo(q, "MOTIVO")), QString::number(dias),
                             arCampo(q, "DIARIA"), arCampo(q, "PRORROGA"), QString::number(autorizados), data};
        st->tratamentos.clear();
        if (tratamentos) {
            // Reopened for each stay; one stay can have several instalments, and each becomes a
            // line of the memo under the row.
            i2->close();
            i2->setParam(QStringLiteral("codigocps"), arInteiro(q, "CODIGOCPS"));
            i2->open();
            QStringList t;
            for (; !i2->eof(); i2->next())
                t << QStringLiteral("Nº Parcela: %1   Tratamento: %2   Data de Envio: %3   Faturado em: %4")
                         .arg(arCampo(i2, "PARCELA"), arCampo(i2, "TRATAMENTO"), internacao::dia(internacao::dataDe(i2, "A_ENVIO")),
                              internacao::dia(internacao::dataDe(i2, "A_DATADIA")));
            st->tratamentos = t.join(QLatin1Char('\n'));
        }
        return true;
    };
    arColunas(r, det, 0.3,
              {{0, 7, "Ord"}, {8, 9, "Hor. Alta"}, {18, 12, "Inter. em"}, {31, 9, "Horário"}, {41, 12, "Prontuário"},
               {54, 48, "Nome do Paciente"}, {103, 24, porConvenio ? "Data Alta" : "Convênio"}, {128, 7, "Tipo"},
               {136, 20, "Matricula/CNS"}, {157, 14, "Mot. Alta"}, {172, 6, "Dias"}, {179, 6, "Aut."}, {186, 6, "Pro."},
               {193, 6, "Total"},
               {s.dataExtra.isEmpty() ? L : 200.0, s.dataExtra.isEmpty() ? 0.0 : L - 200,
                s.dataExtra == QLatin1String("E") ? "Envio" : "Fatura"}},
              linha);
    // The memo is added only when the setting is on, and after the columns, so it lies below them
    // and grows with the stretching band.
    if (tratamentos) det.addMemo(18, 4.5, L - 18, 0.1, [st] { return st->tratamentos; }).font = arNormal;
    Band& sum = r.addBand(BandType::Summary, 10);
    sum.autoStretch = true;
    // The selection is captured by value, so the text has its own copy when it is evaluated.
    sum.addMemo(0, 2, L, 8, [st, s] {
           QString t = arResumoMotivos(st->motivos, st->total);
           if (!s.todasEspecialidades) t += QStringLiteral("\n") + s.nomeEspecialidade;
           return t;
       }).font = Font(QStringLiteral("Courier New"), 8);
    arRodape(r, porAla ? QStringLiteral("ListaAltas2") : QStringLiteral("ListaAltas1"));
    r.setDataSet(q);
    Document d = r.layout();
    cps1->close();
    return d;
}

}  // namespace

// The caller's selection tells the date and insurer variants apart, so listaDe is asked again
// here; the ward variant below is fixed.
Document TListaAltas1::Documento(const Selecao& s) { return arAltasGuias(s, listaDe(s)); }
Document TListaAltas2::Documento(const Selecao& s) { return arAltasGuias(s, Lista::AltasPorAla); }

// ---------------------------------------------------------------------------
// "Movimentação por Departamento (1)"
Document TListaMovDep::Documento(const Selecao& s)
{
    auto inter4 = internacao::consulta();
    if (!prepara(inter4.get(), s, Lista::MovDep)) return {};
    inter4->open();
    if (inter4->isEmpty()) return {};
    db::Query* q = inter4.get();
    auto alas = internacao::consulta();
    alas->setSql(QStringLiteral("SELECT A_NOME FROM ALAS WHERE A_ALA = :ala"));
    // The four counters and the ward name belong to the current ward. ultimo holds the stay number
    // of the last row that was tested for admission and discharge, so that further bed periods of
    // the same stay are not tested again.
    struct Estado {
        int linhas = 0, admissoes = 0, altas = 0, dias = 0, ultimo = 0;
        QString ala;
    };
    auto st = std::make_shared<Estado>();
    auto linha = std::make_shared<QStringList>();
    // This text only labels the heading; the selection itself is handed to prepara, which sets up
    // the query.
    const QString tipoRel = s.selecao == 1 ? QStringLiteral("Admissões") : s.selecao == 2 ? QStringLiteral("Altas") : QStringLiteral("Movimentação");
    Report r;
    r.title = QStringLiteral("Movimentação por Departamento (1)");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, r.title, false,
                QStringLiteral("( %1 )   Resumo: %2").arg(tipoRel, s.resumo ? QStringLiteral("S") : QStringLiteral("N")));
    Band& grupo = r.addGroupHeader(6, QStringLiteral("A_ALA"));
    // Runs when a new ward starts: looks up its name, then clears the ward counters. The previous
    // ward's footer needs them until then, so the reset belongs here and not in the detail.
    grupo.beforePrint = [=, al = alas.get()](Band&) {
        al->close();
        al->setParam(QStringLiteral("ala"), arInteiro(q, "A_ALA"));
        al->open();
        st->ala = arCampo(q, "A_ALA") + QStringLiteral(" - ") + arCampo(al, "A_NOME");
        st->linhas = st->admissoes = st->altas = st->dias = 0;
        return true;
    };
    grupo.addExpression(0, 1, L, 4.5, [st] { return st->ala; }).font = Font(QStringLiteral("Arial"), 8, true);
    Band& det = r.addBand(BandType::Detail, 4.5);
    auto contador = std::make_shared<QColor>(Qt::black);
    det.beforePrint = [=](Band& b) {
        // Collects the dates and hours of the bed period and of the stay's discharge, and hands
        // them to diasMovimento with the limits of the printed period.
        PeriodoMov p;
        p.inicio = internacao::dataDe(q, "DATA").date();
        p.fim = internacao::dataDe(q, "DATAFIM").date();
        p.horaFim = internacao::dataDe(q, "HORAFIM").time();
        p.saida = internacao::dataDe(q, "DATASAIDA").date();
        p.horaSaida = internacao::dataDe(q, "HORASAIDA").time();
        const int dias = diasMovimento(p, s.data1, s.data2);
        const int cps = arInteiro(q, "CODIGOINT");
        QColor cor(Qt::black);
        // Works by comparing with the row before, so it depends on the rows of one stay standing
        // next to each other. Later rows of the same stay keep the black colour and change neither
        // count.
        if (cps != st->ultimo) {
            // Blue: a stay admitted in the period; red: one that came from before it.
            if (p.inicio >= s.data1) ++st->admissoes, cor = QColor(Qt::blue);
            else cor = QColor(Qt::red);
            // Counts as leaving the ward when the bed period ended on or before the last day of
            // the printed period; an open period does not.
            if (p.fim.isValid() && p.fim <= s.data2) ++st->altas;
            st->ultimo = cps;
        }
        ++st->linhas;
        st->dias += dias;
        // A bed period with no end shows the discharge of the stay in the exit column, or a blank
        // when the patient has not left.
        const bool aberto = !p.fim.isValid();
        *linha = QStringList{QString::number(st->linhas), internacao::dia(internacao::dataDe(q, "DATA")) + QLatin1Char(' ') + arHora(q, "HORA"),
                             aberto ? (p.saida.isValid() ? internacao::dia(internacao::dataDe(q, "DATASAIDA")) + QLatin1Char(' ') + arHora(q, "HORASAIDA")
                                                         : QString())
                                    : internacao::dia(internacao::dataDe(q, "DATAFIM")) + QLatin1Char(' ') + arHora(q, "HORAFIM"),
                             QString::number(cps), arCampo(q, "NOMEPACIENTE"), arCampo(q, "NOMELEITO"),
                             arCampo(q, "NOMECONVENIO"), arCampo(q, "A_CID"), QString::number(dias)};
        // The first item is the order number, because arColunas adds the items in column order and
        // nothing is put in this band before them. An item added earlier would take the colour
        // instead.
        if (!b.items().empty()) b.items().front()->color = cor;
        // The summary only: rows counted, not shown.
        return !s.resumo;
    };
    arColunas(r, det, 0.3,
              {{0, 9, "Ordem"}, {10, 24, "Entrada"}, {35, 24, "Saida"}, {60, 12, "C.P.S."}, {73, 52, "Nome do Paciente"},
               {126, 20, "Leito"}, {147, 25, "Convênio"}, {173, 10, "CID-10"}, {184, 9, "Dias*"}},
              linha);
    // The footer still has its figures in summary mode, because the detail handler counts each row
    // before it refuses to print it.
    Band& pe = r.addGroupFooter(grupo, 6);
    pe.addExpression(0, 1, L, 4.5, [st] {
          return QStringLiteral("Admissões no Setor: %1      Altas no Setor: %2      Diarias: %3")
              .arg(st->admissoes).arg(st->altas).arg(st->dias);
      }).font = arNegrito;
    Band& sum = r.addBand(BandType::Summary, 14);
    sum.addLabel(0, 2, 80, 4, QStringLiteral("Em Vermelho não Conta como Admissão:"), Font(QStringLiteral("Arial"), 7, false, true))
        .color = QColor(Qt::red);
    sum.addLabel(0, 6, 80, 4, QStringLiteral("Conta como Admissão"), Font(QStringLiteral("Arial"), 7, false, true)).color =
        QColor(Qt::blue);
    sum.addLabel(0, 10, 80, 4, QStringLiteral("Dias Internado* - No Leito"), arNormal);
    arRodape(r, QStringLiteral("ListaMovDep"));
    r.setDataSet(q);
    Document d = r.layout();
    inter4->close();
    return d;
}

// ---------------------------------------------------------------------------
// "Controle de Altas"
Document TListaParciais::Documento(const Selecao& s)
{
    auto cps1 = internacao::consulta();
    if (!prepara(cps1.get(), s, Lista::Parciais)) return {};
    cps1->open();
    if (cps1->isEmpty()) return {};
    db::Query* q = cps1.get();
    // Bed periods of a stay, oldest first. The INNER JOIN leaves out periods that have no matching
    // bed.
    auto TransfLeitos = internacao::consulta();
    TransfLeitos->setSql(QStringLiteral("SELECT Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Leitos.A_NOME FROM INTER4 "
                                  "Inter4 INNER JOIN LEITOS Leitos ON (Inter4.LEITO = Leitos.LEITO) WHERE Inter4.CODIGOINT = "
                                  ":codigocps ORDER BY Inter4.DATA, Inter4.HORA"));
    struct Estado {
        int motivos[6] = {};
        int total = 0;
        QString leitos;
    };
    auto st = std::make_shared<Estado>();
    auto linha = std::make_shared<QStringList>();
    Report r;
    r.title = QStringLiteral("Controle de Altas");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, r.title, true);
    // Groups by the date alone, so discharges at different hours of one day stay under one heading
    // even if the field carries a time.
    Band& grupo = r.addGroupHeader(6, [q] { return QVariant(internacao::dataDe(q, "DATASAIDA").date()); });
    grupo.addExpression(0, 1, 80, 4.5, [q] { return QStringLiteral("Data da Alta: ") + internacao::dia(internacao::dataDe(q, "DATASAIDA")); }).font =
        arNegrito;
    Band& det = r.addBand(BandType::Detail, 4.5);
    det.autoStretch = true;
    det.beforePrint = [=, lt = TransfLeitos.get()](Band&) {
        // Same counting rule as the guide lists: a blank reason is a plain discharge, and an
        // unknown one enters only the total.
        const int m = arIndiceMotivo(arCampo(q, "MOTIVO"));
        if (m >= 0) ++st->motivos[m];
        ++st->total;
        const QDate adm = internacao::dataDe(q, "A_DATAFAT").date(), saida = internacao::dataDe(q, "DATASAIDA").date();
        *linha = QStringList{QString::number(st->total), arHora(q, "HORASAIDA"), arCampo(q, "A_NOME"), arCampo(q, "CODIGOCPS"),
                             arCampo(q, "A_NOME1"), arCampo(q, "CODIGOPLA"), arCampo(q, "MATRICULA"),
                             arMotivoAltas(arCampo(q, "MOTIVO")), QString::number(adm.daysTo(saida)), arCampo(q, "DIARIA"),
                             arCampo(q, "PRORROGA"), QString::number(arInteiro(q, "DIARIA") + arInteiro(q, "PRORROGA"))};
        // Run again for each discharge to build one text line per bed, shown in the memo below the
        // row.
        lt->close();
        lt->setParam(QStringLiteral("codigocps"), arInteiro(q, "CODIGOCPS"));
        lt->open();
        QStringList l;
        for (; !lt->eof(); lt->next()) {
            const QDateTime ini = internacao::dataDe(lt, "DATA"), fim = internacao::dataDe(lt, "DATAFIM");
            QString t = QStringLiteral("Entrada: %1 %2   %3").arg(internacao::dia(ini), arHora(lt, "HORA"), arCampo(lt, "A_NOME"));
            if (fim.isValid()) t += QStringLiteral("   Transf: %1 %2").arg(internacao::dia(fim), arHora(lt, "HORAFIM"));
            // Nights in this bed: 10th to 12th is 2, and a move on the same day is 0. A period
            // without an end is counted up to the computer's current date.
            t += QStringLiteral("   Permanência: %1").arg(ini.date().daysTo(fim.isValid() ? fim.date() : QDate::currentDate()));
            l << t;
        }
        st->leitos = l.join(QLatin1Char('\n'));
        return true;
    };
    arColunas(r, det, 0.3,
              {{0, 7, "Ord"}, {8, 10, "Hor. Alta"}, {19, 30, "Convênio"}, {50, 12, "C.P.S."}, {63, 50, "Nome do Paciente"},
               {114, 7, "Tipo"}, {122, 22, "Matricula"}, {145, 16, "Mot. Alta"}, {162, 7, "Dias"}, {170, 7, "Aut."},
               {178, 7, "Pro."}, {186, 8, "Total"}},
              linha);
    det.addMemo(19, 4.5, L - 19, 0.1, [st] { return st->leitos; }).font = arNormal;
    Band& sum = r.addBand(BandType::Summary, 10);
    sum.autoStretch = true;
    sum.addMemo(0, 2, L, 8, [st] { return arResumoMotivos(st->motivos, st->total); }).font = Font(QStringLiteral("Courier New"), 8);
    arRodape(r, QStringLiteral("ListaParciais"));
    r.setDataSet(q);
    Document d = r.layout();
    cps1->close();
    return d;
}

// ---------------------------------------------------------------------------
// "Mapa de Ocupação por Data": always prints its frame and the ward summary.
Document TListaMovDep1::Documento(const Selecao& s)
{
    // Unlike the other lists, this one reads its rows into memory before the report is laid out,
    // because each patient's bed must be settled first and the ward summary counts those beds.
    auto paciente = internacao::consulta();
    if (!prepara(paciente.get(), s, Lista::MovDep1)) return {};
    db::Query* q = paciente.get();
    auto inter4 = internacao::consulta();
    inter4->setSql(QStringLiteral("SELECT Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Inter4.A_ALA, Leitos.A_NOME "
                                  "FROM INTER4 Inter4 INNER JOIN LEITOS Leitos ON (Inter4.Leito = Leitos.Leito) WHERE "
                                  "Inter4.CODIGOINT = :codigocps ORDER BY Inter4.DATA DESC, Inter4.HORA DESC"));
    auto alas = internacao::consulta();
    alas->setSql(QStringLiteral("select A_ALA, A_NOME from ALAS ORDER BY A_ALA"));
    alas->open();
    // alas keeps code and name in code order, so that the summary can list each ward, including
    // those without patients; contas holds the patients per ward code.
    struct Estado {
        QList<QPair<int, QString>> alas;
        QMap<int, int> contas;
    };
    auto st = std::make_shared<Estado>();
    for (; !alas->eof(); alas->next()) st->alas << qMakePair(arInteiro(alas.get(), "A_ALA"), arCampo(alas.get(), "A_NOME"));
    const QString tipoRel = s.selecao == 1 ? QStringLiteral("Admissões") : s.selecao == 2 ? QStringLiteral("Altas") : QStringLiteral("Movimentação");
    auto linhas = std::make_shared<QStringList>();
    // The result is not tested for rows: with none, the loop is skipped and the frame and ward
    // summary still print, each ward with 0.
    q->open();
    const std::vector<Coluna> cols{{0, 9, "Ordem"},      {10, 24, "Entrada"}, {35, 24, "Saida"},   {60, 12, "C.P.S."},
                                   {73, 55, "Nome do Paciente"}, {129, 25, "Matricula/CNS"}, {155, 18, "Guia"},
                                   {174, 25, "Leito"}, {200, 40, "Convênio"}, {241, 12, "CID-10"}, {254, 10, "Dias"}};
    // The attendances are read here: the list has no main dataset.
    int n = 0;
    for (; !q->eof(); q->next()) {
        ++n;
        const int cps = arInteiro(q, "CODIGOCPS");
        inter4->close();
        inter4->setParam(QStringLiteral("codigocps"), cps);
        inter4->open();
        QString leito;
        // -1 means that no bed period was found; such a stay is still listed, with a blank bed,
        // but is not counted in a ward.
        int ala = -1;
        bool primeiro = true;
        // The bed at the end of the period: the oldest bed period still
        // running after it, else the newest one.
        for (; !inter4->eof(); inter4->next()) {
            const QDate fim = internacao::dataDe(inter4.get(), "DATAFIM").date();
            // Rows come newest first and each match overwrites the one before. For a period ending
            // on the 10th, with beds A from the 12th to the 15th, B from the 5th to the 12th and C
            // from the 1st to the 5th, A is taken as first row, B replaces it because it ends
            // after the 10th, and C does not.
            if (primeiro || (fim.isValid() ? fim > s.data2 : s.hoje <= s.data2)) {
                leito = arCampo(inter4.get(), "A_NOME");
                ala = arInteiro(inter4.get(), "A_ALA");
            }
            primeiro = false;
        }
        if (ala >= 0) ++st->contas[ala];
        const QDateTime adm = internacao::dataDe(q, "A_DATAFAT"), saida = internacao::dataDe(q, "DATASAIDA");
        const int dias = diasLivro(adm.date(), internacao::dataDe(q, "A_HORA").time(), saida.date(), s.hoje);
        QStringList l{QString::number(n),
                      internacao::dia(adm) + QLatin1Char(' ') + arHora(q, "A_HORA"),
                      saida.isValid() ? internacao::dia(saida) + QLatin1Char(' ') + arHora(q, "HORASAIDA") : QString(),
                      QString::number(cps), arCampo(q, "NOMEPACIENTE"), arCampo(q, "MATRICULA"), arCampo(q, "GUIASOL"), leito,
                      arCampo(q, "NOMECONVENIO"), arCampo(q, "A_CID"), QString::number(dias)};
        // A row is stored as one string with its cells joined by the unit separator character,
        // which does not occur in ordinary text, so commas and dashes in names are harmless. The
        // cells must follow the order of the column table.
        linhas->append(l.join(QChar(0x1f)));
    }
    Report r;
    r.title = QStringLiteral("Mapa de Ocupação por Data");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    arCabecalho(r, s, r.title, false, QStringLiteral("( %1 )").arg(tipoRel));
    auto atual = std::make_shared<QStringList>();
    Band& det = r.addBand(BandType::Detail, 6);
    det.addLabel(0, 1, 60, 4.5, QStringLiteral("Lista de Pacientes"), arNegrito);
    // In summary mode the column titles and patient rows are not created at all; the heading label
    // and the ward counts remain.
    if (!s.resumo) {
        Band& cab = r.addBand(BandType::ColumnHeader, 5);
        for (const Coluna& c : cols) cab.addLabel(c.x, 0.5, c.w, 4, QString::fromUtf8(c.titulo), arNegrito);
        Band& corpo = det.addChild(4.5);
        corpo.autoStretch = true;
        // Each column is one memo holding that cell of every patient, one per line, so the rows
        // line up through their order in the text. value(i) yields an empty string for a missing
        // cell, which keeps the line count equal in all columns.
        for (int i = 0; i < static_cast<int>(cols.size()); ++i)
            corpo.addMemo(cols[i].x, 0.3, cols[i].w, 4, [linhas, i] {
                     QStringList col;
                     for (const QString& l : *linhas) col << l.split(QChar(0x1f)).value(i);
                     return col.join(QLatin1Char('\n'));
                 }).font = arNormal;
    }
    Band& sum = r.addBand(BandType::Summary, 12);
    sum.autoStretch = true;
    sum.addMemo(0, 2, L, 10, [st] {
           QStringList l{QStringLiteral("Resumo por Ala"), QStringLiteral("Na ultima Data do Relatório")};
           // Goes through the ward table and not through the counts, so empty wards appear with 0,
           // the default that value() returns.
           for (const auto& a : st->alas)
               l << core::CompletaEspacos(core::PreencheZerosInteiro(a.first, 3) + QLatin1Char('-') + a.second, 40) +
                        QString::number(st->contas.value(a.first));
           return l.join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    arRodape(r, QStringLiteral("ListaMovDep1"));
    Document d = r.layout();
    q->close();
    return d;
}

// Entry point that turns a selection into its printed document. Several lists return an empty
// Document when there is nothing to print, so the caller has to allow for that.
Document documento(const Selecao& s)
{
    // There is no default branch, so compilers can warn when a new list value has no case. The
    // return after the switch covers a value that matches none.
    switch (listaDe(s)) {
    case Lista::Internamentos: return TListaInternamentos::Documento(s);
    case Lista::LivroRegistro: return TMapaInternados1::Documento(s);
    case Lista::AdmissaoAla: return TRelAdmissaoALA::Documento(s);
    case Lista::AltaAla: return TRelAltaALA::Documento(s);
    case Lista::Altas: return TListaAltas::Documento(s);
    // Both variants share one class, which asks listaDe again to find out whether to group by date
    // or by insurer.
    case Lista::AltasGuias:
    case Lista::AltasConvenio: return TListaAltas1::Documento(s);
    case Lista::AltasPorAla: return TListaAltas2::Documento(s);
    case Lista::MovDep: return TListaMovDep::Documento(s);
    case Lista::Parciais: return TListaParciais::Documento(s);
    case Lista::MovDep1: return TListaMovDep1::Documento(s);
    }
    return {};
}

}  // namespace listasadm
