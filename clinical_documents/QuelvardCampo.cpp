/*
 * Edits one text field of the row that the opener binds through DataSource and DbMemo1. Confirming
 * moves the memo's text into the dataset and posts the row; cancelling restores the memo and drops
 * the pending edit. Both close the dialog.
 */
#include "clinical_documents/QuelvardCampo.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_QuelvardCampo.h"

TQuelvardCampo::TQuelvardCampo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TQuelvardCampo>())
{
    m_ui->setupUi(this);
    DbMemo1 = m_ui->DbMemo1;
    Panel1 = m_ui->Panel1;
    BotaoConfirmar = m_ui->BotaoConfirmar;
    BotaoCancelar = m_ui->BotaoCancelar;
    DataSource = new db::DataSource(this);
    if (Dados()) ui::paintTitle(Panel1, Dados()->CorTitulo);
    connect(BotaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { BotaoConfirmarClick(); }));
    connect(BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { BotaoCancelarClick(); }));
}

TQuelvardCampo::~TQuelvardCampo() = default;

void TQuelvardCampo::BotaoConfirmarClick()
{
    db::DataSet* ds = DataSource->editable();
    if (ds && ds->active()) {
        // The row must be in edit before the memo commits into it. One already being edited or
        // inserted stays so, and its other pending changes are posted too.
        if (ds->state() == db::State::Browse) ds->edit();
        DbMemo1->commit();
        ds->post();
    }
    accept();
}

void TQuelvardCampo::BotaoCancelarClick()
{
    db::DataSet* ds = DataSource->editable();
    DbMemo1->reset();
    // Cancelling in Insert discards the new row as a whole.
    if (ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert)) ds->cancel();
    reject();
}
