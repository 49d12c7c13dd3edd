/*
 * Builds the request form from two reads: the exam rows of prescription Nota, held in CPS6, and
 * the patient record that DadosPacientes keeps. monta() opens the query, moves the patient module
 * to the attendance's patient and places the bands: a title with the patient's boxes, a detail box
 * repeated over the exam rows, and a closing band for names, dates and signature. The detail
 * expressions read CPS6 only during layout, so Preview() lays the report out first, then closes
 * the query and hands the finished document to mostra.
 */
#include "prescription/Rel_SUS1.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace {

using namespace report;

QString relSus1Campo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// In a box 10 high the caption takes y + 0.5 to y + 4 and the bold value y + 4 to y + 8.5. An
// empty value draws only frame and caption, leaving room to write by hand.
void relSus1Caixa(Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 7));
    if (!valor.isEmpty()) b.addLabel(x + 1, y + 4, w - 2, 4.5, valor, Font(QStringLiteral("Arial"), 9, true));
}

}  // namespace

TRel_SUS1::TRel_SUS1()
{
    // The default shows the preview window; a caller may assign another function to receive the
    // laid-out document instead.
    mostra = [](const Document& doc) { report::preview(doc); };
}

TRel_SUS1::~TRel_SUS1() = default;

// The report returned keeps a raw pointer to CPS6. Another call replaces that query, so lay out an
// earlier report before calling monta() again.
std::unique_ptr<Report> TRel_SUS1::monta()
{
    CPS6 = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    // COALESCE makes a null SELECAO count as selected, so only an explicit 'N' drops a row. The
    // inner join also leaves out rows whose CODIGOSERV has no match in SERVICOS.
    CPS6->setSql(QStringList{QStringLiteral("select NOTAMED3.A_DATA1, NOTAMED3.A_MEDICOS, NOTAMED3.A_NOTAMED, NOTAMED3.CODIGOAMB, SERVICOS.A_NOME, "
                                            "SERVICOS.GRUPOSUS, NOTAMED3.CODIGOCPS  from NOTAMED3"),
                             QStringLiteral("inner join servicos on (servicos.codigoserv=notamed3.codigoserv)"), QString(),
                             SoSelecionados ? QStringLiteral("WHERE NOTAMED3.A_NOTAMED = :A_NOTAMED AND COALESCE(NOTAMED3.SELECAO, '') <> 'N'")
                                            : QStringLiteral("WHERE NOTAMED3.A_NOTAMED = :A_NOTAMED"),
                             QStringLiteral("ORDER BY NOTAMED3.CODIGOAMB"), QStringLiteral("ASC")});
    CPS6->setParam(QStringLiteral("A_NOTAMED"), Nota);
    CPS6->open();
    db::Query* exames = CPS6.get();
    // The patient of the prescription's attendance.
    {
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT C.CODIGOPAC FROM NOTAMED N INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) WHERE N.A_NOTAMED = :N"));
        c.setParam(QStringLiteral("N"), Nota);
        c.open();
        // This must come before the patient's fields are read below, because the header boxes copy
        // their texts at once.
        if (!c.isEmpty()) Dados()->FixaPaciente(receita::campo(&c, "CODIGOPAC"));
    }
    db::Query* pac = DadosPacientes()->Paciente;
    const QString atendimento = relSus1Campo(exames, "CODIGOCPS");
    const bool emblemas = LeParametro(QStringLiteral("SolicitacaoSUSEmblemas")).trimmed() == QLatin1String("S");

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("SOLICITAÇÃO DE EXAME OU PROCEDIMENTO");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r->setDataSet(exames);
    const double L = r->page().bodyWidth();
    const Font titulo(QStringLiteral("Arial"), 13, true);

    Band& cab = r->addBand(BandType::Title, 56);
    if (emblemas) {
        // The installation's emblems from the image bank, when it has them.
        const QImage sus = receita::imagemBanco(QStringLiteral("empresa"), QStringLiteral("EMBLEMASUS"));
        const QImage estado = receita::imagemBanco(QStringLiteral("empresa"), QStringLiteral("EMBLEMAESTADO"));
        // A missing image is skipped on its own, so one emblem can print without the other.
        if (!sus.isNull()) cab.addImage(0, 0, 25, 15, sus).keepAspect = true;
        if (!estado.isNull()) cab.addImage(L - 25, 0, 25, 15, estado).keepAspect = true;
    }
    cab.addLabel(30, 2, L - 60, 6, QStringLiteral("SOLICITAÇÃO DE EXAME"), titulo).setAlign(Align::Center);
    cab.addLabel(30, 8, L - 60, 6, QStringLiteral("OU PROCEDIMENTO"), titulo).setAlign(Align::Center);
    // The first row of boxes fills the body width: (L - 70) + 40 + 30 = L, so for L = 190 the name
    // gets 120.
    relSus1Caixa(cab, 0, 17, L - 70, 10, QStringLiteral("NOME DO PACIENTE"), relSus1Campo(pac, "A_NOME"));
    relSus1Caixa(cab, L - 70, 17, 40, 10, QStringLiteral("Documento de Identidade"), relSus1Campo(pac, "IDENTIDADE"));
    relSus1Caixa(cab, L - 30, 17, 30, 10, QStringLiteral("Atendimento"), atendimento);
    relSus1Caixa(cab, 0, 27, L - 30, 10, QStringLiteral("ENDEREÇO DO PACIENTE"), relSus1Campo(pac, "ENDERECO"));
    relSus1Caixa(cab, L - 30, 27, 30, 10, QStringLiteral("Número"), relSus1Campo(pac, "NUMERO"));
    relSus1Caixa(cab, 0, 37, L / 2, 10, QStringLiteral("Bairro"), relSus1Campo(pac, "BAIRRO"));
    relSus1Caixa(cab, L / 2, 37, L / 2, 10, QStringLiteral("Cidade"), relSus1Campo(pac, "CIDADE"));
    Band& motivo = cab.addChild(22);
    relSus1Caixa(motivo, 0, 1, L, 20, QStringLiteral("MOTIVO DA SOLICITAÇÃO"), QString());

    Band& detalhe = r->addBand(BandType::Detail, 12);
    detalhe.addShape(0, 0, L, 11, ShapeType::Rectangle);
    detalhe.addLabel(1, 0.5, L - 45, 3.5, QStringLiteral("EXAME OU PROCEDIMENTO SOLICITADO"), Font(QStringLiteral("Arial"), 7));
    // Evaluated for each row during layout, unlike the labels, whose text is fixed here.
    detalhe.addExpression(1, 4.5, L - 45, 5, [exames] { return relSus1Campo(exames, "A_NOME"); }).font = Font(QStringLiteral("Arial"), 9, true);
    detalhe.addLabel(L - 42, 0.5, 40, 3.5, QStringLiteral("CÓDIGO"), Font(QStringLiteral("Arial"), 7));
    // The two codes are joined with no separator: a group "02" and a code "0201" would print as
    // "020201".
    detalhe.addExpression(L - 42, 4.5, 40, 5, [exames] { return relSus1Campo(exames, "GRUPOSUS") + relSus1Campo(exames, "CODIGOAMB"); }).font =
        Font(QStringLiteral("Arial"), 9, true);

    Band& fim = r->addBand(BandType::Summary, 24);
    // Taken while the query still stands on its first row, so the form carries one date even if
    // the rows differ.
    const QDateTime data = receita::campoData(exames, "A_DATA1");
    relSus1Caixa(fim, 0, 2, L / 2, 10, QStringLiteral("PROFISSIONAL SOLICITANTE"), w_Nome);
    relSus1Caixa(fim, L / 2, 2, L / 4, 10, QStringLiteral("AUTORIZAÇÃO"), QString());
    relSus1Caixa(fim, L * 3 / 4, 2, L / 4, 10, QStringLiteral("DATA"), data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    relSus1Caixa(fim, 0, 12, L * 3 / 4, 10, QStringLiteral("ASSINATURA DO PACIENTE"), QString());
    relSus1Caixa(fim, L * 3 / 4, 12, L / 4, 10, QStringLiteral("DATA"), QString());
    return r;
}

void TRel_SUS1::Preview()
{
    auto r = monta();
    const Document doc = r->layout();
    // Closing earlier would leave the detail expressions without rows; the document no longer
    // needs the query.
    CPS6->close();
    mostra(doc);
}
