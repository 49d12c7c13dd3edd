#include "wound_care/Formularios.h"

#include <QtCore/QVariantMap>

#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "wound_care/ControlesRegistro.h"
#include "wound_care/FichaCurativo.h"
#include "wound_care/FichaPrevencao.h"

namespace wound_care {

void registerForms(report::FormRegistry& registro)
{
    // The prevention record "PELE" with the ward and bed its window gives.
    registro.add(QStringLiteral("Ficha_Prevencao2"), [](const QVariantMap& k) {
        TFicha_Prevencao2 f;
        std::tie(f.w_Ala, f.w_Leito) = controles::alaELeito(k.value(QStringLiteral("CODIGOCPS")).toString());
        return f.Documento(k.value(QStringLiteral("PELE")).toInt());
    });
    // The wound-care record "CURATIVO", with its week of days and without.
    registro.add(QStringLiteral("Ficha_Curativo"), [](const QVariantMap& k) {
        report::Document doc;
        for (const bool semDias : {false, true}) {
            TFicha_Curativo f(semDias);
            std::tie(f.w_Ala, f.w_Leito) = controles::alaELeito(k.value(QStringLiteral("CODIGOCPS")).toString());
            doc.append(f.Documento(k.value(QStringLiteral("CURATIVO")).toInt()));
        }
        return doc;
    });
}

}  // namespace wound_care
