#include "exams/Janelas.h"

#include "exams/Cad_NotaExame.h"
#include "exams/FiltroExames.h"
#include "exams/IncluirPacote2.h"
#include "exams/InsGaso.h"
#include "exams/xResultado.h"
#include "exams/xresultadoexames.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace exams {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TCad_NotaExame>();
    registro.add<TxResultados>();
    registro.add<Tresultadoexames>();
    registro.add<TFiltroExames>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString exames = QStringLiteral("Exames de Intercorrência");
    registro.add<TInsGaso>(exames);
    registro.add<TIncluirPacote2>(exames);
}

}  // namespace exams
