/*
 * Lays out one diet label on an 80 by 47 page and prints it without a preview. The caller fills
 * the public texts, EscolheImpressora stores a printer name and perhaps a file name, and Imprime
 * joins the two in a print job. The choice stays in the object, so several labels can follow one
 * dialog.
 */
#include "inpatient/RelEtiqueS4M.h"

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include "data/Parametros.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

TRelEtiqueS4M::TRelEtiqueS4M(QObject* parent) : QObject(parent) {}

TRelEtiqueS4M::~TRelEtiqueS4M() = default;

TRelEtiqueS4M::Escolha& TRelEtiqueS4M::escolha()
{
    // Built on the first call and shared by the instances; a function assigned through the
    // returned reference serves later calls too.
    static Escolha e = [](QWidget* parent, QString& impressora, QString& arquivo) {
        QPrinter printer;
        QPrintDialog dialogo(&printer, parent);
        // Cancelling returns before either string is written, so an earlier choice stays in force.
        if (dialogo.exec() != QDialog::Accepted) return false;
        impressora = printer.printerName();
        // Emptied for a real printer, so that a file name from an earlier choice does not linger.
        arquivo = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        return true;
    };
    return e;
}

report::Document TRelEtiqueS4M::Documento() const
{
    using report::Font;
    const QString arial = QStringLiteral("Arial");
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Dieta - ") + paciente;
    // With no margins, positions count from the page's edge: the frame ends at 76.4 across (4.2 +
    // 72.2) and 44.2 down (2.1 + 42.1), inside the 45.5 band.
    r.setCustomPage(80, 47, report::Orientation::Portrait, {0, 0, 0, 0});
    report::Band& b = r.addBand(report::BandType::Title, 45.5);
    b.addShape(4.2, 2.1, 72.2, 42.1, report::ShapeType::Rectangle);
    b.addLabel(4.8, 2.4, 9.5, 4.5, QStringLiteral("CPS: "), Font(arial, 10, true));
    b.addLabel(14.8, 2.4, 16.9, 4.5, CPS, Font(arial, 10, true));
    // "NASC:" and the date side by side, both inside the label's frame.
    b.addLabel(33.5, 2.4, 12.5, 4.5, QStringLiteral("NASC:"), Font(arial, 10, true));
    b.addLabel(46.5, 2.4, 29.5, 4.5, NASC, Font(arial, 10, true));
    b.addLabel(4.8, 7.1, 70.4, 6.9, QStringLiteral("Paciente: ") + paciente, Font(arial, 8, true)).setWordWrap();
    // The bed line's place stays blank when the installation hides it.
    if (LeParametro(QStringLiteral("OcultaLeitoEtiquetaDieta")) != QLatin1String("S"))
        b.addLabel(4.8, 14.3, 70.4, 8.7, QStringLiteral("Leito: ") + leito, Font(arial, 8, true)).setWordWrap();
    b.addLabel(4.8, 23.3, 70.4, 15.6, QStringLiteral("Dieta: ") + dieta, Font(arial, 8)).setWordWrap();
    b.addLabel(4.8, 39.4, 36.8, 4.5, QStringLiteral("Data e Hora da Instalação:"), Font(arial, 8, true));
    b.addLabel(42.9, 39.4, 32.3, 4.5, QStringLiteral("___/___/___ ___:___"), Font(arial, 10));
    return r.layout();
}

bool TRelEtiqueS4M::EscolheImpressora(QWidget* parent) { return escolha()(parent, m_impressora, m_arquivo); }

bool TRelEtiqueS4M::Imprime()
{
    report::PrintOptions opcoes;
    opcoes.printerName = m_impressora;
    opcoes.outputFile = m_arquivo;
    QString erro;
    // The layout is made here, so the label carries the texts as they are now, not as they were
    // when the printer was chosen.
    if (report::print(Documento(), opcoes, &erro)) return true;
    ui::warning(QStringLiteral("Não foi possível imprimir a etiqueta: ") + erro);
    return false;
}
