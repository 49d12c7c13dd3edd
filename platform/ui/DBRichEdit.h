#pragma once
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtGui/QFont>
#include <QtWidgets/QTextEdit>

namespace db {
class DataSource;
class Field;
}

namespace ui {

// A rich-text editor bound to a text field of a data source's current row.
// The field keeps RTF (platform/text), which Windows rich-text controls and
// the prints read; a plain text already stored loads as plain text. Any
// change of the document (typing, pasting, a format) puts the dataset in edit
// state when the data source allows it; a refused edit brings the field's
// text back. Leaving the control, or commit(), writes the text to the field.
class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);
    DBRichEdit(db::DataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    ~DBRichEdit() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_fieldName; }
    // The bound field, or null while the dataset is closed or lacks it.
    db::Field* field() const;

    // The field keeps the plain text (a column read as plain text elsewhere).
    void setPlainField(bool on);
    bool plainField() const { return m_plain; }
    // A box of `lines` lines of its font, Tab moving on to the next box: a
    // short text column (an observation) read whole, wrapped, on a line
    // narrower than its value.
    void setShownLines(int lines);
    // A box as high as a value of the bound column at its full length
    // needs, wrapped at the box's width (and as the value shown needs, if
    // more), found again as the width changes: a long name read whole on a
    // row of its own.
    void setLinesForColumn();
    // The characters the bound column holds: a plain text of a text column
    // takes no more (what is typed or pasted past it is dropped where it
    // went in); 0 when no limit applies.
    int maxLength() const;
    // Read-only by the window's choice, on top of the dataset's own rules.
    // (Hides QTextEdit::setReadOnly on purpose.)
    void setReadOnly(bool on);
    bool isReadOnlyByControl() const { return m_readOnly; }

    // True while the document holds a change not yet written to the field.
    bool isPending() const { return m_modified; }
    // Writes a pending change now; false when the field refused it.
    bool commit();
    // Shows the field's text again, dropping the change.
    void reset();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void bind();
    void refresh();
    void updateReadOnly();
    void documentChanged();
    void dropPastLimit();
    void fitLines();
    bool canEdit(db::Field* f) const;

    QPointer<db::DataSource> m_source;
    QString m_fieldName;
    bool m_plain = false;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_refreshing = false;
    // The text the document was last loaded with, while nothing changed it since.
    bool m_loaded = false;
    bool m_loadedPlain = false;
    QString m_loadedText;
    // Where the last change of the document ended, for the limit.
    int m_changeEnd = -1;
    // The scroll and the viewport's size the caret was last put at the start
    // with, while known.
    bool m_startKept = false;
    QPoint m_startScroll;
    QSize m_startViewport;
    bool m_linesForColumn = false;
    // The mean width of a capital in the font it was measured in.
    QFont m_letraFont;
    double m_porLetra = 0;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace ui
