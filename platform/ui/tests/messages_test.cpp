/*
 * Checks the message and input functions of ui from two sides: with no responder set, real Qt
 * dialogs come up; later ScriptedMessages answers in their place. In the dialog tests a check is
 * queued first, and the blocking call under test then runs the event loop that delivers it. The
 * check inspects the dialog and closes it, which lets the call return. The scripted tests cover
 * the order of expectations, nesting, and the test failures an unmet script raises.
 */
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"

using namespace ui;
using tav::test::ScriptedMessages;

namespace {

// Runs `check` on the modal dialog as soon as it is shown.
template <class Dialog>
void onDialog(std::function<void(Dialog*)> check)
{
    // The timer is only queued here and fires inside the dialog's own event loop, so onDialog has
    // to come before the call that blocks. The lambda keeps its own copy of check, which outlives
    // this function.
    QTimer::singleShot(0, [check] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        // The check must also close the dialog, since the call under test waits for that.
        check(dlg);
    });
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    // Sorted so that the order in which the style lays out the buttons does not matter.
    texts.sort();
    return texts;
}

}  // namespace

struct BoxCase {
    MsgKind kind;
    Buttons buttons;
    QMessageBox::Icon icon;
    QStringList texts;   // sorted
    QString click;
    Answer answer;
};

class MessageBoxKinds : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxKinds, ShowsKindButtonsAndReturnsTheClickedOne)
{
    const BoxCase& c = GetParam();
    setResponder(nullptr);
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrolin"));
    bool checked = false;
    // Capturing locals by reference works because showMessage does not return before the box is
    // closed, so they are still alive when the check runs.
    onDialog<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tavrolin"));
        // A lone CR and a CR LF pair each become one LF: the three words passed below arrive as
        // three lines, with no empty one between the second and the third.
        EXPECT_EQ(box->text(), QStringLiteral("primeira\nsegunda\nterceira"));
        EXPECT_EQ(buttonTexts(box), c.texts);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == c.click)
                b->click();
        checked = true;
    });
    EXPECT_EQ(showMessage(c.kind, QStringLiteral("primeira\rsegunda\r\nterceira"), c.buttons), c.answer);
    EXPECT_TRUE(checked);
}

// Yes and No are both clicked on the same box, so an answer fixed per kind would fail one of the
// two cases.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxKinds,
    ::testing::Values(
        BoxCase{MsgKind::Information, Buttons::Ok, QMessageBox::Information, {"OK"}, "OK", Answer::Ok},
        BoxCase{MsgKind::Warning, Buttons::Ok, QMessageBox::Warning, {"OK"}, "OK", Answer::Ok},
        BoxCase{MsgKind::Error, Buttons::Ok, QMessageBox::Critical, {"OK"}, "OK", Answer::Ok},
        BoxCase{MsgKind::Confirmation, Buttons::YesNo, QMessageBox::Question, {"Não", "Sim"}, "Não", Answer::No},
        BoxCase{MsgKind::Confirmation, Buttons::YesNo, QMessageBox::Question, {"Não", "Sim"}, "Sim", Answer::Yes},
        BoxCase{MsgKind::Confirmation, Buttons::YesNoCancel, QMessageBox::Question, {"Cancelar", "Não", "Sim"},
                "Cancelar", Answer::Cancel}));

TEST(DefaultMessageBox, ExplicitCaptionWins)
{
    setResponder(nullptr);
    QString title;
    onDialog<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->buttons().first()->click();
    });
    showMessage(MsgKind::Information, QStringLiteral("x"), Buttons::Ok, QStringLiteral("Atenção"));
    EXPECT_EQ(title, QStringLiteral("Atenção"));
}

TEST(DefaultInputBox, PasswordEchoDefaultTextAndCancel)
{
    setResponder(nullptr);
    onDialog<QInputDialog>([](QInputDialog* dlg) {
        EXPECT_EQ(dlg->labelText(), QStringLiteral("Senha do\nsupervisor"));
        EXPECT_EQ(dlg->textEchoMode(), QLineEdit::Password);
        EXPECT_EQ(dlg->textValue(), QStringLiteral("abc"));
        // Differs from the default text abc, so the result shows that the edited value is
        // returned.
        dlg->setTextValue(QStringLiteral("segredo"));
        dlg->accept();
    });
    EXPECT_EQ(inputBox(QStringLiteral("Liberação"), QStringLiteral("Senha do\rsupervisor"), QStringLiteral("abc"), true),
              std::optional<QString>(QStringLiteral("segredo")));

    onDialog<QInputDialog>([](QInputDialog* dlg) {
        EXPECT_EQ(dlg->textEchoMode(), QLineEdit::Normal);
        dlg->reject();
    });
    EXPECT_EQ(inputBox(QStringLiteral("Busca"), QStringLiteral("Nome")), std::nullopt);
}

TEST(Messages, ScriptedResponderTakesEveryCallAndLeavesWhenDestroyed)
{
    setResponder(nullptr);
    Responder* dialogs = responder();
    {
        ScriptedMessages msgs;
        EXPECT_EQ(responder(), &msgs);
        msgs.expect(MsgKind::Information, QStringLiteral("gravado"))
            .expect(MsgKind::Confirmation, QStringLiteral("Excluir"), Answer::Yes)
            .expect(MsgKind::Confirmation, QStringLiteral("Excluir"), Answer::No)
            .expectInput(QStringLiteral("Motivo"), QStringLiteral("duplicado"))
            .expect(MsgKind::Error, QStringLiteral("falhou"));
        information(QStringLiteral("Registro gravado."));
        EXPECT_TRUE(confirm(QStringLiteral("Excluir o registro?")));
        EXPECT_FALSE(confirm(QStringLiteral("Excluir o registro?")));
        EXPECT_EQ(inputBox(QStringLiteral("Cancelamento"), QStringLiteral("Motivo:")), QStringLiteral("duplicado"));
        error(QStringLiteral("A conexão falhou."));

        // Five calls were made but four are recorded: the input box is not among them, so the
        // error is at index 3. Asserted because indexing follows.
        ASSERT_EQ(msgs.seen().size(), 4u);
        EXPECT_EQ(msgs.seen()[1].kind, MsgKind::Confirmation);
        EXPECT_EQ(msgs.seen()[1].buttons, Buttons::YesNo);
        EXPECT_EQ(msgs.seen()[3].text, QStringLiteral("A conexão falhou."));
        {
            ScriptedMessages inner;
            // msgs has no expectations left by now, so this question passes only if inner takes
            // it.
            inner.allowAny(Answer::Yes);
            EXPECT_TRUE(confirm(QStringLiteral("Continuar?")));
            EXPECT_EQ(inner.seen().size(), 1u);
        }
        EXPECT_EQ(responder(), &msgs);
    }
    EXPECT_EQ(responder(), dialogs);
}

TEST(ScriptedResponder, FailsOnUnexpectedMismatchedAndMissingMessages)
{
    // The macro passes only when its block raises exactly one non-fatal failure containing the
    // text. ScriptedMessages is made inside the block so that what its destructor reports is
    // caught as well.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages msgs;
            warning(QStringLiteral("Paciente sem convênio"));
        },
        "unexpected Warning message: Paciente sem convênio");

    // The text matches but the kind does not, and confirm gets No although the script says Yes.
    // One failure in all means the expectation is used up and not reported again as missing.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages msgs;
            msgs.expect(MsgKind::Warning, QStringLiteral("convênio"), Answer::Yes);
            // A mismatch answers with the cautious button.
            EXPECT_FALSE(confirm(QStringLiteral("Paciente sem convênio")));
        },
        "expected Warning message containing");

    // Nothing is shown here; the failure comes when msgs is destroyed with its expectation unmet.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages msgs;
            msgs.expect(MsgKind::Information, QStringLiteral("Concluído"));
        },
        "never came");

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages msgs;
            msgs.expect(MsgKind::Information, QStringLiteral("Concluído"));
            inputBox(QStringLiteral("x"), QStringLiteral("Senha"));
        },
        "got input box \"Senha\"");
}
