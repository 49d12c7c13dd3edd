#include "platform/ui/KeptPlace.h"

#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLayoutItem>
#include <QtWidgets/QSizePolicy>
#include <algorithm>

namespace ui {

// The place's layout. It places nothing (the place's resize does): it is
// there because Qt tells a parent without a layout of a child's new sizes,
// or of its hiding, by posting it an event, each post a wake-up of the
// event loop; to a parent with one it calls invalidate(), which here looks
// at the control's sizes there and then. Never marked dirty, it posts
// nothing itself.
class KeptPlaceLayout final : public QLayout {
public:
    explicit KeptPlaceLayout(KeptPlace* place) : QLayout(place), m_place(place)
    {
        setSizeConstraint(QLayout::SetNoConstraint);
        setContentsMargins(0, 0, 0, 0);
    }
    void addItem(QLayoutItem* item) override { delete item; }
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    QSize sizeHint() const override { return m_place->sizeHint(); }
    // The panel's layout asks a widget with a layout of its own for the
    // height at a width through that layout: the control's, through the place.
    bool hasHeightForWidth() const override { return m_place->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return m_place->heightForWidth(width); }
    void invalidate() override { m_place->follow(true); }

private:
    KeptPlace* m_place;
};

KeptPlace::KeptPlace(QWidget* control) : QWidget(control->parentWidget()), m_control(control)
{
    setObjectName(control->objectName() + QStringLiteral("_lugar"));
    new KeptPlaceLayout(this);
}

KeptPlace* KeptPlace::of(const QWidget* control)
{
    if (!control) return nullptr;
    auto* lugar = qobject_cast<KeptPlace*>(control->parentWidget());
    return lugar && lugar->m_control == control ? lugar : nullptr;
}

KeptPlace* KeptPlace::hold(QWidget* control, Size size)
{
    if (!control || control->isWindow()) return nullptr;
    if (KeptPlace* ja = of(control)) {
        if (size == Size::Largest) ja->m_size = size;
        return ja;
    }
    QWidget* painel = control->parentWidget();
    if (!painel || !painel->layout()) return nullptr;
    auto* lugar = new KeptPlace(control);
    QLayoutItem* antigo = painel->layout()->replaceWidget(control, lugar);
    if (!antigo) {
        delete lugar;
        return nullptr;
    }
    delete antigo;
    const bool oculto = control->isHidden();
    const bool explicito = control->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const QRect onde = control->geometry();
    control->setParent(lugar);
    lugar->m_size = size;
    lugar->follow(false);
    lugar->setGeometry(onde);
    control->setGeometry(lugar->rect());
    // As the control was: shown, hidden by hand, or left to show with its panel.
    if (!oculto)
        control->show();
    else if (!explicito)
        control->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    lugar->show();
    return lugar;
}

void KeptPlace::follow(bool tell)
{
    if (!m_control) return;
    QSizePolicy politica = m_control->sizePolicy();
    politica.setRetainSizeWhenHidden(false);
    const auto* caixa = qobject_cast<const QGroupBox*>(m_control.data());
    QSize hint = m_control->sizeHint();
    QSize minimo = caixa && caixa->metaObject() == &QGroupBox::staticMetaObject ? groupBoxMinimum(caixa) : m_control->minimumSizeHint();
    // A control whose height follows its width (wrapped text) asks for the
    // height it takes at the place's width: a new text on as many lines
    // there lays nothing out, whatever height its own hint guesses.
    if (m_control->hasHeightForWidth() && width() > 0) hint.setHeight(m_control->heightForWidth(width()));
    // A layout gives a direction the policy ignores whatever the control asks.
    if (politica.horizontalPolicy() == QSizePolicy::Ignored) {
        hint.setWidth(0);
        minimo.setWidth(0);
    }
    if (politica.verticalPolicy() == QSizePolicy::Ignored) {
        hint.setHeight(0);
        minimo.setHeight(0);
    }
    if (m_size == Size::Largest && m_hint.isValid()) {
        hint = hint.expandedTo(m_hint);
        minimo = minimo.expandedTo(m_minimumHint);
    }
    const QSize fixoMin = m_control->minimumSize(), fixoMax = m_control->maximumSize();
    const bool mudou = hint != m_hint || minimo != m_minimumHint || fixoMin != m_minimum || fixoMax != m_maximum || politica != sizePolicy();
    if (!mudou) return;
    m_hint = hint;
    m_minimumHint = minimo;
    m_minimum = fixoMin;
    m_maximum = fixoMax;
    // The limits set below tell the panel themselves when they change.
    setMinimumSize(fixoMin);
    setMaximumSize(fixoMax);
    setSizePolicy(politica);
    if (tell) updateGeometry();
}

QSize KeptPlace::groupBoxMinimum(const QGroupBox* box)
{
    // QGroupBox::minimumSizeHint() is the title's size expanded to
    // QWidget::minimumSizeHint() (the layout's minimum). A direction in which
    // the hint Qt gave exceeded the layout's minimum gave the title's size
    // there; one in which it did not, only that the title is no larger.
    const QSize disposicao = box->QWidget::minimumSizeHint();
    TitlePart& t = m_title;
    if (t.valid && t.style == box->style() && t.checkable == box->isCheckable() && t.flat == box->isFlat() && t.title == box->title() &&
        t.font == box->font()) {
        const auto direcao = [](bool exato, int titulo, int minimo, int& sai) {
            if (exato) sai = std::max(titulo, minimo);
            else if (minimo >= titulo) sai = minimo;
            else return false;
            return true;
        };
        int largura = 0, altura = 0;
        if (direcao(t.exactWidth, t.width, disposicao.width(), largura) && direcao(t.exactHeight, t.height, disposicao.height(), altura))
            return {largura, altura};
    }
    const QSize qt = box->minimumSizeHint();
    t = {box->title(), box->font(), box->style(), box->isCheckable(), box->isFlat(), true,
         qt.width(),   qt.height(), qt.width() > disposicao.width(), qt.height() > disposicao.height()};
    return qt;
}

QSize KeptPlace::sizeHint() const { return m_hint; }

QSize KeptPlace::minimumSizeHint() const { return m_minimumHint; }

bool KeptPlace::hasHeightForWidth() const { return m_control && m_control->hasHeightForWidth(); }

int KeptPlace::heightForWidth(int width) const { return m_control ? m_control->heightForWidth(width) : -1; }

bool KeptPlace::event(QEvent* event)
{
    switch (event->type()) {
    // The control's sizes changed (it asks its parent to lay it out), or
    // the place comes into sight after they may have changed unseen: a
    // control out of sight asks nobody.
    case QEvent::LayoutRequest:
    case QEvent::Show:
        follow(true);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void KeptPlace::resizeEvent(QResizeEvent* event)
{
    if (m_control) m_control->setGeometry(QRect(QPoint(0, 0), event->size()));
    if (m_control && m_control->hasHeightForWidth() && event->size().width() != event->oldSize().width()) {
        // The height asked for is the one at the new width. The panel's
        // layout keeps the heights it asked at the last widths it laid out;
        // one asked before the text changed, where the new text takes more
        // lines, is asked again.
        const int altura = m_control->heightForWidth(event->size().width());
        if (m_hint.isValid() && m_size == Size::Own && sizePolicy().verticalPolicy() != QSizePolicy::Ignored) m_hint.setHeight(altura);
        if (altura > event->size().height()) updateGeometry();
    }
    QWidget::resizeEvent(event);
}

}  // namespace ui
