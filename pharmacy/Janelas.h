#pragma once
namespace ui {
class WindowRegistry;
}

namespace pharmacy {
// Registers the child windows of the pharmacy subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace pharmacy
