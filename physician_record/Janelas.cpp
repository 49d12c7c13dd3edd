#include "physician_record/Janelas.h"

#include "data/DadosAtendimento.h"
#include "physician_record/Cad_Admissao.h"
#include "physician_record/Cad_Aparelhos.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_Fisioterar.h"
#include "physician_record/Cad_ProtocoloOncologia.h"
#include "physician_record/ConclusaoAtendimento.h"
#include "physician_record/FICHAUPA.h"
#include "physician_record/ImprimirOculos.h"
#include "physician_record/InfoANS.h"
#include "physician_record/PaginaOftalmo.h"
#include "physician_record/ProntuarioBoletim.h"
#include "physician_record/ProntuarioPadrao.h"
#include "physician_record/SelecaoProc.h"
#include "physician_record/TermoOdonto.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace physician_record {

void registerWindows(ui::WindowRegistry& registro)
{
    // One line per window of the physician's record, as each is built.
    registro.add<TCad_CPSMed>();
    registro.add<TCad_Admissao>();
    // Opened by the physician's record on its attendance, under its rights
    // (a child window finds them on its owner).
    registro.add(QStringLiteral("TFICHAUPA"), [] {
        auto* w = new TFICHAUPA;
        w->setProperty("programa", QStringLiteral("Prontuário Médico"));
        return w;
    });
    registro.add<TProntuarioPadrao>();
    registro.add<TCad_ProtocoloOncologia>();
    registro.add<TCad_Aparelhos>();
    registro.add<TCad_Fisioterar>();
    // The surgical bulletin's record history.
    registraProntuarioBoletim();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString prontuario = QStringLiteral("Prontuário Médico");
    registro.add<TConclusaoAtendimento>(prontuario);
    registro.add<TSelecaoProc1>(prontuario);
    registro.add<TTermoOdonto>(prontuario);
    registro.add<TInfoANS>(prontuario);
    // The glasses prescription of the ophthalmology page, on the shared
    // attendance's examination (the page, hidden, goes with the dialog).
    registro.add(QStringLiteral("TImprimirOculos"), prontuario, [] {
        auto* pagina = new TPaginaOftalmo;
        pagina->ligaAtendimento(new db::DataSource(DadosAtendimento()->CPS1, pagina));
        auto* w = new TImprimirOculos(pagina->xCPSOFTALMO);
        pagina->setParent(w);
        pagina->hide();
        pagina->PainelReceitaOftalmoEnter();
        return w;
    });
}

}  // namespace physician_record
