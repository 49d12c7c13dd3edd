// Public-system commands of the outpatient procedure grid's menu: the
// presentation competence written into every item of the attendance, and
// the "Via" column shown on request.
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <exception>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

void TCad_CPS::ligaCompetencia()
{
    QAction* competencia = MenuConta->findChild<QAction*>(QStringLiteral("MudarCompetncia1"));
    connect(competencia, &QAction::triggered, this, [this] { ui::runGuarded([this] { MudarCompetncia1Click(); }); });
    Via1 = MenuConta->addAction(QStringLiteral("&Via"));
    Via1->setObjectName(QStringLiteral("Via1"));
    Via1->setCheckable(true);
    connect(Via1, &QAction::triggered, this, [this] { ui::runGuarded([this] { Via1Click(); }); });
}

void TCad_CPS::MudarCompetncia1Click()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) return;
    ExigeDireito(Direito::Alterar);
    const std::optional<QString> mes =
        ui::inputBox(QStringLiteral("Competência"), QStringLiteral("mês"), regra::tx(linhas, "AIH_APRES").trimmed());
    if (!mes) return;
    if (!ui::confirm(QStringLiteral("Você tem certeza?"))) return;
    MudaCompetencia(*mes);
}

void TCad_CPS::MudaCompetencia(const QString& competencia)
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active()) return;
    // The keys first: a post may bring the items back to another row.
    QVariantList chaves;
    for (linhas->first(); !linhas->eof(); linhas->next()) chaves.append(linhas->fieldByName(QStringLiteral("INDICE"))->value());
    // Every item or none: one commit at the end.
    std::exception_ptr falha;
    {
        db::TransactionUnit juntos(SGBD()->TransFatura);
        try {
            for (const QVariant& chave : chaves) {
                if (!linhas->locate(QStringLiteral("INDICE"), {chave})) continue;
                linhas->edit();
                regra::poe(linhas, "AIH_APRES", competencia);
                linhas->post();
            }
            juntos.store();
        } catch (...) {
            if (linhas->state() != db::State::Browse) linhas->cancel();
            falha = std::current_exception();
        }
    }
    if (falha) {
        // The items as stored again, after the unit was undone.
        linhas->close();
        linhas->open();
        std::rethrow_exception(falha);
    }
}

void TCad_CPS::Via1Click()
{
    // The action checks itself when triggered; the column follows the mark.
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("VIA"), Via1->isChecked());
}
