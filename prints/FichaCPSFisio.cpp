/*
 * Builds the therapy control sheet, on which each session has a numbered row for date, times,
 * remark and signature. fisio::Linhas makes the rows as plain text, while Documento prints
 * whatever text QRMemo1 holds and does not fill it itself. Documento also stands the shared
 * patient on the current attendance and looks up the professional from x_medico, whose name
 * appears in the heading and again under the signature line.
 */
#include "prints/FichaCPSFisio.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "core/Formatacao.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoComum.h"

namespace fisio {

// Heading and model row must stay aligned character by character: the entry time starts at
// position 19 and the exit time at 30 in both. Linhas cuts the model by position, so a change of
// its width means changing those cuts too.
const char* const kCabecalho = "Ord Data           Entrada    Saída    Observação                          Assinatura";
const char* const kLinhaModelo = "001 ___/___/_____  ___:___    ___:___  ____________________________  ____________________";

// Each session takes three lines, the row and two empty ones that leave room for handwriting,
// after a heading and one empty line. Ten sessions give 32 lines; zero or a negative number gives
// just the first two.
QStringList Linhas(int sessoes, const QString& entrada, const QString& saida)
{
    const QString modelo = QString::fromUtf8(kLinhaModelo);
    // Seven underscores, as wide as "___:___" in the model, so a missing time keeps the columns
    // after it in place.
    const QString vazio = QStringLiteral("_______");
    const QString e = entrada.isEmpty() ? vazio : entrada;
    const QString s = saida.isEmpty() ? vazio : saida;
    QStringList l{QString::fromUtf8(kCabecalho), QString()};
    for (int n = 1; n <= sessoes; ++n) {
        // The day's blanks (without their last underscore), the two times
        // in place of theirs, then the rest of the row from the exit time's
        // last underscore on.
        l << QString::number(n).rightJustified(3, QLatin1Char('0')) + QLatin1Char(' ') + modelo.mid(4, 12) + QStringLiteral("  ") + QLatin1Char(' ') + e +
                 QStringLiteral("   ") + QLatin1Char(' ') + s + QStringLiteral("   ") + modelo.mid(36);
        l << QString() << QString();
    }
    return l;
}

}  // namespace fisio

TFicha_CPSFisio::TFicha_CPSFisio(QObject* parent) : QObject(parent) {}

TFicha_CPSFisio::~TFicha_CPSFisio() = default;

report::Document TFicha_CPSFisio::Documento()
{
    using namespace report;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Has to run before the patient fields are printed, since they come from whatever row the
    // shared dataset stands on.
    fichasatend::posiciona();
    db::Query* pac = DadosPacientes()->Paciente;
    QString medico;
    bool ok = false;
    // An empty or non-numeric code skips the query, and the sheet prints with a blank
    // professional.
    const int codigo = x_medico.trimmed().toInt(&ok);
    if (ok) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), codigo);
        q.open();
        medico = impressao::texto(&q, "A_NOME");
    }

    Report r;
    r.title = QStringLiteral("Controle de Terapia");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 9);

    Band& titulo = fichasatend::cabecalho(r, fichasatend::kAlturaEmpresa + 24);
    double y = fichasatend::kAlturaEmpresa + 1;
    titulo.addLabel(0, y, L, 6, QStringLiteral("Controle de Terapia"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    y += 7;
    const auto campo = [&](double x, double w, const QString& rotulo, const QString& valor) {
        titulo.addLabel(x, y, 22, 4.5, rotulo, rot);
        titulo.addLabel(x + 22, y, w - 22, 4.5, valor, val);
    };
    campo(0, 120, QStringLiteral("Paciente:"), impressao::texto(pac, "CODIGOPAC") + QStringLiteral(" - ") + impressao::texto(pac, "A_NOME"));
    campo(122, L - 122, QStringLiteral("Atendimento:"), impressao::texto(cps, "CODIGOCPS"));
    y += 5;
    const QString data = impressao::texto(cps, "A_DATAFAT").isEmpty()
                             ? QString()
                             : cps->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    campo(0, 120, QStringLiteral("Profissional:"), medico);
    campo(122, L - 122, QStringLiteral("Data:"), data);
    y += 6;
    titulo.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);

    // The sessions in a fixed-width font, so that the blanks stand in columns.
    // The band grows with the sessions and runs on over the pages.
    Band& corpo = r.addBand(BandType::Detail, 6);
    // The band starts at 6 and has to stretch, because the number of lines is known only from
    // QRMemo1.
    corpo.autoStretch = true;
    corpo.addMemo(0, 1, L, 4.2, QRMemo1.join(QLatin1Char('\n'))).font = Font(QStringLiteral("Courier New"), 9);

    Band& fim = r.addBand(BandType::Summary, 30);
    // The image spans 2 to 18, just above the line at 19. Without one the line still prints, to be
    // signed by hand.
    if (!Assinatura.isNull()) fim.addImage(L - 80, 2, 70, 16, Assinatura);
    fim.addShape(L - 85, 19, 80, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(L - 85, 20, 80, 4.5, medico, val).setAlign(Align::Center);
    fim.addLabel(L - 85, 24.5, 80, 4.5, QStringLiteral("Assinatura do Profissional"), rot).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("TFicha_CPSFisio"), fichasatend::atendente());
    return r.layout();
}
