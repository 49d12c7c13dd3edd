#pragma once
// A tab widget whose tab bar measures a tab only when something the tab's
// size depends on changed. Qt's bar lays all its tabs out again whenever one
// tab is shown, hidden or renamed, and measured every tab's text with the
// font engine each time: a window that shows and hides pages on every record
// (the attendance window) spent a good part of a move there.
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QFont>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QEvent;
class QStyle;
class QWidget;

namespace ui {

// A tab's size is kept with what it was measured from: the tab's text, icon,
// buttons, enabled and current state, and the bar's font, style, shape,
// document mode, elide mode, icon size and direction. Any of those differing
// measures the tab again, so a change made through any path (the bar, the
// tab widget, a style or font set on an ancestor) is seen. A change of the
// screen or of the installed fonts forgets every size. Under a style sheet
// the bar measures as Qt does (a sheet may size a tab by its position).
class PageControlBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageControlBar(QWidget* parent = nullptr);

    // Tabs measured since the bar was made (full and minimum sizes).
    int measurements() const { return m_medicoes; }
    // Times the tabs were laid out since the bar was made.
    int layouts() const { return m_arrumacoes; }

    // Sets a tab's text and leaves the bar to be laid out by the tab
    // widget's next layout (PageControl::layOutChangedTabs), which must
    // follow: Qt lays a bar in sight out there and then, in the size it is
    // leaving.
    void setTabTextDeferred(int index, const QString& text);
    // What sizeHint() will be once the tabs are laid out, from the sizes
    // kept for the tabs in sight, for a bar along the top or bottom; none
    // for a bar on a side, or when one of the tabs is in a state not
    // measured yet (measuring a tab lays out a bar whose layout is due).
    std::optional<QSize> keptSizeHint() const;
    // Lays the tabs out once for the size given, which the bar takes, and
    // after a deferred rename brings the current tab into view as a rename
    // does. Whether the tabs were laid out.
    bool layOutTabsFor(const QSize& size);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    void tabLayoutChange() override;

private:
    // What a tab's size was measured from.
    struct MedidaAba {
        QString texto;
        qint64 icone = 0;
        QSize botaoEsquerdo;
        QSize botaoDireito;
        bool habilitada = false;
        bool atual = false;
        QSize tamanho;
        bool operator==(const MedidaAba& o) const;
    };
    // What every tab's size was measured from.
    struct AmbienteBarra {
        QFont fonte;
        const QStyle* estilo = nullptr;
        bool folha = false;
        Shape forma = RoundedNorth;
        bool documento = false;
        bool habilitada = true;
        Qt::TextElideMode elide = Qt::ElideNone;
        QSize icones;
        Qt::LayoutDirection direcao = Qt::LeftToRight;
    };
    static constexpr size_t kEstadosPorAba = 4;

    bool guardaTamanhos() const;
    MedidaAba medidaDe(int index) const;
    const QSize* guardado(std::vector<std::vector<MedidaAba>>& medidas, int index, const MedidaAba& m) const;
    void guarda(std::vector<std::vector<MedidaAba>>& medidas, int index, MedidaAba m) const;
    void esquece() const;

    // Per tab, its last states measured, the latest first.
    mutable std::vector<std::vector<MedidaAba>> m_tamanhos;
    mutable std::vector<std::vector<MedidaAba>> m_minimos;
    mutable AmbienteBarra m_ambiente;
    mutable bool m_medindoMinimo = false;
    mutable int m_medicoes = 0;
    int m_arrumacoes = 0;
    // A text was set through setTabTextDeferred since the last layout for
    // a size (layOutTabsFor).
    bool m_textoAdiado = false;
};

// QTabWidget with a PageControlBar. Showing, hiding or renaming a tab to what
// it already is does nothing (QTabWidget lays the bar and its pages out again
// on every such call); these two hide QTabWidget's, so the shortcut applies to
// calls through a PageControl pointer.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    PageControlBar* pageBar() const;
    void setTabVisible(int index, bool visible);
    void setTabText(int index, const QString& text);

    // Places the bar and the pages once after tabs were shown, hidden or
    // renamed straight on the bar, as QTabWidget does after each of those.
    // The bar takes the size it ends with before its tabs are laid out, so
    // they are laid out once, in that size.
    void layOutChangedTabs();
};

}  // namespace ui
