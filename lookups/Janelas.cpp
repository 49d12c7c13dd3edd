#include "lookups/Janelas.h"

#include "data/U_SGBD.h"
#include "lookups/Cad_Cid10.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaAlmoxa.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaFor.h"
#include "lookups/ConsultaKits.h"
#include "lookups/ConsultaMatMed.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaMatMedCC.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "lookups/ConsultaProtocolos.h"
#include "lookups/Consulta_Germes.h"
#include "lookups/Consulta_Substancia.h"
#include "lookups/FormSQL.h"
#include "lookups/Generico.h"
#include "lookups/ParametrosSQL.h"
#include "lookups/Pesquisa.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace lookups {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFormSQL>();
    registro.add<TCad_Cid10>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString cirurgias = QStringLiteral("Marcação de Cirurgias");
    const QString devolucao = QStringLiteral("Solicitação de Devolução");
    const QString atendimentos = QStringLiteral("Atendimentos Convênios");
    const QString prescricao = QStringLiteral("Prescrição");
    registro.add<TConsultaMatMed2>(cirurgias);
    registro.add<TConsultaProc>(cirurgias);
    registro.add<TConsultaMatMedCC>(QStringLiteral("Pedido da Farmácia"));
    registro.add<TConsulta>(atendimentos);
    registro.add<TConsultaCID>(cirurgias);
    registro.add<TConsultaAlmoxa>(devolucao);
    registro.add<TPesquisa>(QStringLiteral("Pacientes"));
    registro.add<TConsultaFor>(cirurgias);
    registro.add<TConsultaMedicos>(atendimentos);
    registro.add<TConsultaKits>(QStringLiteral("Exames de Intercorrência"));
    registro.add<TGenerico>(devolucao);
    registro.add<TConsultaProtocolos>(QStringLiteral("C.I.D. - 10"));
    registro.add<TConsultaConvenio>(cirurgias);
    registro.add<TConsultaMatMed>(devolucao);
    // The parameters of a stored query, asked on the main database.
    registro.add(QStringLiteral("TFiltroDinamico"), QStringLiteral("Construtor de SQL / Relatórios"), [] {
        auto* w = new TFiltroDinamico(SGBD()->Fatura, SGBD()->TransFatura);
        // A production report's: by professional, insurer and period.
        w->prepara(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE MEDRESP BETWEEN :MEDICO1 AND :MEDICO2 AND CONVENIO BETWEEN "
                                  ":CONVENIO1 AND :CONVENIO2 AND A_DATAFAT BETWEEN :DATA1 AND :DATA2"));
        return w;
    });
    registro.add<TConsulta_Substancia>(prescricao);
    registro.add<TConsulta_Germes>(prescricao);
}

}  // namespace lookups
