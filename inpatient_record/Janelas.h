#pragma once
namespace ui {
class WindowRegistry;
}

namespace inpatient_record {
// Registers the windows of the multi-professional inpatient record.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace inpatient_record
