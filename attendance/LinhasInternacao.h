#pragma once
// The line grids of an admission's treatment (shared Inter3 procedure lines
// and Inter32 mat/med lines), as every window that posts into a treatment
// shows them: in-place editors and read-only columns, the cell lookups, the
// painting and the title sort. The inpatient account page of the attendance
// window and the surgical bulletin's consumption page both use them, so a
// line is looked up, priced and shown alike wherever it is typed.
#include <QtGui/QColor>
#include <QtCore/QString>

class QFont;
class QPainter;
class QStyleOptionViewItem;
namespace db {
class DataSet;
class Field;
class Query;
}
namespace ui {
class DBGrid;
}

namespace linhasint {

// A trimmed cell value of the grid's row.
QString Valor(ui::DBGrid* grade, int linha, const char* campo);
// The row's background: alternate rows, the selection's colour on a selected row.
QColor Fundo(const QStyleOptionViewItem& opt, int linha);
// Paints one cell with the background, colour and font given.
bool PintaCelula(QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f, const QColor& fundo, const QColor& texto,
                 const QFont& fonte);

// Editors, read-only columns, lookups (Busca), painting and title sort
// (Ordena) of the procedure grid and the mat/med grid. The columns are the
// caller's; editors of fields a grid does not show are harmless.
void LigaGrades(ui::DBGrid* procedimentos, ui::DBGrid* matmed);

// The lookup of a line grid's column, as ui::DBGrid::onLookup gives it
// (key 0 for the cell's button, F1, Space or the letter typed). The
// procedure lookup and the code rule price by the treatment's insurer.
void Busca(bool matMed, const QString& campo, int tecla, const QString& primeira);

// Title click on a line grid: the ORDER BY (sixth line) from the program's
// own list of columns, the direction (seventh line) flipped, reopened.
// Nothing while a line is typed.
void Ordena(db::DataSet* linhas, bool matMed, const QString& campo);

// Deletes the current line after the question; No keeps it.
void Exclui(db::DataSet* linhas, const QString& pergunta);

// The authorship of the current line (MostraAuditoria).
void Auditoria(db::Query* linhas);

}  // namespace linhasint
