#pragma once
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>

class QPainter;

namespace report {

struct Document;
struct Page;

struct PrintOptions {
    enum class Duplex { None, LongSide, ShortSide };
    QString printerName;   // empty: the default printer
    int copies = 1;
    bool collate = true;
    Duplex duplex = Duplex::None;
    int fromPage = 0;      // 0: from the first
    int toPage = 0;        // 0: to the last
    QString outputFile;    // prints to this PDF file instead of a printer
};

// Draws a page on a painter whose device has `dpi` dots per inch, the
// sheet's top-left at the painter's origin.
void renderPage(QPainter& painter, const Page& page, double dpi);
// A page (from 0) as a white image at `dpi`.
QImage renderPageImage(const Document& doc, int page, double dpi);

// Writes the document to a PDF file. False, with the reason in `error`, when
// the file could not be written.
bool exportPdf(const Document& doc, const QString& path, QString* error = nullptr);
// Sends the document to a printer (or to options.outputFile as PDF).
bool print(const Document& doc, const PrintOptions& options, QString* error = nullptr);

// What stands in for the printers while it is set (a test's printer): print()
// hands it every job meant for a printer (a PDF file is still written), and a
// preview's "Imprimir" hands it the document without asking which printer.
// It answers as print() does: true when it took the job, else false with the
// reason in `error`.
using PrinterStandIn = std::function<bool(const Document& doc, const PrintOptions& options, QString* error)>;
// Sets it (an empty one: the printers again); returns the one it replaces.
PrinterStandIn setPrinterStandIn(PrinterStandIn standIn);
bool hasPrinterStandIn();

}  // namespace report
