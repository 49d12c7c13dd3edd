#pragma once
// The patient register's form, built in a source of its own: the generated
// setupUi of its large form is a third of the window's compile time and
// changes only with the .ui, so an edit of the window's code skips it.
class QWidget;
namespace Ui {
class TCad_Pacientes;
}

void cadPacientesMontaForm(Ui::TCad_Pacientes& form, QWidget* janela);
