#include "prints/Formularios.h"

#include <QtCore/QVariantMap>

#include "data/Arquivos.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasAtendimentoAvulsas.h"

namespace prints {

void registerForms(report::FormRegistry& registro)
{
    // The attendance "CODIGOCPS" made the current one, as the attendance window prints it.
    const auto atual = [](const QVariantMap& k) { Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString()); };
    registro.add(QStringLiteral("Ficha_CPS"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPS f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_AtestadoComparecimento"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_AtestadoComparecimento f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_Sutura"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Sutura f;
        return f.Documento();
    });
}

}  // namespace prints
