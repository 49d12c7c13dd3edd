#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "platform/ui/DialogoProprio.h"

namespace {

// Two dialogs without a meta-object of their own, as most of the program's are.
struct DialogoProprioA : QDialog {
    using QDialog::QDialog;
};
struct DialogoProprioB : QDialog {
    using QDialog::QDialog;
};

}  // namespace

TEST(DialogoProprio, EachClassOfDialogIsItsOwnAndMadeOnce)
{
    QWidget dono;
    auto* a = ui::dialogoProprio<DialogoProprioA>(&dono);
    auto* b = ui::dialogoProprio<DialogoProprioB>(&dono);
    EXPECT_NE(static_cast<QObject*>(a), static_cast<QObject*>(b));
    EXPECT_EQ(ui::dialogoProprio<DialogoProprioA>(&dono), a);
    EXPECT_EQ(ui::dialogoProprio<DialogoProprioB>(&dono), b);
    EXPECT_EQ(a->parent(), &dono);
}
