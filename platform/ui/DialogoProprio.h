#pragma once
// Windows open their dialogs again and again; each keeps one instance per
// owner, so a dialog shown a second time keeps what the user chose in it.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace ui {

// The owner's dialog of class T: found among its direct children, or made
// with the owner as parent on first use.
template <class T, class Dono>
T* dialogoProprio(Dono* dono)
{
    T* d = dono->template findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
    return d ? d : new T(dono);
}

}  // namespace ui
