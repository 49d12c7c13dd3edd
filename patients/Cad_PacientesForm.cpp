/*
 * Fills the window with the generated form's controls through setupUi.
 */
#include "patients/Cad_PacientesForm.h"

#include "ui_Cad_Pacientes.h"

void cadPacientesMontaForm(Ui::TCad_Pacientes& form, QWidget* janela) { form.setupUi(janela); }
