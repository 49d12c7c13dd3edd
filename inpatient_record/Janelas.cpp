#include "inpatient_record/Janelas.h"

#include <QtCore/QString>
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/ProntuarioExtras.h"
#include "platform/ui/WindowRegistry.h"

namespace inpatient_record {

void registerWindows(ui::WindowRegistry& registro)
{
    // "Evolução do Paciente" of the main menu and its toolbar button.
    registro.add<TCad_Enfermagem>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString evolucao = QStringLiteral("Evolução do Paciente");
    registro.add<TAvisoProntuario>(evolucao);
    registro.add(QStringLiteral("TTodasMinhasEvolucoes"), evolucao, [] { return new TTodasMinhasEvolucoes(SGBD()->TransFatura); });
}

}  // namespace inpatient_record
