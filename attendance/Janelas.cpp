#include "attendance/Janelas.h"

#include "attendance/AltaaPedido.h"
#include "attendance/Auditoria.h"
#include "attendance/CPSMotivoAIH.h"
#include "attendance/Cad_APAC.h"
#include "attendance/Cad_CPS.h"
#include "attendance/ClassificaRisco.h"
#include "attendance/DrenarExames.h"
#include "attendance/EscRevisao.h"
#include "attendance/EscolhaPrioridade.h"
#include "attendance/FDeletados_CPSINT.h"
#include "attendance/FichaGasto.h"
#include "attendance/FiltroAtendimento.h"
#include "attendance/FiltroCPS.h"
#include "attendance/FormBarraCodigoAmb.h"
#include "attendance/FormEncaminhamento.h"
#include "attendance/FormWebService.h"
#include "attendance/Guiche.h"
#include "attendance/IncluirPacote.h"
#include "attendance/InfoInternaMulher.h"
#include "attendance/InformeConsultorio.h"
#include "attendance/InsInter2.h"
#include "attendance/IntervaloParcela.h"
#include "attendance/LancamentoHorario.h"
#include "attendance/ListaExamesCPS.h"
#include "attendance/MudaTipodeConta.h"
#include "attendance/OpmSUS.h"
#include "attendance/TransfTrat.h"
#include "attendance/TransfTratProc.h"
#include "attendance/TransfereItens.h"
#include "attendance/xClasseRisco.h"
#include "attendance/xFormQuestao.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/WindowRegistry.h"
#include "tiss/ResultadoValidacao.h"

namespace attendance {

void registerWindows(ui::WindowRegistry& registro)
{
    // One line per window of the attendance subsystem, as each is built.
    registro.add<TGuiche>();
    registro.add<TClassificaRisco>();
    // Asked by the main menu before the physician's record opens.
    registro.add<TInformeConsultorio>();
    registro.add<TCad_CPS>();
    // Opened by the attendance window's "APAC" on its current attendance,
    // under the attendance's rights (a child window finds them on its owner).
    registro.add(QStringLiteral("TCad_APAC"), [] {
        auto* w = new TCad_APAC(nullptr);
        w->setProperty("programa", QStringLiteral("Atendimentos Convênios"));
        db::DataSet* cps1 = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
        w->abre(cps1 && cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger() : 0);
        return w;
    });
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString atendimentos = QStringLiteral("Atendimentos Convênios");
    registro.add<TFormWebService>(atendimentos);
    registro.add<TIntervaloParcela>(atendimentos);
    registro.add<TClasseRisco>(atendimentos);
    registro.add<TFiltroAtendimento>(QStringLiteral("Controle de Autorizações/Solicitações Médicas"));
    registro.add<TEscRevisao>(atendimentos);
    registro.add<TEscolhaPrioridade>(atendimentos);
    registro.add<TListaExamesCPS>(atendimentos);
    registro.add(QStringLiteral("TMudaTipodeConta"), atendimentos, [] { return new TMudaTipodeConta(nullptr); });
    registro.add(QStringLiteral("TFDeletados_CPSINT"), atendimentos, [] { return new TFDeletados_CPSINT(nullptr); });
    registro.add(QStringLiteral("TTransfTrat"), atendimentos, [] { return new TTransfTrat(nullptr); });
    registro.add<TCPSMotivoAIH>(atendimentos);
    registro.add(QStringLiteral("TDrenarExames"), atendimentos, [] { return new TDrenarExames(nullptr); });
    registro.add(QStringLiteral("TInsInter2"), atendimentos, [] { return new TInsInter2; });
    registro.add<TFormEncaminhamento>(atendimentos);
    registro.add<TFormQuestao>(atendimentos);
    registro.add(QStringLiteral("TTransfTratProc"), atendimentos, [] { return new TTransfTratProc(nullptr); });
    registro.add<TIncluirPacote>(atendimentos);
    registro.add(QStringLiteral("TInfoInternaMulher"), atendimentos, [] { return new TInfoInternaMulher(nullptr); });
    registro.add<TFichaGasto>(atendimentos);
    registro.add<TAuditoria>(atendimentos);
    registro.add<TAltaaPedido>(atendimentos);
    registro.add<TOpmSUS>(atendimentos);
    registro.add(QStringLiteral("Talteracaodetratamento"), atendimentos, [] { return new Talteracaodetratamento(nullptr); });
    registro.add<TFiltroCPS>(atendimentos);
    registro.add<TFormBarraCodigoAmb>(atendimentos);
    registro.add<TInsInter3>(atendimentos);
    // The outcome of a TISS message's check against the regulator's schema.
    registro.add(QStringLiteral("TResultadoValidacao"), atendimentos, [] {
        return new tiss::TResultadoValidacao(QStringLiteral("4.01.00"), QStringLiteral("Lote de guias"),
                                             QStringLiteral("Mensagem válida segundo o esquema da versão 4.01.00."), true);
    });
}

}  // namespace attendance
