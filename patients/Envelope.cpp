/*
 * Lays out an envelope on a landscape A4 sheet: the sender company's block at the top left, the
 * addressee lower and to the right. The constructor places the items once and keeps pointers to
 * them, through which text and visibility are changed later. layout() first calls
 * QuickRepBeforePrint, which fills the company's block from the Empresas query, and then lays out
 * the report. The addressee's lines and the code are not filled there, so they have to be set
 * before layout() is called.
 */
#include "patients/Envelope.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtCore/QString>
#include <algorithm>
#include <memory>

#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

// Small pictures beside the e-mail and the web address.
QImage envelopeFigura(bool email)
{
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 3));
    if (email) {
        p.drawRect(4, 10, 40, 28);
        p.drawLine(4, 10, 24, 26);
        p.drawLine(44, 10, 24, 26);
    } else {
        p.drawEllipse(4, 4, 40, 40);
        p.drawLine(4, 24, 44, 24);
        p.drawEllipse(16, 4, 16, 40);
    }
    return img;
}

// The column text is asked for untrimmed, which is why the tests for an empty e-mail or web
// address trim it themselves.
QString envelopeCampo(db::Query* q, const char* nome) { return db::columnText(q, nome, db::Trim::No); }

}  // namespace

// Each 9 of the mask takes the next digit of valor, and other mask characters are copied. 01310100
// under 99.999-999 gives 01.310-100; when the digits run out the remaining places become blanks,
// and digits beyond the last 9 are dropped.
QString envelopeMascara(const QString& valor, const QString& mascara)
{
    QString digitos;
    for (QChar c : valor)
        if (c.isDigit()) digitos += c;
    // Without a digit the result is empty, so no bare punctuation of the mask gets printed.
    if (digitos.isEmpty()) return {};
    QString r;
    qsizetype i = 0;
    for (QChar m : mascara) {
        if (m == u'9') r += i < digitos.size() ? digitos.at(i++) : QChar(u' ');
        else r += m;
    }
    return r;
}

TEnvelope::TEnvelope(bool pequeno) : m_relatorio(std::make_unique<report::Report>())
{
    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("Envelope");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    report::Band& b = r.addBand(report::BandType::Detail, 185);
    const double dx = pequeno ? 60 : 0;   // the small envelope sits further right

    w_logotipo = &b.addImage(5, 5, 30, 25, QImage());
    w_empresa = &b.addLabel(40, 5, 150, 8, QString(), Font(QStringLiteral("Arial"), 14, true, true));
    w_Endereco1 = &b.addLabel(40, 14, 150, 5, QString(), Font(QStringLiteral("Arial"), 9));
    w_Endereco2 = &b.addLabel(40, 19, 150, 5, QString(), Font(QStringLiteral("Arial"), 9));
    w_Telefone = &b.addLabel(40, 24, 150, 5, QString(), Font(QStringLiteral("Arial"), 9));
    w_ImagEmail = &b.addImage(40, 30, 5, 5, envelopeFigura(true));
    w_Email = &b.addLabel(47, 30, 100, 5, QString(), Font(QStringLiteral("Arial"), 9));
    w_ImagHtml = &b.addImage(40, 36, 5, 5, envelopeFigura(false));
    w_HTML = &b.addLabel(47, 36, 100, 5, QString(), Font(QStringLiteral("Arial"), 9));

    const double x = 110 + dx;
    // The addressee's lines (and the small envelope's frame) end at the
    // sheet's printable edge, however far right they start.
    const double L = r.page().bodyWidth();
    // With a body width of 277 (297 less two margins of 10), x is 110 on the normal envelope and
    // the name keeps its 150; on the small one x is 170 and the width is cut to 107.
    w_Nome = &b.addLabel(x, 95, std::min(150.0, L - x), 8, QString(), Font(QStringLiteral("Arial"), 14, true));
    w_Att = &b.addLabel(x, 104, std::min(150.0, L - x), 7, QString(), Font(QStringLiteral("Arial"), 12, true));
    w_Endereco3 = &b.addLabel(x, 112, std::min(160.0, L - x), 7, QString(), Font(QStringLiteral("Arial"), 13));
    w_Endereco4 = &b.addLabel(x, 120, std::min(160.0, L - x), 7, QString(), Font(QStringLiteral("Arial"), 13));
    QRLabel4 = &b.addLabel(x, 130, 35, 6, QStringLiteral("Data Nascimento:"), Font(QStringLiteral("Arial"), 10));
    w_nasc = &b.addLabel(x + 36, 130, 40, 6, QString(), Font(QStringLiteral("Arial"), 10));
    QRLabel5 = &b.addLabel(x, 136, 35, 6, QStringLiteral("Identidade:"), Font(QStringLiteral("Arial"), 10));
    w_rg = &b.addLabel(x + 36, 136, 60, 6, QString(), Font(QStringLiteral("Arial"), 10));
    QRLabel6 = &b.addLabel(x, 142, 35, 6, QStringLiteral("Prontuario:"), Font(QStringLiteral("Arial"), 10));
    w_matricula = &b.addLabel(x + 36, 142, 60, 6, QString(), Font(QStringLiteral("Arial"), 10));
    for (report::Item* i : {QRLabel4, w_nasc, QRLabel5, w_rg, QRLabel6, w_matricula}) i->visible = false;
    if (pequeno) {
        // The frame starts 4 left of the text, hence the 4 added back to the width: 166 plus 111
        // again ends at 277.
        w_Quadro = &b.addShape(x - 4, 91, std::min(170.0, L - x + 4), 60, report::ShapeType::Rectangle, 0.4);
    }
    w_Codigo = &b.addLabel(230, 170, 45, 7, QString(), Font(QStringLiteral("Arial"), 11, true));
    w_Codigo->align = report::Align::Right;
}

TEnvelope::~TEnvelope() = default;

void TEnvelope::mostraEmpresa(bool sim)
{
    // The two small pictures are left out because QuickRepBeforePrint derives their visibility,
    // and the logo's, from that of w_empresa. Call this before layout().
    for (report::Item* i : {static_cast<report::Item*>(w_logotipo), w_empresa, w_Endereco1, w_Endereco2, w_Telefone,
                            w_Email, w_HTML})
        i->visible = sim;
}

void TEnvelope::QuickRepBeforePrint()
{
    TDados* d = Dados();
    db::Query* e = d ? DadosEmpresa()->Empresas : nullptr;
    w_empresa->text = envelopeCampo(e, "RAZAOSOCIAL");
    w_Endereco1->text = envelopeCampo(e, "ENDERECO") + QStringLiteral(", ") + envelopeCampo(e, "BAIRRO") +
                        QStringLiteral(", ") + envelopeMascara(envelopeCampo(e, "CEP"), QStringLiteral("99.999-999"));
    w_Endereco2->text = envelopeCampo(e, "CIDADE") + QStringLiteral(" / ") + envelopeCampo(e, "UF");
    w_Telefone->text = QStringLiteral("Tel:") + envelopeMascara(envelopeCampo(e, "TELEFONE"), QStringLiteral("(999) 999-9999")) +
                       QStringLiteral("   Fax:") + envelopeMascara(envelopeCampo(e, "FAX"), QStringLiteral("(999) 999-9999"));
    w_Email->text = envelopeCampo(e, "EMAIL");
    w_HTML->text = envelopeCampo(e, "HTML1");
    // A picture stands only beside an address that is there.
    const bool empresa = w_empresa->visible;
    w_ImagEmail->visible = empresa && w_ImagEmail->rect.width() > 0 && !w_Email->text.trimmed().isEmpty();
    w_ImagHtml->visible = empresa && w_ImagHtml->rect.width() > 0 && !w_HTML->text.trimmed().isEmpty();
    // The old logo is dropped first, so a company without one does not print the logo of the
    // layout before. Bytes that fromData cannot decode give a null image, which the last step
    // hides.
    w_logotipo->image = QImage();
    if (e && e->active() && !e->isEmpty()) {
        if (db::Field* logo = e->findField(QStringLiteral("LOGO")); logo && !logo->isNull())
            w_logotipo->image = QImage::fromData(logo->value().toByteArray());
    }
    w_logotipo->visible = empresa && !w_logotipo->image.isNull();
}

report::Document TEnvelope::layout()
{
    QuickRepBeforePrint();
    return m_relatorio->layout();
}

TEnvelope& Envelope()
{
    // One envelope serves all callers and lives until the program ends. Addressee texts and
    // visibility set for one printing are still there at the next, so a caller has to set or clear
    // each item it relies on.
    static std::unique_ptr<TEnvelope> envelope;
    if (!envelope) envelope = std::make_unique<TEnvelope>();
    return *envelope;
}
