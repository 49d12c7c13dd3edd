#pragma once
namespace ui {
class WindowRegistry;
}

namespace inpatient {
// Registers the windows of the inpatient admission, beds and discharge subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace inpatient
