/*
 * Builds three prints from fresh queries and returns them laid out. The two lists bind a query to
 * the report and let its rows drive the detail band, while the bedside sheet reads its values
 * first and writes them into fixed labels. Small helpers read the fields and give both lists the
 * same company header and coloured footer; the sheet shares only the footer. Bands refer to the
 * queries by raw pointer, so a query must stay alive and open until layout() has returned. The
 * inpatient list keeps its counters in a shared state that the detail band fills as rows print.
 */
#include "inpatient/RelMapaLeitos.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace mapaleitos {

namespace {

using namespace report;

// Each call gives a query of its own, so nothing done to it touches rows another window is
// showing. Without SGBD() it is built with neither connection nor transaction.
std::unique_ptr<db::Query> rmQuery()
{
    TSGBD* s = SGBD();
    return std::make_unique<db::Query>(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
}

QString rmCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// A missing query, a missing column and a null value come back alike as an invalid date, which
// rmDia prints as blank.
QDateTime rmData(db::Query* q, const char* nome)
{
    const db::Field* f = q ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asDateTime() : QDateTime();
}

QString rmDia(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

void rmRodape(Report& r, const QString& identificador)
{
    // Has to come first, because the band looked up next is the one it leaves in the report. The
    // colour is read later, when the footer prints.
    internacao::rodape(r, identificador);
    if (Band* rodape = r.band(BandType::PageFooter))
        rodape->beforePrint = [](Band& b) {
            const QColor cor = ui::colorFromString(receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO"));
            for (const auto& item : b.items()) item->background = cor;
            return true;
        };
}

void rmCabecalho(Report& r, const QString& titulo)
{
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true, true)).align = Align::Center;
}

}  // namespace

// Compares the whole trimmed text, so " 7 " gives "7-Cirurgico" while "07" gives nothing. Only "5"
// depends on the flag.
QString tipoInternacao(const QString& tipoatend1, bool pediatriaParaNeonatal)
{
    const QString t = tipoatend1.trimmed();
    if (t == QLatin1String("0")) return QStringLiteral("0-Nenhum");
    if (t == QLatin1String("5")) return pediatriaParaNeonatal ? QStringLiteral("5-NeoNatal") : QStringLiteral("5-Psiquiatria");
    if (t == QLatin1String("6")) return QStringLiteral("6-Clinico");
    if (t == QLatin1String("7")) return QStringLiteral("7-Cirurgico");
    if (t == QLatin1String("8")) return QStringLiteral("8-Obstetrico");
    if (t == QLatin1String("9")) return QStringLiteral("9-Pediátrico");
    // Any other kind prints nothing rather than an earlier patient's.
    return {};
}

// Sets up the bands first, then opens the query and lays the report out. The detail band's handler
// counts the row and prepares its texts; the expressions merely read them.
Document TListaPacDepInt::Documento(const OpcoesLista& o)
{
    auto lista = rmQuery();
    // The professional wins when both orders are asked for: grouping, sorting and the bed text
    // then behave as if porAla were off.
    const bool porAla = o.porAla && !o.porProfissional;
    // The sort starts with the column the groups break on; otherwise one ward or professional
    // would print in several pieces. Although cps1 is left joined, a bed without an attendance is
    // dropped, because the inner join to Paciente needs its CODIGOPAC. A_SITUACAO <> 7 drops a
    // null situation as well.
    lista->setSql(QStringList{
        QStringLiteral("SELECT alas.a_nome AS NOMEALA, leitos.LEITO, leitos.a_nome AS NOMELEITO, OcupLeito2020.CODIGOCPS, "
                       "cps1.CODIGOPAC, OcupLeito2020.CODCONVENIO, convenio.a_nome AS NOMECONVENIO, OcupLeito2020.DATA, "
                       "Paciente.A_NOME, Paciente.NASC, Paciente.SEXO, Medicos.A_NOME AS MEDICO, cps1.A_TIPO, cps1.MATRICULA, "
                       "cps1.CORONAVIRUS, cps1.TIPOATEND1"),
        QStringLiteral("FROM OcupLeito2025(:dia, 'N', '23:59') as OcupLeito2020"),
        QStringLiteral("inner join leitos on (leitos.leito = OcupLeito2020.CODLEITO) left join cps1 on "
                       "(cps1.codigocps=OcupLeito2020.codigocps)"),
        QStringLiteral("inner join PACIENTE Paciente ON (Paciente.CODIGOPAC = cps1.CODIGOPAC)"),
        QStringLiteral("INNER JOIN convenio ON (convenio.convenio = OcupLeito2020.codconvenio) AND cps1.A_SITUACAO <> 7"),
        // An inpatient without a professional is listed all the same.
        QStringLiteral("left join medicos on (Medicos.A_MEDICOS = OcupLeito2020.CodMedico)"),
        QStringLiteral("inner join alas on (alas.a_ala = OcupLeito2020.a_ala)"),
        porAla             ? QStringLiteral("Order by Alas.a_nome, leitos.LEITO, Paciente.a_nome")
        : o.porProfissional ? QStringLiteral("Order by Medicos.a_nome, Paciente.a_nome")
                            : QStringLiteral("Order by Paciente.a_nome"),
        QStringLiteral("ASC")});
    // The same date serves for the days of stay and the ages, so a caller giving another day gets
    // figures that agree with it.
    lista->setParam(QStringLiteral("dia"), o.hoje);
    db::Query* q = lista.get();

    struct Estado {
        int total = 0, clinico = 0, cirurgico = 0, obstetrico = 0, pediatrico = 0, grupo = 0;
        QStringList linha;
    };
    // Shared, because the handlers stored in the report keep their own copies of the pointer and
    // use it later, during layout().
    auto st = std::make_shared<Estado>();
    Report r;
    r.title = QStringLiteral("Lista de Paciente Internados");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 7), negrito(QStringLiteral("Arial"), 7, true);
    rmCabecalho(r, QStringLiteral("Lista de Paciente Internados"));
    struct Col {
        double x, w;
        const char* titulo;
    };
    // Column i takes entry i of Estado::linha, so a column added, removed or moved here needs the
    // same change in the detail handler and in the index skipped below.
    const Col cols[] = {{0, 7, "Ord"},       {8, 30, "Leito"},  {39, 16, "Admissão"}, {56, 8, "Dias"},
                        {65, 35, o.exibirProfissional ? "Médico" : "Convênio"}, {101, 50, "Paciente"},
                        {152, 12, "Pront."}, {165, 12, "Intern."}, {178, 8, "*"},     {178, 14, "Sexo  Idade"}};
    Band& cabCol = r.addBand(BandType::ColumnHeader, 5);
    for (const Col& c : cols) cabCol.addLabel(c.x, 0.5, c.w, 4, QString::fromUtf8(c.titulo), negrito);
    if (porAla || o.porProfissional) {
        Band& g = r.addGroupHeader(6, porAla ? QStringLiteral("NOMEALA") : QStringLiteral("MEDICO"));
        g.addLabel(0, 1, 25, 4.5, porAla ? QStringLiteral("Ala:") : QStringLiteral("Profissional:"), negrito).background =
            QColor(Qt::lightGray);
        g.addDbText(porAla ? 28 : 40, 1, 120, 4.5, porAla ? QStringLiteral("NOMEALA") : QStringLiteral("MEDICO"), q).font = negrito;
        // Starts the count again ahead of the group's rows, so the footer shows that group alone;
        // total keeps running through the list.
        g.beforePrint = [st](Band&) {
            st->grupo = 0;
            return true;
        };
        Band& pe = r.addGroupFooter(g, 5);
        pe.addExpression(0, 0.5, 60, 4, [st] { return QStringLiteral("Total: %1").arg(st->grupo); }).font = negrito;
    }
    Band& det = r.addBand(BandType::Detail, 4.5);
    // Captures by copy, the options included, because it runs inside layout(), ahead of the band's
    // expressions for the row.
    det.beforePrint = [=](Band& b) {
        const QString tipo = rmCampo(q, "TIPOATEND1");
        // A blank kind counts as clinical. Kinds such as 0 and 5 enter only the total: rows with
        // blank, 6, 7 and 5 give 4 in total, 2 clinical and 1 surgical, so the kinds need not add
        // up to the total.
        if (tipo.isEmpty() || tipo == QLatin1String("6")) ++st->clinico;
        else if (tipo == QLatin1String("7")) ++st->cirurgico;
        else if (tipo == QLatin1String("8")) ++st->obstetrico;
        else if (tipo == QLatin1String("9")) ++st->pediatrico;
        // Raised before the texts are made, since the running total is also the row's number: the
        // first row prints 1.
        ++st->total;
        ++st->grupo;
        const QDateTime nasc = rmData(q, "NASC");
        const QDateTime adm = rmData(q, "DATA");
        // Entries follow the order of cols. Under a ward heading the bed's name is enough;
        // otherwise the ward goes in front, joined by a hyphen. Days are calendar days: admitted
        // on 10 March and listed on 13 March gives 3, admitted the same day gives 0. A missing
        // admission or birth date leaves its figure blank.
        st->linha = QStringList{QString::number(st->total),
                                porAla ? rmCampo(q, "NOMELEITO") : rmCampo(q, "NOMEALA") + QLatin1Char('-') + rmCampo(q, "NOMELEITO"),
                                rmDia(adm), adm.isValid() ? QString::number(adm.date().daysTo(o.hoje)) : QString(),
                                o.exibirProfissional ? rmCampo(q, "MEDICO") : rmCampo(q, "NOMECONVENIO"), rmCampo(q, "A_NOME"),
                                rmCampo(q, "CODIGOPAC"), rmCampo(q, "CODIGOCPS"), QString(),
                                rmCampo(q, "SEXO") + QStringLiteral("  ") +
                                    (nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc.date(), o.hoje)) : QString())};
        // Pink rows: a patient with respiratory symptoms.
        const QString corona = rmCampo(q, "CORONAVIRUS");
        // Other rows need the invalid colour set too: the band's items are reused from row to row
        // and would stay pink after the first marked one.
        const QColor fundo = corona == QLatin1String("S") || corona == QLatin1String("C") ? QColor(0xFF, 0xDD, 0xFF) : QColor();
        for (const auto& item : b.items()) item->background = fundo;
        return true;
    };
    // Column 8 has a heading but no item; its entry is an empty placeholder that keeps sex and age
    // at index 9.
    for (int i = 0; i < 10; ++i)
        if (i != 8) det.addExpression(cols[i].x, 0.3, cols[i].w, 4, [st, i] { return st->linha.value(i); }).font = normal;
    Band& sum = r.addBand(BandType::Summary, 14);
    // An expression and not a label, as the counters are still zero while the report is being
    // built and complete only after the last row.
    sum.addExpression(0, 2, L, 5, [st] {
           return QStringLiteral("Totais de Pacientes Internados: %1    Clinicos: %2    Cirurgicos: %3    Obstetricos: %4    "
                                 "Pediatrico: %5")
               .arg(st->total).arg(st->clinico).arg(st->cirurgico).arg(st->obstetrico).arg(st->pediatrico);
       }).font = Font(QStringLiteral("Arial"), 8, true);
    sum.addLabel(0, 8, L, 5, QStringLiteral("* Linhas em Rosa (zebradas), paciente com sintoma respiratório"),
                 Font(QStringLiteral("Arial"), 8, true))
        .color = QColor(Qt::magenta);
    rmRodape(r, QStringLiteral("ListaPacDepInt"));
    // Opened once the date is bound and the bands are in place. The handlers read the current row
    // through q, so it is closed only after the layout.
    lista->open();
    r.setDataSet(q);
    Document d = r.layout();
    lista->close();
    return d;
}

Document TMapaDesocupacao::Documento()
{
    auto leitos = rmQuery();
    // The right join keeps beds with no occupation row, and the null test then keeps only those:
    // an occupied bed carries its codleito and falls out. Inactive beds are dropped, and so is a
    // bed whose a_grupo matches no ward.
    leitos->setSql(QStringList{QStringLiteral("select alas.a_nome AS alasnome, leitos.a_nome AS leitosnome, alas.a_ala"),
                               QStringLiteral("from OcupLeito2025(CURRENT_DATE, 'N', :agora) OcupLeito2020"),
                               QStringLiteral("right join leitos on (leitos.leito = OcupLeito2020.codleito)"),
                               QStringLiteral("inner join alas on (leitos.a_grupo=alas.a_ala)"),
                               QStringLiteral("where (OcupLeito2020.codleito is null) and (leitos.a_ativo = 'S')"),
                               QStringLiteral("order by alas.a_nome, leitos.a_nome")});
    // The day is the database server's and the time this computer's, taken when the report is
    // made.
    leitos->setParam(QStringLiteral("agora"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    leitos->open();
    if (leitos->isEmpty()) return {};
    db::Query* q = leitos.get();
    Report r;
    r.title = QStringLiteral("Relatório de Leitos Vagos");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    rmCabecalho(r, QStringLiteral("Relatório de Leitos Vagos"));
    Band& col = r.addBand(BandType::ColumnHeader, 6);
    col.addLabel(0, 1, 40, 4.5, QStringLiteral("Alas:"), Font(QStringLiteral("Arial"), 9, true));
    // The break is on the ward's code, while the heading shows the name by which the rows are
    // sorted.
    Band& g = r.addGroupHeader(6, QStringLiteral("A_ALA"));
    g.addDbText(0, 1, L, 4.5, QStringLiteral("ALASNOME"), q).font = Font(QStringLiteral("Arial"), 9, true);
    Band& det = r.addBand(BandType::Detail, 4.5);
    det.addDbText(10, 0.3, 100, 4, QStringLiteral("LEITOSNOME"), q).font = Font(QStringLiteral("Arial"), 8);
    rmRodape(r, QStringLiteral("MapaDesocupacoa"));
    r.setDataSet(q);
    Document d = r.layout();
    leitos->close();
    return d;
}

Document TEtiquetaLeito::Documento(int codigocps)
{
    auto cps = rmQuery();
    cps->setSql(QStringLiteral("SELECT C.A_DATAFAT, C.CODIGOCPS, C.CODIGOPAC, C.CONVENIO, C.TIPOATEND1, P.MAE, P.NASC, P.APELIDO, "
                               "P.A_NOME, CV.EMPRESA FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN "
                               "CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :codigocps"));
    cps->setParam(QStringLiteral("codigocps"), codigocps);
    cps->open();
    if (cps->isEmpty()) return {};
    auto leito = rmQuery();
    // Newest first by date, then by hour: of two entries on one day, at 08:00 and 15:00, the one
    // at 15:00 names the bed.
    leito->setSql(QStringLiteral("SELECT FIRST 1 L.A_NOME AS NOMELEITO FROM INTER4 I4 INNER JOIN LEITOS L ON (I4.LEITO=L.LEITO) "
                                 "WHERE I4.CODIGOINT = :codigocps ORDER BY I4.DATA DESC, I4.HORA DESC"));
    leito->setParam(QStringLiteral("codigocps"), codigocps);
    leito->open();
    // The header of the insurer's billing company, read for this sheet
    // only: the company the other windows show stays as it was.
    db::Query* empresaAtual = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    auto empresa = rmQuery();
    empresa->setSql(QStringLiteral("SELECT APELIDO, LOGO FROM EMPRESAS WHERE CODIGO = :codigo"));
    empresa->setParam(QStringLiteral("codigo"), receita::campoInteiro(cps.get(), "EMPRESA"));
    // Without a company code the query stays closed, which the next step takes as the sign to use
    // the current company. A code that matches no company ends the same way.
    if (receita::campoInteiro(cps.get(), "EMPRESA") > 0) empresa->open();
    db::Query* cab = empresa->active() && !empresa->isEmpty() ? empresa.get() : empresaAtual;

    const QDateTime adm = rmData(cps.get(), "A_DATAFAT"), nasc = rmData(cps.get(), "NASC");
    // Age on the day of admission, not today, so a later reprint does not age the patient. The
    // parameter idadecompleta chooses the worded age over the number of years; without a birth
    // date the age is blank.
    const QString idade = !nasc.isValid() ? QString()
                          : LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S")
                              ? core::IdadeExtenso(nasc.date(), adm.date())
                              : QString::number(core::CalculaIdadeAnos(nasc.date(), adm.date()));
    const QString apelido = rmCampo(cps.get(), "APELIDO");
    // A filled APELIDO takes the place of A_NOME; one made of blanks counts as empty.
    const QString paciente = apelido.trimmed().isEmpty() ? rmCampo(cps.get(), "A_NOME") : apelido;
    const QString tipo =
        tipoInternacao(rmCampo(cps.get(), "TIPOATEND1"), LeParametro(QStringLiteral("PEDIATRIAPARANEONATAL")) == QLatin1String("S"));

    Report r;
    r.title = QStringLiteral("Ficha de Beira Leito");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    Band& topo = r.addBand(BandType::PageHeader, 40);
    // Bound to cab by field name and not read into a label like the texts, so the query behind cab
    // must outlive layout() at the end.
    topo.addDbImage(0, 0, 30, 22, QStringLiteral("LOGO"), cab).keepAspect = true;
    topo.addLabel(35, 0, 120, 8, rmCampo(cab, "APELIDO"), Font(QStringLiteral("Arial"), 16, true, true));
    topo.addLabel(35, 10, 120, 6, QStringLiteral("Admissão: ") + rmDia(adm), Font(QStringLiteral("Arial"), 11));
    topo.addLabel(160, 10, L - 160, 6, QStringLiteral("Setor: ") + rmCampo(leito.get(), "NOMELEITO"), Font(QStringLiteral("Arial"), 11));
    topo.addLabel(0, 24, L - 60, 10, QStringLiteral("Paciente: ") + paciente, Font(QStringLiteral("Arial"), 20, true));
    topo.addLabel(L - 60, 26, 60, 6, QStringLiteral("Atendimento: ") + rmCampo(cps.get(), "CODIGOCPS"), Font(QStringLiteral("Arial"), 11));
    Band& corpo = r.addBand(BandType::Detail, 140);
    const Font f(QStringLiteral("Arial"), 10), fb(QStringLiteral("Arial"), 10, true);
    corpo.addLabel(0, 0, 150, 6, QStringLiteral("Nome da Mãe: ") + rmCampo(cps.get(), "MAE"), f);
    corpo.addLabel(0, 7, 90, 6, QStringLiteral("Data de Nascimento: ") + rmDia(nasc), f);
    corpo.addLabel(95, 7, 80, 6, QStringLiteral("Idade: ") + idade, f);
    corpo.addLabel(180, 7, 80, 6, QStringLiteral("Tipo: ") + tipo, f);
    QStringList riscos{QStringLiteral("RISCO DE QUEDA"), QStringLiteral("RISCO DE FLEBITE"),
                       QStringLiteral("RISCO DE ÚLCERA POR PRESSÃO"), QStringLiteral("RISCO DE TVP")};
    // Shown, it is the fifth box; hidden, the two after it move up and six boxes remain.
    if (LeParametro(QStringLiteral("CustomerBedSheetWithoutExtubationRisk")) != QLatin1String("S"))
        riscos << QStringLiteral("RISCO DE EXTUBAÇÃO");
    riscos << QStringLiteral("RISCO DE BRONCOASPIRAÇÃO") << QStringLiteral("RISCO DE INFECÇÃO");
    for (int i = 0; i < riscos.size(); ++i) {
        // Four boxes to a row, rows 14 apart: i = 5 stands at x = L / 4 and y = 16 + 14 = 30. The
        // second row ends at 42, clear of the allergy line at 46, but a third would start at 44
        // and run into it, so eight boxes are the limit.
        const double x = (i % 4) * (L / 4), y = 16 + (i / 4) * 14;
        corpo.addShape(x, y, L / 4 - 3, 12, ShapeType::Rectangle);
        corpo.addLabel(x + 2, y + 3, L / 4 - 7, 6, riscos.at(i), fb);
    }
    corpo.addLabel(0, 46, 120, 6, QStringLiteral("ALERGIA MEDICAMENTOSA OU ALIMENTAR"), fb);
    corpo.addLabel(125, 46, 100, 6, QStringLiteral("SIM (        )     NÃO (       )"), f);
    corpo.addLabel(0, 56, 150, 6, QStringLiteral("SISTEMA DE CLASSIFICAÇÃO DE PACIENTE"), fb);
    const char* const cuidados[] = {"PAC. COM CUIDADOS MÍNIMOS", "PAC. COM CUIDADOS INTERMEDIÁRIOS", "PAC. COM CUIDADOS INTENSIVOS"};
    for (int i = 0; i < 3; ++i) corpo.addLabel(i * (L / 3), 63, L / 3 - 2, 6, QString::fromUtf8(cuidados[i]), f);
    corpo.addLabel(0, 73, 40, 6, QStringLiteral("Tipo Dieta"), fb);
    const char* const dietas[] = {"( ) Branda ", "( ) Pastosa", "( ) Líquida", "( ) Sonda", "( ) DM",
                                  "( ) HAS",     "( ) Laxante", "( ) Zero",    "( ) Outros ___________"};
    for (int i = 0; i < 9; ++i) corpo.addLabel(i * (L / 9), 80, L / 9, 6, QString::fromUtf8(dietas[i]), f);
    corpo.addLabel(0, 90, 60, 6, QStringLiteral("OBSERVAÇÕES:"), fb);
    // Ends at 122, which leaves the signature caption, 128 to 134, inside the band's 140.
    corpo.addShape(0, 97, L, 25, ShapeType::Rectangle);
    corpo.addLabel(L - 120, 128, 120, 6, QStringLiteral("ENFERMEIRO - ASSINATURA / CARIMBO"), fb).align = Align::Center;
    rmRodape(r, QStringLiteral("EtiquetaLeito"));
    return r.layout();
}

}  // namespace mapaleitos
