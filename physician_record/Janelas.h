#pragma once
// The child windows of the physician's record, for the main window's registry.
namespace ui {
class WindowRegistry;
}

namespace physician_record {
void registerWindows(ui::WindowRegistry& registro);
}
