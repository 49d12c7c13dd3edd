#pragma once
// Pages that scroll: the content of each page of a tab widget goes into a
// scroll area of its own, so that a window taller than a small screen
// (1366x768) keeps its tabs and the rest of the window in sight and scrolls
// only the page. The pages and every control keep their object names.
class QTabWidget;
class QWidget;

namespace ui {

// Pages whose layout is a box layout are moved; others are left as they are.
void scrollTabPages(QTabWidget* tabs);
// The same for one page (any widget whose layout is a box layout).
void scrollPage(QWidget* page);

}  // namespace ui
