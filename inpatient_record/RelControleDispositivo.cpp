/*
 * Builds the printed list of devices still in use in one attendance and due for change from a
 * given moment on. Documento opens the device query, leCabecalho then reads the patient and the
 * bed and fills the header strings, and monta creates a report over the open device rows. The
 * order matters: leCabecalho takes its reference day from the first device row, and monta looks at
 * the patient row to decide on a caption. The report's expressions hold this and plain query
 * pointers, so the queries have to stay open until the layout is done.
 */
#include "inpatient_record/RelControleDispositivo.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"

namespace {

QString relCtrlTexto(db::Query* q, const char* nome) { return db::columnText(q, nome); }

QString relCtrlData(db::Query* q, const char* nome, const char* formato)
{
    return db::columnDateTime(q, nome).toString(QLatin1String(formato));
}

}  // namespace

// Only the SQL is set here; parameters come with each print. With TROCA '72' a device begun on
// 01/03 at 08:00 has DEVETROCAR 04/03 08:00, so it is listed for an AGORA of 04/03 07:00 but not
// of 04/03 09:00. The inner SELECT exists because WHERE cannot use a column alias of its own
// level, and the five-digit limit keeps the cast within INTEGER.
TRelControleDispositivo::TRelControleDispositivo(db::Transaction* transacao)
    : m_ctrlDisp(std::make_unique<db::Query>(SGBD()->Fatura, transacao)),
      m_paciente(std::make_unique<db::Query>(SGBD()->Fatura, transacao)),
      m_leito(std::make_unique<db::Query>(SGBD()->Fatura, transacao))
{
    // The due moment is the start plus the catalogue's interval; an interval
    // that is not a number of hours has no due moment and is not listed.
    m_ctrlDisp->setSql(QStringList{
        QStringLiteral("SELECT X.* FROM (SELECT C.INDICE, C.DATA, C.OBSERVENF, D.DISPOSITIVO, D.TROCA,"),
        QStringLiteral("CASE WHEN TRIM(D.TROCA) SIMILAR TO '[0-9]{1,5}' THEN DATEADD(CAST(TRIM(D.TROCA) AS INTEGER) HOUR TO C.DATA) END AS DEVETROCAR"),
        QStringLiteral("FROM CTRL_DISPOSITIVOS C INNER JOIN DISPOSITIVOS D ON (D.INDICE = C.DISPOSITIVO)"),
        QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS AND C.FIMUSO IS NULL) X"),
        QStringLiteral("WHERE X.DEVETROCAR >= :AGORA"), QStringLiteral("ORDER BY X.DEVETROCAR, X.INDICE")});
    // The LEFT JOIN keeps the patient's row when the attendance's insurer is not in CONVENIO; the
    // insurer's name is then null.
    m_paciente->setSql(QStringLiteral("SELECT P.A_NOME, P.APELIDO, P.MAE, P.MATRICULA, P.NASC, V.A_NOME AS CONVENIO FROM CPS1 C "
                                      "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) "
                                      "WHERE C.CODIGOCPS = :CODIGOCPS"));
    // The bed the patient lay in on a day: the newest period begun by then.
    m_leito->setSql(QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME AS ALA, L.A_NOME AS NOMELEITO FROM INTER4 I "
                                   "LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) "
                                   "WHERE I.CODIGOINT = :CODIGOCPS AND I.DATA <= :DIA ORDER BY I.DATA DESC, I.HORA DESC"));
}

// Defined here because the header only forward-declares db::Query and report::Report, and the
// unique_ptr members need the complete types to delete them.
TRelControleDispositivo::~TRelControleDispositivo() = default;

void TRelControleDispositivo::monta(const relsql::Empresa& empresa)
{
    using namespace report;
    // A new report for each print drops the bands of the one before; adding to the old one would
    // print them twice.
    m_relatorio = std::make_unique<Report>();
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Controle de Dispositivos");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(m_ctrlDisp.get());
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    db::Query* pac = m_paciente.get();
    db::Query* q = m_ctrlDisp.get();

    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 9);
    relsql::cabecalhoEmpresa(cab, L, empresa, QStringLiteral("E-mail..:"));
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa, L, 7, QStringLiteral("Controle de Dispositivos"), Font(QStringLiteral("Arial"), 13, true))
        .align = Align::Center;

    Band& corpo = r.addBand(BandType::Title, 28);
    corpo.addShape(0, 0, L, 5, ShapeType::Rectangle);
    corpo.addLabel(1, 0.5, 30, 4, QStringLiteral(" Paciente "), negrito);
    corpo.addLabel(0, 6, 12, 5, QStringLiteral("Nome:"), negrito);
    corpo.addExpression(12, 6, 118, 5, [this, pac] { return QStringLiteral("%1 - %2").arg(m_atendimento).arg(relCtrlTexto(pac, "A_NOME")); })
        .font = normal;
    // Decided once, while the report is being built, so the patient query must already be open. An
    // empty APELIDO hides the caption, and the expression beside it then has nothing to print.
    const bool social = !relCtrlTexto(pac, "APELIDO").isEmpty();
    corpo.addLabel(132, 6, 20, 5, QStringLiteral("N. Social:"), negrito).visible = social;
    corpo.addExpression(152, 6, L - 152, 5, [pac] { return relCtrlTexto(pac, "APELIDO"); }).font = normal;
    corpo.addLabel(0, 11, 12, 5, QStringLiteral("Mãe:"), negrito);
    corpo.addExpression(12, 11, 118, 5, [pac] { return relCtrlTexto(pac, "MAE"); }).font = normal;
    corpo.addLabel(132, 11, 20, 5, QStringLiteral("Convenio:"), negrito);
    corpo.addExpression(152, 11, L - 152, 5, [pac] { return relCtrlTexto(pac, "CONVENIO"); }).font = normal;
    corpo.addExpression(0, 16, 60, 5, [this] { return w_Matricula; }).font = normal;
    corpo.addLabel(62, 16, 12, 5, QStringLiteral("Nasc:"), negrito);
    corpo.addExpression(74, 16, 30, 5, [pac] { return relCtrlData(pac, "NASC", "dd/MM/yyyy"); }).font = normal;
    corpo.addLabel(106, 16, 13, 5, QStringLiteral("Idade:"), negrito);
    corpo.addExpression(119, 16, 30, 5, [this] { return w_Idade; }).font = normal;
    corpo.addLabel(0, 21, 20, 5, QStringLiteral("Ala/Leito:"), negrito);
    corpo.addExpression(20, 21, L - 20, 5, [this] { return w_Leito; }).font = normal;

    Band& colunas = r.addBand(BandType::ColumnHeader, 7);
    colunas.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    colunas.addLabel(0, 1.5, 34, 5, QStringLiteral("Data Utilização"), negrito);
    // The device column starts at 35 and ends at L - 36, one unit short of the due column at L -
    // 35; the detail band repeats these positions and must change with them.
    colunas.addLabel(35, 1.5, L - 35 - 36, 5, QStringLiteral("Dispositivo"), negrito);
    colunas.addLabel(L - 35, 1.5, 35, 5, QStringLiteral("Deve ser Trocado:"), negrito);
    colunas.addShape(0, 6.7, L, 0.3, ShapeType::HorizontalLine);

    // The nursing note, when there is one, under its device.
    Band& det = r.addBand(BandType::Detail, 6);
    det.addExpression(0, 0.5, 34, 5, [q] { return relCtrlData(q, "DATA", "dd/MM/yyyy hh:mm"); }).font = normal;
    det.addExpression(35, 0.5, L - 35 - 36, 5, [q] { return relCtrlTexto(q, "DISPOSITIVO"); }).font = normal;
    det.addExpression(L - 35, 0.5, 35, 5, [q] { return relCtrlData(q, "DEVETROCAR", "dd/MM/yyyy hh:mm"); }).font = negrito;
    Band& nota = det.addChild(6);
    nota.autoStretch = true;
    nota.addMemo(35, 0, L - 35, 5, [q] { return text::plainTextOf(relCtrlTexto(q, "OBSERVENF")).trimmed(); }).font = normal;
    // The test is made on the plain text, not the stored one, because an RTF note can carry
    // formatting and no words. It converts and trims as the memo above does, so the two agree on
    // what is empty.
    nota.beforePrint = [q](Band&) { return !text::plainTextOf(relCtrlTexto(q, "OBSERVENF")).trimmed().isEmpty(); };

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 70, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addSystemData(72, 1, 40, 4, SystemData::Date, QStringLiteral("'Data Imp: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(114, 1, 36, 4, SystemData::Time, QStringLiteral("'Horário Imp: 'HH:mm")).font = pequena;
    rod.addSystemData(L - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
}

void TRelControleDispositivo::leCabecalho(qint64 codigoCps, const QDateTime& agora)
{
    m_atendimento = codigoCps;
    m_paciente->close();
    m_paciente->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    m_paciente->open();
    // Age and bed on the first device's day of use; with no device listed, on the day printed.
    const QDate dia = m_ctrlDisp->isEmpty() ? agora.date() : m_ctrlDisp->fieldByName(QStringLiteral("DATA"))->asDateTime().date();
    m_leito->close();
    m_leito->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    m_leito->setParam(QStringLiteral("DIA"), dia);
    m_leito->open();
    // No bed period begun by that day, or a bed code of 0, prints as the observation bed. field(0)
    // is I.LEITO, so that column has to stay first in the SELECT.
    w_Leito = m_leito->isEmpty() || m_leito->field(0)->asInteger() == 0
                  ? QStringLiteral("Leito de Observação")
                  : relCtrlTexto(m_leito.get(), "ALA") + QLatin1Char(',') + relCtrlTexto(m_leito.get(), "NOMELEITO");
    // Cleared first, so that a patient without a birth date does not keep the age from an earlier
    // print.
    w_Idade.clear();
    const db::Field* nasc = m_paciente->isEmpty() ? nullptr : m_paciente->fieldByName(QStringLiteral("NASC"));
    if (nasc && !nasc->isNull()) w_Idade = QString::number(core::CalculaIdadeAnos(nasc->asDateTime().date(), dia));
    w_Matricula = QStringLiteral("MAT/CNS: ") + relCtrlTexto(m_paciente.get(), "MATRICULA");
}

report::Document TRelControleDispositivo::Documento(qint64 codigoCps, const QDateTime& agora)
{
    m_ctrlDisp->close();
    m_ctrlDisp->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    m_ctrlDisp->setParam(QStringLiteral("AGORA"), agora);
    m_ctrlDisp->open();
    leCabecalho(codigoCps, agora);
    monta(impressao::empresaDoAtendimento(codigoCps));
    // The moment that filtered the list is also given to the report as its print time, so that
    // both come from one value even when the caller passes a past moment.
    m_relatorio->printDateTime = agora;
    return m_relatorio->layout();
}
