#pragma once
// The program's start: creates the long-lived modules and windows in the
// order the rest of the system relies on.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ui {
class WindowRegistry;
}

// Names the application, creates the connection module, the data modules,
// the main window, the lookup dialog and the hidden login window behind a
// splash window, and shows the main window. `pastaPrograma` holds config.ini.
// `registraJanelas` fills the window registry once per run (the program
// passes RegistraJanelas, shell/Janelas.h; without it no window is registered).
void IniciaAplicacao(const QString& pastaPrograma, void (*registraJanelas)(ui::WindowRegistry&) = nullptr);

// Destroys what IniciaAplicacao created, last first. Runs when the
// application is about to quit.
void FinalizaAplicacao();

// Class names of the objects IniciaAplicacao created, in creation order.
QStringList OrdemDeCriacao();
