#include "exams/Janelas.h"

#include "exams/Cad_NotaExame.h"
#include "exams/FiltroExames.h"
#include "exams/xResultado.h"
#include "exams/xresultadoexames.h"
#include "platform/ui/WindowRegistry.h"

namespace exams {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TCad_NotaExame>();
    registro.add<TxResultados>();
    registro.add<Tresultadoexames>();
    registro.add<TFiltroExames>();
}

}  // namespace exams
