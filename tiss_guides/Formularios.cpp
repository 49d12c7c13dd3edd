/*
 * Ties the name of each printable guide to a factory that builds it on demand. A factory takes a
 * parameter map, creates a new guide object, copies its inputs into public fields and returns the
 * document, so no state passes from one guide object to the next. Where a guide belongs to an
 * attendance, its number comes from the key CODIGOCPS, and a missing or non-numeric value becomes
 * 0. Guides with several layouts get one entry per layout, named by the class's own nomeLayout().
 */
#include "tiss_guides/Formularios.h"

#include <QtCore/QVariantMap>

#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "tiss_guides/GuiaConsulta.h"
#include "tiss_guides/GuiaDespesas.h"
#include "tiss_guides/GuiaHonorario.h"
#include "tiss_guides/GuiasMenores.h"
#include "tiss_guides/GuiasTissApoio.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "tiss_guides/GuiaSADT.h"

namespace tiss_guides {

void registerForms(report::FormRegistry& registro)
{
    // The SP/SADT guide of the attendance "CODIGOCPS", every item, in each layout.
    for (const TFichaTissSADT::Layout l : {TFichaTissSADT::Layout::v4_01_00, TFichaTissSADT::Layout::v3_00_01, TFichaTissSADT::Layout::Tiss2})
        registro.add(TFichaTissSADT::nomeLayout(l), [l](const QVariantMap& k) {
            // The layout is captured by value because the loop variable is gone by the time a
            // stored factory runs.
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
            // Must be set before Documento(), which loads the signature picture only when this
            // flag is true.
            guia.assinatura = true;
            return guia.Documento();
        });
    // The other-expenses guide of the attendance "CODIGOCPS" in each layout.
    for (const TFicha_TISS_Despesas::Layout l : {TFicha_TISS_Despesas::Layout::v3_00_01, TFicha_TISS_Despesas::Layout::Tiss2})
        registro.add(TFicha_TISS_Despesas::nomeLayout(l), [l](const QVariantMap& k) {
            // These lists are written by hand, so a layout added to the enum has no entry here
            // until it is also added to the list.
            TFicha_TISS_Despesas guia(l);
            guia.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
            return guia.Documento();
        });
    // The individual fee guide of the attendance "CODIGOCPS": the professional of its first fee item.
    registro.add(QStringLiteral("TFicha_TISS_HonoIndividual"), [](const QVariantMap& k) {
        const int cps = k.value(QStringLiteral("CODIGOCPS")).toInt();
        Dados()->FixaCPS(QString::number(cps));
        TFicha_TISS_HonoIndividual guia;
        db::Query* emp = DadosEmpresa()->Empresas;
        guia.Contratado(guiastiss::campo(emp, "CNPJ"), guiastiss::campo(emp, "RAZAOSOCIAL"), guiastiss::campo(emp, "CNES"));
        // FIRST 1 with ORDER BY INDICE takes the lowest INDICE among the rows whose COBRAR is H or
        // N. With rows 3 (S), 5 (H) and 8 (N), the professional of row 5 is used.
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM CPS2 WHERE CODIGOCPS2 = :C AND COBRAR IN ('H', 'N') "
                                                              "ORDER BY INDICE"),
                                               {{QStringLiteral("C"), cps}});
        guia.Prepara(cps, guiastiss::texto(m.value(QStringLiteral("A_MEDICOS"))));
        return guia.Documento();
    });
    // The minor prints of the attendance "CODIGOCPS".
    registro.add(QStringLiteral("TFicha_TISS_SADT_Verso"), [](const QVariantMap&) { return TFicha_TISS_SADT_Verso().Documento(); });
    registro.add(QStringLiteral("TGuiaSolPlanserv"), [](const QVariantMap& k) {
        TGuiaSolPlanserv g;
        g.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
        return g.Documento();
    });
    registro.add(QStringLiteral("TFicha_TISSODONTO"), [](const QVariantMap& k) {
        TFicha_TISSODONTO g;
        g.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
        return g.Documento();
    });
    registro.add(QStringLiteral("TFicha_GTA"), [](const QVariantMap& k) {
        TFicha_GTA g;
        g.xNomeMedico = QStringLiteral("S");
        g.atendimento = k.value(QStringLiteral("CODIGOCPS")).toInt();
        return g.Documento();
    });
    // The parameter map is ignored, so no attendance number reaches this form.
    registro.add(QStringLiteral("TFicha_ProcedimentosEspeciais"), [](const QVariantMap&) { return TFicha_ProcedimentosEspeciais().Documento(); });
}

}  // namespace tiss_guides
