#pragma once
// The windows of the outside-service clients the main window opens by name.
namespace ui {
class WindowRegistry;
}

namespace integrations {
void registerWindows(ui::WindowRegistry& registro);
}
