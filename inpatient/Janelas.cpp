#include "inpatient/Janelas.h"

#include "inpatient/AltaHospitalar.h"
#include "inpatient/Cad_Alas2.h"
#include "inpatient/Cad_Alta.h"
#include "inpatient/Cad_Apache.h"
#include "inpatient/Cad_Boletim.h"
#include "inpatient/Cad_Prorrogacao.h"
#include "inpatient/Cad_Sangue.h"
#include "inpatient/Cad_SolInterna.h"
#include "inpatient/Cad_Visita.h"
#include "inpatient/DataSimples.h"
#include "inpatient/FiltroInter.h"
#include "inpatient/FiltroInterDep.h"
#include "inpatient/FiltroRotaSepse.h"
#include "inpatient/ImpEtiquetaNut.h"
#include "inpatient/InsTransLeito.h"
#include "inpatient/ListaInternamentoSintese.h"
#include "inpatient/ListaPacIntNut.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/SinteseTransf.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace inpatient {

void registerWindows(ui::WindowRegistry& registro)
{
    // The ward registry, the bed occupation map (also the inpatient picker
    // of other windows), the bed placement dialog, the transfer summary and
    // the sepsis route report's period.
    registro.add<TCad_Alas2>();
    registro.add<TOcupLeito>();
    registro.add<TInsTransLeito>();
    registro.add<TFiltroRotaSepse>();
    // The nutrition service's diet map (its preview).
    registro.add<TListaPacIntNut>();
    // The clinical registries of a stay opened from the main menu.
    registro.add<TCad_Boletim>();
    registro.add<TCad_Prorrogacao>();
    registro.add<TCad_Sangue>();
    registro.add<TCad_Visita>();
    registro.add<TSinteseTransf>();
    // The inpatient lists of a reference moment and the nutrition map.
    registro.add<TFiltroInterDep>();
    // Hospital discharge and the discharge report.
    registro.add<TAltaHospitalar>();
    registro.add<TCad_Alta>();
    // The inpatient lists of a period (admissions, discharges, movement).
    registro.add<TFiltroInter>();
    // The date dialog of the patient-day statistics (caption "Data").
    registro.add<TDataSimples>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    registro.add<TImpEtiquetaNut>(QStringLiteral("Mapa de Ocupação por Dependência"));
    registro.add<TFiltroAgenciaTransf>(QStringLiteral("Agência Transfusional"));
    registro.add<TCad_SolInterna>(QStringLiteral("Atendimentos Convênios"));
    registro.add<TCad_Apache>(QStringLiteral("Evolução do Paciente"));
    registro.add<TFiltroDataInter>(QStringLiteral("Sintese de Transferência"));
}

}  // namespace inpatient
