#pragma once
// A header saved when the focus enters its lines.
#include <QtCore/QList>
#include <functional>

class QWidget;

namespace db {
class DataSource;
}

namespace ui {

// Entering one of `lines` (the grids of a header's lines) while `editing`
// says the header is being written runs `save` first, so that lines hang on
// a stored header. A refused save (its rule told why and stopped, or the
// header is still being written after it) keeps the focus off the lines: on
// the widget the save put it on (the field its message names), else on the
// one the user came from. It is not tried again on entering until a field of
// the header changes or the header leaves writing, so the message does not
// come back each time it is dismissed and the focus returns.
void saveHeaderOnEntering(const QList<QWidget*>& lines, db::DataSource* header, std::function<bool()> editing,
                          std::function<void()> save);

}  // namespace ui
