/*
 * Lays out the services of one patient as a landscape table, fed by two queries: one gives the
 * rows, the other the patient's line in the page header. The constructor fixes the SQL and the
 * bands once, and the cells are functions that read the current row only when pages are laid out.
 * setPaciente has to come before layout, as it binds the patient's code to both queries. The
 * report may be laid out again for another patient after a new setPaciente.
 */
#include "patients/ListaPacServicos.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

#include "core/Formatacao.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

QString listaServicosCampo(db::Query* q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome, db::Trim::No)); }

// The pattern is Qt's, so one helper serves days ("dd/MM/yyyy") and times ("hh:mm"). Qt turns an
// invalid date into an empty string, which leaves the cell blank.
QString listaServicosData(db::Query* q, const char* nome, const char* formato)
{
    return db::columnDateTime(q, nome).toString(QString::fromLatin1(formato));
}

}  // namespace

TListaPacServicos::TListaPacServicos()
    : m_consulta(std::make_unique<db::Query>()), m_cabecalho(std::make_unique<db::Query>()),
      m_relatorio(std::make_unique<report::Report>())
{
    TSGBD* s = SGBD();
    // A plain pointer to the query that m_consulta owns; it must not be deleted and is valid as
    // long as this object.
    Paciente = m_consulta.get();
    for (db::Query* q : {m_consulta.get(), m_cabecalho.get()}) {
        // Without the data module both pointers stay null, so the object can still be built,
        // though not filled.
        q->setDatabase(s ? s->Fatura : nullptr);
        q->setTransaction(s ? s->TransFatura : nullptr);
    }
    // One row per CPS2 item: an attendance with three items repeats its date, number and CID on
    // three rows. The inner joins drop an item whose service, professional, insurer or type has no
    // row; the specialty is a left join, so an attendance without one is still listed.
    Paciente->setSql(QStringList{
        QStringLiteral("SELECT Convenio.A_NOME as NOMECONVENIO, Cps1.A_DATAFAT, Cps1.CODIGOCPS, Cps1.A_CID, "
                       "Servicos.A_CODAMB, Servicos.A_NOME as PROCEDIMENTO, Cps2.HORA, Cps2.DHE, Cps2.VALOR,  "
                       "Medicos.A_NOME as NOMEPROF, Tipo.DESCRICAO, Especialidade.NOME AS NOMEESPECIALIDADE"),
        QStringLiteral("FROM CPS1"),
        QStringLiteral("INNER JOIN CPS2 ON (Cps1.CODIGOCPS = Cps2.CODIGOCPS2) "),
        QStringLiteral("INNER JOIN SERVICOS ON (Cps2.CODIGOSERV = Servicos.CODIGOSERV) "),
        QStringLiteral("INNER JOIN MEDICOS ON (Cps2.A_MEDICOS = Medicos.A_MEDICOS) "),
        QStringLiteral("INNER JOIN CONVENIO ON (Cps1.CONVENIO = Convenio.CONVENIO) "),
        QStringLiteral("INNER JOIN TIPO Tipo ON ( Tipo.TIPO = CPS1.CODIGOPLA )"),
        QStringLiteral("LEFT JOIN ESPECIALIDADE Especialidade ON  ( Especialidade.CODESP = Cps1.ESPECIALIDADE)  "),
        QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"),
        QStringLiteral("ORDER BY CPS1.A_DATAFAT "),
        QStringLiteral("DESC"),
    });
    // The patient is read apart from the services, so the header line does not depend on there
    // being any.
    m_cabecalho->setSql(QStringLiteral(
        "SELECT CODIGOPAC, A_NOME, IDENTIDADE, NASC, TELEFONE FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));

    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("Listagem de Serviços por Paciente - Amb  ou Emerg");
    // The widths below follow from this: A4 landscape is 297 mm wide, less 10 on each side leaves
    // 277.
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    r.setDataSet(Paciente);
    db::Query* cab = m_cabecalho.get();
    report::Band& topo = r.addBand(report::BandType::PageHeader, 30);
    topo.addExpression(0, 0, 200, 7, [] {
        TDados* d = Dados();
        return listaServicosCampo(d ? DadosEmpresa()->Empresas : nullptr, "RAZAOSOCIAL");
    }).setFont(Font(QStringLiteral("Arial"), 12, true));
    topo.addLabel(0, 8, 277, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).setAlign(report::Align::Center);
    // Captures the query's pointer and reads it at layout time, so the line shows whichever
    // patient was bound last.
    topo.addExpression(0, 17, 277, 5, [cab] {
        return QStringLiteral("Paciente: ") + listaServicosCampo(cab, "CODIGOPAC") + QStringLiteral(" - ") +
               listaServicosCampo(cab, "A_NOME") + QStringLiteral("   Identidade: ") + listaServicosCampo(cab, "IDENTIDADE") +
               QStringLiteral("   Nascimento: ") + listaServicosData(cab, "NASC", "dd/MM/yyyy") +
               QStringLiteral("   Telefone: ") + listaServicosCampo(cab, "TELEFONE");
    });
    struct Coluna {
        const char* titulo;
        double x, w;
        std::function<QString()> valor;
    };
    db::Query* q = Paciente;
    // Each x is the previous x plus its width (0 + 20 = 20, 20 + 12 = 32), and the last column
    // ends at 265 + 10 = 275, inside the 277 available. Widening one column means moving all those
    // after it.
    const Coluna colunas[] = {
        {"Data", 0, 20, [q] { return listaServicosData(q, "A_DATAFAT", "dd/MM/yyyy"); }},
        {"Hora", 20, 12, [q] { return listaServicosData(q, "HORA", "hh:mm"); }},
        {"Convênio", 32, 30, [q] { return listaServicosCampo(q, "NOMECONVENIO"); }},
        {"Profissional", 62, 40, [q] { return listaServicosCampo(q, "NOMEPROF"); }},
        {"Especialidade", 102, 30, [q] { return listaServicosCampo(q, "NOMEESPECIALIDADE"); }},
        {"Tipo", 132, 25, [q] { return listaServicosCampo(q, "DESCRICAO"); }},
        {"Procedimento", 157, 55, [q] { return listaServicosCampo(q, "PROCEDIMENTO"); }},
        {"Cod. AMB", 212, 20, [q] { return listaServicosCampo(q, "A_CODAMB"); }},
        {"Atend. Nº", 232, 18, [q] { return listaServicosCampo(q, "CODIGOCPS"); }},
        {"Cid-10", 250, 15, [q] { return listaServicosCampo(q, "A_CID"); }},
        {"DHE", 265, 10, [q] { return listaServicosCampo(q, "DHE"); }},
    };
    report::Band& titulos = r.addBand(report::BandType::ColumnHeader, 6);
    report::Band& detalhe = r.addBand(report::BandType::Detail, 5);
    // A long description or insurer name takes more lines; the row grows under it.
    detalhe.autoStretch = true;
    // Title and value take position and width from the same entry, which keeps them aligned. The
    // titles hold accented letters, hence fromUtf8.
    for (const Coluna& c : colunas) {
        titulos.addLabel(c.x, 0, c.w, 5, QString::fromUtf8(c.titulo), Font(QStringLiteral("Arial"), 8, true));
        detalhe.addExpression(c.x, 0, c.w, 5, c.valor).setFont(Font(QStringLiteral("Arial"), 8));
    }
    r.addBand(report::BandType::PageFooter, 6).addSystemData(0, 0, 277, 5, report::SystemData::PageNumberOfTotal);
}

TListaPacServicos::~TListaPacServicos() = default;

void TListaPacServicos::setPaciente(int codigopac)
{
    // Both queries are closed before the new code is bound and stay closed; nothing is read until
    // layout.
    Paciente->close();
    Paciente->setParam(QStringLiteral("CODIGOPAC"), codigopac);
    m_cabecalho->close();
    m_cabecalho->setParam(QStringLiteral("CODIGOPAC"), codigopac);
}

report::Document TListaPacServicos::layout()
{
    // The report is given only the list query as its dataset, so the header query has to be opened
    // here, before the page header reads it.
    m_cabecalho->open();
    report::Document doc = m_relatorio->layout();
    // Closed only now, because the cells read the queries during the layout. The next layout then
    // reads the database afresh.
    Paciente->close();
    m_cabecalho->close();
    return doc;
}
