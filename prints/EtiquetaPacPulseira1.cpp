#include "prints/EtiquetaPacPulseira1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

QString pulseiraCampo(db::DataSet* ds, const QString& nome) { return db::columnText(ds, nome); }

QString pulseiraData(db::DataSet* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return QString();
    db::Field* f = ds->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->value().toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

TEtiquetaPacPulseira1::TEtiquetaPacPulseira1(QObject* parent) : QObject(parent) {}

TEtiquetaPacPulseira1::~TEtiquetaPacPulseira1() = default;

report::Document TEtiquetaPacPulseira1::Documento()
{
    using namespace report;
    db::DataSet* paciente = DadosPacientes()->Paciente;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    const QString coluna = QRDBText2.trimmed().isEmpty() ? QStringLiteral("A_NOME") : QRDBText2.trimmed();
    const QString codigo = pulseiraCampo(cps, QStringLiteral("CODIGOCPS"));

    Report r;
    r.title = QStringLiteral("Etiqueta Pulseira");
    // A strip of 25 x 250 mm printed lengthwise.
    r.setCustomPage(25, 250, Orientation::Landscape, {3, 2, 3, 2});
    const double L = r.page().bodyWidth();
    const Font nome(QStringLiteral("Arial"), 11, true);
    const Font normal(QStringLiteral("Arial"), 8);
    Band& b = r.addBand(BandType::Detail, 20);
    b.addLabel(0, 0, L - 60, 5, pulseiraCampo(paciente, coluna), nome);
    b.addLabel(0, 6, 45, 4, QStringLiteral("Pront.: ") + pulseiraCampo(paciente, QStringLiteral("CODIGOPAC")), normal);
    b.addLabel(46, 6, 45, 4, QStringLiteral("Nasc.: ") + pulseiraData(paciente, "NASC"), normal);
    b.addLabel(92, 6, L - 152, 4, w_Leito, normal);
    b.addLabel(0, 11, 45, 4, QStringLiteral("Atend.: ") + codigo, normal);
    b.addLabel(46, 11, 45, 4, QStringLiteral("Internação: ") + pulseiraData(cps, "A_DATAFAT"), normal);
    if (!codigo.isEmpty()) b.addBarcode(L - 58, 0, 58, 14, BarcodeType::Code128, codigo);
    return r.layout();
}
