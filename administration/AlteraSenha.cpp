/*
 * Asks for the old password and twice for the new one, then replaces SENHA in the current Vendedor
 * row with a hash. Showing the dialog reads SOLICITASENHA from that row into m_obrigatoria, which
 * decides the window's modality and flags and whether reject() may close it. A successful change
 * writes "N" to SOLICITASENHA and drops the flag before accepting, so the demand ends together
 * with the post.
 */
#include "administration/AlteraSenha.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/SenhaHash.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

TAlteraSenha::TAlteraSenha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AlteraSenha"));
    setWindowTitle(QStringLiteral("   Alterar Senha"));

    auto* grade = new QGridLayout(this);
    auto campo = [&](const char* nome, const QString& rotulo, int linha) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setEchoMode(QLineEdit::Password);
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(e);
        grade->addWidget(l, linha, 0);
        grade->addWidget(e, linha, 1);
        return e;
    };
    Edit1 = campo("Edit1", QStringLiteral("Digite a Senha Antiga"), 0);
    Edit2 = campo("Edit2", QStringLiteral("Digite a Nova Senha"), 1);
    Edit3 = campo("Edit3", QStringLiteral("Confirme a Nova Senha"), 2);

    auto* botoes = new QHBoxLayout;
    BitBtnAlterar = new QPushButton(QStringLiteral("Alterar"), this);
    BitBtnAlterar->setObjectName(QStringLiteral("BitBtnAlterar"));
    BitBtnAlterar->setDefault(true);
    BitBtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BitBtnCancela->setObjectName(QStringLiteral("BitBtnCancela"));
    botoes->addStretch();
    botoes->addWidget(BitBtnAlterar);
    botoes->addWidget(BitBtnCancela);
    grade->addLayout(botoes, 3, 0, 1, 2);

    connect(BitBtnAlterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(BitBtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TAlteraSenha::AlterarClick()
{
    db::DataSet* v = DadosUsuarios()->Vendedor;
    const QString guardada = v->fieldByName(QStringLiteral("SENHA"))->asString();
    // SENHA holds a hash, so the typed text goes through confereSenha() rather than a plain
    // comparison.
    if (!confereSenha(Edit1->text(), guardada)) {
        ui::error(QStringLiteral("Senha antiga não confere."));
        db::abort();
    }
    // The same rules as the users registry's.
    const QString recusa = RecusaSenha(Edit2->text(), guardada);
    if (!recusa.isEmpty()) {
        ui::error(recusa);
        db::abort();
    }
    if (Edit3->text() != Edit2->text()) {
        ui::error(QStringLiteral("Senhas não coincidem."));
        db::abort();
    }
    // The dataset enters edit only after the three checks have passed, so a refusal leaves the row
    // as it was and no edit pending.
    v->edit();
    v->fieldByName(QStringLiteral("SENHA"))->setValue(geraHashSenha(Edit2->text()));
    v->fieldByName(QStringLiteral("SOLICITASENHA"))->setValue(QStringLiteral("N"));
    v->post();
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->clear();
    m_obrigatoria = false;
    accept();
}

void TAlteraSenha::setVisible(bool visible)
{
    // Only the step from hidden to shown reads the row; showing a dialog already on screen must
    // not reset its flags.
    if (visible && !isVisible()) {
        // Read when shown: the demand is the user's row as it is now.
        db::DataSet* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
        // With no row to read, or no such column, pede is null and the change counts as optional.
        const db::Field* pede = v && v->active() && !v->isEmpty() ? v->findField(QStringLiteral("SOLICITASENHA")) : nullptr;
        m_obrigatoria = pede && pede->asString().trimmed() == QLatin1String("S");
        BitBtnCancela->setVisible(!m_obrigatoria);
        // Modality and flags take effect only on a hidden window.
        setWindowModality(m_obrigatoria ? Qt::ApplicationModal : Qt::NonModal);
        Qt::WindowFlags f = Qt::Dialog;
        if (m_obrigatoria) f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;
        setWindowFlags(f);
    }
    QDialog::setVisible(visible);
}

// A demanded change ignores every attempt to dismiss the dialog. AlterarClick() leaves through
// accept(), which doesn't pass here.
void TAlteraSenha::reject()
{
    // Esc and the window manager's close both come here.
    if (m_obrigatoria) return;
    QDialog::reject();
}
