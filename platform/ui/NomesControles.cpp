#include "platform/ui/NomesControles.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace {
const char* const nomesControlesEscopo = "tav_escopoProprio";
}

namespace ui {

void marcaEscopoProprio(QWidget* quadro)
{
    if (quadro) quadro->setProperty(nomesControlesEscopo, true);
}

QObject* controlePorNome(const QObject* raiz, const QString& nome, const QMetaObject& tipo)
{
    if (!raiz) return nullptr;
    // The order of QObject::findChild: the direct children, then each
    // child's own tree in turn.
    const QObjectList& filhos = raiz->children();
    for (QObject* filho : filhos)
        if (filho->objectName() == nome && filho->metaObject()->inherits(&tipo)) return filho;
    for (QObject* filho : filhos) {
        if (filho->property(nomesControlesEscopo).toBool()) continue;
        if (QObject* achado = controlePorNome(filho, nome, tipo)) return achado;
    }
    return nullptr;
}

}  // namespace ui
