#pragma once
namespace ui {
class WindowRegistry;
}

namespace scheduling {
// Registers the windows of the scheduling and authorisation subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace scheduling
