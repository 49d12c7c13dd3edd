#pragma once
// The child windows of the application core, for the main window's registry.
namespace ui {
class WindowRegistry;
}

namespace core {
void registerWindows(ui::WindowRegistry& registro);
}
