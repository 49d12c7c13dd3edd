#include "clinical_documents/Janelas.h"

#include "clinical_documents/ConsultaFrases2.h"
#include "clinical_documents/ConsultaVantelo.h"
#include "clinical_documents/FormVariaveisRec.h"
#include "clinical_documents/Fotografar.h"
#include "clinical_documents/ImagensLaudo.h"
#include "clinical_documents/QuelvardCampo.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "clinical_documents/xDiagnosticoIA.h"
#include "clinical_documents/xFiltroOdonto.h"
#include "clinical_documents/xHemo_Prescc.h"
#include "clinical_documents/xImpFormulario.h"
#include "clinical_documents/xImprimeAtendProf.h"
#include "clinical_documents/xTipoTransporteREG.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace clinical_documents {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFiltroOdonto>();
    registro.add<TImpFormulario>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString prontuario = QStringLiteral("Prontuário Médico");
    registro.add<TPRESCR_HEMOD>(prontuario);
    registro.add<TDiagnosticoIA>(prontuario);
    registro.add<TFotografar>(prontuario);
    registro.add<TFormVariaveisRec>(prontuario);
    registro.add<TListaCIDPac>(prontuario);
    registro.add<TConsultaVantelo>(prontuario);
    registro.add<TImprimeAtendProf>(QStringLiteral("Atendimentos Convênios"));
    registro.add<TForm3>(prontuario);
    registro.add<TImagensLaudo>(prontuario);
    registro.add<TConsultaFrases2>(prontuario);
    registro.add<TQuelvardCampo>(prontuario);
}

}  // namespace clinical_documents
