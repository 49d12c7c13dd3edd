#include "tiss_guides/Formularios.h"

#include <QtCore/QVariantMap>

#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "tiss_guides/GuiaConsulta.h"
#include "tiss_guides/GuiaDespesas.h"
#include "tiss_guides/GuiaSADT.h"

namespace tiss_guides {

void registerForms(report::FormRegistry& registro)
{
    // The SP/SADT guide of the attendance "CODIGOCPS", every item, in each layout.
    for (const TFichaTissSADT::Layout l : {TFichaTissSADT::Layout::v4_01_00, TFichaTissSADT::Layout::v3_00_01, TFichaTissSADT::Layout::Tiss2})
        registro.add(TFichaTissSADT::nomeLayout(l), [l](const QVariantMap& k) {
            TFichaTissSADT guia(l);
            guia.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
            guia.filtro.todosItens = true;
            guia.filtro.matMed = FiltroGuiaSADT::MatMed::Todos;
            guia.assinatura = true;
            return guia.Documento();
        });
    // The consultation guide of the attendance "CODIGOCPS" in each layout.
    for (const TFichaTissConsulta::Layout l :
         {TFichaTissConsulta::Layout::v4_01_00, TFichaTissConsulta::Layout::v3_00_01, TFichaTissConsulta::Layout::Antigo})
        registro.add(TFichaTissConsulta::nomeLayout(l), [l](const QVariantMap& k) {
            TFichaTissConsulta guia(l);
            guia.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
            guia.assinatura = true;
            return guia.Documento();
        });
    // The other-expenses guide of the attendance "CODIGOCPS" in each layout.
    for (const TFicha_TISS_Despesas::Layout l : {TFicha_TISS_Despesas::Layout::v3_00_01, TFicha_TISS_Despesas::Layout::Tiss2})
        registro.add(TFicha_TISS_Despesas::nomeLayout(l), [l](const QVariantMap& k) {
            TFicha_TISS_Despesas guia(l);
            guia.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
            return guia.Documento();
        });
}

}  // namespace tiss_guides
