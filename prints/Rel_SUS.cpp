#include "prints/Rel_SUS.h"

#include <QtCore/QDate>
#include <memory>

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
    pedidos.setSql(sql);
    pedidos.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    pedidos.open();

    report::Report r;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {15, 12, 15, 12});
    const double largura = r.page().bodyWidth();
    const report::Font titulo(QStringLiteral("Arial"), 12, true);
    const report::Font rotulo(QStringLiteral("Arial"), 8, true);
    const report::Font texto(QStringLiteral("Arial"), 9);

    report::Band& cab = r.addBand(report::BandType::Title, 62);
    cab.addLabel(0, 0, largura, 6, QStringLiteral("SOLICITAÇÃO DE EXAME"), titulo).setAlign(report::Align::Center);
    cab.addLabel(0, 6, largura, 6, QStringLiteral("OU PROCEDIMENTO"), titulo).setAlign(report::Align::Center);
    const auto linha = [&](double y, double x, double w, const QString& nome, const QString& valor) {
        cab.addLabel(x, y, w, 4, nome, rotulo);
        cab.addLabel(x, y + 4, w, 5, valor, texto);
    };
    linha(16, 0, largura * 0.7, QStringLiteral("NOME DO PACIENTE"), relSusCampo(paciente, "A_NOME"));
    linha(16, largura * 0.7, largura * 0.3, QStringLiteral("DOCUMENTO DE IDENTIDADE"), relSusCampo(paciente, "IDENTIDADE"));
    linha(27, 0, largura * 0.7, QStringLiteral("ENDEREÇO"), relSusCampo(paciente, "ENDERECO"));
    linha(27, largura * 0.7, largura * 0.3, QStringLiteral("NÚMERO"), relSusCampo(paciente, "NUMERO"));
    linha(38, 0, largura * 0.4, QStringLiteral("BAIRRO"), relSusCampo(paciente, "BAIRRO"));
    linha(38, largura * 0.4, largura * 0.3, QStringLiteral("CIDADE"), relSusCampo(paciente, "CIDADE"));
    linha(38, largura * 0.7, largura * 0.3, QStringLiteral("ATENDIMENTO"), QString::number(static_cast<qint64>(codigoCps)));
    cab.addShape(0, 50, largura, 0.5, report::ShapeType::HorizontalLine);
    cab.addLabel(0, 53, largura, 6, QStringLiteral("MOTIVO DA SOLICITAÇÃO"), rotulo);

    // One line per request, read before the layout: the report owns no dataset.
    report::Band& corpo = r.addBand(report::BandType::Summary, 6);
    // A long name takes the lines it needs; the requests below move down.
    corpo.autoStretch = true;
    double y = 0;
    for (; !pedidos.eof(); pedidos.next()) {
        const QString codigo = relSusCampo(pedidos, "CODIGOPROCEDIMENTO");
        QString nome = relSusCampo(pedidos, "A_NOME");
        if (nome.isEmpty()) nome = relSusCampo(pedidos, "PROCEDIMENTO");
        corpo.addLabel(0, y, 30, 5, codigo, texto);
        corpo.addLabel(30, y, largura - 45, 5, nome, texto);
        corpo.addLabel(largura - 15, y, 15, 5, relSusCampo(pedidos, "QTDE"), texto).setAlign(report::Align::Right);
        y += 6;
    }
    corpo.height = qMax(6.0, y);
    report::Band& assinatura = r.addBand(report::BandType::PageFooter, 20);
    assinatura.addShape(largura / 2 - 40, 10, 80, 0.5, report::ShapeType::HorizontalLine);
    assinatura.addLabel(largura / 2 - 40, 11, 80, 4, QStringLiteral("Assinatura e carimbo do profissional"), rotulo)
        .setAlign(report::Align::Center);
    assinatura.addLabel(0, 16, largura, 4, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), texto);
    pedidos.close();
    return r.layout();
}

TRel_SUS& Rel_SUS()
{
    static TRel_SUS forma;
    return forma;
}
