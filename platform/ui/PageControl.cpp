#include "platform/ui/PageControl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <optional>
#include <utility>

namespace ui {

namespace {

// A tab button's part of the tab's state: its size, and whether it shows
// (a hidden one has its size turned negative).
QSize pageControlTamanhoBotao(const QWidget* botao)
{
    if (!botao) return {};
    const QSize t = botao->sizeHint();
    return botao->isHidden() ? QSize(-1 - t.width(), -1 - t.height()) : t;
}

// Restores a flag however the measure ends.
struct PageControlMarca {
    bool& marca;
    explicit PageControlMarca(bool& m) : marca(m) { marca = true; }
    ~PageControlMarca() { marca = false; }
};

}  // namespace

bool PageControlBar::MedidaAba::operator==(const MedidaAba& o) const
{
    return icone == o.icone && habilitada == o.habilitada && atual == o.atual && botaoEsquerdo == o.botaoEsquerdo
           && botaoDireito == o.botaoDireito && texto == o.texto;
}

PageControlBar::PageControlBar(QWidget* parent) : QTabBar(parent) {}

void PageControlBar::setTabTextDeferred(int index, const QString& text)
{
    // Qt lays out at once only a bar in sight; one out of sight notes that
    // its layout is due, and the tab widget's layout then does it (and
    // repaints the tab widget, the bar with it).
    const bool emVista = testAttribute(Qt::WA_WState_Visible);
    if (emVista) setAttribute(Qt::WA_WState_Visible, false);
    setTabText(index, text);
    if (emVista) setAttribute(Qt::WA_WState_Visible, true);
    m_textoAdiado = true;
}

std::optional<QSize> PageControlBar::keptSizeHint() const
{
    // Only a bar along the top or bottom: its tabs in sight end to end, as
    // tall as the largest.
    const bool horizontal = shape() == RoundedNorth || shape() == RoundedSouth || shape() == TriangularNorth || shape() == TriangularSouth;
    if (!horizontal || !guardaTamanhos()) return std::nullopt;
    int largura = 0;
    int altura = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        const QSize* t = guardado(m_tamanhos, i, medidaDe(i));
        if (!t) return std::nullopt;
        largura += t->width();
        altura = qMax(altura, t->height());
    }
    return QSize(largura, altura);
}

bool PageControlBar::layOutTabsFor(const QSize& tamanho)
{
    const bool texto = std::exchange(m_textoAdiado, false);
    if (!isVisible()) return false;
    // A resize lays the tabs out and brings the current one into view.
    if (tamanho != size()) {
        resize(tamanho);
        return true;
    }
    if (!texto) return false;
    QResizeEvent e(tamanho, tamanho);
    resizeEvent(&e);
    return true;
}

void PageControlBar::esquece() const
{
    m_tamanhos.clear();
    m_minimos.clear();
}

// Whether sizes may be kept now; forgets them when the bar's surroundings
// changed since they were measured.
bool PageControlBar::guardaTamanhos() const
{
    AmbienteBarra& a = m_ambiente;
    const QStyle* estilo = style();
    const QFont& fonte = font();
    const QSize icones = iconSize();
    if (estilo != a.estilo || shape() != a.forma || documentMode() != a.documento || isEnabled() != a.habilitada
        || elideMode() != a.elide || icones != a.icones || layoutDirection() != a.direcao || !(fonte == a.fonte)) {
        esquece();
        if (estilo != a.estilo) {
            // A style sheet may size a tab by its place among the visible
            // tabs or by the mouse over it: Qt measures those.
            a.folha = estilo && estilo->inherits("QStyleSheetStyle");
        }
        a.estilo = estilo;
        a.fonte = fonte;
        a.forma = shape();
        a.documento = documentMode();
        a.habilitada = isEnabled();
        a.elide = elideMode();
        a.icones = icones;
        a.direcao = layoutDirection();
    }
    return !a.folha;
}

PageControlBar::MedidaAba PageControlBar::medidaDe(int index) const
{
    MedidaAba m;
    m.texto = tabText(index);
    m.icone = tabIcon(index).cacheKey();
    m.botaoEsquerdo = pageControlTamanhoBotao(tabButton(index, LeftSide));
    m.botaoDireito = pageControlTamanhoBotao(tabButton(index, RightSide));
    m.habilitada = isTabEnabled(index);
    m.atual = index == currentIndex();
    return m;
}

// The tab's size kept from the same state, or null. A tab keeps its last few
// states: a window switching a tab between two texts, or a tab becoming
// current and not, measures nothing again.
const QSize* PageControlBar::guardado(std::vector<std::vector<MedidaAba>>& medidas, int index, const MedidaAba& m) const
{
    if (medidas.size() != static_cast<size_t>(count())) medidas.resize(static_cast<size_t>(count()));
    for (const MedidaAba& g : medidas[static_cast<size_t>(index)])
        if (g == m) return &g.tamanho;
    return nullptr;
}

void PageControlBar::guarda(std::vector<std::vector<MedidaAba>>& medidas, int index, MedidaAba m) const
{
    ++m_medicoes;
    auto& estados = medidas[static_cast<size_t>(index)];
    if (estados.size() >= kEstadosPorAba) estados.pop_back();
    estados.insert(estados.begin(), std::move(m));
}

QSize PageControlBar::tabSizeHint(int index) const
{
    // Qt's minimum size measures the elided text through this function.
    if (m_medindoMinimo || index < 0 || index >= count() || !guardaTamanhos()) return QTabBar::tabSizeHint(index);
    MedidaAba m = medidaDe(index);
    if (const QSize* t = guardado(m_tamanhos, index, m)) return *t;
    m.tamanho = QTabBar::tabSizeHint(index);
    const QSize tamanho = m.tamanho;
    guarda(m_tamanhos, index, std::move(m));
    return tamanho;
}

QSize PageControlBar::minimumTabSizeHint(int index) const
{
    if (m_medindoMinimo || index < 0 || index >= count() || !guardaTamanhos()) return QTabBar::minimumTabSizeHint(index);
    MedidaAba m = medidaDe(index);
    if (const QSize* t = guardado(m_minimos, index, m)) return *t;
    {
        const PageControlMarca marca(m_medindoMinimo);
        m.tamanho = QTabBar::minimumTabSizeHint(index);
    }
    const QSize tamanho = m.tamanho;
    guarda(m_minimos, index, std::move(m));
    return tamanho;
}

void PageControlBar::changeEvent(QEvent* e)
{
    // Qt lays the bar out again on these: measure afresh.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) {
        esquece();
        // A new style may sit where a deleted one was.
        m_ambiente.estilo = nullptr;
    }
    QTabBar::changeEvent(e);
}

bool PageControlBar::event(QEvent* e)
{
    // Another screen or other installed fonts measure text differently with
    // the same font.
    switch (e->type()) {
    case QEvent::ScreenChangeInternal:
    case QEvent::ApplicationFontChange:
        esquece();
        break;
    default:
        break;
    }
    return QTabBar::event(e);
}

void PageControlBar::tabLayoutChange()
{
    ++m_arrumacoes;
    QTabBar::tabLayoutChange();
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    // The bar goes in before any tab (a form adds its pages after making the
    // widget), set as QTabWidget sets its own.
    QTabBar* antiga = tabBar();
    auto* barra = new PageControlBar(this);
    barra->setObjectName(antiga->objectName());
    barra->setDrawBase(antiga->drawBase());
    barra->setShape(antiga->shape());
    setTabBar(barra);
}

PageControlBar* PageControl::pageBar() const { return static_cast<PageControlBar*>(tabBar()); }

void PageControl::layOutChangedTabs()
{
    PageControlBar* barra = pageBar();
    // A bar along the top or bottom is given its tabs' width, up to the
    // widget's (with no corner widgets; in document mode it takes the whole
    // width). Had it kept its old size until the tab widget places it, its
    // tabs were laid out in that size first (scroll buttons shown and hidden
    // again when it was too narrow) and once more on the resize.
    QSize tamanho = barra->size();
    if (!documentMode() && !cornerWidget(Qt::TopLeftCorner) && !cornerWidget(Qt::TopRightCorner))
        if (const std::optional<QSize> dica = barra->keptSizeHint()) tamanho = QSize(qMin(dica->width(), width()), dica->height());
    const bool arrumada = barra->layOutTabsFor(tamanho);
    QEvent pedido(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &pedido);
    // Laid out with its layout due, the bar asked for another layout
    // request, which the one just sent served.
    if (arrumada) QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void PageControl::setTabVisible(int index, bool visible)
{
    if (index >= 0 && index < count() && isTabVisible(index) == visible) return;
    QTabWidget::setTabVisible(index, visible);
}

void PageControl::setTabText(int index, const QString& text)
{
    if (index >= 0 && index < count() && tabText(index) == text) return;
    QTabWidget::setTabText(index, text);
}

}  // namespace ui
