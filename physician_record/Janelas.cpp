#include "physician_record/Janelas.h"

#include "physician_record/Cad_Admissao.h"
#include "physician_record/Cad_Aparelhos.h"
#include "physician_record/Cad_Fisioterar.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_ProtocoloOncologia.h"
#include "physician_record/FICHAUPA.h"
#include "physician_record/ProntuarioBoletim.h"
#include "physician_record/ProntuarioPadrao.h"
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
}

}  // namespace physician_record
