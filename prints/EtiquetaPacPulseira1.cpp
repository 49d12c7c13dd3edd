/*
 * Draws the wristband on a single landscape band and returns the laid-out document. Documento
 * takes its texts from the shared patient, attendance and company datasets, fills Esquerdas with
 * the left edge of each field, and then places the labels through x(), which looks the edges up
 * there. The opener sets w_Leito and QRDBText2 and leaves both datasets on the right rows before
 * the call, since nothing here moves them.
 */
#include "prints/EtiquetaPacPulseira1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "prints/Pulseiras.h"

namespace {

// A closed or empty dataset, a column it lacks, a null and a day not after DataZero all give an
// empty text, so the caption prints with nothing after it.
QString pulseiraData(db::DataSet* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return QString();
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return QString();
    const QDate d = f->asDateTime().date();
    return d > core::DataZero() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

TEtiquetaPacPulseira1::TEtiquetaPacPulseira1(QObject* parent) : QObject(parent) {}

TEtiquetaPacPulseira1::~TEtiquetaPacPulseira1() = default;

report::Document TEtiquetaPacPulseira1::Documento()
{
    using namespace report;
    using pulseiras::mm;
    db::DataSet* paciente = DadosPacientes()->Paciente;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // A blank column name falls back to A_NOME, so the band still carries a name.
    const QString coluna = QRDBText2.trimmed().isEmpty() ? QStringLiteral("A_NOME") : QRDBText2.trimmed();
    const QString codigo = db::columnText(cps, "CODIGOCPS");
    // The second model stands the fields 40 units nearer the clasp.
    const int d = LeParametro(QStringLiteral("PulseiraLModelo2")).trimmed() == QLatin1String("S") ? 0 : 40;
    // With the parameter at S, d is 0 and the bar code starts at 156; otherwise d is 40 and it
    // starts at 196.
    Esquerdas = {{QStringLiteral("empresa"), 90 + d},  {QStringLiteral("barra"), 156 + d},    {QStringLiteral("nome"), 288 + d},
                 {QStringLiteral("registro"), 288 + d}, {QStringLiteral("nasc"), 288 + d},     {QStringLiteral("rotulomae"), 288 + d},
                 {QStringLiteral("mae"), 320 + d},      {QStringLiteral("admissao"), 448 + d}, {QStringLiteral("codigo"), 188 + d}};
    // A key absent from Esquerdas yields 0, so a misspelt field name lands at the left edge
    // without an error.
    const auto x = [this](const char* n) { return mm(Esquerdas.value(QLatin1String(n))); };

    Report r;
    r.title = QStringLiteral("Pulseira Zebra GT-800");
    r.setCustomPage(25, 290, Orientation::Landscape, {1, 1, 1, 1});
    const Font nome(QStringLiteral("Arial"), 9, true);
    const Font normal(QStringLiteral("Arial"), 6);
    const Font negrito(QStringLiteral("Arial"), 6, true);
    Band& b = r.addBand(BandType::Detail, 23);
    b.addLabel(x("empresa"), mm(2), mm(60), mm(10), db::columnText(DadosEmpresa()->Empresas, "APELIDO"), negrito);
    // Without an attendance code no bar code is added. Its own text is off because the digits are
    // a separate label below it.
    if (!codigo.isEmpty()) b.addBarcode(x("barra"), mm(14), mm(120), mm(44), BarcodeType::Code128, codigo).showText = false;
    b.addLabel(x("codigo"), mm(62), mm(90), mm(10), codigo, negrito);
    b.addLabel(x("nome"), mm(2), mm(700), mm(14), db::columnText(paciente, coluna), nome);
    b.addLabel(x("registro"), mm(18), mm(150), mm(9), QStringLiteral("REGISTRO: ") + db::columnText(paciente, "CODIGOPAC"), normal);
    b.addLabel(x("nasc"), mm(29), mm(150), mm(9), QStringLiteral("DT. NASC.: ") + pulseiraData(paciente, "NASC"), normal);
    b.addLabel(x("admissao"), mm(18), mm(160), mm(9), QStringLiteral("DT. ADM. : ") + pulseiraData(cps, "A_DATAFAT"), normal);
    b.addLabel(x("rotulomae"), mm(40), mm(30), mm(9), QStringLiteral("MÃE:"), negrito);
    b.addLabel(x("mae"), mm(40), mm(660), mm(9), db::columnText(paciente, "MAE"), normal);
    // The bed line has no edge of its own: it moves with registro.
    if (!w_Leito.isEmpty()) b.addLabel(x("registro"), mm(51), mm(690), mm(9), w_Leito, normal);
    return r.layout();
}
