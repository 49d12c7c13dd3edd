#pragma once
// A list box whose items are names at their full length (professionals,
// insurers) shows the chosen one whole: its box is at least as wide as its
// widest item, however late the items come (a filter fills its lists when it
// opens, after its layout took the box's first width).
class QComboBox;

namespace ui {

// From now on, and each time items are added, removed or changed; the
// minimum width the box had stays its floor.
void fitWidestItem(QComboBox* box);

}  // namespace ui
