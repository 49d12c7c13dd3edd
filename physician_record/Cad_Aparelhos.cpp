/*
 * Lists the rows of APARELHOFISIO in a grid and lets the user add, change and delete them in
 * place. The constructor builds the dataset with its SQL, binds it to the grid and connects the
 * buttons; the list is opened when the window is first shown. Each button asks for the user's
 * right and then acts on the dataset, whose state changes come back through the data source to
 * enable or disable the buttons. A post or a delete commits and rereads the list.
 */
#include "physician_record/Cad_Aparelhos.h"

#include <QtCore/QStringList>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/ui/RecordWindow.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Aparelhos.h"

namespace {

// Commits and reads the list again on the row it was on.
void aparelhosReabre(db::DataSet& ds)
{
    // The commit comes first, so the reread list shows what was really stored.
    ds.transaction()->commitRetaining();
    db::reopenOnSameRow(ds);
}

}  // namespace

TCad_Aparelhos::TCad_Aparelhos(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Aparelhos>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Aparelhos"));
    TSGBD& s = *SGBD();
    Aparelhos = new db::DataSet(s.Fatura, s.TransFatura, this);
    Aparelhos->setObjectName(QStringLiteral("Aparelhos"));
    Aparelhos->keyFields = QStringLiteral("INDICE");
    Aparelhos->setSql(QStringList{QStringLiteral("SELECT INDICE, NOME, LIMITE FROM APARELHOFISIO"), QStringLiteral("ORDER BY INDICE")});
    // INDICE is left out of the insert because the generator set below supplies it on the server.
    Aparelhos->setInsertSql(QStringLiteral("INSERT INTO APARELHOFISIO (NOME, LIMITE) VALUES (:NOME, :LIMITE)"));
    // OLD_INDICE is the key as it was read, which finds the row whatever the current field holds.
    Aparelhos->setModifySql(QStringLiteral("UPDATE APARELHOFISIO SET NOME = :NOME, LIMITE = :LIMITE WHERE INDICE = :OLD_INDICE"));
    Aparelhos->setDeleteSql(QStringLiteral("DELETE FROM APARELHOFISIO WHERE INDICE = :OLD_INDICE"));
    Aparelhos->setRefreshSql(QStringLiteral("SELECT INDICE, NOME, LIMITE FROM APARELHOFISIO WHERE INDICE = :INDICE"));
    Aparelhos->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_APARELHOFISICO"), 1,
                                 db::DataSet::GeneratorField::Apply::OnServer};
    // Both columns are marked required, so neither description nor limit is meant to be posted
    // empty.
    for (const char* campo : {"NOME", "LIMITE"}) Aparelhos->addField(QLatin1String(campo))->required = true;
    Aparelhos->afterPost = [](db::DataSet& ds) { aparelhosReabre(ds); };
    Aparelhos->afterDelete = [](db::DataSet& ds) { aparelhosReabre(ds); };
    m_fonte = new db::DataSource(Aparelhos, this);
    m_ui->DBGrid1->setDataSource(m_fonte);
    m_ui->DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Codigo"), 70},
                               {QStringLiteral("NOME"), QStringLiteral("Descrição"), 400},
                               {QStringLiteral("LIMITE"), QStringLiteral("Limite (p/ Hora)"), 110}});
    m_ui->DBGrid1->setEditable(true);
    m_ui->DBGrid1->setFieldReadOnly(QStringLiteral("INDICE"), true);
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { DataSourceStateChange(); });
    connect(m_ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { Aparelhos->first(); }));
    connect(m_ui->Button2, &QPushButton::clicked, this, ui::guarded([this] { Aparelhos->prior(); }));
    connect(m_ui->Button3, &QPushButton::clicked, this, ui::guarded([this] { Aparelhos->next(); }));
    connect(m_ui->Button4, &QPushButton::clicked, this, ui::guarded([this] { Aparelhos->last(); }));
    // The result of ExigeDireito is not tested, so a refusal can stop the append only by throwing;
    // ui::guarded wraps the handler for that. The same holds for Alterar, Excluir and Confirmar.
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "INCLUIR");
                Aparelhos->append();
            }));
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "ALTERAR");
                if (!Aparelhos->isEmpty()) Aparelhos->edit();
            }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireitoDeGravar(this, *Aparelhos);
                Aparelhos->post();
            }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { Aparelhos->cancel(); }));
    DataSourceStateChange();
}

TCad_Aparelhos::~TCad_Aparelhos()
{
    // m_ui is destroyed before QWidget deletes its child objects. A dataset closing at that point
    // could still signal a state change, and DataSourceStateChange would then use controls that
    // are gone.
    if (m_fonte) m_fonte->disconnect(this);
}

void TCad_Aparelhos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Opening waits for the first show and runs guarded, so a database error goes to the error
    // handler instead of leaving the event. A later show keeps the list that is already open.
    ui::runGuarded([this] {
        if (!Aparelhos->active()) Aparelhos->open();
        DataSourceStateChange();
    });
}

void TCad_Aparelhos::ExcluirClick()
{
    // The right is checked before the question, so a user without it is never asked to confirm.
    // Removing the row then triggers afterDelete, which commits.
    ExigeDireito(this, "EXCLUIR");
    if (!Aparelhos->active() || Aparelhos->isEmpty()) return;
    if (ui::confirm(QStringLiteral("Excluir Registro?"))) Aparelhos->remove();
}

void TCad_Aparelhos::DataSourceStateChange()
{
    const db::State st = Aparelhos->state();
    // Editing and navigating exclude each other: in Insert the four movement buttons, Incluir,
    // Alterar and Excluir are off, while Confirmar and NaoConfirmar are on. A dataset not yet open
    // counts as navigating.
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    const bool nav = !editando;
    m_ui->Estado->setText(ui::RecordWindow::statusText(st));
    const auto direito = [](const char* coluna) { return DireitoAcessoAtual(coluna); };
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(nav);
    m_ui->Incluir->setEnabled(nav && direito("INCLUIR"));
    m_ui->Alterar->setEnabled(nav && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(nav && direito("EXCLUIR"));
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
}
