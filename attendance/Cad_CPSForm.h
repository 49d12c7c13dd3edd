#pragma once
// The attendance record's form, built in a source of its own: the generated
// setupUi of its large form changes only with the .ui, so an edit of the
// window's code does not compile it again.
class QWidget;
namespace Ui {
class TCad_CPS;
}

void cadCpsMontaForm(Ui::TCad_CPS& form, QWidget* janela);
