#include "platform/ui/ButtonGlyph.h"

#include <QtCore/QChar>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

namespace ui {

namespace {

// The width the style gives the button's text and glyph with its margins and
// frame, without the least width some styles keep for a captioned push
// button (which the narrow box was chosen against).
int widthOfTextAndGlyph(const QAbstractButton* b)
{
    if (qobject_cast<const QToolButton*>(b)) return b->sizeHint().width();
    QString texto = b->text();
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int w = b->fontMetrics().horizontalAdvance(texto);
    if (!b->icon().isNull()) w += b->iconSize().width() + (texto.isEmpty() ? 0 : 4);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    return b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(w, b->fontMetrics().height()), b).width();
}

}  // namespace

void setGlyph(QAbstractButton* button, const QIcon& glyph)
{
    if (!button) return;
    button->setIcon(glyph);
    if (glyph.isNull() || button->maximumWidth() >= QWIDGETSIZE_MAX) return;
    if (const int precisa = widthOfTextAndGlyph(button); precisa > button->maximumWidth()) button->setMaximumWidth(precisa);
}

}  // namespace ui
