#pragma once
// The child windows of the lookups and user-defined reports, for the main window's registry.
namespace ui {
class WindowRegistry;
}

namespace lookups {
void registerWindows(ui::WindowRegistry& registro);
}
