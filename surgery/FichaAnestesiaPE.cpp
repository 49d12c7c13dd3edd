/*
 * Draws a one-band A4 chart from hand-placed boxes, lines and labels, printing the few values it
 * has and leaving the other boxes as empty frames. Documento first changes the windows of the open
 * previews, then reads the attendance, then works down the page with a running y that each row of
 * boxes moves on. Values go into the labels as text while the query is open, so the layout at the
 * end has nothing more to fetch. The query and the report are locals, so one call leaves no report
 * state for the next.
 */
#include "surgery/FichaAnestesiaPE.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace {

// The sheet is filled in over the previews the user already has open: none
// of them is to be minimised out of reach while he works on it.
void fichaAnestPeSemMinimizar()
{
    // topLevelWidgets returns a list of its own, so showing a window inside the loop does not
    // disturb the walk. Previews already without the button are skipped, which spares them a
    // needless hide and show.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* previa = qobject_cast<report::PreviewDialog*>(w);
        if (!previa || !previa->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) continue;
        // Read before the flag changes, because afterwards a shown preview would report itself
        // hidden and stay that way. A preview that was hidden already is left hidden.
        const bool visivel = previa->isVisible();
        previa->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        // Changing a flag hides a shown window.
        if (visivel) previa->show();
    }
}

}  // namespace

TFichaAnestesiaPE::TFichaAnestesiaPE(QObject* parent) : QObject(parent) {}

// Puts line breaks between the characters and none after the last: "ABC" gives three lines, a
// space takes a line of its own and an empty text stays empty. The walk is by QChar, so a letter
// needing two of them would be split.
QString TFichaAnestesiaPE::Vertical(const QString& texto)
{
    QStringList letras;
    for (const QChar c : texto) letras << QString(c);
    return letras.join(QLatin1Char('\n'));
}

report::Document TFichaAnestesiaPE::Documento(int codigocps)
{
    using namespace report;
    fichaAnestPeSemMinimizar();
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOIN keeps the attendance's row when its patient is missing, so the number can
    // still print beside an empty name.
    a.setSql(QStringLiteral("SELECT CPS1.CODIGOCPS, Paciente.A_NOME FROM CPS1 LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = CPS1.CODIGOPAC) "
                            "WHERE CPS1.CODIGOCPS = :CPS"));
    a.setParam(QStringLiteral("CPS"), codigocps);
    a.open();
    // A shared query, read at whatever row it stands on; it is neither opened nor moved here.
    db::Query* emp = DadosEmpresa()->Empresas;

    Report r;
    r.title = QStringLiteral("FICHA DE ANESTESIA");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    // A4 is 210 mm wide and the margins take 8 on each side, so L is 194. Boxes that close a row
    // take their width from L, which keeps the right edge straight.
    const double L = r.page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 6);
    const Font rot(QStringLiteral("Arial"), 7, true);
    const Font val(QStringLiteral("Arial"), 9);
    // The single band holds the whole sheet, and every y is measured from its top. The running y
    // passes 19 for the patient, 39 for the chart, 150 for the team, 179 for the notes and 243 for
    // the signature line. A new row pushes down all that follows, and the total has to stay within
    // 275.
    Band& t = r.addBand(BandType::Title, 275);
    // A framed box with its heading in small type and, when given, the value under it.
    const auto caixa = [&t, &rot, &val](double x, double y, double w, double h, const QString& titulo, const QString& valor = {}) {
        t.addShape(x, y, w, h, ShapeType::Rectangle);
        t.addLabel(x + 0.8, y + 0.4, w - 1.6, 3, titulo, rot);
        // The value sits from 3.6 to 7.6 below the box's top, clear of the heading, so a box 9
        // high holds both.
        if (!valor.isEmpty()) t.addLabel(x + 0.8, y + 3.6, w - 1.6, 4, valor, val);
    };

    // ---- the system, the company and the title
    t.addLabel(0, 0, 90, 4, QStringLiteral("SUS - Sistema Único de Saúde"), Font(QStringLiteral("Arial"), 8, true));
    t.addLabel(0, 5, L - 60, 5, receita::campo(emp, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true));
    t.addLabel(L - 58, 5, 58, 5, QStringLiteral("CNPJ: ") + receita::campo(emp, "CNPJ"), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Right);
    t.addLabel(0, 11, L, 6, r.title, Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);

    // ---- the patient's grid
    double y = 19;
    caixa(0, y, 120, 9, QStringLiteral("Paciente"), receita::campo(&a, "A_NOME"));
    caixa(120, y, 35, 9, QStringLiteral("Nº Atend."), receita::campo(&a, "CODIGOCPS"));
    caixa(155, y, L - 155, 9, QStringLiteral("Prontuário"));
    y += 9;
    // Holds a quarter of the width, 48.5 for an L of 194; the fourth box takes what is left, so
    // rounding cannot leave a gap at the edge.
    const double terco = L / 4;
    caixa(0, y, terco, 9, QStringLiteral("Clínica"));
    caixa(terco, y, terco, 9, QStringLiteral("Sala"));
    caixa(2 * terco, y, terco, 9, QStringLiteral("Leito"));
    caixa(3 * terco, y, L - 3 * terco, 9, QStringLiteral("Categoria"));
    y += 11;

    // ---- the chart: the scale from 240 down to 20 at the left, the
    // quarters of an hour across, the patient's position down the right
    const double esq = 12, dir = L - 10, passo = 5.5;
    const int niveis = 12;   // 240, 220 … 20
    // Twelve levels of 5.5 make 66. Changing the number of levels also moves the lowest figure,
    // since each level takes 20 from 240.
    const double altura = niveis * passo;
    t.addShape(0, y, L, altura + 10, ShapeType::Rectangle);
    t.addLabel(1, y + 0.5, esq - 1, 3, QStringLiteral("Hora"), pequena);
    // Sixteen columns cover four hours, each (184 - 12) / 16 = 10.75 wide. Columns 0 to 2 are
    // headed 15, 30 and 45 and column 3 is headed 1h; column 15 gives 15 / 4 + 1, so 4h.
    for (int q = 0; q < 16; ++q) {
        const double x = esq + q * (dir - esq) / 16;
        t.addShape(x, y, 0.1, altura + 10, ShapeType::VerticalLine, 0.1);
        // The quarters of each hour, the hour itself at its end.
        t.addLabel(x + 0.5, y + 0.5, 8, 3, q % 4 == 3 ? QString::number(q / 4 + 1) + QLatin1Char('h') : QString::number((q % 4 + 1) * 15), pequena);
    }
    for (int n = 0; n < niveis; ++n) {
        // The first 6 keep the lines clear of the hour headings. Level 0 is 240 at y + 6 and level
        // 11 is 20 at y + 66.5, inside the frame's 76.
        const double yy = y + 6 + n * passo;
        t.addLabel(1, yy - 1.5, esq - 2, 3, QString::number(240 - n * 20), pequena).setAlign(Align::Right);
        t.addShape(esq, yy, dir - esq, 0.1, ShapeType::HorizontalLine, 0.1);
    }
    // Nineteen characters, spaces included, share a height of 72, about 3.8 a line; a longer
    // heading or a larger font must still fit that.
    t.addMemo(dir + 1.5, y + 2, 7, altura + 6, Vertical(QStringLiteral("POSIÇÃO DO PACIENTE"))).setFont(pequena);
    y += altura + 10;
    t.addLabel(0, y + 0.5, L, 3.5,
               QStringLiteral("V  Pressão Arterial Sistólica     ^  Pressão Arterial Diastólica     •  Pulso     ○  Respiração"), pequena);
    y += 5;
    caixa(0, y, L, 16, QStringLiteral("Agentes"));
    y += 16;
    caixa(0, y, L, 12, QStringLiteral("Líquidos"));
    y += 14;

    // ---- the team with their documents
    caixa(0, y, 100, 9, QStringLiteral("Médico Solicitante"));
    caixa(100, y, 35, 9, QStringLiteral("CRM"));
    caixa(135, y, L - 135, 9, QStringLiteral("CPF Médico Solicitante"));
    y += 9;
    caixa(0, y, 100, 9, QStringLiteral("Anestesista"));
    caixa(100, y, 35, 9, QStringLiteral("CRM"));
    caixa(135, y, L - 135, 9, QStringLiteral("CPF Médico do Anestesista"));
    y += 9;
    caixa(0, y, 135, 9, QStringLiteral("Auxiliar"));
    caixa(135, y, L - 135, 9, QStringLiteral("CPF Auxiliar"));
    y += 11;

    // ---- the patient before the surgery, with the notes down the side
    const double notas = 10;
    // Kept because the side box spans all the rows below, and its height is known only once they
    // have moved y.
    const double inicioNotas = y;
    caixa(notas, y, 30, 9, QStringLiteral("Peso"));
    caixa(notas + 30, y, L - notas - 30, 9, QStringLiteral("Complicações Pré-Operatórias"));
    y += 9;
    caixa(notas, y, (L - notas) / 2, 9, QStringLiteral("Estado Geral"));
    caixa(notas + (L - notas) / 2, y, (L - notas) / 2, 9, QStringLiteral("Risco"));
    y += 9;
    caixa(notas, y, L - notas - 60, 9, QStringLiteral("Pré-Anestesia"));
    caixa(L - 60, y, 35, 9, QStringLiteral("Efeito"));
    caixa(L - 25, y, 25, 9, QStringLiteral("Hora"));
    y += 9;
    caixa(notas, y, L - notas, 9, QStringLiteral("Diagnóstico Pré-Operatório"));
    y += 9;
    caixa(notas, y, L - notas, 9, QStringLiteral("Cirurgia"));
    y += 9;
    caixa(notas, y, L - notas, 9, QStringLiteral("Cirurgião"));
    y += 9;
    // Six rows of 9 make this box 54 high, from 179 to 233. A row added above it is taken in
    // without a change here.
    t.addShape(0, inicioNotas, notas, y - inicioNotas, ShapeType::Rectangle);
    t.addMemo(2.5, inicioNotas + 2, 6, y - inicioNotas - 3, Vertical(QStringLiteral("ANOTAÇÕES"))).setFont(pequena);
    // Leaves room above the line for the signature.
    y += 10;
    t.addShape(L - 90, y, 90, 0.3, ShapeType::HorizontalLine);
    t.addLabel(L - 90, y + 1, 90, 4, QStringLiteral("Assinatura do Anestesista"), rot).setAlign(Align::Center);
    return r.layout();
}
