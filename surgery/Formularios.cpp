#include "surgery/Formularios.h"

#include <QtCore/QVariantMap>

#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "surgery/BoletimAnestQXV.h"
#include "surgery/Ficha_RelatorioAnestesico.h"
#include "surgery/Ficha_RelatorioMedico.h"
#include "surgery/RelatorioOPME.h"

namespace surgery {

void registerForms(report::FormRegistry& registro)
{
    // The bulletin "BOLETIM" signed, and every bulletin of its attendance.
    registro.add(QStringLiteral("Ficha_RelatorioMedico"), [](const QVariantMap& k) {
        TFicha_RelatorioMedico f;
        f.AssinaturaDig = QStringLiteral("ASSINATURA");
        f.PorBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_RelatorioAnestesico"), [](const QVariantMap& k) {
        TFicha_RelatorioAnestesico f;
        f.Assinatura = true;
        f.PorBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    // The blank anaesthesia chart of the bulletin "BOLETIM", its kit listed.
    registro.add(QStringLiteral("BoletimAnestQXV"), [](const QVariantMap& k) {
        TBoletimAnestQXV f;
        f.DoBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    // The request "SOLICITACAO".
    registro.add(QStringLiteral("RelatorioOPME"), [](const QVariantMap& k) {
        TRelatorioOPME f;
        return f.Documento(k.value(QStringLiteral("SOLICITACAO")).toInt());
    });
}

}  // namespace surgery
