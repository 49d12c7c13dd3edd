/*
 * Passes form and window on to setupUi, which creates the widgets as children of janela.
 */
#include "physician_record/Cad_CPSMedForm.h"

#include "ui_Cad_CPSMed.h"

void cadCpsMedMontaForm(Ui::TCad_CPSMed& form, QWidget* janela) { form.setupUi(janela); }
