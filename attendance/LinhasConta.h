#pragma once
// The line grids of an attendance's own account (shared CPS2 procedure
// lines and CPS3 mat/med lines), as every window typing into them shows
// them: in-place editors and read-only columns, the painting and the title
// sort. The attendance window's account and the surgical bulletin's
// public-system page both use them; each window keeps its own lookups.
class QString;
class QWidget;
namespace db {
class DataSet;
}
namespace ui {
class DBGrid;
}

namespace linhasconta {

// Editors, read-only columns, painting and title sort (Ordena) of the
// procedure grid and the mat/med grid; editors of fields a grid does not
// show are harmless.
void LigaGrades(ui::DBGrid* procedimentos, ui::DBGrid* matmed);

// Title click: the ORDER BY from the program's own list of columns (line 8
// of the procedure lines, line 6 of the mat/med lines), the direction on
// the next line flipped, reopened. Nothing while a line is typed.
void Ordena(db::DataSet* linhas, bool matMed, const QString& campo);

// The lookup of a line grid's column, as ui::DBGrid::onLookup gives it (key
// 0 for the cell's button, F1, Space or the letter typed): procedures (with
// their public-system group when the grid shows it, `grupoVisivel`), the
// professional, specialty, treatment, CID, classification and the other
// coded columns, products (the product lookup owned by `dono`). The lookups
// price by the shared attendance's insurer.
void Busca(bool matMed, const QString& campo, int tecla, const QString& primeira, QWidget* dono, bool grupoVisivel);
// The columns of the generic lookups (business unit, specialty, treatment,
// CID, participation, requester, classification...); false for a column it
// does not know.
bool BuscaLinha(bool matMed, const QString& campo, int tecla, const QString& primeira);

}  // namespace linhasconta
