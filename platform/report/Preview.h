#pragma once
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QScrollArea;
class QPushButton;
class QResizeEvent;

namespace report {

struct Document;

// The pages of a document on screen, with page navigation, zoom, and
// buttons to print or save as PDF.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const Document& doc, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    int currentPage() const { return m_page; }   // from 0
    int pageCount() const;
    double zoom() const { return m_zoom; }       // 1.0 is the paper's size on a 96 dpi screen
    const QImage& pageImage() const { return m_image; }
    const Document& document() const { return *m_doc; }
    // True once the print button sent the document to a printer (or file);
    // a cancelled or failed print leaves it false.
    bool printed() const { return m_printed; }
    // Keeps the page as wide as the view, also when the window is resized,
    // until the user zooms.
    void setFitToWidth(bool on);

public Q_SLOTS:
    void setPage(int page);
    void firstPage() { setPage(0); }
    void priorPage() { setPage(m_page - 1); }
    void nextPage() { setPage(m_page + 1); }
    void lastPage() { setPage(pageCount() - 1); }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void printDocument();
    void saveAsPdf();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void fitPageWidth();

    std::unique_ptr<Document> m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_printed = false;
    bool m_fitWidth = false;
    QImage m_image;
    QLabel* m_view = nullptr;
    QLabel* m_status = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_prior = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};

// The file name offered when the document is saved as PDF: its title (or
// "documento") with the characters a file name cannot hold replaced, and
// the date and time, in the user's documents folder.
QString suggestedPdfPath(const Document& doc, const QDateTime& when);

// Shows the preview modally; true when the document was printed from it.
bool preview(const Document& doc, QWidget* parent = nullptr);

}  // namespace report
