// The admission request a surgery booking asks for ("Criar Solicitação de
// Internamento" of the booking window): the request window opened on a new
// request filled from the booking through the window's own field rules, its
// header and first item stored by one commit while the booking's row is
// held, so that two stations never make two requests for one booking.
#include <QtCore/QScopeGuard>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <utility>

#include "authorizations/SolicitaInter.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"

namespace {

bool marcSolEditando(const db::DataSet* d) { return d->state() == db::State::Edit || d->state() == db::State::Insert; }

void marcSolPoe(db::DataSet* d, const char* campo, const QVariant& v) { d->fieldByName(QLatin1String(campo))->setValue(v); }

}  // namespace

bool TSolicitaInter::criaDaMarcacao(const marcacir::PedidoInternamento& p)
{
    // A request being typed here is the user's: it is not dropped for another.
    if (isVisible() && marcSolEditando(Solicitacao)) {
        raise();
        activateWindow();
        ui::warning(QStringLiteral("Há uma solicitação em edição nesta janela.\rGrave-a ou cancele-a antes de criar outra."));
        return false;
    }
    Solicita = 0;
    const bool aberta = isVisible();
    show();
    raise();
    activateWindow();
    // Hidden, the window read its requests as it was shown.
    if (aberta || !Solicitacao->active()) Abre();
    if (Solicitacao->state() != db::State::Insert) {
        if (marcSolEditando(Solicitacao)) Solicitacao->cancel();
        Solicitacao->append();
    }
    // The header, each value through its field's rule (the patient brings
    // his name, sex, birth and membership number).
    marcSolPoe(Solicitacao, "CONVENIO", p.convenio);
    marcSolPoe(Solicitacao, "CODIGOPAC", p.codigopac);
    marcSolPoe(Solicitacao, "MEDRESP", p.medresp);
    {
        // The booking's diagnosis goes in as it stands: the booking's rules checked it.
        db::Field* cid = Solicitacao->fieldByName(QStringLiteral("A_CID"));
        auto regra = cid->onValidate.replace(nullptr);
        cid->setValue(p.cid);
        (void)cid->onValidate.replace(std::move(regra));
    }
    marcSolPoe(Solicitacao, "TIPOGUIA", QStringLiteral("1"));
    marcSolPoe(Solicitacao, "HISTORICO", QStringLiteral("Favor Preencher o histórico"));
    // The booking's own attendance, never the one another window has open.
    marcSolPoe(Solicitacao, "CODIGOCPS", p.codigocps);

    db::Database* banco = SGBD()->Fatura;
    db::Transaction* t = SGBD()->TransFatura;
    int existente = 0;
    try {
        db::TransactionUnit unidade(t);
        existente = marcacir::solicitacaoDaMarcacao(banco, t, p.marcacao, true);
        if (existente == 0) {
            // The window lists the current attendance's requests, which this one
            // need not be: once stored, the list becomes this request alone
            // (the save reads it again and stays on it).
            auto gravou = Solicitacao->afterPost.replace(nullptr);
            const auto volta = qScopeGuard([&] { (void)Solicitacao->afterPost.replace(gravou); });
            Solicitacao->afterPost = [this, &gravou](db::DataSet& s) {
                Solicita = s.fieldByName(QStringLiteral("NUMERO"))->asInteger();
                s.setSqlLine(3, QStringLiteral("WHERE S.NUMERO = :NUMERO"));
                s.clearParams();
                s.setParam(QStringLiteral("NUMERO"), Solicita);
                if (gravou) gravou(s);
            };
            Solicitacao->post();
            Solicitacao2->append();
            marcSolPoe(Solicitacao2, "CODIGOAMB", p.codigoamb);
            marcSolPoe(Solicitacao2, "QUANTIDADE", 1);
            Solicitacao2->post();
            db::Query item(banco, t);
            item.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET MARCACAO = :MARCACAO, DATAMARCACAO = :DATA WHERE INDICE = :INDICE"));
            item.setParam(QStringLiteral("MARCACAO"), p.marcacao);
            item.setParam(QStringLiteral("DATA"), p.data);
            item.setParam(QStringLiteral("INDICE"), Solicitacao2->fieldByName(QStringLiteral("INDICE"))->value());
            item.execSQL();
            unidade.store();
        }
    } catch (...) {
        // Nothing was stored: the window reads its requests again.
        if (marcSolEditando(Solicitacao2)) Solicitacao2->cancel();
        if (marcSolEditando(Solicitacao)) Solicitacao->cancel();
        Solicita = 0;
        ui::runGuarded([this] { Abre(); });
        throw;
    }
    if (existente != 0) {
        // Another station stored it first (or the booking went): that one is shown.
        Solicitacao->cancel();
        Solicita = existente > 0 ? existente : 0;
        Abre();
        ui::warning(existente > 0 ? marcacir::solicitacaoExistente()
                                  : QStringLiteral("Marcação excluída por outra estação. Nenhuma solicitação foi criada."));
        return false;
    }
    // The item as stored, with its booking.
    Solicitacao2->close();
    Solicitacao2->open();
    return true;
}
