#include "attendance/ContaImpressoes.h"

#include <QtCore/QDate>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/FichaGasto.h"
#include "attendance/xFormQuestao.h"
#include "billing_reports/Ficha_CPS1.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/DialogoProprio.h"
#include "prints/ContaAtendimento.h"

namespace contaimp {

namespace {

std::function<void(const report::Document&, bool)>& contaImpVisualizador()
{
    static std::function<void(const report::Document&, bool)> v;
    return v;
}

std::function<void(QWidget*)>& contaImpExecutaGasto()
{
    static std::function<void(QWidget*)> v;
    return v;
}

void contaImpMostra(QWidget* janela, const report::Document& doc)
{
    // The window's own box, not a same-named one of an embedded frame.
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    const bool imprime = direto && direto->isChecked();
    if (contaImpVisualizador()) {
        contaImpVisualizador()(doc, imprime);
        return;
    }
    if (imprime) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    report::preview(doc, janela);
}

// The attendance's lines as the statements read them, and the mark of a
// first print (IMPRESSO "N" becomes the user's code).
void contaImpPrepara()
{
    TDados* d = Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    c->checkBrowseMode();
    CarimbaPrimeiraImpressao(*SGBD()->Fatura, *SGBD()->TransFatura, c->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat(),
                             regrascadastro::usuarioLogado(*d));
    SGBD()->TransFatura->commitRetaining();
    for (db::DataSet* linhas : {DadosConta()->CPS2, DadosConta()->CPS3}) {
        linhas->checkBrowseMode();
        if (!linhas->active()) linhas->open();
    }
}

}  // namespace

bool CarimbaPrimeiraImpressao(db::Database& banco, db::Transaction& tr, qint64 cps, int usuario)
{
    // Conditional updates: a stamp already written is never replaced, and
    // of two stations the second finds the row taken (or waits and then
    // finds it stamped) instead of overwriting the first.
    try {
        db::Query data(&banco, &tr);
        data.setSql(QStringLiteral("UPDATE CPS1 SET DATAIMPRIMIU = CURRENT_TIMESTAMP WHERE CODIGOCPS = :CPS AND DATAIMPRIMIU IS NULL"));
        data.setParam(QStringLiteral("CPS"), cps);
        data.execSQL();
        db::Query quem(&banco, &tr);
        quem.setSql(QStringLiteral("UPDATE CPS1 SET IMPRESSO = :USUARIO WHERE CODIGOCPS = :CPS "
                                   "AND (IMPRESSO IS NULL OR TRIM(IMPRESSO) = '' OR IMPRESSO = 'N')"));
        quem.setParam(QStringLiteral("USUARIO"), QString::number(usuario));
        quem.setParam(QStringLiteral("CPS"), cps);
        quem.execSQL();
        return quem.rowsAffected() > 0;
    } catch (const db::Error&) {
        // Another station is stamping this attendance right now: its stamps stand.
        return false;
    }
}

void setVisualizador(std::function<void(const report::Document&, bool)> visualizador)
{
    contaImpVisualizador() = std::move(visualizador);
}

void setExecutaFichaGasto(std::function<void(QWidget*)> executa) { contaImpExecutaGasto() = std::move(executa); }

void ContaMedicaRX(QWidget* janela)
{
    contaImpPrepara();
    auto* ficha = ui::dialogoProprio<TFicha_CPSRX>(janela);
    contaImpMostra(janela, ficha->Prepara());
}

void LaudoAutorizacao(QWidget* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    if (itens->recordCount() == 1 &&
        itens->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed() !=
            c->fieldByName(QStringLiteral("PRINCIPAL"))->asString().trimmed()) {
        ui::error(QStringLiteral("Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado"));
        return;
    }
    db::Query conv(SGBD()->Fatura, SGBD()->TransFatura);
    conv.setSql(QStringLiteral("SELECT KCA_CID FROM CONVENIO WHERE CONVENIO = :C"));
    conv.setParam(QStringLiteral("C"), c->fieldByName(QStringLiteral("CONVENIO"))->value());
    conv.open();
    const QString kca = conv.isEmpty() ? QString() : conv.field(0)->asString().trimmed();
    if (kca != QLatin1String("1") && c->fieldByName(QStringLiteral("A_CID"))->asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencher o CID-10 para esse convênio\rPreenchimento Obrigatório"));
        return;
    }
    contaImpPrepara();
    // FichaQuendavil chooses the insurer's authorisation sheet; other
    // installations print the sheet with signature places.
    if (LeParametro(QStringLiteral("FichaQuendavil")) != QLatin1String("S")) {
        auto* ficha = ui::dialogoProprio<TFicha_CPS5>(janela);
        contaImpMostra(janela, ficha->Prepara());
        return;
    }
    auto* laudo = ui::dialogoProprio<TFicha_CPS1>(janela);
    contaImpMostra(janela, laudo->Prepara());
}

void LancaFichaGasto(QWidget* janela)
{
    const QString kit = LeParametro(QStringLiteral("FichaGastoEMG")).trimmed();
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
    if (!soDigitos.match(kit).hasMatch()) {
        ui::error(QStringLiteral("O Parametro FichaGastoEMG, deve ser configurado com um codigo de pacote(Kit) padrão para que "
                                 "esse recurso funcione"));
        return;
    }
    TDados* d = Dados();
    DadosAtendimento()->CPS1->checkBrowseMode();
    auto* ficha = ui::dialogoProprio<TFichaGasto>(janela);
    ficha->Abre(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat(), kit.toInt(), regrascadastro::usuarioLogado(*d));
    if (contaImpExecutaGasto())
        contaImpExecutaGasto()(ficha);
    else
        ficha->exec();
    // The recorded quantities are material lines now: the totals and the
    // material list follow them.
    if (auto* recalcula = janela->findChild<QAbstractButton*>(QStringLiteral("SpeedButton30"))) {
        QWidget* lista = janela->findChild<QWidget*>(QStringLiteral("pnListaCPS"));
        const bool visivel = lista && lista->isVisible();
        if (lista) lista->show();
        recalcula->click();
        if (lista && !visivel) lista->hide();
    } else {
        d->CalculaTotalCPS();
    }
    DadosConta()->CPS3->close();
    DadosConta()->CPS3->open();
}

bool AbreContaMedica(QWidget* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps || !cps->active() || cps->isEmpty() || cps->state() == db::State::Insert) return false;
    const db::Field* data = cps->fieldByName(QStringLiteral("A_DATAFAT"));
    const QDate dia = data->isNull() ? QDate::currentDate() : data->asDateTime().date();
    return questionario::PerguntaEnquetes(janela, cps->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), dia);
}

void Liga(TCad_CPS* janela)
{
    if (QMenu* menu = janela->PopAtendimento) {
        QAction* rx = menu->addAction(QStringLiteral("&3 - Conta Médica RX"));
        rx->setObjectName(QStringLiteral("N3ContaMdicaRX1"));
        QObject::connect(rx, &QAction::triggered, janela, [janela] { ui::runGuarded([janela] { ContaMedicaRX(janela); }); });
        QAction* laudo = menu->addAction(QStringLiteral("&9 - Laudo de Autor.  p/ Diagnose"));
        laudo->setObjectName(QStringLiteral("N10ContaMedicaII1"));
        QObject::connect(laudo, &QAction::triggered, janela, [janela] { ui::runGuarded([janela] { LaudoAutorizacao(janela); }); });
    }
    // "Conta Médica": the account prints of this window, after the
    // patient's pending opinion surveys; a survey cancelled keeps it closed.
    // The window's own button: the audit frame inside it repeats the name.
    if (auto* conta = janela->controle<QAbstractButton>("BitBtn3"); conta && janela->PopAtendimento) {
        // Its items and checks: Cad_CPSMenusImpressao.cpp.
        auto* pop = new QMenu(janela);
        pop->setObjectName(QStringLiteral("PopConta2"));
        for (const char* nome : {"N3ContaMdicaRX1", "N10ContaMedicaII1"})
            if (QAction* a = janela->PopAtendimento->findChild<QAction*>(QLatin1String(nome))) pop->addAction(a);
        QObject::connect(conta, &QAbstractButton::clicked, janela, [janela] {
            ui::runGuarded([janela] {
                if (!AbreContaMedica(janela)) return;
                menusimpcps::BitBtn3Click(janela);
            });
        });
    }
    if (auto* gasto = janela->findChild<QAbstractButton*>(QStringLiteral("SpeedButton60")))
        QObject::connect(gasto, &QAbstractButton::clicked, janela, [janela] { ui::runGuarded([janela] { LancaFichaGasto(janela); }); });
}

}  // namespace contaimp
