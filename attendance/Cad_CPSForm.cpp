/*
 * Runs the generated setupUi on the attendance window, creating its widgets.
 */
#include "attendance/Cad_CPSForm.h"

#include "ui_Cad_CPS.h"

void cadCpsMontaForm(Ui::TCad_CPS& form, QWidget* janela) { form.setupUi(janela); }
