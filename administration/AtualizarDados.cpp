/*
 * Edits the address and contact columns of the logged-in user's row through bound boxes and, on
 * saving, moves EXPIRA 180 days ahead. GravarClick() first commits the boxes into the dataset,
 * then checks the row and posts the contacts and the new expiry together. Leaving by reject()
 * cancels whatever edit is pending.
 */
#include "administration/AtualizarDados.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

TAtualizarDados::TAtualizarDados(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AtualizarDados"));
    setWindowTitle(QStringLiteral("Atualização de Dados"));

    auto* form = new QFormLayout(this);
    // Each box shows its column's longest text whole (the postcode and the phones fit by their masks).
    auto campo = [&](const char* nome, const char* coluna, const QString& rotulo, int caracteres = 0) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->showWhole(caracteres);
        LigaCaixa(e, DadosUsuarios()->xVendedor, QLatin1String(coluna));
        form->addRow(rotulo, e);
        return e;
    };
    DBEditEndereco = campo("DBEditEndereco", "ENDERECO", QStringLiteral("Endereço"), 50);
    DBEditBairro = campo("DBEditBairro", "BAIRRO", QStringLiteral("Bairro"), 20);
    DBEditCidade = campo("DBEditCidade", "CIDADE", QStringLiteral("Cidade"), 20);
    DBEditCEP = campo("DBEditCEP", "CEP", QStringLiteral("CEP"));
    DBEditUF = campo("DBEditUF", "UF", QStringLiteral("UF"));
    DBEditTelefone = campo("DBEditTelefone", "TELEFONE1", QStringLiteral("Telefone"));
    DBEditCelular = campo("DBEditCelular", "CELULAR", QStringLiteral("Celular"));
    DBEditEmail = campo("DBEditEmail", "EMAIL", QStringLiteral("E-mail"), 70);

    auto* botoes = new QHBoxLayout;
    BitBtnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BitBtnGravar->setObjectName(QStringLiteral("BitBtnGravar"));
    botoes->addStretch();
    botoes->addWidget(BitBtnGravar);
    form->addRow(botoes);

    connect(BitBtnGravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
}

void TAtualizarDados::GravarClick()
{
    // The box being typed in may not have reached the dataset yet. Committing them all first lets
    // the check below see the text on screen, and a box that refuses its value stops the save.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (!e->commit()) db::abort();
    db::DataSet* v = DadosUsuarios()->Vendedor;
    // CELULAR is the column that must be filled; TELEFONE1 may stay empty.
    if (v->fieldByName(QStringLiteral("CELULAR"))->asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Telefone Obrigatório"));
        db::abort();
    }
    // If no box was changed the dataset is still browsing, and EXPIRA can't be set until it is in
    // edit.
    if (v->state() == db::State::Browse) v->edit();
    db::Field* expira = v->fieldByName(QStringLiteral("EXPIRA"));
    // An account without an expiry date gets its 180 days from today.
    const QDate base = expira->isNull() ? DataHoraServidor().date() : expira->asDate();
    // Counted from the stored date when there is one: 10 January 2025 becomes 9 July 2025.
    expira->setValue(base.addDays(180));
    v->post();
    accept();
}

void TAtualizarDados::reject()
{
    // Vendedor is shared with other windows, so a half-made edit must not outlive the dialog.
    if (DadosUsuarios()->Vendedor->state() != db::State::Browse) DadosUsuarios()->Vendedor->cancel();
    QDialog::reject();
}
