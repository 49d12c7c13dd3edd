#include "nursing/Formularios.h"

#include <QtCore/QVariantMap>

#include "nursing/Crtl_Enfermagem.h"
#include "nursing/Ficha_SinaisVitaes.h"
#include "nursing/RelHistoriaEnfer.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace nursing {

void registerForms(report::FormRegistry& registro)
{
    // Every entry of the inpatient attendance.
    registro.add(QStringLiteral("Ficha_SinaisVitaes"), [](const QVariantMap& k) {
        TFicha_SinaisVitaes f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    // The attendance's control values with their chart.
    registro.add(QStringLiteral("Crtl_Enfermagem"), [](const QVariantMap& k) {
        TCrtl_Enfermagem f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    // The admission form of the attendance, front then back.
    registro.add(QStringLiteral("Ficha_admissao"), [](const QVariantMap& k) {
        report::Document doc;
        TFicha_admissao_frente frente;
        doc.append(frente.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong()));
        TFicha_admissao_verso verso;
        doc.append(verso.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong()));
        return doc;
    });
}

}  // namespace nursing
