#pragma once
// Finding a window's control by its name. A frame placed inside a window
// keeps the names of its own form, which may repeat the window's
// (PageControl2, BitBtn3…): a frame marked as a scope of its own is not
// searched when the window looks for its controls by name.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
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

// The controls of a window by name, read once: the same answer as
// controlePorNome without walking the window's tree on every look-up (a
// window with a thousand controls that shows or enables tens of them on each
// record change spent most of the move there). A name not among the
// controls read, or whose controls are gone, is searched in the tree again,
// and the controls are read anew when that finds one made since.
class MapaControles {
public:
    explicit MapaControles(const QObject* raiz) : m_raiz(raiz) {}
    QObject* procura(const QString& nome, const QMetaObject& tipo);

private:
    void le();
    void leFilhos(const QObject* pai);

    const QObject* m_raiz;
    bool m_lido = false;
    // Per name, its objects in the order controlePorNome meets them.
    QHash<QString, QList<QPointer<QObject>>> m_porNome;
};

}  // namespace ui
