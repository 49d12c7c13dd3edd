#pragma once

namespace ui {
class WindowRegistry;
}

namespace nursing {
// Registers the nursing windows the main menu opens.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace nursing
