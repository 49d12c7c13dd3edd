#pragma once
namespace ui {
class WindowRegistry;
}

namespace exams {
// Registers the windows of the exam orders and results subsystem.
void registerWindows(ui::WindowRegistry& registro);
}  // namespace exams
