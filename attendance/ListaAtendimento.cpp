/*
 * Prints the attendance list for a range of professionals, insurers and dates, grouped by day.
 * TListaAtendimento::prepara runs the query held in CPSLAUDO1, builds the bands of a new report
 * around it and lays them out into UltimaImpressao. One choice, sel.porLaudo, decides which date
 * and time pair filters, sorts and groups the list; the other pair becomes ordinary columns. The
 * bands read the query and m_linha during layout, so the query has to stay open until layout ends.
 * The result is false, with an empty document, when nothing matches.
 */
#include "attendance/ListaAtendimento.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <memory>

#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

// A field that is not in the query and a null one both give an empty text, so an attendance
// without a report date prints a blank cell.
QString listaAtendTexto(db::Query* q, const char* campo, const char* formato)
{
    const db::Field* f = q->findField(QString::fromLatin1(campo));
    if (!f || f->isNull()) return {};
    return f->asDateTime().toString(QString::fromLatin1(formato));
}

// The company's report colour (EMPRESAS.CORRELATORIO), a colour number; a
// text that is not one stops the print.
QColor listaAtendCor()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Only the company with the lowest CODIGO supplies the colour.
    q.setSql(QStringLiteral("SELECT FIRST 1 CORRELATORIO FROM EMPRESAS ORDER BY CODIGO"));
    q.open();
    const QString texto = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    // No company row, or a blank colour, means black and is not an error; only a filled text that
    // cannot be read as a colour throws.
    if (texto.isEmpty()) return QColor(Qt::black);
    bool ok = false;
    const QColor cor = ui::colorFromString(texto, &ok);
    if (!ok) throw db::Error(QStringLiteral("'") + texto + QStringLiteral("' não é um valor inteiro válido"));
    return cor;
}

}  // namespace

TListaAtendimento::TListaAtendimento(QObject* parent) : QObject(parent)
{
    // Without SGBD the query is still created, with no connection, so the object can be built
    // before the database is there. Its QObject parent is this object, which deletes it.
    CPSLAUDO1 = new db::Query(SGBD() ? SGBD()->Fatura : nullptr, SGBD() ? SGBD()->TransFatura : nullptr, this);
}

// Defined here, where Report is a complete type, so that m_report can be destroyed.
TListaAtendimento::~TListaAtendimento() = default;

bool TListaAtendimento::prepara(const Selecao& sel)
{
    using namespace report;
    db::Query* q = CPSLAUDO1;
    // Closing first allows prepara to be called again, also after a run that ended in an exception
    // and so never reached the close at the end.
    q->close();
    q->clearParams();
    // These two names feed the WHERE, the ORDER BY, the group header and the detail columns.
    // Changing them in one place only would break the grouping, which relies on rows arriving
    // sorted by the same date.
    const QString data = sel.porLaudo ? QStringLiteral("DATASAIDA") : QStringLiteral("A_DATAFAT");
    const QString hora = sel.porLaudo ? QStringLiteral("HORASAIDA") : QStringLiteral("A_HORA");
    // Column names cannot be SQL parameters, so they are put in with arg, and they come only from
    // the constants above; the user's values go in as parameters. The inner joins leave out
    // attendances whose patient or professional has no record.
    q->setSql(QStringList{
        QStringLiteral("SELECT Paciente.CODIGOPAC, Paciente.A_NOME, Cpslaudo1_1.CODIGOCPS,"),
        QStringLiteral("Cpslaudo1_1.CODIGOPAC, Cpslaudo1_1.CONVENIO, Cpslaudo1_1.A_DATAFAT, CpsLaudo1_1.DATASAIDA, "
                       "CpsLaudo1_1.HORASAIDA,"),
        QStringLiteral("Cpslaudo1_1.A_HORA, Cpslaudo1_1.MATRICULA, Cpslaudo1_1.A_CID, medicos.a_nome Medico, "
                       "Cpslaudo1_1.MEDRESP"),
        QStringLiteral("FROM CPSLAUDO1 Cpslaudo1_1"),
        QStringLiteral("INNER JOIN PACIENTE Paciente ON (Cpslaudo1_1.CODIGOPAC = Paciente.CODIGOPAC)"),
        QStringLiteral("INNER JOIN MEDICOS ON (Cpslaudo1_1.MEDRESP = Medicos.A_Medicos)"),
        QStringLiteral(" WHERE Cpslaudo1_1.MEDRESP  >= :MEDICO1"), QStringLiteral("   and Cpslaudo1_1.MEDRESP  <= :MEDICO2"),
        QStringLiteral("   and Cpslaudo1_1.CONVENIO >= :CONVENIO1"), QStringLiteral("   and Cpslaudo1_1.CONVENIO <= :CONVENIO2"),
        QStringLiteral("   and Cpslaudo1_1.%1  >= :DATA1").arg(data),
        // The whole of the last day counts, whatever the time stored with the date.
        QStringLiteral("   and Cpslaudo1_1.%1  < :DATA2").arg(data),
        QStringLiteral(" ORDER BY Cpslaudo1_1.%1, Cpslaudo1_1.%2").arg(data, hora)});
    q->setParam(QStringLiteral("MEDICO1"), sel.medico1);
    q->setParam(QStringLiteral("MEDICO2"), sel.medico2);
    q->setParam(QStringLiteral("CONVENIO1"), sel.convenio1);
    q->setParam(QStringLiteral("CONVENIO2"), sel.convenio2);
    q->setParam(QStringLiteral("DATA1"), QDateTime(sel.data1, QTime(0, 0)));
    // The upper limit is midnight after the last day, compared with "<". For 01/03 to 05/03 the
    // query takes dates from 01/03 00:00 up to, but not including, 06/03 00:00, so a record of
    // 05/03 at 23:30 is listed.
    q->setParam(QStringLiteral("DATA2"), QDateTime(sel.data2.addDays(1), QTime(0, 0)));
    q->open();
    // Cleared before the empty test and before the colour is read, so neither an empty result nor
    // an exception leaves the previous print in place.
    UltimaImpressao = Document();
    if (q->isEmpty()) {
        q->close();
        return false;
    }
    const QColor cor = listaAtendCor();
    TDados* d = Dados();
    // The insurer column finds its name in this shared dataset while the rows are laid out, so it
    // must be open by then. It is left open afterwards.
    if (d && !DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();

    m_report = std::make_unique<Report>();
    Report& r = *m_report;
    r.title = QStringLiteral("Listagem de Atendimentos");
    r.setPage(Paper::Letter, Orientation::Portrait, {8, 8, 12, 8});
    r.setDataSet(q);
    const double largura = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);

    // The extra 16 holds the title (from 0 to 6 below the company heading) and the filter line
    // (from 8 to 12), with a little room before the column titles.
    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 16);
    // Without a user settings file, the company name passed on is empty.
    relsql::cabecalhoEmpresa(cab,
                             largura,
                             relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura,
                                               Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(
                                                                          QStringLiteral("main"), QStringLiteral("empresa"))
                                                                    : QString()),
                             QStringLiteral("e-mail..."));
    const double y = relsql::kAlturaCabecalhoEmpresa;
    cab.addLabel(0, y, largura, 6, QStringLiteral("Listagem de Atendimentos"), Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    // Shows the dates as they were chosen, not the day after that serves as the query's limit.
    cab.addLabel(0, y + 8, largura / 2, 4,
                 QStringLiteral("Data: de %1 até %2")
                     .arg(sel.data1.toString(QStringLiteral("dd/MM/yyyy")), sel.data2.toString(QStringLiteral("dd/MM/yyyy"))),
                 normal);
    cab.addLabel(largura / 2, y + 8, largura / 2, 4,
                 QStringLiteral("Profissional: de %1 até %2").arg(sel.medico1.toString(), sel.medico2.toString()), normal)
        .align = Align::Right;

    // Columns: order, time, the other date, the other time, attendance, patient, professional, insurer.
    const double x[] = {0, 12, 24, 46, 60, 76, 136, 176};
    // Each column ends 1 before the next begins: 0 + 11 leaves a gap up to 12, and 76 + 59 leaves
    // one up to 136. The last column takes what remains of the body, so the page must be wider
    // than 176. Changing a position in x means changing the width before it.
    const double w[] = {11, 11, 21, 13, 15, 59, 39, largura - 176};
    const QString titulos[] = {QStringLiteral("Ordem"), QStringLiteral("Hora"),
                               sel.porLaudo ? QStringLiteral("Data do Exame") : QStringLiteral("Data do Laudo"),
                               QStringLiteral("Horário"), QStringLiteral("C.P.S."), QStringLiteral("Nome do Paciente"),
                               QStringLiteral("Profissional"), QStringLiteral("Convênio")};
    Band& colunas = r.addBand(BandType::ColumnHeader, 6);
    // The loop runs over x, w and titulos together, so a new column needs an entry in all three, a
    // new count here and an item in the detail band.
    for (int i = 0; i < 8; ++i) colunas.addLabel(x[i], 0.5, w[i], 4.5, titulos[i], negrito).color = cor;
    colunas.addShape(0, 5.5, largura, 0.3, ShapeType::HorizontalLine).color = cor;

    // A new group starts when the chosen date changes. Its label names the chosen date, while the
    // third column title names the other one.
    Band& grupo = r.addGroupHeader(6, data);
    const QString rotulo = sel.porLaudo ? QStringLiteral("Data do Laudo: ") : QStringLiteral("Data do Exame: ");
    grupo.addExpression(0, 1, largura, 4.5, [q, rotulo, data] {
             return rotulo + listaAtendTexto(q, data.toLatin1().constData(), "dd/MM/yyyy");
         }).font = negrito;

    // Restarted for each print, not for each group, so the order number runs on from one day to
    // the next.
    m_linha = 0;
    // The field names are kept as byte arrays and captured by value. The expressions belong to
    // m_report, which outlives this call, so a reference to these locals would be left dangling.
    const QByteArray horaCampo = hora.toLatin1();
    const QByteArray outraData = (sel.porLaudo ? QStringLiteral("A_DATAFAT") : QStringLiteral("DATASAIDA")).toLatin1();
    const QByteArray outraHora = (sel.porLaudo ? QStringLiteral("A_HORA") : QStringLiteral("HORASAIDA")).toLatin1();
    Band& det = r.addBand(BandType::Detail, 4.5);
    det.addExpression(x[0], 0, w[0], 4.5, [this] { return QString::number(m_linha); }).font = normal;
    det.addExpression(x[1], 0, w[1], 4.5, [q, horaCampo] { return listaAtendTexto(q, horaCampo.constData(), "hh:mm"); }).font =
        normal;
    det.addExpression(x[2], 0, w[2], 4.5, [q, outraData] { return listaAtendTexto(q, outraData.constData(), "dd/MM/yyyy"); })
        .font = normal;
    det.addExpression(x[3], 0, w[3], 4.5, [q, outraHora] { return listaAtendTexto(q, outraHora.constData(), "hh:mm"); }).font =
        normal;
    det.addDbText(x[4], 0, w[4], 4.5, QStringLiteral("CODIGOCPS")).font = normal;
    det.addDbText(x[5], 0, w[5], 4.5, QStringLiteral("A_NOME")).font = normal;
    det.addDbText(x[6], 0, w[6], 4.5, QStringLiteral("MEDICO")).font = normal;
    // The query brings only the insurer's code; the name is looked up for each row. Without the
    // shared data object the cell stays blank.
    det.addExpression(x[7], 0, w[7], 4.5, [q, d] {
           if (!d) return QString();
           return DadosConvenios()->Convenio->lookup(QStringLiteral("CONVENIO"), {q->fieldByName(QStringLiteral("CONVENIO"))->value()},
                                      QStringLiteral("A_NOME"))
               .toString();
       }).font = normal;
    // Counts the row before its cells are printed, so the first row shows 1 and not 0.
    det.beforePrint = [this](Band&) {
        ++m_linha;
        return true;
    };

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine).color = cor;
    // The quoted words are literal text in the date format. Without the quotes, letters such as
    // the H of "Horário" would be read as part of the time.
    rodape.addSystemData(0, 1, 40, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).color = cor;
    rodape.addSystemData(45, 1, 40, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).color = cor;
    SystemDataItem& pagina = rodape.addSystemData(largura - 40, 1, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.color = cor;
    pagina.align = Align::Right;

    // Layout reads the rows through the expressions above, so it must come before the close. The
    // finished document no longer needs the query.
    UltimaImpressao = r.layout();
    q->close();
    return true;
}
