#include "nursing/Janelas.h"

#include "nursing/Balanco.h"
#include "nursing/Cad_Dispositivos.h"
#include "nursing/Cad_FraseEnfermagem.h"
#include "nursing/Cad_PrescricaoEnf.h"
#include "nursing/ConsultaEnf.h"
#include "nursing/EscalaBronco.h"
#include "nursing/EscalaDor.h"
#include "nursing/EscalaGlasgow.h"
#include "nursing/EscalaMaddox.h"
#include "nursing/EscalasAcesso.h"
#include "nursing/EscalasDependencia.h"
#include "nursing/EscalasEnfermagem.h"
#include "nursing/EscalasPele.h"
#include "nursing/EscalasQueda.h"
#include "nursing/EscalasSedacao.h"
#include "nursing/FiltroLancEvolucao.h"
#include "nursing/FiltroSinaisVitaes.h"
#include "nursing/ItemPrescEnferm.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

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
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString escalas = QStringLiteral("Escalas de Enfermagem");
    const QString evolucao = QStringLiteral("Evolução do Paciente");
    registro.add<TFiltroLancEvolucao>(evolucao);
    registro.add<TAVALIAFLEBITE>(escalas);
    registro.add<TAVALIAINFECCAO>(escalas);
    registro.add<THUMPYDUMPY>(escalas);
    registro.add<TMORSE>(escalas);
    registro.add<TAVALIABRONCO>(escalas);
    registro.add<TGLASGOW>(escalas);
    registro.add<TGLASGOW1>(QStringLiteral("Atendimentos Convênios"));
    registro.add<TItemPrescEnferm>(QStringLiteral("Prescrição de Enfermagem"));
    registro.add<TBRADEN>(escalas);
    registro.add<TNIX>(escalas);
    registro.add<TEscalaDor>(evolucao);
    registro.add<TFiltroSinaisVitaes>(evolucao);
    registro.add<TRAMSAY>(escalas);
    registro.add<TRASS>(escalas);
    registro.add<TMADOX>(escalas);
    registro.add<TBARTHEL>(escalas);
    registro.add<TDinni>(escalas);
    registro.add<TFUGULIN>(escalas);
}

}  // namespace nursing
