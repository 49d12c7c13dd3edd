#pragma once
namespace ui {
class WindowRegistry;
}

namespace authorizations {
// Registers the windows of the insurer authorisation requests.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace authorizations
