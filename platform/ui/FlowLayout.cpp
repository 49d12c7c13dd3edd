/*
 * Lays items out left to right at their preferred size and starts a new row when the next one does
 * not fit. One private pass both measures and places, so the height promised for a width matches
 * the rows later drawn. Empty items and spacers stay in the list but take no room. A helper turns
 * an existing box layout into such a flow, moving its items over.
 */
#include "platform/ui/FlowLayout.h"

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace ui {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_espaco(spacing) { setContentsMargins(0, 0, 0, 0); }

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    // A layout among the items becomes this one's child.
    if (QLayout* l = item->layout(); l && !l->parent()) addChildLayout(l);
    m_itens.append(item);
}

int FlowLayout::count() const { return static_cast<int>(m_itens.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < m_itens.size() ? m_itens.at(index) : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_itens.size()) return nullptr;
    return m_itens.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

// The pass never reads the rectangle's height, so 0 will do.
int FlowLayout::heightForWidth(int width) const { return arranja(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: the rest wraps.
    QSize s;
    for (QLayoutItem* item : m_itens)
        if (!item->isEmpty() && !item->spacerItem()) s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row when there is room for it.
    int largura = 0, altura = 0, n = 0;
    for (QLayoutItem* item : m_itens) {
        if (item->isEmpty() || item->spacerItem()) continue;
        largura += item->sizeHint().width() + (n++ ? m_espaco : 0);
        altura = std::max(altura, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {largura + m.left() + m.right(), altura + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arranja(rect, true);
}

// Returns the height used, both vertical margins included; items move only when `aplica` is true.
int FlowLayout::arranja(const QRect& rect, bool aplica) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), alturaLinha = 0;
    for (QLayoutItem* item : m_itens) {
        if (item->isEmpty() || item->spacerItem()) continue;
        const QSize s = item->sizeHint().expandedTo(item->minimumSize());
        // The first test keeps an item wider than the area on its own row instead of leaving an
        // empty one above it. QRect::right() is x + width - 1, hence the + 1: in a width of 100
        // with spacing 4, a 36 after a 60 ends at 100 and stays, a 37 wraps.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += alturaLinha + m_espaco;
            alturaLinha = 0;
        }
        if (aplica) item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + m_espaco;
        alturaLinha = std::max(alturaLinha, s.height());
    }
    const QMargins m = contentsMargins();
    return y + alturaLinha - rect.y() + m.bottom();
}

// Deletes `barra`, so callers must use the returned layout; unless its parent was a box layout,
// they must also install it.
FlowLayout* wrapBar(QBoxLayout* barra)
{
    auto* pai = qobject_cast<QBoxLayout*>(barra->parent());
    auto* fluxo = new FlowLayout(nullptr, barra->spacing() >= 0 ? barra->spacing() : 4);
    fluxo->setObjectName(barra->objectName());
    while (QLayoutItem* item = barra->takeAt(0)) {
        // addItem adopts only a layout without a parent.
        if (QLayout* l = item->layout()) l->setParent(nullptr);
        fluxo->addItem(item);
    }
    if (pai) {
        // The position must be read before the removal.
        const int i = pai->indexOf(barra);
        pai->removeItem(barra);
        pai->insertLayout(i, fluxo);
    }
    delete barra;
    return fluxo;
}

}  // namespace ui
