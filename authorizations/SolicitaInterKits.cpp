// The kits of an authorisation request: the procedures of a kit (its
// reference codes translated into the insurer's fee table, then its codes for
// the insurer and for every insurer, these as many times as kits were asked)
// and the materials of a kit. A kit's lines are stored by one commit.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QScopeGuard>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/Pacotes.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "authorizations/SolicitaInter.h"
#include "surgery/OPME.h"

namespace {

QVariant solicitaKitValor(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

bool solicitaKitEditando(const db::DataSet* d) { return d->state() == db::State::Edit || d->state() == db::State::Insert; }

void solicitaKitCancela(db::DataSet* d)
{
    if (d->active() && solicitaKitEditando(d)) d->cancel();
}

// The shared insurer record stands on the attendance's insurer, as the lookup's professionals expect.
void solicitaKitPosicionaConvenio()
{
    db::Query* conv = DadosConvenios()->Convenio;
    const QVariant convenio = solicitaKitValor(DadosAtendimento()->CPS1, "CONVENIO");
    if (convenio.isNull()) return;
    if (!conv->active()) conv->open();
    if (solicitaKitValor(conv, "CONVENIO").toInt() != convenio.toInt()) conv->locate(QStringLiteral("CONVENIO"), {convenio});
}

QString solicitaKitTx(const QVariantMap& m, const char* campo) { return m.value(QLatin1String(campo)).toString().trimmed(); }

}  // namespace

TSolicitaInter::KitEscolhido TSolicitaInter::escolheUmKit()
{
    if (escolheKit) return escolheKit();
    TConsulta* k = Consulta();
    if (!k) return {};
    // The lookup with its professional, its label and its launch panel, dated the attendance's day.
    k->edMedico->setVisible(true);
    k->Label5->setVisible(true);
    k->pnLanca->setVisible(true);
    const QDate dia = solicitaKitValor(DadosAtendimento()->CPS1, "A_DATAFAT").toDate();
    k->meLanca->setText((dia.isValid() ? dia : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")));
    const auto esconde = qScopeGuard([k] { k->pnLanca->setVisible(false); });
    if (k->ShowKits() != TConsulta::Escolheu) return {};
    return {k->inteiro(QStringLiteral("Pacote")), k->edKit->value()};
}

// One procedure of the kit: appended, checked by its code, posted. A refused
// line is reported, dropped, and the kit goes on.
bool TSolicitaInter::lancaProcedimentoDoKit(const QString& codigo, int quantidade)
{
    try {
        Solicitacao2->append();
        Solicitacao2->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(codigo);
        if (quantidade > 0) Solicitacao2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(quantidade);
        Solicitacao2->post();
        return true;
    } catch (const db::Abort&) {
    } catch (const db::Error&) {
    }
    ui::error(QStringLiteral("Codigo ") + codigo + QStringLiteral(" não incluido") + QStringLiteral("\r") + QStringLiteral("Favor Verificar"));
    solicitaKitCancela(Solicitacao2);
    return false;
}

void TSolicitaInter::SelecionaKitClick()
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    // The kit's procedures are those of the request's insurer.
    const int convenio = solicitaKitValor(Solicitacao, "CONVENIO").toInt();
    if (convenio <= 0) {
        ui::error(QStringLiteral("Favor Adicionar primeiro o Convênio"));
        return;
    }
    solicitaKitCancela(Solicitacao2);
    solicitaKitPosicionaConvenio();
    const KitEscolhido kit = escolheUmKit();
    if (kit.pacote <= 0) return;
    // A request being typed is stored before its lines.
    if (solicitaKitEditando(Solicitacao)) ConfirmarClick();
    if (!Solicitacao2->active()) Solicitacao2->open();
    m_lancandoKit = true;
    const auto grava = qScopeGuard([this] {
        m_lancandoKit = false;
        SGBD()->TransFatura->commitRetaining();
        const QVariant ultimo = Solicitacao2->findField(QStringLiteral("INDICE")) ? Solicitacao2->fieldByName(QStringLiteral("INDICE"))->value()
                                                                                  : QVariant();
        Solicitacao2->close();
        Solicitacao2->open();
        if (!ultimo.isNull()) Solicitacao2->locate(QStringLiteral("INDICE"), {ultimo});
    });
    const QVariantMap doKit{{QStringLiteral("PACOTE"), kit.pacote}};
    for (const QVariantMap& linha :
         pacote::linhas({QStringLiteral("SELECT A_CODAMB, COBRAR FROM PACOTE5 WHERE PACOTE = :PACOTE ORDER BY INDICE")}, doKit)) {
        const QString referencia = solicitaKitTx(linha, "A_CODAMB");
        const QString codigo = pacote::CodigoDoConvenio(referencia, kit.pacote, convenio, pacote::TabelaPadrao::KitAmbulatorio);
        if (codigo.isEmpty()) continue;
        if (solicitaKitTx(linha, "COBRAR") == QLatin1String("O") &&
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja Lançar o item de código ") + referencia + QStringLiteral(" na conta"),
                            ui::Buttons::YesNo) != ui::Answer::Yes)
            continue;
        lancaProcedimentoDoKit(codigo, 0);
    }
    // The codes for the insurer, then those for every insurer, once per kit.
    const QList<QVariantMap> doConvenio =
        pacote::linhas({QStringLiteral("SELECT CODIGOAMB, QUANTIDADE FROM PACOTE3 WHERE PACOTE = :PACOTE AND CONVENIO = :CONVENIO ORDER BY INDICE")},
                       {{QStringLiteral("PACOTE"), kit.pacote}, {QStringLiteral("CONVENIO"), convenio}});
    const QList<QVariantMap> geral =
        pacote::linhas({QStringLiteral("SELECT CODIGOAMB, QUANTIDADE FROM PACOTE4 WHERE PACOTE = :PACOTE ORDER BY INDICE")}, doKit);
    for (const QList<QVariantMap>* linhas : {&doConvenio, &geral})
        for (int vez = 0; vez < kit.vezes; ++vez)
            for (const QVariantMap& linha : *linhas)
                lancaProcedimentoDoKit(solicitaKitTx(linha, "CODIGOAMB"), linha.value(QStringLiteral("QUANTIDADE")).toInt());
}

void TSolicitaInter::SelecionaKitMMClick()
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    abreMateriais();
    solicitaKitCancela(SolicitaguiaMM);
    solicitaKitPosicionaConvenio();
    const KitEscolhido kit = escolheUmKit();
    if (kit.pacote <= 0 || kit.vezes <= 0) return;
    if (solicitaKitEditando(Solicitacao)) ConfirmarClick();
    const QList<QVariantMap> materiais = pacote::linhas(
        {QStringLiteral("SELECT CODIGO FROM PACOTE2 WHERE PACOTE = :PACOTE ORDER BY INDICE")}, {{QStringLiteral("PACOTE"), kit.pacote}});
    m_lancandoKit = true;
    // A refused material stops the kit with its check's message; the lines before it are kept.
    const auto grava = qScopeGuard([this] {
        m_lancandoKit = false;
        solicitaKitCancela(SolicitaguiaMM);
        SGBD()->TransFatura->commitRetaining();
        SolicitaguiaMM->close();
        SolicitaguiaMM->open();
        SolicitaguiaMM->last();
    });
    for (int vez = 0; vez < kit.vezes; ++vez)
        for (const QVariantMap& linha : materiais) {
            SolicitaguiaMM->append();
            SolicitaguiaMM->fieldByName(QStringLiteral("CODIGOMM"))->setValue(linha.value(QStringLiteral("CODIGO")).toInt());
            SolicitaguiaMM->post();
        }
}

void TSolicitaInter::PlanservExternaClick()
{
    if (!OPMEPlanserv) OPMEPlanserv = new TOPMEPLANSERV(this);
    if (Solicitacao->active() && !Solicitacao->isEmpty()) {
        // The insurer's name as the request's insurer has it.
        QString convenio;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
        q.setParam(QStringLiteral("CONVENIO"), Solicitacao->fieldByName(QStringLiteral("CONVENIO"))->value());
        q.open();
        if (!q.isEmpty()) convenio = q.field(0)->asString().trimmed();
        OPMEPlanserv->DoPaciente(Solicitacao->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(),
                                 Solicitacao->fieldByName(QStringLiteral("MATRICULA"))->asString().trimmed(), convenio);
    }
    OPMEPlanserv->show();
    OPMEPlanserv->raise();
    OPMEPlanserv->activateWindow();
}
