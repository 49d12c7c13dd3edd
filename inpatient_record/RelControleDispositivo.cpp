#include "inpatient_record/RelControleDispositivo.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

QString relCtrlTexto(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

QString relCtrlData(db::Query* q, const char* nome, const char* formato)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime().toString(QLatin1String(formato)) : QString();
}

}  // namespace

TRelControleDispositivo::TRelControleDispositivo(db::Transaction* transacao)
    : m_ctrlDisp(std::make_unique<db::Query>(SGBD()->Fatura, transacao)),
      m_paciente(std::make_unique<db::Query>(SGBD()->Fatura, transacao)),
      m_leito(std::make_unique<db::Query>(SGBD()->Fatura, transacao)),
      m_relatorio(std::make_unique<report::Report>())
{
    // The due moment is the start plus the catalogue's interval; an interval
    // that is not a number of hours has no due moment and is not listed.
    m_ctrlDisp->setSql(QStringList{
        QStringLiteral("SELECT X.* FROM (SELECT C.INDICE, C.DATA, C.OBSERVENF, D.DISPOSITIVO, D.TROCA,"),
        QStringLiteral("CASE WHEN TRIM(D.TROCA) SIMILAR TO '[0-9]{1,5}' THEN DATEADD(CAST(TRIM(D.TROCA) AS INTEGER) HOUR TO C.DATA) END AS DEVETROCAR"),
        QStringLiteral("FROM CTRL_DISPOSITIVOS C INNER JOIN DISPOSITIVOS D ON (D.INDICE = C.DISPOSITIVO)"),
        QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS AND C.FIMUSO IS NULL) X"),
        QStringLiteral("WHERE X.DEVETROCAR >= :AGORA"), QStringLiteral("ORDER BY X.DEVETROCAR, X.INDICE")});
    m_paciente->setSql(QStringLiteral("SELECT P.A_NOME, P.APELIDO, P.NASC, V.A_NOME AS CONVENIO FROM CPS1 C "
                                      "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) "
                                      "WHERE C.CODIGOCPS = :CODIGOCPS"));
    // The latest bed period of the stay.
    m_leito->setSql(QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME AS ALA, L.A_NOME AS NOMELEITO FROM INTER4 I "
                                   "LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) "
                                   "WHERE I.CODIGOINT = :CODIGOCPS ORDER BY I.DATA DESC, I.HORA DESC"));

    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Controle de Dispositivos");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(m_ctrlDisp.get());
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    db::Query* pac = m_paciente.get();
    db::Query* leito = m_leito.get();
    db::Query* q = m_ctrlDisp.get();

    Band& cab = r.addBand(BandType::PageHeader, 34);
    cab.addLabel(0, 0, L, 7, QStringLiteral("Controle de Dispositivos"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    cab.addShape(0, 8, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 9.5, 20, 5, QStringLiteral("Paciente:"), negrito);
    cab.addExpression(20, 9.5, 110, 5, [pac] { return relCtrlTexto(pac, "A_NOME"); }).font = normal;
    cab.addLabel(132, 9.5, 24, 5, QStringLiteral("Nome Social:"), negrito);
    cab.addExpression(156, 9.5, L - 156, 5, [pac] { return relCtrlTexto(pac, "APELIDO"); }).font = normal;
    cab.addLabel(0, 15, 20, 5, QStringLiteral("Nasc.:"), negrito);
    cab.addExpression(20, 15, 30, 5, [pac] { return relCtrlData(pac, "NASC", "dd/MM/yyyy"); }).font = normal;
    cab.addLabel(52, 15, 14, 5, QStringLiteral("Idade:"), negrito);
    cab.addExpression(66, 15, 64, 5, [this] { return m_idade; }).font = normal;
    cab.addLabel(132, 15, 20, 5, QStringLiteral("Convênio:"), negrito);
    cab.addExpression(152, 15, L - 152, 5, [pac] { return relCtrlTexto(pac, "CONVENIO"); }).font = normal;
    cab.addLabel(0, 20.5, 20, 5, QStringLiteral("Ala:"), negrito);
    cab.addExpression(20, 20.5, 110, 5, [leito] { return relCtrlTexto(leito, "ALA"); }).font = normal;
    cab.addLabel(132, 20.5, 20, 5, QStringLiteral("Leito:"), negrito);
    cab.addExpression(152, 20.5, L - 152, 5, [leito] {
        return leito->active() && !leito->isEmpty() && leito->field(0)->asInteger() != 0 ? relCtrlTexto(leito, "NOMELEITO")
                                                                                         : QStringLiteral("Leito de Observação");
    }).font = normal;
    cab.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 28.5, 32, 5, QStringLiteral("Início"), negrito);
    cab.addLabel(33, 28.5, 60, 5, QStringLiteral("Dispositivo"), negrito);
    cab.addLabel(94, 28.5, L - 94 - 34, 5, QStringLiteral("Observações"), negrito);
    cab.addLabel(L - 33, 28.5, 33, 5, QStringLiteral("Deve ser Trocado:"), negrito);

    Band& det = r.addBand(BandType::Detail, 7);
    det.autoStretch = true;
    det.addExpression(0, 1, 32, 5, [q] { return relCtrlData(q, "DATA", "dd/MM/yyyy hh:mm"); }).font = normal;
    det.addMemo(33, 1, 60, 5, [q] { return relCtrlTexto(q, "DISPOSITIVO"); }).font = normal;
    det.addMemo(94, 1, L - 94 - 34, 5, [q] { return text::plainTextOf(relCtrlTexto(q, "OBSERVENF")).trimmed(); }).font = normal;
    det.addExpression(L - 33, 1, 33, 5, [q] { return relCtrlData(q, "DEVETROCAR", "dd/MM/yyyy hh:mm"); }).font = negrito;
    det.addShape(0, 6.8, L, 0.1, ShapeType::HorizontalLine);

    Band& fim = r.addBand(BandType::Summary, 8);
    fim.addExpression(0, 2, L, 5, [this] { return QStringLiteral("%1 dispositivo(s) a trocar").arg(m_total); }).font = negrito;

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addSystemData(0, 1, 60, 4, SystemData::DateTime, QStringLiteral("'Impresso em 'dd/MM/yyyy HH:mm")).font = pequena;
    rod.addSystemData(L - 40, 1, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
}

TRelControleDispositivo::~TRelControleDispositivo() = default;

void TRelControleDispositivo::leCabecalho(qint64 codigoCps, const QDateTime& agora)
{
    m_paciente->close();
    m_paciente->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    m_paciente->open();
    m_leito->close();
    m_leito->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    m_leito->open();
    m_idade.clear();
    if (!m_paciente->isEmpty() && !m_paciente->fieldByName(QStringLiteral("NASC"))->isNull())
        m_idade = core::IdadeExtenso(m_paciente->fieldByName(QStringLiteral("NASC"))->asDateTime().date(), agora.date()).trimmed();
}

report::Document TRelControleDispositivo::Documento(qint64 codigoCps, const QDateTime& agora)
{
    leCabecalho(codigoCps, agora);
    m_ctrlDisp->close();
    m_ctrlDisp->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    m_ctrlDisp->setParam(QStringLiteral("AGORA"), agora);
    m_ctrlDisp->open();
    m_total = m_ctrlDisp->recordCount();
    m_relatorio->printDateTime = agora;
    return m_relatorio->layout();
}
