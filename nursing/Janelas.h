#pragma once
namespace ui {
class WindowRegistry;
}

namespace nursing {
// Registers the windows of the nursing staff.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace nursing
