#include "shell/Janelas.h"

#include "attendance/Janelas.h"
#include "attendance/TratamentoPosicao.h"
#include "billing_reports/Janelas.h"
#include "shell/JanelasCore.h"
#include "lookups/Janelas.h"
#include "patients/Janelas.h"
#include "pharmacy/Janelas.h"
#include "physician_record/Janelas.h"
#include "scheduling/Janelas.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/SenhaPapel.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

void RegistraJanelas(ui::WindowRegistry& registro)
{
    // One line per subsystem directory that has child windows of the main
    // window (the login, the password and personal-data dialogs are opened
    // by the main window itself).
    core::registerWindows(registro);
    lookups::registerWindows(registro);
    patients::registerWindows(registro);
    attendance::registerWindows(registro);
    physician_record::registerWindows(registro);
    billing_reports::registerWindows(registro);
    pharmacy::registerWindows(registro);
    scheduling::registerWindows(registro);
    // The treatment window's possession page confirms its user with the
    // signature confirmation, which proposes the logged-in user itself.
    TFrPosicao::ConfirmaAssinatura() = [](int) {
        TSenhaPapel confirma(QApplication::activeWindow());
        return confirma.exec() == QDialog::Accepted ? confirma.UsuarioCODIGO() : 0;
    };
}
