/*
 * Keeps its own copy of a paged document, draws one page of it at a time as an image, and prints
 * or exports it from the same window. Paging and zooming change m_page or m_zoom and end in
 * refresh(), which redraws the image and brings the label and buttons into line. Fitting to the
 * width is a lasting mode that works out the zoom again on each resize until a zoom button ends
 * it. Printing and saving start from the document, not the image, so page and zoom on screen don't
 * affect them.
 */
#include "platform/report/Preview.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {
// Pixels per inch at zoom 1.0: a page 210 mm wide is drawn 210 * 96 / 25.4, about 794 pixels wide.
constexpr double screenDpi = 96.0;
constexpr double minZoom = 0.25;
constexpr double maxZoom = 4.0;
}

PreviewDialog::PreviewDialog(const Document& doc, QWidget* parent)
    : QDialog(parent), m_doc(std::make_unique<Document>(doc))
{
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualização") : doc.title);
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter would otherwise press one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("Primeira"), "first", &PreviewDialog::firstPage);
    m_prior = button(QStringLiteral("Anterior"), "prior", &PreviewDialog::priorPage);
    m_next = button(QStringLiteral("Próxima"), "next", &PreviewDialog::nextPage);
    m_last = button(QStringLiteral("Última"), "last", &PreviewDialog::lastPage);
    button(QStringLiteral("Ampliar"), "zoomIn", &PreviewDialog::zoomIn);
    button(QStringLiteral("Reduzir"), "zoomOut", &PreviewDialog::zoomOut);
    button(QStringLiteral("Imprimir"), "print", &PreviewDialog::printDocument);
    button(QStringLiteral("PDF"), "pdf", &PreviewDialog::saveAsPdf);
    button(QStringLiteral("Fechar"), "close", &QDialog::accept);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    bar->addStretch();
    bar->addWidget(m_status);

    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    // Lets the label fill the view, so a page smaller than it is centred; a larger one still
    // scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);
    // Has to come last: it uses the label, the status and the four navigation buttons made above.
    refresh();
}

// Defined here because the header only declares Document, and unique_ptr needs the whole type to
// delete it.
PreviewDialog::~PreviewDialog() = default;

int PreviewDialog::pageCount() const { return m_doc->pageCount(); }

void PreviewDialog::setPage(int page)
{
    // The slots may pass -1 or pageCount(). The inner max keeps the range valid for an empty
    // document, where the page stays 0.
    const int clamped = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (clamped == m_page && !m_image.isNull()) return;
    m_page = clamped;
    refresh();
}

// Leaves m_fitWidth alone because fitPageWidth() comes through here too.
void PreviewDialog::setZoom(double zoom)
{
    // Steps stop at the limits: 3.81 * 1.25 gives 4.0, and zooming out from there gives 3.2, not
    // 3.81.
    m_zoom = std::clamp(zoom, minZoom, maxZoom);
    refresh();
}

void PreviewDialog::zoomIn()
{
    // Cleared first, or the next resize would undo the user's zoom.
    m_fitWidth = false;
    setZoom(m_zoom * 1.25);
}

void PreviewDialog::zoomOut()
{
    m_fitWidth = false;
    setZoom(m_zoom / 1.25);
}

void PreviewDialog::setFitToWidth(bool on)
{
    m_fitWidth = on;
    if (on) fitPageWidth();
}

void PreviewDialog::fitPageWidth()
{
    if (pageCount() == 0) return;
    const double larguraMm = m_doc->pages[m_page].size.width();
    if (larguraMm <= 0) return;
    // The view's width less the vertical scroll bar the taller page will need.
    const int livre = m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 4;
    if (livre <= 0) return;
    // With 873 pixels free, a 210 mm page (793.7 pixels at zoom 1.0) gets zoom 1.10.
    const double zoom = std::clamp(livre / (larguraMm * screenDpi / 25.4), minZoom, maxZoom);
    // A difference too small to see isn't worth drawing the page again.
    if (std::abs(zoom - m_zoom) > 0.001) setZoom(zoom);
}

void PreviewDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (m_fitWidth) fitPageWidth();
}

void PreviewDialog::refresh()
{
    // An empty document gives a null image: the view is blank, the status reads page 0 of 0 and
    // all four navigation buttons are disabled.
    m_image = renderPageImage(*m_doc, m_page, screenDpi * m_zoom);
    m_view->setPixmap(QPixmap::fromImage(m_image));
    m_status->setText(QStringLiteral("Página %1 de %2 - %3%")
                          .arg(pageCount() ? m_page + 1 : 0)
                          .arg(pageCount())
                          .arg(qRound(m_zoom * 100)));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
}

QString suggestedPdfPath(const Document& doc, const QDateTime& when)
{
    QString nome = doc.title.trimmed();
    if (nome.isEmpty()) nome = QStringLiteral("documento");
    // What a file name cannot hold on Linux or Windows becomes a hyphen.
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]+"));
    // A run becomes one hyphen: "NF 10//2: itens" turns into "NF 10-2- itens".
    nome.replace(proibidos, QStringLiteral("-"));
    nome = nome.simplified();
    // Cut before the date is added, so a long title never costs the name its date or extension.
    // The cut may leave a space at the end.
    if (nome.size() > 80) nome = nome.left(80).trimmed();
    nome += when.toString(QStringLiteral(" - yyyy-MM-dd HHmm")) + QStringLiteral(".pdf");
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty() || !QDir(pasta).exists()) pasta = QDir::homePath();
    return QDir(pasta).filePath(nome);
}

void PreviewDialog::printDocument()
{
    PrintOptions options;
    options.copies = std::max(1, m_doc->copies);
    if (m_doc->duplex) options.duplex = PrintOptions::Duplex::LongSide;
    // The printer that stands in for the system's takes the document as the
    // preview holds it: there is no printer to choose.
    if (!hasPrinterStandIn()) {
        QPrinter printer;
        // Printing to a file offers the document's name.
        printer.setDocName(QFileInfo(suggestedPdfPath(*m_doc, QDateTime::currentDateTime())).completeBaseName());
        if (m_doc->duplex) printer.setDuplex(QPrinter::DuplexLongSide);
        if (m_doc->copies > 1) printer.setCopyCount(m_doc->copies);
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, pageCount());
        if (dialog.exec() != QDialog::Accepted) return;
        // A file name in outputFile makes print() write a PDF and ignore the printer name.
        options.printerName = printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName();
        if (printer.outputFormat() == QPrinter::PdfFormat) options.outputFile = printer.outputFileName();
        options.copies = printer.copyCount();
        options.collate = printer.collateCopies();
        // Anything but the two explicit duplex modes, automatic included, is printed on one side.
        switch (printer.duplex()) {
        case QPrinter::DuplexLongSide: options.duplex = PrintOptions::Duplex::LongSide; break;
        case QPrinter::DuplexShortSide: options.duplex = PrintOptions::Duplex::ShortSide; break;
        default: options.duplex = PrintOptions::Duplex::None; break;
        }
        // Pages count from 1 here; print() turns 2 to 3 into indexes 1 to 2.
        if (printer.printRange() == QPrinter::PageRange) {
            options.fromPage = printer.fromPage();
            options.toPage = printer.toPage();
        }
    }
    QString error;
    if (!print(*m_doc, options, &error)) {
        ui::error(error);
        return;
    }
    // Never reset, so a later cancelled or failed print doesn't undo an earlier success.
    m_printed = true;
}

void PreviewDialog::saveAsPdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"),
                                                suggestedPdfPath(*m_doc, QDateTime::currentDateTime()),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QLatin1String(".pdf");
    QString error;
    // Saving doesn't count as printing: m_printed stays as it was.
    if (!exportPdf(*m_doc, path, &error)) ui::error(error);
}

bool preview(const Document& doc, QWidget* parent)
{
    PreviewDialog dialog(doc, parent);
    // The result of exec() says only how the window was closed, so the answer comes from
    // printed().
    dialog.exec();
    return dialog.printed();
}

}  // namespace report
