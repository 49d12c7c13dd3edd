#pragma once

namespace ui {
class WindowRegistry;
}

namespace nursing {
// The nursing windows opened from the main menu.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace nursing
