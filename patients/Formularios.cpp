#include "patients/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QVariantMap>

#include "data/Arquivos.h"
#include "patients/Envelope.h"
#include "patients/Etiquetas.h"
#include "patients/ListaPacServicos.h"
#include "patients/ListaPacServicosFin.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace patients {

void registerForms(report::FormRegistry& registro)
{
    // The envelope of the patient "CODIGOPAC" made the current one.
    registro.add(QStringLiteral("Envelope"), [](const QVariantMap& k) {
        Dados()->FixaPaciente(k.value(QStringLiteral("CODIGOPAC")).toString());
        TEnvelope env;
        etiquetas::preencheEnvelope(env);
        return env.layout();
    });
    // The services of the patient "CODIGOPAC", and the same with their amounts.
    registro.add(QStringLiteral("ListaPacServicos"), [](const QVariantMap& k) {
        TListaPacServicos l;
        l.setPaciente(k.value(QStringLiteral("CODIGOPAC")).toInt());
        return l.layout();
    });
    registro.add(QStringLiteral("ListaPacServicosFin"), [](const QVariantMap& k) {
        TListaPacServicosFin l;
        l.setPaciente(k.value(QStringLiteral("CODIGOPAC")).toInt());
        l.setPeriodo(QStringLiteral("01/01/2000"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        return l.layout();
    });
}

}  // namespace patients
