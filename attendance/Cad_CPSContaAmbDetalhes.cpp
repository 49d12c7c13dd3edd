// Details of the outpatient account: the warning on a procedure code posted
// before, the authorisation and cost columns of the popups, the responsible
// professional of the mat/med lines and the clearing of the physician's
// start of attendance; and the list of the exams requested in the attendance.
#include <QtCore/QItemSelectionModel>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "attendance/Cad_CPS.h"
#include "attendance/ListaExamesCPS.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosConta.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

void TCad_CPS::ligaContaAmbDetalhes()
{
    ui::DBGrid* gp = m_ui->GridProcedimento;
    // Leaving the code cell of a line being typed.
    connect(gp->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, gp](const QModelIndex& atual, const QModelIndex& antes) {
        db::Field* f = gp->dataModel()->columnField(antes.column());
        if (!antes.isValid() || atual.column() == antes.column() || !f ||
            f->fieldName().compare(QLatin1String("CODIGOAMB"), Qt::CaseInsensitive) != 0)
            return;
        ui::runGuarded([this] { AvisoCodigoRepetido(); });
    });

    // "Exibir Autorização": whether the line's procedure needs authorisation.
    QAction* autorizacao = MenuConta->addAction(QStringLiteral("Exibir Autorização"));
    autorizacao->setObjectName(QStringLiteral("ExibirAutorizao1"));
    connect(autorizacao, &QAction::triggered, this, [this, gp] { mostraColunaGrade(gp, QStringLiteral("AUTORIZACAO"), true); });
    connect(MenuConta, &QMenu::aboutToShow, this,
            [autorizacao] { autorizacao->setEnabled(LeParametro(QStringLiteral("habilitaColunaAutoriz")).trimmed() == QLatin1String("S")); });

    // "Exibir Campo Custo" heads the mat/med popup.
    auto* custo = new QAction(QStringLiteral("Exibir Campo Custo"), PopMatMedAmb);
    custo->setObjectName(QStringLiteral("ExibirCampoCusto1"));
    custo->setCheckable(true);
    PopMatMedAmb->insertAction(PopMatMedAmb->actions().value(0), custo);
    connect(custo, &QAction::toggled, this, [this](bool marcado) { mostraColunaGrade(m_ui->GridMatMed, QStringLiteral("CUSTO"), marcado); });

    connect(m_ui->w_Exames, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { w_ExamesClick(); }); });
    connect(m_ui->SpeedButton17, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton17Click(); }); });
}

void TCad_CPS::AvisoCodigoRepetido()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (linhas->state() != db::State::Insert) return;
    const QString codigo = regra::tx(linhas, "CODIGOAMB").trimmed();
    if (codigo.isEmpty() || LeParametro(QStringLiteral("AvisoDuplicaProced")).trimmed() != QLatin1String("S")) return;
    // The lines already stored in this attendance; the one being typed is not among them.
    db::Query q;
    NaPrincipal(q)->setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS AND CODIGOAMB = :COD"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(cps1(), "CODIGOCPS"));
    q.setParam(QStringLiteral("COD"), codigo);
    q.open();
    if (q.eof()) return;
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("O Código ") + codigo + QStringLiteral(" já foi lançado anteriormente"),
                    ui::Buttons::Ok, QStringLiteral("Código já lançado"));
}

bool TCad_CPS::MatMedDoResponsavel(int responsavel)
{
    if (responsavel <= 0 || !ChaveInstalacao(QStringLiteral("MatMedMedicoResponsavel"))) return false;
    // The professionals of the installation whose patients' materials are charged in their name.
    const QStringList lista = LeParametro(QStringLiteral("MedicosMatMedResponsavel")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& m : lista)
        if (m.trimmed().toInt() == responsavel) return true;
    return false;
}

void TCad_CPS::SpeedButton17Click()
{
    db::DataSet* cab = cps1();
    if (cab->state() != db::State::Edit) return;
    // The row's own save leaves this column to the physician's record: the
    // clearing is stored here.
    regra::poe(cab, "DATA_ATEND_MEDICO", QVariant());
    db::Query q;
    NaPrincipal(q)->setSql(QStringLiteral("UPDATE CPS1 SET DATA_ATEND_MEDICO = NULL WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(cab, "CODIGOCPS"));
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
}

void TCad_CPS::w_ExamesClick()
{
    db::DataSet* cab = cps1();
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "CODIGOCPS") <= 0) return;
    TListaExamesCPS* lista = ui::dialogoProprio<TListaExamesCPS>(this);
    lista->Carrega(regra::inteiro(cab, "CODIGOCPS"));
    lista->exec();
}
