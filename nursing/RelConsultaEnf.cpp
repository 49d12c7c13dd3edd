/*
 * Prints all nursing consultations of one attendance as a single A4 document. The constructor only
 * prepares the grouped question-answer query; each call of Documento runs it, gathers the
 * observations and the patient's name into members, builds a new report and lays it out. The band
 * callbacks hold pointers to the query and to this object, and read the current row and those
 * members during layout. The query therefore has to stay open until the layout is done.
 */
#include "nursing/RelConsultaEnf.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "nursing/ImpressoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

TRelConsultaEnf::TRelConsultaEnf(QObject* parent) : QObject(parent)
{
    // Grouping merges equal question-answer pairs, and min(indice2) gives the merged pair the
    // place of its first occurrence. The 5 in the order clause is the fifth selected column,
    // ordem.
    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The observation is read apart: a text blob cannot be grouped on.
    Query1->setSql(QStringList{QStringLiteral("select cod_cps, cod_pac, pergunta, resposta, min(consultaenf2.indice2) as ordem from consultaenf"),
                               QStringLiteral("inner join consultaenf2 on (consultaenf.indice=consultaenf2.ind_consenf)"),
                               QStringLiteral("where (cod_cps = :codigocps)"), QStringLiteral("group by cod_cps, cod_pac, pergunta, resposta"),
                               QStringLiteral("order by cod_cps, 5")});
}

// Defined here because the header only forward-declares report::Report, and unique_ptr needs the
// complete type to delete it.
TRelConsultaEnf::~TRelConsultaEnf() = default;

report::Document TRelConsultaEnf::Documento(double codigocps)
{
    using namespace report;
    // Closed first so that the same object can print one attendance after another with a new
    // parameter.
    Query1->close();
    Query1->setParam(QStringLiteral("codigocps"), codigocps);
    Query1->open();
    m_nomePac.clear();
    m_obs.clear();
    {
        // Every consultation's observation, in the order they were made.
        db::Query o(SGBD()->Fatura, SGBD()->TransFatura);
        o.setSql(QStringLiteral("SELECT OBS FROM CONSULTAENF WHERE COD_CPS = :CPS ORDER BY INDICE"));
        o.setParam(QStringLiteral("CPS"), codigocps);
        o.open();
        QStringList obs;
        for (; !o.eof(); o.next()) {
            // Compared as trimmed plain text, so two observations that differ only in formatting
            // print once and blank ones leave no gap.
            const QString t = text::plainTextOf(o.field(0)->asString()).trimmed();
            if (!t.isEmpty() && !obs.contains(t)) obs << t;
        }
        m_obs = obs.join(QStringLiteral("\n\n"));
    }
    // Both must be missing for an empty document: observations without a single question still
    // print.
    if (Query1->isEmpty() && m_obs.isEmpty()) {
        Query1->close();
        return {};
    }
    const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(codigocps);
    m_nomePac = p.achado ? p.nome : QString();

    m_relatorio = std::make_unique<Report>();
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Consulta de Enfermagem");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(Query1);
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 9);
    const Font pequena(QStringLiteral("Arial"), 7);
    db::Query* q = Query1;

    Band& titulo = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 9);
    // The company comes from the row on which the shared Empresas dataset stands at the time of
    // the call, not from the attendance.
    const relsql::Empresa e =
        relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, impressoenf::campo(DadosEmpresa()->Empresas, "CODIGO"));
    relsql::cabecalhoEmpresa(titulo, L, e, QStringLiteral("E-mail..:"));
    titulo.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, L, 7, QStringLiteral("Consulta de Enfermagem"), Font(QStringLiteral("Arial"), 13, true))
        .align = Align::Center;

    Band& colunas = r.addBand(BandType::ColumnHeader, 6);
    colunas.addLabel(0, 0.5, 25, 5, QStringLiteral("Cód. CPS"), rotulo);
    colunas.addLabel(27, 0.5, 25, 5, QStringLiteral("Cód. Paciente"), rotulo);
    colunas.addLabel(55, 0.5, L - 55, 5, QStringLiteral("Paciente"), rotulo);
    colunas.addShape(0, 5.8, L, 0.2, ShapeType::HorizontalLine);

    Band& grupo = r.addGroupHeader(7, QStringLiteral("COD_CPS"));
    grupo.addExpression(0, 1, 25, 5, [q] { return impressoenf::campo(q, "COD_CPS"); }).font = valor;
    grupo.addExpression(27, 1, 25, 5, [q] { return impressoenf::campo(q, "COD_PAC"); }).font = valor;
    grupo.addExpression(55, 1, L - 55, 5, [this] { return m_nomePac; }).font = Font(QStringLiteral("Arial"), 9, true);

    // A question without an answer prints neither.
    const auto respondida = [q](Band&) { return !impressoenf::campo(q, "RESPOSTA").isEmpty(); };
    Band& pergunta = r.addBand(BandType::Detail, 5);
    // A question too long for one line makes its band grow, which keeps the answer below it from
    // overlapping.
    pergunta.autoStretch = true;
    pergunta.addMemo(0, 0.5, L, 4.5, [q] { return impressoenf::campo(q, "PERGUNTA"); }).font = rotulo;
    pergunta.beforePrint = respondida;
    // The answer is a child of the question's band, so it needs no test of its own: beforePrint on
    // the question decides for both.
    Band& resposta = pergunta.addChild(5);
    resposta.autoStretch = true;
    resposta.addMemo(6, 0, L - 6, 4.5, [q] { return impressoenf::campo(q, "RESPOSTA"); }).font = valor;

    Band& soma = r.addBand(BandType::Summary, 12);
    soma.autoStretch = true;
    // Without observations the whole summary goes, its caption included.
    soma.beforePrint = [this](Band&) { return !m_obs.isEmpty(); };
    soma.addLabel(0, 2, 40, 5, QStringLiteral("Observações:"), rotulo);
    soma.addMemo(0, 7, L, 5, [this] { return m_obs; }).font = valor;

    Band& rod = r.addBand(BandType::PageFooter, 8);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 20, 3, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rod.addLabel(0, 4, 40, 3, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    rod.addSystemData(45, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(77, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(107, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The user takes the rest of the line: the form's name goes under it.
    rod.addLabel(134, 1, L - 134, 4, NomeUsuarioLogado(), pequena);
    rod.addLabel(L - 30, 5, 30, 3, QStringLiteral("RelConsultaEnf"), Font(QStringLiteral("Arial"), 5)).align = Align::Right;

    // The layout steps through Query1 and runs the callbacks above, so the query may be closed
    // only after it.
    Document doc = r.layout();
    // Closing the print closes its query.
    Query1->close();
    return doc;
}
