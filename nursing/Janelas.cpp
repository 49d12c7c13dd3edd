#include "nursing/Janelas.h"

#include "nursing/Balanco.h"
#include "nursing/Cad_Dispositivos.h"
#include "nursing/Cad_FraseEnfermagem.h"
#include "nursing/Cad_PrescricaoEnf.h"
#include "nursing/ConsultaEnf.h"
#include "nursing/EscalasEnfermagem.h"
#include "platform/ui/WindowRegistry.h"

namespace nursing {

void registerWindows(ui::WindowRegistry& registro)
{
    // The assessment scales of an attendance with the summary of their results.
    registro.add<TEscalasEnfermagem>();
    // The nursing prescription, its protocols and the device catalogue.
    registro.add<TCad_PrescricaoEnf>();
    registro.add<TCad_FraseEnfermagem>();
    registro.add<TCad_Dispositivos>();
    // The hourly fluid balance of an inpatient's day.
    registro.add<TBalanco>();
    // Nursing consultations: a questionnaire answered for an attendance.
    registro.add<TConsultaEnfermagem>();
}

}  // namespace nursing
