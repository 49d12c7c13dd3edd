#pragma once
namespace ui {
class WindowRegistry;
}

namespace wound_care {
// Registers the windows of the wound-care and skin-lesion subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace wound_care
