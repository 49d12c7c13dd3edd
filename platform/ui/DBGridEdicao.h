#pragma once
// In-place editors of the data grid: what the grid's delegate asks of them.
#include <QtCore/QModelIndex>

class QWidget;

namespace ui {

class DBGrid;

QWidget* dbGridCriaEditor(DBGrid* grid, QWidget* parent, const QModelIndex& index);
void dbGridMostraNoEditor(DBGrid* grid, QWidget* editor, const QModelIndex& index);
void dbGridGravaDoEditor(DBGrid* grid, QWidget* editor, const QModelIndex& index);

}  // namespace ui
