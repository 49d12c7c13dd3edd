#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/PageControl.h"

namespace {

// A Qt tab widget and a PageControl side by side, each in a window of its
// own of the same size, with the same pages: every change is made to both,
// and the bars must come out the same.
struct PageControlGemeos {
    QWidget janelaQt;
    QWidget janelaNossa;
    QTabWidget* qt = new QTabWidget(&janelaQt);
    ui::PageControl* nosso = new ui::PageControl(&janelaNossa);

    PageControlGemeos()
    {
        for (QTabWidget* t : {qt, static_cast<QTabWidget*>(nosso)}) {
            for (const char* texto : {"Conta", "Internamento - F9", "Mat/Med", "Honorários", "Histórico do paciente", "AIH"}) {
                auto* pagina = new QLabel(QString::fromUtf8(texto));
                t->addTab(pagina, QString::fromUtf8(texto));
            }
            t->setGeometry(0, 0, 420, 160);
        }
        janelaQt.resize(420, 160);
        janelaNossa.resize(420, 160);
        janelaQt.show();
        janelaNossa.show();
        QCoreApplication::sendPostedEvents();
    }

    void aplica(const std::function<void(QTabWidget*)>& mudanca)
    {
        mudanca(qt);
        mudanca(nosso);
        QCoreApplication::sendPostedEvents();
    }

    // What differs between the two bars, empty when they are the same.
    std::string diferenca() const
    {
        QTabBar* a = qt->tabBar();
        QTabBar* b = nosso->tabBar();
        std::string d;
        const auto compara = [&d](const char* oque, const auto& x, const auto& y) {
            if (x != y) d += std::string(oque) + " ";
        };
        compara("count", a->count(), b->count());
        compara("current", a->currentIndex(), b->currentIndex());
        compara("barGeometry", a->geometry(), b->geometry());
        compara("barSizeHint", a->sizeHint(), b->sizeHint());
        compara("barMinimum", a->minimumSizeHint(), b->minimumSizeHint());
        compara("widgetSizeHint", qt->sizeHint(), nosso->sizeHint());
        compara("widgetMinimum", qt->minimumSizeHint(), nosso->minimumSizeHint());
        for (int i = 0; i < a->count() && i < b->count(); ++i) {
            const std::string n = std::to_string(i);
            if (a->tabRect(i) != b->tabRect(i)) d += "tabRect" + n + " ";
            if (a->isTabVisible(i) != b->isTabVisible(i)) d += "visible" + n + " ";
        }
        // The pages lie under the bar.
        if (qt->currentWidget() && nosso->currentWidget()) {
            if (qt->currentWidget()->geometry() != nosso->currentWidget()->geometry()) d += "pageGeometry ";
            if (qt->currentWidget()->parentWidget()->geometry() != nosso->currentWidget()->parentWidget()->geometry()) d += "stackGeometry ";
            if (qt->currentWidget()->isVisible() != nosso->currentWidget()->isVisible()) d += "pageVisible ";
        }
        // The scroll buttons show when the tabs do not fit.
        for (const char* nome : {"ScrollLeftButton", "ScrollRightButton"}) {
            QWidget* x = a->findChild<QWidget*>(QLatin1String(nome));
            QWidget* y = b->findChild<QWidget*>(QLatin1String(nome));
            if (x && y && (x->isVisible() != y->isVisible() || (x->isVisible() && x->geometry() != y->geometry()))) d += std::string(nome) + " ";
        }
        return d;
    }
};

}  // namespace

TEST(PageControl, BarIsLaidOutAsQtsThroughEveryChange)
{
    PageControlGemeos g;
    ASSERT_NE(g.nosso->pageBar(), nullptr);
    EXPECT_EQ(g.nosso->tabBar()->objectName(), g.qt->tabBar()->objectName());
    EXPECT_EQ(g.nosso->tabBar()->drawBase(), g.qt->tabBar()->drawBase());
    ASSERT_EQ(g.diferenca(), "");

    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(windows, nullptr);
    QPixmap quadrado(12, 12);
    quadrado.fill(Qt::red);
    const QIcon icone(quadrado);

    // Each change leaves the bars of the last one in place, so a size kept
    // from an earlier state shows as a difference.
    const std::vector<std::pair<const char*, std::function<void(QTabWidget*)>>> mudancas = {
        {"hide a tab", [](QTabWidget* t) { t->setTabVisible(1, false); }},
        {"hide the current tab", [](QTabWidget* t) { t->setTabVisible(0, false); }},
        {"show them again", [](QTabWidget* t) { t->setTabVisible(0, true); t->setTabVisible(1, true); }},
        {"rename longer", [](QTabWidget* t) { t->setTabText(1, QStringLiteral("Internamento e leitos - F9")); }},
        {"rename shorter", [](QTabWidget* t) { t->setTabText(1, QStringLiteral("Leito - F9")); }},
        {"rename through the bar", [](QTabWidget* t) { t->tabBar()->setTabText(2, QStringLiteral("Materiais e medicamentos")); }},
        {"current tab", [](QTabWidget* t) { t->setCurrentIndex(4); }},
        {"disable a tab", [](QTabWidget* t) { t->setTabEnabled(3, false); }},
        {"font of the window", [](QTabWidget* t) { QFont f = t->window()->font(); f.setPointSize(f.pointSize() + 5); t->window()->setFont(f); }},
        {"bold font of the widget", [](QTabWidget* t) { QFont f = t->font(); f.setBold(true); t->setFont(f); }},
        {"icon", [&icone](QTabWidget* t) { t->setTabIcon(2, icone); }},
        {"icon size", [](QTabWidget* t) { t->setIconSize(QSize(28, 28)); }},
        {"style", [&windows](QTabWidget* t) { t->setStyle(windows.get()); }},
        {"style of the application", [](QTabWidget* t) { t->setStyle(nullptr); }},
        {"tabs at the west", [](QTabWidget* t) { t->setTabPosition(QTabWidget::West); }},
        {"tabs at the south", [](QTabWidget* t) { t->setTabPosition(QTabWidget::South); }},
        {"document mode", [](QTabWidget* t) { t->setDocumentMode(true); }},
        {"elided and narrow", [](QTabWidget* t) { t->setElideMode(Qt::ElideRight); t->setUsesScrollButtons(false); t->resize(160, 160); }},
        {"wide again", [](QTabWidget* t) { t->setElideMode(Qt::ElideNone); t->setUsesScrollButtons(true); t->resize(420, 160); }},
        {"close buttons", [](QTabWidget* t) { t->setTabsClosable(true); }},
        {"a button of its own", [](QTabWidget* t) { t->tabBar()->setTabButton(1, QTabBar::RightSide, new QLabel(QStringLiteral("Novo"))); }},
        {"the button wider", [](QTabWidget* t) {
             static_cast<QLabel*>(t->tabBar()->tabButton(1, QTabBar::RightSide))->setText(QStringLiteral("Novo e comprido"));
             t->setTabText(0, QStringLiteral("Conta - F7"));
         }},
        {"the button hidden", [](QTabWidget* t) {
             t->tabBar()->tabButton(1, QTabBar::RightSide)->hide();
             t->setTabText(0, QStringLiteral("Conta"));
         }},
        {"right to left", [](QTabWidget* t) { t->setLayoutDirection(Qt::RightToLeft); }},
        {"a tab added", [](QTabWidget* t) { t->insertTab(1, new QLabel, QStringLiteral("Nova aba comprida")); }},
        {"a tab removed", [](QTabWidget* t) { t->removeTab(0); }},
        {"a tab moved", [](QTabWidget* t) { t->tabBar()->moveTab(0, 3); }},
        {"style sheet by position", [](QTabWidget* t) {
             t->setStyleSheet(QStringLiteral("QTabBar::tab:first { padding: 14px; } QTabBar::tab:selected { padding: 6px; }"
                                             " QTabBar::tab:next-selected { padding-left: 25px; } QTabBar::tab:previous-selected { padding-right: 35px; }"));
         }},
        {"style sheet, current tab", [](QTabWidget* t) { t->setCurrentIndex(2); }},
        {"style sheet, another current tab", [](QTabWidget* t) { t->setCurrentIndex(0); }},
        {"style sheet, first tab hidden", [](QTabWidget* t) { t->setTabVisible(0, false); }},
        {"no style sheet", [](QTabWidget* t) { t->setStyleSheet(QString()); }},
        {"disabled widget", [](QTabWidget* t) { t->setEnabled(false); }},
    };
    for (const auto& [nome, mudanca] : mudancas) {
        g.aplica(mudanca);
        EXPECT_EQ(g.diferenca(), "") << nome;
    }
}

TEST(PageControl, MeasuresOnlyTheTabThatChanged)
{
    PageControlGemeos g;
    ui::PageControlBar* barra = g.nosso->pageBar();
    const int inicio = barra->measurements();
    EXPECT_GT(inicio, 0);
    // Showing and hiding tabs that are not current measures nothing again.
    g.aplica([](QTabWidget* t) { t->setTabVisible(2, false); t->setTabVisible(3, false); });
    g.aplica([](QTabWidget* t) { t->setTabVisible(2, true); t->setTabVisible(3, true); });
    EXPECT_EQ(barra->measurements(), inicio);
    EXPECT_EQ(g.diferenca(), "");
    // A renamed tab is measured again (its full and its minimum size), the others not.
    g.aplica([](QTabWidget* t) { t->setTabText(5, QStringLiteral("Autorização")); });
    EXPECT_EQ(barra->measurements(), inicio + 2);
    EXPECT_EQ(g.diferenca(), "");
    // A tab going back and forth between two texts, or becoming current and
    // not, is measured once per state.
    for (int vez = 0; vez < 2; ++vez) {
        g.aplica([](QTabWidget* t) { t->setTabText(5, QStringLiteral("AIH")); });
        g.aplica([](QTabWidget* t) { t->setTabText(5, QStringLiteral("Autorização")); });
    }
    EXPECT_EQ(barra->measurements(), inicio + 2);
    g.aplica([](QTabWidget* t) { t->setCurrentIndex(5); });
    const int doisEstados = barra->measurements();
    g.aplica([](QTabWidget* t) { t->setCurrentIndex(0); });
    g.aplica([](QTabWidget* t) { t->setCurrentIndex(5); });
    g.aplica([](QTabWidget* t) { t->setCurrentIndex(0); });
    EXPECT_EQ(barra->measurements(), doisEstados);
    EXPECT_EQ(g.diferenca(), "");
}

TEST(PageControl, SameVisibilityOrTextLaysNothingOut)
{
    PageControlGemeos g;
    struct ContaPedidos : QObject {
        int pedidos = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::LayoutRequest) ++pedidos;
            return false;
        }
    } conta;
    g.nosso->installEventFilter(&conta);
    g.nosso->tabBar()->installEventFilter(&conta);
    const int antes = g.nosso->pageBar()->measurements();
    g.nosso->setTabVisible(1, true);
    g.nosso->setTabText(1, QStringLiteral("Internamento - F9"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(conta.pedidos, 0);
    EXPECT_EQ(g.nosso->pageBar()->measurements(), antes);
    // A real change still goes through.
    g.nosso->setTabVisible(1, false);
    g.nosso->setTabText(2, QStringLiteral("Mat/Med - F7"));
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(conta.pedidos, 0);
    EXPECT_FALSE(g.nosso->isTabVisible(1));
    EXPECT_EQ(g.nosso->tabText(2), QStringLiteral("Mat/Med - F7"));
    // Out-of-range indexes behave as QTabWidget's: nothing happens.
    g.nosso->setTabVisible(99, false);
    g.nosso->setTabText(-1, QStringLiteral("x"));
    EXPECT_EQ(g.nosso->count(), 6);
}

// Tabs shown, hidden or renamed straight on the bar (as the attendance
// window's display pass does) and laid out once at the end come out as a Qt
// tab widget given the same changes one by one: the bar, its tabs, the
// scroll buttons, the pages. Each case starts from a fresh pair.
TEST(PageControl, ChangesOnTheBarLaidOutOnceComeOutAsQts)
{
    struct Mudanca {
        int aba;
        const char* texto;   // null: the tab is shown or hidden
        bool visivel;
    };
    const auto texto = [](int aba, const char* t) { return Mudanca{aba, t, true}; };
    const auto visivel = [](int aba, bool v) { return Mudanca{aba, nullptr, v}; };
    // Six tabs 556 wide in all, 404 without "Histórico do paciente" (4).
    // A tab whose text changes has mostly had that text before (the bar
    // keeps the sizes of a tab's last states): the bar then takes its new
    // size first and lays its tabs out once, in that size. A text never
    // measured is measured with the bar in its old size, which lays it out
    // there too.
    const auto teve = [](int aba, const char* t) {
        return [aba, t](QTabWidget* w) {
            const QString antes = w->tabText(aba);
            w->setTabText(aba, QString::fromUtf8(t));
            w->setTabText(aba, antes);
        };
    };
    struct Caso {
        const char* nome;
        int largura;
        std::function<void(QTabWidget*)> preparo;
        std::vector<Mudanca> mudancas;
        int arrumacoes;   // layouts of our bar for the changes; -1: not counted
    };
    const char* longo = "Internamento e leitos - F9";
    const std::vector<Caso> casos = {
        {"text longer", 900, teve(1, longo), {texto(1, longo)}, 1},
        {"text shorter", 900, teve(1, "Leito - F9"), {texto(1, "Leito - F9")}, 1},
        {"text never shown", 900, nullptr, {texto(1, longo)}, 2},
        {"tab hidden", 900, nullptr, {visivel(3, false)}, 1},
        {"tab shown", 900, [](QTabWidget* t) { t->setTabVisible(3, false); }, {visivel(3, true)}, 1},
        {"text and tabs together", 900,
         [&teve](QTabWidget* t) {
             teve(1, "Leito - F9")(t);
             teve(0, "Conta ambulatorial - F7")(t);
         },
         {texto(1, "Leito - F9"), visivel(2, false), visivel(5, false), texto(0, "Conta ambulatorial - F7")}, 1},
        {"same width as before", 900, teve(1, "Internamento - F8"), {texto(1, "Internamento - F8")}, 1},
        // Hiding the current tab makes another current, which Qt's bar
        // lays out there and then.
        {"current tab hidden", 900, [](QTabWidget* t) { t->setCurrentIndex(2); }, {visivel(2, false)}, -1},
        {"narrower than its tabs, still", 420, teve(1, longo), {visivel(3, false), texto(1, longo)}, 1},
        {"narrower than its tabs, they come to fit", 420, nullptr, {visivel(4, false)}, 1},
        {"fitting, tabs stop fitting", 420, [](QTabWidget* t) { t->setTabVisible(4, false); }, {visivel(4, true)}, 1},
        {"scrolled to the last tab, it is renamed", 420,
         [&teve](QTabWidget* t) {
             teve(5, "Autorização de internamento")(t);
             t->setCurrentIndex(5);
         },
         {texto(5, "Autorização de internamento")}, 1},
        {"scrolled to the last tab, it is hidden", 420, [](QTabWidget* t) { t->setCurrentIndex(5); }, {visivel(5, false)}, -1},
        {"elided, no scroll buttons", 420,
         [&teve](QTabWidget* t) {
             t->setElideMode(Qt::ElideRight);
             t->setUsesScrollButtons(false);
             teve(1, "Internamento e leitos - F9")(t);
         },
         {texto(1, longo), visivel(2, false)}, 1},
    };
    for (const Caso& caso : casos) {
        PageControlGemeos g;
        g.aplica([&caso](QTabWidget* t) { t->resize(caso.largura, 160); });
        if (caso.preparo) g.aplica(caso.preparo);
        ASSERT_EQ(g.diferenca(), "") << caso.nome;
        // Qt's, one by one, through the tab widget.
        for (const Mudanca& m : caso.mudancas) {
            if (m.texto) g.qt->setTabText(m.aba, QString::fromUtf8(m.texto));
            else g.qt->setTabVisible(m.aba, m.visivel);
        }
        QCoreApplication::sendPostedEvents();
        // Ours straight on the bar, the page hidden or made current as the
        // tab widget does, then laid out once; compared before and after
        // the posted events run.
        ui::PageControlBar* barra = g.nosso->pageBar();
        const int antes = barra->layouts();
        for (const Mudanca& m : caso.mudancas) {
            if (m.texto) {
                barra->setTabTextDeferred(m.aba, QString::fromUtf8(m.texto));
                continue;
            }
            const bool atualVisivel = barra->isTabVisible(barra->currentIndex());
            barra->setTabVisible(m.aba, m.visivel);
            if (!m.visivel) {
                g.nosso->widget(m.aba)->setVisible(false);
            } else if (!atualVisivel) {
                g.nosso->setCurrentIndex(m.aba);
                g.nosso->widget(m.aba)->setVisible(true);
            }
        }
        g.nosso->layOutChangedTabs();
        if (caso.arrumacoes >= 0) EXPECT_EQ(barra->layouts() - antes, caso.arrumacoes) << caso.nome;
        EXPECT_TRUE(barra->isVisible()) << caso.nome;
        EXPECT_EQ(g.diferenca(), "") << caso.nome;
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(g.diferenca(), "") << caso.nome << " (after the posted events)";
        for (int i = 0; i < barra->count(); ++i) EXPECT_EQ(barra->tabText(i), g.qt->tabText(i)) << caso.nome;
        // A rename outside a pass still lays the bar out at once, as Qt's.
        const int fora = barra->layouts();
        g.qt->tabBar()->setTabText(0, QStringLiteral("Conta e lançamentos - F7"));
        barra->setTabText(0, QStringLiteral("Conta e lançamentos - F7"));
        EXPECT_EQ(barra->layouts(), fora + 1) << caso.nome;
        EXPECT_EQ(barra->tabRect(0), g.qt->tabBar()->tabRect(0)) << caso.nome;
    }
}
