/*
 * Finds objects by name and type in a window's tree, either by walking it or through a map filled
 * on the first look-up. Both ways read the same scope mark, a dynamic property, and stay out of
 * the frames that carry it.
 */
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
        // Only the inside of a marked frame is skipped; the frame itself was already compared
        // above.
        if (filho->property(nomesControlesEscopo).toBool()) continue;
        if (QObject* achado = controlePorNome(filho, nome, tipo)) return achado;
    }
    return nullptr;
}

void MapaControles::leFilhos(const QObject* pai)
{
    const QObjectList& filhos = pai->children();
    // Siblings are added before going deeper, which keeps each name's list in the walk's order.
    for (QObject* filho : filhos)
        if (!filho->objectName().isEmpty()) m_porNome[filho->objectName()].append(filho);
    for (QObject* filho : filhos)
        if (!filho->property(nomesControlesEscopo).toBool()) leFilhos(filho);
}

void MapaControles::le()
{
    m_porNome.clear();
    if (m_raiz) leFilhos(m_raiz);
    m_lido = true;
}

QObject* MapaControles::procura(const QString& nome, const QMetaObject& tipo)
{
    if (!m_lido) le();
    const auto it = m_porNome.constFind(nome);
    // An entry may have been deleted, renamed or be of another type since the read, so each is
    // checked again.
    if (it != m_porNome.constEnd())
        for (const QPointer<QObject>& o : *it)
            if (o && o->objectName() == nome && o->metaObject()->inherits(&tipo)) return o.data();
    QObject* achado = controlePorNome(m_raiz, nome, tipo);
    if (achado) le();
    return achado;
}

}  // namespace ui
