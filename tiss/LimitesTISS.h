#pragma once
// The longest text an element of a TISS message takes, as the regulator's
// schemas bound it: a value over it makes the whole message invalid, so the
// writers refuse it before writing it.
#include <QtCore/QString>

namespace tiss {

// Characters `elemento` takes under the element `pai` (local names, without
// the "ans:" prefix); 0 when the schemas bound it by no length.
int comprimentoMaximo(const QString& pai, const QString& elemento);

}  // namespace tiss
