#pragma once
namespace ui {
class WindowRegistry;
}

namespace surgery {
// Registers the windows of the surgical scheduling and records subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace surgery
