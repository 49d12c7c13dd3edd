#pragma once
namespace ui {
class WindowRegistry;
}

namespace clinical_documents {

// The windows of this directory the main menu opens.
void registerWindows(ui::WindowRegistry& registro);

}  // namespace clinical_documents
