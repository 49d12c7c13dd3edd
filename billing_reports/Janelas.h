#pragma once
// The windows of the billing prints, for the main window's registry, and
// their buttons on the inpatient account page of the attendance window.
#include <QtCore/QString>

class QWidget;
namespace ui {
class WindowRegistry;
}

namespace billing_reports {
void registerWindows(ui::WindowRegistry& registro);
// Puts "Filtrar Lançamentos" and "Conta de Internamento" under the account
// parts of the attendance window's page "Conta-F10" (object name Tela3);
// both dialogs are created on first use with the window as owner.
void LigaContaInternamento(QWidget* janelaAtendimento);
// "Conta de Internamento": the account print window for the current
// attendance, shown modally; `tipoAtendimento` goes into its header.
void AbreContaInternamento(QWidget* dono, const QString& tipoAtendimento);
}  // namespace billing_reports
