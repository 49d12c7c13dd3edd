#include "exams/Janelas.h"

#include "exams/Cad_NotaExame.h"
#include "platform/ui/WindowRegistry.h"

namespace exams {

void registerWindows(ui::WindowRegistry& registro) { registro.add<TCad_NotaExame>(); }

}  // namespace exams
