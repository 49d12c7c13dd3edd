/*
 * Lays out the guide as a data-bound report with a detail line for each item row: the constructor
 * prepares one query for the request and one for its items, and Documento opens both, gathers the
 * header values into the private state, builds the bands and runs the layout. Values of the
 * request are turned into text while the bands are built, but the item columns are read during
 * layout, so the item query must stay open until layout() has returned. The queries and the state
 * belong to the object, so two calls on it must not overlap.
 */
#include "authorizations/Ficha_PlanservEEx1.h"

#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "authorizations/GuiaSolicitacaoComum.h"
#include "data/Parametros.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

struct TFicha_PlanservEEx1::Estado {
    guiasol::Cabecalho cab;
    QImage logo;
    bool comData = false;
};

TFicha_PlanservEEx1::TFicha_PlanservEEx1(QObject* parent) : QObject(parent), m_estado(std::make_unique<Estado>())
{
    Solicitacao = guiasol::novaConsulta(this);
    guiasol::preparaSolicitacao(*Solicitacao);
    Solicitacao2 = guiasol::novaConsulta(this);
    // A_TIPO leads the order because the group on it breaks wherever the value differs from the
    // row before; in another order one type could open several pages.
    guiasol::preparaItens(*Solicitacao2, QStringLiteral("ORDER BY Servicos.A_TIPO, SolicitaGuia2.INDICE"));
}

TFicha_PlanservEEx1::~TFicha_PlanservEEx1() = default;

report::Document TFicha_PlanservEEx1::Documento(int numero)
{
    using namespace report;
    Document doc;
    // When abre() fails the caller gets an empty document, and the state still holds what the
    // previous call put there.
    if (!guiasol::abre(*Solicitacao, *Solicitacao2, numero)) return doc;
    Estado& e = *m_estado;
    // The logo is assigned only when its column has data, so without this reset a request lacking
    // one would print the logo of the request before.
    e = Estado();
    e.cab = guiasol::leCabecalho(*Solicitacao, true);
    if (db::Field* f = Solicitacao->findField(QStringLiteral("LOGOMARCA")); f && !f->isNull())
        e.logo = QImage::fromData(f->asBytes());
    // Just the value "S" fills the date box in the footer; with any other value the box is drawn
    // empty.
    e.comData = LeParametro(QStringLiteral("FichaAtendimentoSimples")) == QLatin1String("S");

    db::Query* s = Solicitacao;
    Report r;
    r.title = QStringLiteral("GUIA DE ENCAMINHAMENTO E SOLICITAÇÃO DE EXAMES/TERAPIAS");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(Solicitacao2);
    // In millimetres, A4's 210 less two margins of 10 makes L 190: the name boxes are then 138
    // wide and the boxes beside them start at 140.
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 7);
    const Font val(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 12, true);
    // The title takes the top 3 units and the value starts 4 below the edge with the height that
    // remains less 0.5, so a box 10 high leaves 5.5 for its value and one 22 high leaves 17.5.
    const auto caixa = [&](Band& b, double x, double y, double w, double h, const QString& titulo, const QString& valor) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3, titulo, rot);
        b.addLabel(x + 1, y + 4, w - 2, h - 4.5, valor, val);
    };

    Band& cab = r.addBand(BandType::PageHeader, 66);
    if (!e.logo.isNull()) cab.addImage(0, 0, 40, 20, e.logo).keepAspect = false;
    cab.addLabel(45, 3, L - 45, 7, QStringLiteral("GUIA DE ENCAMINHAMENTO E"), negrito).align = Align::Center;
    cab.addLabel(45, 10, L - 45, 7, QStringLiteral("SOLICITAÇÃO DE EXAMES/TERAPIAS"), negrito).align = Align::Center;
    caixa(cab, 0, 22, L - 52, 10, QStringLiteral("Nome do Médico Solicitante"), e.cab.medico);
    caixa(cab, L - 50, 22, 50, 10, QStringLiteral("CRM"), e.cab.crm);
    caixa(cab, 0, 33, L - 52, 10, QStringLiteral("Nome do Beneficiário"), guiasol::campo(s, "A_NOME"));
    caixa(cab, L - 50, 33, 50, 10, QStringLiteral("Data de Nascimento"), guiasol::campoData(s, "NASC"));
    caixa(cab, 0, 44, 30, 10, QStringLiteral("CID (10)"), guiasol::campo(s, "A_CID"));
    caixa(cab, 32, 44, 90, 10, QStringLiteral("Código de Identificação do Beneficiário"), guiasol::campo(s, "MATRICULA"));
    caixa(cab, 124, 44, L - 124, 10, QStringLiteral("Nº do Fax para retorno"), e.cab.fax);
    cab.addLabel(0, 57, 40, 8, QStringLiteral("Código(s) dos(s) Procedimento(s)"), rot).wordWrap = true;
    cab.addLabel(42, 60, L - 70, 4, QStringLiteral("Descrição do(s) Procedimentos(s)"), rot);
    cab.addLabel(L - 25, 60, 25, 4, QStringLiteral("Quantidade(s)"), rot).align = Align::Right;
    cab.addShape(0, 65, L, 0.3, ShapeType::HorizontalLine);

    // Each service type starts a page of its own.
    Band& grupo = r.addGroupHeader(0, QStringLiteral("A_TIPO"));
    grupo.forceNewPage = true;

    Band& det = r.addBand(BandType::Detail, 5);
    det.addDbText(0, 0.5, 40, 4.5, QStringLiteral("CODIGOAMB")).setFont(val);
    // Evaluated for each row during layout, so it reads the row current at that moment; the
    // pointer is copied into the lambda, and the text is cut at 70 characters.
    det.addExpression(42, 0.5, L - 70, 4.5, [s2 = Solicitacao2] { return guiasol::campo(s2, "PROCEDIMENTO").left(70); }).setFont(val);
    det.addDbText(L - 25, 0.5, 25, 4.5, QStringLiteral("QUANTIDADE")).setFont(val).setAlign(Align::Right);

    Band& rod = r.addBand(BandType::PageFooter, 78);
    caixa(rod, 0, 0, 80, 10, QStringLiteral("Local"), e.cab.cidade);
    caixa(rod, 82, 0, 40, 10, QStringLiteral("Data"), e.comData ? guiasol::campoData(s, "A_DATA") : QString());
    caixa(rod, 0, 12, L, 22, QStringLiteral("Justificar Exames e/ou Terapias Solicitadas"), guiasol::texto(s, "PROVADIAG"));
    caixa(rod, 0, 36, L, 14, QStringLiteral("Especificar Membros e/ou Órgãos"), QString());
    rod.addLabel(L / 2 - 45, 52, 30, 4, QStringLiteral("Assinatura"), rot);
    // The image spans 52 to 66 and so ends just above the rule at 67; without a signature the rule
    // stays free above the printed name.
    if (!e.cab.assinatura.isNull()) rod.addImage(L / 2 - 30, 52, 60, 14, e.cab.assinatura);
    rod.addShape(L / 2 - 45, 67, 90, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(L / 2 - 45, 68, 90, 4.5, e.cab.medico, val).align = Align::Center;
    rod.addLabel(L / 2 - 45, 73, 90, 4.5, e.cab.crm, val).align = Align::Center;

    doc = r.layout();
    Solicitacao2->close();
    Solicitacao->close();
    return doc;
}
