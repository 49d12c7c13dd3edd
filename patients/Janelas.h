#pragma once
// The child windows of the patient register, for the main window's registry.
namespace ui {
class WindowRegistry;
}

namespace patients {
void registerWindows(ui::WindowRegistry& registro);
}
