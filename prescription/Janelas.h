#pragma once
namespace ui {
class WindowRegistry;
}

namespace prescription {
// Registers the windows of the inpatient prescription subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace prescription
