#include "surgery/Janelas.h"

#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>
#include "surgery/BoletimCirurgico.h"
#include "surgery/Cad_TipoAnestesia.h"
#include "surgery/ConsultaAnestesista.h"
#include "surgery/EstatisticaCirurgia.h"
#include "surgery/FiltroMarcacaoCir.h"
#include "surgery/IncNotaMed.h"
#include "surgery/Informe.h"
#include "surgery/MarcacCirurgica.h"
#include "surgery/NotaModelo.h"
#include "surgery/ProntuarioCirurgia.h"

namespace surgery {

void registerWindows(ui::WindowRegistry& registro)
{
    // The surgery booking, opened by the main menu and by the authorisation
    // control, and the surgical bulletin of the main menu. The prints (the
    // surgeon's, the anaesthetist's and the OPME request) are made by their
    // openers themselves.
    registro.add<TMarcacCirurgica>();
    registro.add<TBoletimCirurgico>();
    // The surgical-centre map of a period ("Relatório de Cirurgias Marcadas").
    registro.add<TFiltroMarcacaoCir>();
    // The four statistics, one dialog named by the menu entry.
    registro.add<TFiltroEstatCir>();
    // The anaesthetist's pre-anaesthetic evaluation and the anaesthesia types.
    registro.add<TConsultaAnestesista>();
    registro.add<TCad_TipoAnestesia>();
    // The attendance record's surgery documents.
    registraProntuarioCirurgia();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString boletim = QStringLiteral("Boletim de Cirurgia e Anestesia");
    registro.add<TInforme>(boletim);
    registro.add<TIncNotaMed>(boletim);
    registro.add<TNotaModelo>(boletim);
}

}  // namespace surgery
