/*
 * Turns a maintenance request's status code into its text, tells whether its date lies far from
 * today, and lays out the request as a printed sheet. The sheet takes date and time from the
 * AGENDA row on the Patrim connection, the company heading from the Fatura connection, and the
 * subject from the caller, not from the table. An empty document comes back when there is no
 * Patrim connection or no such row, so a caller can tell that there is nothing to print.
 */
#include "administration/FichaSolManutencao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QtGlobal>

#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace manutencao {

QString situacao(const QVariant& status)
{
    // Null has to be caught before the switch: toInt() on a null value gives 0, which would show
    // as "Aberto".
    if (status.isNull() || !status.isValid()) return {};
    switch (status.toInt()) {
    case 0: return QStringLiteral("Aberto");
    case 1: return QStringLiteral("Iniciado");
    case 2: return QStringLiteral("Análise");
    case 3: return QStringLiteral("Atrasado");
    case 4: return QStringLiteral("Suspenso");
    case 99: return QStringLiteral("Cancelado");
    case 100: return QStringLiteral("Concluído");
    default: return {};
    }
}

// Counts in both directions: 5 days before or after today gives false, 6 gives true. daysTo()
// gives 0 when either date is invalid, so an invalid `hoje` gives false as well.
bool dataDistante(const QDate& data, const QDate& hoje) { return data.isValid() && qAbs(data.daysTo(hoje)) > 5; }

report::Document FichaSolManutencao(int indice, const QString& assunto)
{
    using namespace report;
    TSGBD* s = SGBD();
    if (!s->Patrim) return {};
    db::Query agenda(s->Patrim, s->TransPatrim);
    agenda.setSql(QStringLiteral("SELECT INDICE, DATA, HORA FROM AGENDA WHERE INDICE = :INDICE"));
    agenda.setParam(QStringLiteral("INDICE"), indice);
    agenda.open();
    if (agenda.isEmpty()) return {};

    Report r;
    r.title = QStringLiteral("Solicitação de Manutenção");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = 190;
    const Font titulo(QStringLiteral("Arial"), 12, true), negrito(QStringLiteral("Arial"), 9, true), normal(QStringLiteral("Arial"), 9),
        pequena(QStringLiteral("Arial"), 7);
    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 8);
    relsql::cabecalhoEmpresa(topo, L, relsql::leEmpresa(*s->Fatura, *s->TransFatura), QStringLiteral("E-mail..:"));
    topo.addLabel(0, relsql::kAlturaCabecalhoEmpresa, L, 7, r.title, titulo).setAlign(Align::Center);

    r.setDataSet(&agenda);
    Band& det = r.addBand(BandType::Detail, 18);
    det.autoStretch = true;
    // Date and time are read here, once, from the row the query stands on after open(); the labels
    // below hold finished text, not expressions evaluated during layout.
    const QDateTime data = agenda.fieldByName(QStringLiteral("DATA"))->asDateTime();
    const QDateTime hora = agenda.fieldByName(QStringLiteral("HORA"))->asDateTime();
    det.addLabel(0, 0, 15, 5, QStringLiteral("DATA:"), negrito);
    det.addLabel(15, 0, 30, 5, data.toString(QStringLiteral("dd/MM/yyyy")), normal);
    det.addLabel(50, 0, 15, 5, QStringLiteral("HORA:"), negrito);
    det.addLabel(65, 0, 20, 5, hora.toString(QStringLiteral("hh:mm")), normal);
    // The subject shown in the window for this request only.
    det.addMemo(0, 8, L, 8, text::plainTextOf(assunto)).font = normal;

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addLabel(65, 1, 70, 4, QStringLiteral("Digitador: ") + NomeUsuarioLogado(), pequena);
    rodape.addLabel(135, 1, 30, 4, QStringLiteral("Ficha_SolManutencao"), pequena);
    rodape.addSystemData(165, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The layout has to run here, while `agenda`, the report's data set, is still open and in
    // scope.
    return r.layout();
}

}  // namespace manutencao
