#pragma once
// Windows open their dialogs again and again; each keeps one instance per
// owner, so a dialog shown a second time keeps what the user chose in it.
#include <QtCore/QObject>
#include <typeinfo>

namespace ui {

// The owner's dialog of class T: found among its direct children, or made
// with the owner as parent on first use. Found by its exact C++ type: most
// dialogs have no meta-object of their own, and a search by meta-object
// would take any other dialog of the owner for this one.
template <class T, class Dono>
T* dialogoProprio(Dono* dono)
{
    for (QObject* filho : dono->children())
        if (typeid(*filho) == typeid(T)) return static_cast<T*>(filho);
    return new T(dono);
}

}  // namespace ui
