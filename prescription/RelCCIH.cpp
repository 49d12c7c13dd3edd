/*
 * Prints three CCIH lists: the control forms one by one, the same table grouped by date, physician
 * or medication, and the controlled products dispensed from stock. Each class owns one query and
 * takes the same path: bind the filter, open, build the bands in monta(), lay them out, close. The
 * bands hold raw pointers to the query and read it during layout, so it has to stay open until
 * layout or PDF export is done. The first two lists need Prepara before any output call; the third
 * takes its period from the texts data1 and data2.
 */
#include "prescription/RelCCIH.h"

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Messages.h"

namespace relccih {

// The same flag picks the TIPO condition in CondicaoRelCCIH, so title and rows agree.
QString TituloRelCCIH(bool tipoRelatorio)
{
    return tipoRelatorio ? QString::fromUtf8("CONTROLE DE MEDICAÇÕES - RELATÓRIO") : QString::fromUtf8("CONTROLE DE MEDICAÇÕES - CCIH");
}

QString CondicaoRelCCIH(const Filtro& f)
{
    QString c = QStringLiteral("where (ccih.DATA>=:data1) and  (ccih.DATA<=:data2)");
    c += f.tipoRelatorio ? QStringLiteral(" AND (CCIH.TIPO='S') ") : QStringLiteral(" AND ((CCIH.TIPO IS NULL) OR (CCIH.TIPO='N')) ");
    if (!f.todosMatMed) c += QStringLiteral(" AND CCIH.CODIGOMED=:codigomed");
    if (!f.todosConvenios) c += QStringLiteral(" and ((cps1.convenio>=:convenio1) and (cps1.convenio<=:convenio2))");
    return c;
}

// The period is tested on datainicio here, where CondicaoRelCCIH tests DATA, and neither TIPO nor
// the insurer range plays a part.
QString CondicaoRelCCIH2(const Filtro& f)
{
    QString c = QStringLiteral("WHERE (ccih.datainicio>=:data1) AND (ccih.datainicio<=:data2)");
    if (!f.todosMatMed) c += QStringLiteral(" AND CCIH.CODIGOMED=:codigomed");
    if (!f.todosMedicos) c += QStringLiteral(" AND ccih.medicoresp=:medico");
    return c;
}

}  // namespace relccih

namespace {

// The dates bound to a run: the whole last day counts, since the forms
// carry the moment they were written.
void relCcihDatas(db::Query& q, const relccih::Filtro& f)
{
    // Shared by both lists of forms, so their conditions must keep the names data1, data2 and
    // codigomed.
    q.setParam(QStringLiteral("data1"), QDateTime(f.data1, QTime(0, 0)));
    q.setParam(QStringLiteral("data2"), QDateTime(f.data2, QTime(23, 59, 59, 999)));
    if (!f.todosMatMed) q.setParam(QStringLiteral("codigomed"), f.matmed);
}

QString relCcihData(db::Query* q, const char* nome)
{
    const QDateTime d = receita::campoData(q, nome);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The page header both lists share: the company, the title and the notice.
void relCcihCabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    // The title takes 25 to 31 and the wrapped notice 32 to 41, within the band height of 42; a
    // line added below needs that height raised with it.
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 42);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    cab.addLabel(0, 32, L, 9,
                 QString::fromUtf8("Atenção: A Liberação só deverá ser efetivada quando o nome do paciente estiver na Lista dos "
                                   "Antibioticos liberados pela CCIH. "),
                 Font(QStringLiteral("Arial"), 8, true))
        .wordWrap = true;
}

// The company's report colour (EMPRESAS.CORRELATORIO, a colour number);
// none when it is empty or not a number.
QColor relCcihCor()
{
    // The grouped list tests isValid() and skips its rectangles, so a company without a colour
    // gets plain bands.
    const QString texto = receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO").trimmed();
    if (texto.isEmpty()) return QColor();
    bool ok = false;
    const QColor cor = ui::colorFromString(texto, &ok);
    return ok ? cor : QColor();
}

std::unique_ptr<db::Query> relCcihQuery(const QStringList& linhas)
{
    TSGBD* s = SGBD();
    // The SQL goes in as a list of lines because Prepara later replaces single lines by index;
    // splitting or joining a line at a caller shifts those indexes.
    auto q = std::make_unique<db::Query>(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    q->setSql(linhas);
    return q;
}

}  // namespace

TRel_CCIH::TRel_CCIH()
    : m_ccih(relCcihQuery(
          {QStringLiteral("select CCIH.CODIGOMED, CCIH.antimicrobiano, paciente.a_nome as PACIENTE, CCIH.cps, CCIH.datainicio, "
                          "CCIH.datafinal, CONVENIO.a_nome as CONVENIO, ccih.VALIDADE, ccih.PARECER2, ccih.INICIO1, CCIH.FINAL1, "
                          "CCIH.PRESCRICAO, cps1.A_DATAFAT from CCIH"),
           QStringLiteral("inner join cps1 on (cps1.codigocps=ccih.cps)"),
           QStringLiteral("inner join paciente on (paciente.codigopac=cps1.codigopac)"),
           QStringLiteral("inner join convenio on (convenio.convenio=cps1.convenio)"),
           QStringLiteral("where (ccih.DATA>=:data1) and  (ccih.DATA<=:data2)"), QStringLiteral("order by ccih.DATA, ccih.INDICE")}))
{
}

TRel_CCIH::~TRel_CCIH() = default;

// Has to run before Preview, Print, Documento or exportaPdf, which open the query with whatever is
// bound. The SQL line is replaced before the parameters are set, because the new text decides
// which parameters there are.
void TRel_CCIH::Prepara(const relccih::Filtro& f)
{
    m_filtro = f;
    m_ccih->close();
    m_ccih->setSqlLine(4, relccih::CondicaoRelCCIH(f));
    wTitulo = relccih::TituloRelCCIH(f.tipoRelatorio);
    relCcihDatas(*m_ccih, f);
    if (!f.todosConvenios) {
        m_ccih->setParam(QStringLiteral("convenio1"), f.convenio1);
        m_ccih->setParam(QStringLiteral("convenio2"), f.convenio2);
    }
}

// Only describes the report: the field items and lambdas read the query later, at layout. The
// result points into m_ccih, so it must not outlive this object.
std::unique_ptr<report::Report> TRel_CCIH::monta()
{
    using namespace report;
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Rel_CCIH");
    r->setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r->page().bodyWidth();
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font normal(QStringLiteral("Arial"), 8);
    relCcihCabecalho(*r, wTitulo);

    // Medication, patient, record, insurer, start, end, validity, prescription, admission.
    const double x[] = {0, 60, 130, 148, 190, 208, 226, 244, 262};
    // Each x is the previous x plus its width, so changing one width means moving the columns
    // after it. The last column takes the rest: A4 landscape is 297 wide, margins of 8 on both
    // sides leave 281, and 281 - 262 = 19.
    const double w[] = {60, 70, 18, 42, 18, 18, 18, 18, L - 262};
    const char* cabecalhos[] = {"Medicação", "Paciente", "Registro", "Convênio", "Início", "Término", "Validade", "Prescrição", "Admissão"};
    Band& colunas = r->addBand(BandType::ColumnHeader, 6);
    for (int i = 0; i < 9; ++i) colunas.addLabel(x[i], 0.5, w[i], 5, QString::fromUtf8(cabecalhos[i]), negrito);
    colunas.addShape(0, 5.7, L, 0.3, ShapeType::HorizontalLine);

    db::Query* q = m_ccih.get();
    // Two lines per form: the fields from 0 to 5 and PARECER2 under them from 5 to 10. The stretch
    // lets a long text make the row taller.
    Band& d = r->addBand(BandType::Detail, 11);
    d.autoStretch = true;
    d.addDbText(x[0], 0, w[0], 5, QStringLiteral("ANTIMICROBIANO")).font = normal;
    d.addDbText(x[1], 0, w[1], 5, QStringLiteral("PACIENTE")).font = normal;
    d.addDbText(x[2], 0, w[2], 5, QStringLiteral("CPS")).font = normal;
    d.addDbText(x[3], 0, w[3], 5, QStringLiteral("CONVENIO")).font = normal;
    // Dates go through an expression instead of addDbText to get dd/MM/yyyy, and an empty cell
    // when the date is invalid.
    d.addExpression(x[4], 0, w[4], 5, [q] { return relCcihData(q, "INICIO1"); }).font = normal;
    d.addExpression(x[5], 0, w[5], 5, [q] { return relCcihData(q, "FINAL1"); }).font = normal;
    d.addExpression(x[6], 0, w[6], 5, [q] { return relCcihData(q, "VALIDADE"); }).font = normal;
    d.addDbText(x[7], 0, w[7], 5, QStringLiteral("PRESCRICAO")).font = normal;
    d.addExpression(x[8], 0, w[8], 5, [q] { return relCcihData(q, "A_DATAFAT"); }).font = normal;
    d.addLabel(0, 5, 20, 5, QString::fromUtf8("Validação:"), negrito);
    d.addRichText(20, 5, L - 20, 5, [q] { return receita::rtfParaHtml(receita::campo(q, "PARECER2")); });

    internacao::rodape(*r, QStringLiteral("Rel_CCIH"));
    r->setDataSet(q);
    return r;
}

// The value of direto goes on to receita::mostra and is the only difference between Preview and
// Print. The document is laid out in full before the query closes, so showing it no longer needs
// the data.
void TRel_CCIH::executa(bool direto)
{
    std::unique_ptr<report::Report> r;
    try {
        m_ccih->open();
    } catch (const db::Error& e) {
        // The report then prints empty.
        ui::error(QStringLiteral("Erro:") + QString::fromUtf8(e.what()));
    }
    r = monta();
    const report::Document doc = r->layout();
    m_ccih->close();
    receita::mostra(doc, direto);
}

void TRel_CCIH::Preview() { executa(false); }
void TRel_CCIH::Print() { executa(true); }

// Unlike in executa(), a db::Error from open() is not caught and reaches the caller.
report::Document TRel_CCIH::Documento()
{
    m_ccih->open();
    auto r = monta();
    report::Document doc = r->layout();
    m_ccih->close();
    return doc;
}

// erro only carries what exportPdf reports; a database error from open() comes out as an exception
// instead.
bool TRel_CCIH::exportaPdf(const QString& arquivo, QString* erro)
{
    m_ccih->open();
    auto r = monta();
    const bool ok = r->exportPdf(arquivo, erro);
    m_ccih->close();
    return ok;
}

TRel_CCIH2::TRel_CCIH2()
    : grupoExpressao(QStringLiteral("ccih.DATA")), grupoLegenda(QStringLiteral("Data:")), grupoCampo(QStringLiteral("DATA")),
      m_ccih(relCcihQuery({QStringLiteral("select CCIH.data, CCIH.antimicrobiano, CCIH.NOMEPAC as PACIENTE, CCIH.cps, CCIH.datainicio, CCIH.datafinal,"),
                           QStringLiteral("CONVENIO.a_nome as CONVENIO, ccih.medicoccih, ccih.medicoresp, ccih.INICIO1, ccih.FINAL1"),
                           QStringLiteral("from CCIH"),
                           QStringLiteral("inner join cps1 on (cps1.codigocps=ccih.cps) inner join paciente on (paciente.codigopac=cps1.codigopac) "
                                          "inner join convenio on (convenio.convenio=cps1.convenio)"),
                           QStringLiteral("where CCIH.data>=:data1 and CCIH.data<=:data2"), QString(), QString(),
                           QStringLiteral("group by 1,2,3,4,5,6,7,8,9,10,11"), QString()}))
{
}

TRel_CCIH2::~TRel_CCIH2() = default;

// A group header prints on each change of value, so the group column has to lead the sort: grupo 1
// sorts by column 8, medicoccih, grupo 2 by column 2, antimicrobiano, and other values by column
// 1, data. A column inserted ahead of these in the SELECT shifts the numbers.
void TRel_CCIH2::Prepara(const relccih::Filtro& f)
{
    m_filtro = f;
    m_ccih->close();
    m_ccih->setSqlLine(4, relccih::CondicaoRelCCIH2(f));
    switch (f.grupo) {
    case 1:
        grupoExpressao = QStringLiteral("ccih.MEDICOCCIH");
        grupoLegenda = QString::fromUtf8("Médico:");
        grupoCampo = QStringLiteral("MEDICOCCIH");
        break;
    case 2:
        grupoExpressao = QStringLiteral("COALESCE(ccih.ANTIMICROBIANO,0)");
        grupoLegenda = QStringLiteral("Medicamento:");
        grupoCampo = QStringLiteral("ANTIMICROBIANO");
        break;
    // Takes in every number other than 1 and 2, and restores the date group after an earlier call
    // chose another.
    default:
        grupoExpressao = QStringLiteral("ccih.DATA");
        grupoLegenda = QStringLiteral("Data:");
        grupoCampo = QStringLiteral("DATA");
    }
    // The rows come in the order of the group, so each group prints once
    // (by position: the query is grouped).
    m_ccih->setSqlLine(8, QStringLiteral("order by ") + (f.grupo == 1 ? QStringLiteral("8") : f.grupo == 2 ? QStringLiteral("2") : QStringLiteral("1")));
    relCcihDatas(*m_ccih, f);
    // MEDICORESP keeps the user code as text.
    if (!f.todosMedicos) m_ccih->setParam(QStringLiteral("medico"), QString::number(f.medico));
}

std::unique_ptr<report::Report> TRel_CCIH2::monta()
{
    using namespace report;
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Rel_CCIH2");
    r->setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r->page().bodyWidth();
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font normal(QStringLiteral("Arial"), 8);
    const QColor cor = relCcihCor();
    relCcihCabecalho(*r, QString::fromUtf8("CONTROLE DE MEDICAÇÕES - CCIH"));

    // Medication, patient, record, start, end, date, requesting physician.
    const double x[] = {0, 70, 150, 170, 190, 210, 230};
    const double w[] = {70, 80, 20, 20, 20, 20, L - 230};
    const char* cabecalhos[] = {"MEDICAÇÃO", "PACIENTE", "REGISTRO", "INÍCIO", "TÉRMINO", "DATA", "MÉDICO SOL."};
    Band& colunas = r->addBand(BandType::ColumnHeader, 6);
    if (cor.isValid()) colunas.addShape(0, 0, L, 6, ShapeType::Rectangle).background = cor;
    for (int i = 0; i < 7; ++i) colunas.addLabel(x[i], 0.5, w[i], 5, QString::fromUtf8(cabecalhos[i]), negrito);

    db::Query* q = m_ccih.get();
    const bool porData = grupoCampo == QLatin1String("DATA");
    // Copied so that the lambdas keep the group chosen when the report was built, even if Prepara
    // changes the member later.
    const QString campo = grupoCampo;
    // Returns the value whose change starts a new group. For dates only the day is compared, so
    // forms written at 08:10 and 17:45 of one day share a header.
    Band& grupo = r->addGroupHeader(6, [q, campo, porData]() -> QVariant {
        if (porData) return receita::campoData(q, "DATA").date();
        return receita::campo(q, campo.toLatin1().constData());
    });
    grupo.addLabel(0, 0.5, 25, 5, grupoLegenda, negrito);
    grupo.addExpression(25, 0.5, L - 25, 5, [q, campo, porData] {
        return porData ? relCcihData(q, "DATA") : receita::campo(q, campo.toLatin1().constData());
    }).font = negrito;

    Band& d = r->addBand(BandType::Detail, 5);
    // A long medication, patient or physician takes the lines it needs; the row grows.
    d.autoStretch = true;
    d.addDbText(x[0], 0, w[0], 5, QStringLiteral("ANTIMICROBIANO")).font = normal;
    d.addDbText(x[1], 0, w[1], 5, QStringLiteral("PACIENTE")).font = normal;
    d.addDbText(x[2], 0, w[2], 5, QStringLiteral("CPS")).font = normal;
    d.addExpression(x[3], 0, w[3], 5, [q] { return relCcihData(q, "INICIO1"); }).font = normal;
    d.addExpression(x[4], 0, w[4], 5, [q] { return relCcihData(q, "FINAL1"); }).font = normal;
    d.addExpression(x[5], 0, w[5], 5, [q] { return relCcihData(q, "DATA"); }).font = normal;
    d.addDbText(x[6], 0, w[6], 5, QStringLiteral("MEDICOCCIH")).font = normal;

    // The footer of the admission papers, on the company's colour.
    Band& rodape = r->addBand(BandType::PageFooter, 6);
    if (cor.isValid()) rodape.addShape(0, 0, L, 6, ShapeType::Rectangle).background = cor;
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addLabel(0, 1, 60, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rodape.addSystemData(62, 1, 28, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(92, 1, 24, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(118, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The name is read once, while the report is being built; date, time and page number beside it
    // are filled in by the report itself.
    rodape.addLabel(140, 1, 60, 4, receita::campo(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    rodape.addLabel(L - 20, 1, 20, 4, QStringLiteral("Rel_CCIH2"), pequena).align = Align::Right;
    r->setDataSet(q);
    return r;
}

// As in TRel_CCIH, a failed open is shown to the user and the report still goes out, with no rows.
void TRel_CCIH2::executa(bool direto)
{
    try {
        m_ccih->open();
    } catch (const db::Error& e) {
        ui::error(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
    }
    auto r = monta();
    const report::Document doc = r->layout();
    m_ccih->close();
    receita::mostra(doc, direto);
}

void TRel_CCIH2::Preview() { executa(false); }
void TRel_CCIH2::Print() { executa(true); }

report::Document TRel_CCIH2::Documento()
{
    m_ccih->open();
    auto r = monta();
    report::Document doc = r->layout();
    m_ccih->close();
    return doc;
}

bool TRel_CCIH2::exportaPdf(const QString& arquivo, QString* erro)
{
    m_ccih->open();
    auto r = monta();
    const bool ok = r->exportPdf(arquivo, erro);
    m_ccih->close();
    return ok;
}

// Reads through the Almoxa connection, not Fatura as the other two lists do. Only products marked
// ccih = 'S' enter, one row per item dispensed, sorted by name and then by dispensing number, so
// the issues of one product stand together. BETWEEN includes both dates.
TListaCCIH::TListaCCIH()
{
    TSGBD* s = SGBD();
    m_ccih = std::make_unique<db::Query>(s ? s->Almoxa : nullptr, s ? s->TransAlmoxa : nullptr);
    m_ccih->setSql(QStringList{
        QStringLiteral("SELECT Saida2.codsaida, saida2.codigomm, produtos.a_nome, saida2.quantidade, saida1.prescricao, saida1.data"),
        QStringLiteral("FROM Saida2"), QStringLiteral("INNER join saida1 on (saida1.codsaida=saida2.codsaida)"),
        QStringLiteral("INNER join produtos on (produtos.numero=saida2.codigomm)"),
        QStringLiteral("WHERE (saida1.DATA between :data1 and :data2) AND (produtos.ccih = 'S')"),
        QStringLiteral("ORDER BY produtos.a_nome, saida2.codsaida")});
}

TListaCCIH::~TListaCCIH() = default;

// The heading prints data1 and data2 as they were typed, while the query gets them parsed, so it
// shows the text even when that is not a valid date.
std::unique_ptr<report::Report> TListaCCIH::monta()
{
    using namespace report;
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("ListaCCIH");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r->page().bodyWidth();
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font normal(QStringLiteral("Arial"), 8);
    Band& cab = r->addBand(BandType::PageHeader, 38);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 6, QString::fromUtf8("MEDICAMENTOS CONTROLADOS PELA CCIH DISPENSADOS"), Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    cab.addLabel(0, 32, L, 5, QStringLiteral("Período: ") + data1 + QStringLiteral(" a ") + data2, negrito).align = Align::Center;

    const double x[] = {0, 25, 50, 150, 170};
    const double w[] = {25, 25, 100, 20, L - 170};
    const char* cabecalhos[] = {"Saída", "Código Med.", "Nome", "Qtde", "Prescrição"};
    Band& colunas = r->addBand(BandType::ColumnHeader, 6);
    for (int i = 0; i < 5; ++i) colunas.addLabel(x[i], 0.5, w[i], 5, QString::fromUtf8(cabecalhos[i]), negrito);
    colunas.addShape(0, 5.7, L, 0.3, ShapeType::HorizontalLine);
    Band& d = r->addBand(BandType::Detail, 5);
    const char* campos[] = {"CODSAIDA", "CODIGOMM", "A_NOME", "QUANTIDADE", "PRESCRICAO"};
    // A long product name takes the lines it needs; the row grows.
    d.autoStretch = true;
    // Only the product name, index 2, wraps; the codes and the quantity stay on one line.
    for (int i = 0; i < 5; ++i) d.addDbText(x[i], 0, w[i], 5, QString::fromLatin1(campos[i])).setWordWrap(i == 2).font = normal;
    internacao::rodape(*r, QStringLiteral("ListaCCIH"));
    r->setDataSet(m_ccih.get());
    return r;
}

namespace {
// "dd/mm/yyyy" text as the date the query takes.
QDate listaCcihData(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }
}  // namespace

// Setting data1 and data2 takes the place of a Prepara call: they must hold dd/MM/yyyy text,
// because any other form parses to a null date. The query is closed first so that the new period
// applies when it opens. A database error is not caught here.
void TListaCCIH::Preview()
{
    m_ccih->close();
    m_ccih->setParam(QStringLiteral("data1"), listaCcihData(data1));
    m_ccih->setParam(QStringLiteral("data2"), listaCcihData(data2));
    m_ccih->open();
    auto r = monta();
    const report::Document doc = r->layout();
    m_ccih->close();
    receita::mostra(doc, false);
}

report::Document TListaCCIH::Documento()
{
    m_ccih->close();
    m_ccih->setParam(QStringLiteral("data1"), listaCcihData(data1));
    m_ccih->setParam(QStringLiteral("data2"), listaCcihData(data2));
    m_ccih->open();
    auto r = monta();
    report::Document doc = r->layout();
    m_ccih->close();
    return doc;
}

// Binds the period again, so it needs no earlier Preview. The file is written before the query
// closes, because the bands read their rows from it.
bool TListaCCIH::exportaPdf(const QString& arquivo, QString* erro)
{
    m_ccih->close();
    m_ccih->setParam(QStringLiteral("data1"), listaCcihData(data1));
    m_ccih->setParam(QStringLiteral("data2"), listaCcihData(data2));
    m_ccih->open();
    auto r = monta();
    const bool ok = r->exportPdf(arquivo, erro);
    m_ccih->close();
    return ok;
}
