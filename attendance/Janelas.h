#pragma once
// The child windows of the attendance subsystem, for the main window's registry.
namespace ui {
class WindowRegistry;
}

namespace attendance {
void registerWindows(ui::WindowRegistry& registro);
}
