#include "patients/Janelas.h"

#include "patients/CEP.h"
#include "patients/Cad_Pacientes.h"
#include "patients/ConsultaAPac.h"
#include "patients/ConsultaListaPac.h"
#include "patients/ConsultaPPac.h"
#include "patients/Etnia.h"
#include "patients/FingerMao.h"
#include "patients/PesquisaCEP.h"
#include "patients/xPacDados.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace patients {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TCad_Pacientes>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString pacientes = QStringLiteral("Pacientes");
    registro.add<TConsultaListaPac>(QStringLiteral("Marcação de Cirurgias"));
    registro.add<TCEP>(pacientes);
    registro.add<TPesquisaCEP>(pacientes);
    registro.add<TConsultaPPac>(pacientes);
    registro.add<TConsultaAPac>(QStringLiteral("Marcação de Consultas"));
    registro.add<TPacDados>(pacientes);
    registro.add<TEtnia>(pacientes);
    registro.add<TFormFinger>(pacientes);
}

} // namespace patients
