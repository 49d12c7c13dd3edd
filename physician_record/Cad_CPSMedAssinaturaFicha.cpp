// The professional's signature picture on the attendance sheet, when the
// workstation signs electronically.
#include <QtCore/QString>
#include <QtGui/QImage>

#include "clinical_documents/xFicha_CPSMed2.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "platform/db/DataSet.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DialogoProprio.h"

namespace impressaomed {

bool AssinaturaEletronica()
{
    return Arquivos::IniConfig &&
           Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("assinaturaeletronica"), QStringLiteral("0")).trimmed() ==
               QLatin1String("1");
}

void CarregaAssinaturaFicha(TCad_CPSMed* janela, int)
{
    if (!AssinaturaEletronica()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // The ophthalmology sheet is a mode of the same sheet here: 0 and 1 fill it alike.
    auto* ficha = ui::dialogoProprio<TFicha_CPSMed2>(janela);
    const int medico = regra::inteiro(c, "MEDRESP");
    const QImage img = FichaCPSMedAssinatura(medico, false);
    // Without a signature of this professional the sheet keeps its own choice;
    // a picture kept from another professional is never printed for this one.
    if (img.isNull()) {
        if (ficha->assinaturaEletronicaMedico != medico) {
            ficha->assinaturaEletronica = QImage();
            ficha->assinaturaEletronicaMedico = 0;
        }
        return;
    }
    ficha->assinaturaEletronica = img;
    ficha->assinaturaEletronicaMedico = medico;
}

}  // namespace impressaomed
