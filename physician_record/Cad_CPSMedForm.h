#pragma once
// The physician's record form, built in a source of its own: the generated
// setupUi of its large form changes only with the .ui, so an edit of the
// window's code does not compile it again.
class QWidget;
namespace Ui {
class TCad_CPSMed;
}

void cadCpsMedMontaForm(Ui::TCad_CPSMed& form, QWidget* janela);
