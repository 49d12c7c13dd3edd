#pragma once
// Finding a window's control by its name. A frame placed inside a window
// keeps the names of its own form, which may repeat the window's
// (PageControl2, BitBtn3…): a frame marked as a scope of its own is not
// searched when the window looks for its controls by name.
#include <QtCore/QString>

class QObject;
class QWidget;
struct QMetaObject;

namespace ui {

// Marks `quadro` as holding names of its own.
void marcaEscopoProprio(QWidget* quadro);

// The first object under `raiz` named `nome` that inherits `tipo`, in the
// order of QObject::findChild, outside the frames marked as scopes of their
// own; nullptr when none.
QObject* controlePorNome(const QObject* raiz, const QString& nome, const QMetaObject& tipo);

}  // namespace ui
