#pragma once
namespace ui {
class WindowRegistry;
}

namespace sus {
// Registers the windows of the public health system billing subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace sus
