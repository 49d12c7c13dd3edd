/*
 * Edits one account line through a dialog whose edits are bound by their object names. Both
 * helpers take the dialog and data set as arguments, so they depend on the naming and not on
 * TOpmSUS.
 */
#include "attendance/OpmSUS.h"

#include <QtWidgets/QPushButton>

#include "data/DadosConta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_OpmSUS.h"

void linhasus::liga(QDialog* dialogo, db::DataSource* fonte)
{
    for (ui::DBEdit* e : dialogo->findChildren<ui::DBEdit*>()) {
        e->setDataSource(fonte);
        // The first two characters are cut off: w_ABC binds to field ABC.
        e->setDataField(e->objectName().mid(2));
    }
}

bool linhasus::grava(QDialog* dialogo, db::DataSet* linhas)
{
    for (ui::DBEdit* e : dialogo->findChildren<ui::DBEdit*>())
        if (!e->commit()) return false;
    // Runs only after each edit has committed; a line not in editing needs no post and still
    // counts as success.
    if (linhas->state() == db::State::Edit || linhas->state() == db::State::Insert) linhas->post();
    return true;
}

TOpmSUS::TOpmSUS(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TOpmSUS>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("OpmSUS"));
    linhasus::liga(this, DadosConta()->xCPS2);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            if (linhasus::grava(this, DadosConta()->CPS2)) accept();
        });
    });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TOpmSUS::~TOpmSUS() = default;
