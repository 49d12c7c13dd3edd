#pragma once
// Fills the window registry of the main window at start-up.
namespace ui {
class WindowRegistry;
}

// Calls the registerWindows function of every subsystem directory that has
// child windows of the main window, once per run. A directory whose windows
// are not built yet has none to call, and its menu items open nothing.
void RegistraJanelas(ui::WindowRegistry& registro);
