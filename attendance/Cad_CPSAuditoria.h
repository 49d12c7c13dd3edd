#pragma once
// What the account audit adds to the attendance window: the audit frame on
// the tab "Auditoria" of "Internamento-F9", the account operations over the
// attendance list, the denial-reason commands of the account grids and the
// denial/discount column of the procedure grid.
#include <functional>

class TCad_CPS;
namespace db {
class DataSet;
}
namespace ui {
class DBGrid;
}

namespace cadcpsauditoria {

// Called once from the window's creation.
void Liga(TCad_CPS* janela);

// Asks whether the audit is external and whether the lines stop being
// charged, then for a denial reason; writes it into every selected row of
// the grid (GLOSATIPO2 external, GLOSATIPO internal), with COBRAR "N" when
// asked so, each row saved.
void GlosaSelecionados(ui::DBGrid* grade, db::DataSet* linhas);

// Who picks the denial reason (unset: the lookup of kind "Glosas"); 0 is none.
extern std::function<int()> escolheGlosa;

}  // namespace cadcpsauditoria
