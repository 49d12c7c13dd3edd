/*
 * Builds the one-form request for an exam or procedure in the public health system, for the
 * attendance in codigoCps. Prepara runs three queries, for the patient, the requested items and
 * the attendance date, and lays out a heading, one row per item and a closing block with spaces to
 * fill in by hand. The item query is supplied in sql by the caller, while the other two are fixed
 * here. Rel_SUS hands out one shared instance, on which the inputs are set before Prepara is
 * called.
 */
#include "prints/Rel_SUS.h"

#include <QtCore/QDate>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <memory>

#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

QString relSusCampo(db::Query& q, const char* campo) { return db::columnText(&q, campo); }

// The installation's pictures of the heading: the public system's mark,
// the ministry and the municipality's health secretariat, drawn here.
QImage relSusLogotipo(int i)
{
    // The index must be 0 to 2, the order in which the pictures stand from left to right. The
    // short first text gets a 110 pixel font, the longer two get 48 and may wrap.
    static const char* const textos[] = {"SUS", "Ministério da Saúde", "Secretaria Municipal de Saúde"};
    QImage img(600, 180, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be painted before the text.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(0, 70, 140));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(i == 0 ? 110 : 48);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(textos[i]));
    return img;
}

}  // namespace

report::Document TRel_SUS::Prepara()
{
    db::Query paciente;
    NaPrincipal(paciente);
    paciente.setSql(QStringLiteral("SELECT P.A_NOME, P.IDENTIDADE, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CIDADE FROM CPS1 C "
                                   "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CODIGOCPS"));
    paciente.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    paciente.open();

    db::Query pedidos;
    NaPrincipal(pedidos);
    // The caller's statement has to take :CODIGOCPS and return PROCEDIMENTO, A_NOME and
    // CODIGOPROCEDIMENTO, the columns the item rows read.
    pedidos.setSql(sql);
    pedidos.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    pedidos.open();

    db::Query cps;
    NaPrincipal(cps);
    cps.setSql(QStringLiteral("SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    cps.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    cps.open();

    report::Report r;
    r.title = QStringLiteral("Solicitação de Exame ou Procedimento");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {15, 12, 15, 12});
    const double largura = r.page().bodyWidth();
    const report::Font titulo(QStringLiteral("Arial"), 12, true);
    const report::Font rotulo(QStringLiteral("Arial"), 7, true);
    const report::Font texto(QStringLiteral("Arial"), 9);
    // Draws a frame with a small caption at the top and the value 4.5 below the upper edge. An
    // empty value leaves the space free, which is how the handwritten boxes are made.
    const auto caixa = [&](report::Band& b, double x, double y, double w, double h, const QString& nome, const QString& valor) {
        b.addShape(x, y, w, h, report::ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3.5, nome, rotulo);
        if (!valor.isEmpty()) b.addLabel(x + 1, y + 4.5, w - 2, 5, valor, texto);
    };

    const bool logotipos = LeParametro(QStringLiteral("SolicitacaoSUSLogotipos")) == QLatin1String("S");
    // Everything in the heading is placed from topo, so the pictures, 18 high plus a gap of 2,
    // push the whole block down by 20. The last row ends at topo + 43, within the band's topo +
    // 44.
    const double topo = logotipos ? 20 : 0;
    report::Band& cab = r.addBand(report::BandType::Title, topo + 44);
    if (logotipos) {
        // The installation's three pictures across the top.
        const double w = (largura - 10) / 3;
        for (int i = 0; i < 3; ++i) cab.addImage(i * (w + 5), 0, w, 18, relSusLogotipo(i));
    }
    cab.addLabel(0, topo, largura, 6, QStringLiteral("SOLICITAÇÃO DE EXAME"), titulo).setAlign(report::Align::Center);
    cab.addLabel(0, topo + 6, largura, 6, QStringLiteral("OU PROCEDIMENTO"), titulo).setAlign(report::Align::Center);
    // The widths in each row are shares that add up to 1 (here 0.55, 0.25 and 0.2), so the boxes
    // touch and fill the body.
    caixa(cab, 0, topo + 13, largura * 0.55, 10, QStringLiteral("NOME DO PACIENTE"), relSusCampo(paciente, "A_NOME"));
    caixa(cab, largura * 0.55, topo + 13, largura * 0.25, 10, QStringLiteral("Documento de Identidade"), relSusCampo(paciente, "IDENTIDADE"));
    caixa(cab, largura * 0.8, topo + 13, largura * 0.2, 10, QStringLiteral("Atendimento"), QString::number(static_cast<qint64>(codigoCps)));
    caixa(cab, 0, topo + 23, largura * 0.8, 10, QStringLiteral("ENDEREÇO DO PACIENTE"), relSusCampo(paciente, "ENDERECO"));
    caixa(cab, largura * 0.8, topo + 23, largura * 0.2, 10, QStringLiteral("Número"), relSusCampo(paciente, "NUMERO"));
    caixa(cab, 0, topo + 33, largura * 0.5, 10, QStringLiteral("Bairro"), relSusCampo(paciente, "BAIRRO"));
    caixa(cab, largura * 0.5, topo + 33, largura * 0.5, 10, QStringLiteral("Cidade"), relSusCampo(paciente, "CIDADE"));
    // The reason is written by hand.
    report::Band& motivo = cab.addChild(26);
    caixa(motivo, 0, 1, largura, 24, QStringLiteral("MOTIVO DA SOLICITAÇÃO"), QString());

    // One box pair per request; a long name takes the lines it needs.
    r.setDataSet(&pedidos);
    report::Band& linha = r.addBand(report::BandType::Detail, 11);
    linha.autoStretch = true;
    // The frames follow the stretch of the band; otherwise a name of several lines would run out
    // of its 11-high box. The code's frame below needs the same flag to stay level with this one.
    linha.addShape(0, 0, largura - 40, 11, report::ShapeType::Rectangle).followsStretch = true;
    linha.addLabel(1, 0.5, largura - 42, 3.5, QStringLiteral("EXAME OU PROCEDIMENTO SOLICITADO"), rotulo);
    linha.addMemo(1, 4.5, largura - 42, 5.5, [&pedidos] {
        // The request's own text, else the catalogue's name of its service.
        const QString t = relSusCampo(pedidos, "PROCEDIMENTO");
        return t.isEmpty() ? relSusCampo(pedidos, "A_NOME") : t;
    }).font = texto;
    linha.addShape(largura - 40, 0, 40, 11, report::ShapeType::Rectangle).followsStretch = true;
    linha.addLabel(largura - 39, 0.5, 38, 3.5, QStringLiteral("CÓDIGO"), rotulo);
    linha.addExpression(largura - 39, 4.5, 38, 5, [&pedidos] { return relSusCampo(pedidos, "CODIGOPROCEDIMENTO"); }).font = texto;

    report::Band& fim = r.addBand(report::BandType::Summary, 40);
    const QDate atendimento = db::columnDateTime(&cps, "A_DATAFAT").date();
    caixa(fim, 0, 2, largura, 12, QStringLiteral("PROFISSIONAL SOLICITANTE"), QString());
    // The date is placed by hand at 9, lower than caixa would put a value (2 + 4.5 = 6.5), and
    // takes only 40 of the width, leaving the rest of the box for the professional. Without a
    // valid date it stays blank.
    fim.addLabel(1, 9, 40, 4.5, atendimento.isValid() ? atendimento.toString(QStringLiteral("dd/MM/yyyy")) : QString(), texto);
    caixa(fim, 0, 14, largura * 0.6, 12, QStringLiteral("AUTORIZAÇÃO"), QString());
    caixa(fim, largura * 0.6, 14, largura * 0.4, 12, QStringLiteral("DATA"), QString());
    caixa(fim, 0, 26, largura * 0.6, 12, QStringLiteral("ASSINATURA DO PACIENTE"), QString());
    caixa(fim, largura * 0.6, 26, largura * 0.4, 12, QStringLiteral("DATA"), QString());
    // Layout must come before the close, since this is when the item rows are read.
    report::Document doc = r.layout();
    pedidos.close();
    return doc;
}

TRel_SUS& Rel_SUS()
{
    // Created at the first call and kept until the program ends, so inputs set for one request
    // remain until they are replaced.
    static TRel_SUS forma;
    return forma;
}
