#pragma once
// The child windows of the administration, for the main window's registry.
namespace ui {
class WindowRegistry;
}

namespace administration {
void registerWindows(ui::WindowRegistry& registro);
}
