/*
 * Tests the main window that holds record windows as MDI children, and the helpers that find and
 * hide controls with no receiver. Small widget classes stand in for real windows: they count
 * constructions, refuse to close, offer fields to focus or react to activation, and the frame
 * looks them up by class name. The fixture shows and activates a new frame before each of its
 * tests, because focus and active-window checks mean nothing without an active window. The last
 * test needs no frame and works on a plain widget. Since the widget classes use Q_OBJECT in a
 * source file, the generated moc code is included at the end.
 */
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>
#include <QtCore/QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "platform/ui/LiveControls.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"

using namespace ui;

namespace {

// Counts its own constructions, so a test can tell a reused instance from a second one.
class TCad_Pacientes : public QWidget {
    Q_OBJECT
public:
    TCad_Pacientes() { ++created; }
    // Shared by the whole test program, so SetUp sets it back to zero; otherwise counts from an
    // earlier test would carry over.
    static inline int created = 0;
};

// A window that refuses to close while it has unsaved data.
class TCad_Convenios : public QWidget {
    Q_OBJECT
public:
    bool dirty = false;

protected:
    // Closing the MDI subwindow asks this inner widget to close first; an ignored event makes the
    // subwindow refuse as well.
    void closeEvent(QCloseEvent* e) override
    {
        if (dirty)
            e->ignore();
        else
            e->accept();
    }
};

// A record window with a read-only code, two fields and a button.
class TCad_Campos : public QWidget {
    Q_OBJECT
public:
    // The read-only field comes first in the layout on purpose: a search for the first field has
    // to pass over it and land on `nome`.
    TCad_Campos()
    {
        auto* l = new QVBoxLayout(this);
        codigo = new QLineEdit(this);
        codigo->setObjectName(QStringLiteral("codigo"));
        codigo->setReadOnly(true);
        nome = new QLineEdit(this);
        nome->setObjectName(QStringLiteral("nome"));
        bairro = new QLineEdit(this);
        bairro->setObjectName(QStringLiteral("bairro"));
        l->addWidget(codigo);
        l->addWidget(nome);
        l->addWidget(bairro);
    }
    QLineEdit* codigo;
    QLineEdit* nome;
    QLineEdit* bairro;
};

// Same fields under another class name. Q_OBJECT matters here: without it the meta-object would
// still report TCad_Campos, and the frame could not tell the two windows apart by name.
class TCad_Outra : public TCad_Campos {
    Q_OBJECT
};

// A price guide that stays open: each activation puts the focus into its
// search box.
class TGuiaAtiva : public QWidget {
    Q_OBJECT
public:
    TGuiaAtiva()
    {
        auto* l = new QVBoxLayout(this);
        item = new QLineEdit(this);
        item->setObjectName(QStringLiteral("item"));
        l->addWidget(item);
    }
    QLineEdit* item;
    int ativacoes = 0;

protected:
    // Takes the focus on activation, so an unwanted activation shows up twice: in the count and in
    // where typed keys land. The event still goes on to QWidget.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            ++ativacoes;
            item->setFocus();
        }
        return QWidget::event(e);
    }
};

// Runs `faz` on the modal dialog of class T as soon as it is up.
template <class T>
void quandoModalNoQuadro(std::function<void(T*)> faz)
{
    // Both are shared because the work goes on in timers after this function has returned. The
    // timers run copies of the callable, and the copies must add to one common count.
    auto tenta = std::make_shared<std::function<void()>>();
    auto vezes = std::make_shared<int>(0);
    *tenta = [faz = std::move(faz), tenta, vezes] {
        // The cast gives null both when no modal is up and when the modal is of another class, so
        // either case is tried again.
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            // Counts before comparing: the 4999th failure still sets a timer, the 5000th does not.
            // `faz` is then never run, so callers need their own flag to know whether it was.
            if (++*vezes < 5000) QTimer::singleShot(1, *tenta);
            return;
        }
        faz(w);
    };
    // Nothing runs until an event loop turns. Call this before opening the dialog: the dialog
    // blocks its caller, and its own loop is what fires the timer.
    QTimer::singleShot(0, *tenta);
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TCad_Pacientes::created = 0;
        frame.resize(800, 600);
        frame.show();
        // QApplication::focusWidget() reports a widget only in the active window, so the focus
        // checks depend on this.
        QApplication::setActiveWindow(&frame);
    }
    MainFrame frame;
};

}  // namespace

TEST_F(MainFrameTest, OneInstancePerClassMaximisedWhenOpenedAgain)
{
    EXPECT_EQ(frame.child(QStringLiteral("TCad_Pacientes")), nullptr);
    auto* first = frame.openChild<TCad_Pacientes>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frame.child(QStringLiteral("TCad_Pacientes")), first);
    QMdiSubWindow* sub = frame.subWindow(QStringLiteral("TCad_Pacientes"));
    ASSERT_NE(sub, nullptr);
    // A child works maximised from its first opening.
    EXPECT_TRUE(sub->isMaximized());
    // Leaves the maximised state so that the later check proves that opening again restores it,
    // not that it was merely never lost.
    sub->showNormal();

    auto* other = frame.openChild<TCad_Convenios>();
    EXPECT_NE(static_cast<QWidget*>(other), static_cast<QWidget*>(first));
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Convenios")));

    EXPECT_EQ(frame.openChild<TCad_Pacientes>(), first);
    EXPECT_EQ(TCad_Pacientes::created, 1);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), sub);
    // Three openings of two classes leave two subwindows.
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrameTest, ClosingHidesTheChildAndKeepsItsInstance)
{
    auto* w = frame.openChild<TCad_Pacientes>();
    QMdiSubWindow* sub = frame.subWindow(QStringLiteral("TCad_Pacientes"));
    sub->close();
    // Delivers what the close posted before the child is looked up again.
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.child(QStringLiteral("TCad_Pacientes")), w);
    EXPECT_FALSE(sub->isVisible());

    EXPECT_EQ(frame.openChild<TCad_Pacientes>(), w);
    EXPECT_EQ(TCad_Pacientes::created, 1);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(sub->isMaximized());
}

TEST_F(MainFrameTest, AChildThatRefusesToCloseStaysOpen)
{
    auto* w = frame.openChild<TCad_Convenios>();
    QMdiSubWindow* sub = frame.subWindow(QStringLiteral("TCad_Convenios"));
    // The same window is closed twice with only this flag changed, so the flag alone decides the
    // outcome.
    w->dirty = true;
    sub->close();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(w->isVisible());
    w->dirty = false;
    sub->close();
    EXPECT_FALSE(sub->isVisible());
}

TEST_F(MainFrameTest, RegisteredWindowsOpenByClassNameAndOthersAreAbsent)
{
    WindowRegistry registry;
    EXPECT_TRUE(registry.add<TCad_Pacientes>());
    // One directory per window: a second claim on the class is refused and
    // the first factory stays.
    int intruders = 0;
    // The refused factory counts its calls; the zero checked at the end shows that no later
    // opening reached it.
    EXPECT_FALSE(registry.add(QStringLiteral("TCad_Pacientes"), [&intruders]() -> QWidget* { ++intruders; return nullptr; }));
    EXPECT_FALSE(registry.add(QStringLiteral("TCad_Vazio"), {}));
    EXPECT_EQ(registry.classNames(), QStringList{QStringLiteral("TCad_Pacientes")});
    frame.setWindowRegistry(&registry);

    // An unregistered name gives null and must leave no trace: neither a child nor an empty
    // subwindow.
    EXPECT_EQ(frame.openRegistered(QStringLiteral("TCad_Convenios")), nullptr);
    EXPECT_EQ(frame.child(QStringLiteral("TCad_Convenios")), nullptr);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());

    QWidget* first = frame.openRegistered(QStringLiteral("TCad_Pacientes"));
    ASSERT_NE(first, nullptr);
    // Comparing with a std::string compares the characters; two plain char pointers would be
    // compared as addresses.
    EXPECT_EQ(first->metaObject()->className(), std::string("TCad_Pacientes"));
    frame.subWindow(QStringLiteral("TCad_Pacientes"))->close();
    EXPECT_EQ(frame.openRegistered(QStringLiteral("TCad_Pacientes")), first);
    EXPECT_TRUE(frame.subWindow(QStringLiteral("TCad_Pacientes"))->isMaximized());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(TCad_Pacientes::created, 1);
    EXPECT_EQ(intruders, 0);
    // The frame belongs to the fixture and outlives the local registry, so it is pointed back at
    // the global one before the local one is destroyed.
    frame.setWindowRegistry(&windowRegistry());
}

TEST_F(MainFrameTest, TheWindowOpenedComesToTheFrontWithTheFocusInItsFirstField)
{
    auto* pacientes = frame.openChild<TCad_Campos>();
    EXPECT_EQ(firstField(pacientes), pacientes->nome);
    EXPECT_EQ(QApplication::focusWidget(), pacientes->nome);
    // The user works in the second field of the first window...
    pacientes->bairro->setFocus();
    auto* outra = frame.openChild<TCad_Outra>();
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Outra")));
    EXPECT_EQ(QApplication::focusWidget(), outra->nome);
    // ... and what is typed now lands in the window opened, not in the other.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
    EXPECT_EQ(outra->nome->text(), QStringLiteral("123"));
    EXPECT_TRUE(pacientes->bairro->text().isEmpty());
    // Opening the first again brings it forward the same way.
    frame.openChild<TCad_Campos>();
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Campos")));
    // The focus had been left in `bairro`; opening again puts it in the first editable field
    // instead of restoring it.
    EXPECT_EQ(QApplication::focusWidget(), pacientes->nome);
}

// A message shown by one window and dismissed: the window behind (a price
// guide kept open) does not run its activation, and what is typed next goes
// where the user was, in the window that showed the message.
TEST_F(MainFrameTest, AfterAMessageTheFocusGoesBackToTheWindowThatShowedIt)
{
    // Opened first so that it lies behind the window that shows the message.
    auto* guia = frame.openChild<TGuiaAtiva>();
    auto* campos = frame.openChild<TCad_Campos>();
    ASSERT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Campos")));
    campos->bairro->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), campos->bairro);
    // Taken once pending events have run, so activations from opening the windows are already in
    // the count.
    const int antes = guia->ativacoes;
    setResponder(nullptr);
    for (int vez = 0; vez < 2; ++vez) {
        bool visto = false;
        // Set up before showMessage, which does not return until this click dismisses the box.
        quandoModalNoQuadro<QMessageBox>([&visto](QMessageBox* box) {
            visto = true;
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        showMessage(MsgKind::Information, QStringLiteral("É necessário primeiro Gravar o registro para acessar as imagens"));
        // Once the window manager gives the main window back its
        // activation; once it waits for the program to take it.
        if (vez == 0) QApplication::setActiveWindow(&frame);
        QApplication::processEvents();
        EXPECT_TRUE(visto);
        EXPECT_EQ(guia->ativacoes, antes) << vez;
        EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Campos"))) << vez;
        EXPECT_EQ(QApplication::focusWidget(), campos->bairro) << vez;
    }
    // Stops the test here if nothing has the focus, as the next line sends keys to that widget.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("OME"));
    EXPECT_EQ(campos->bairro->text(), QStringLiteral("OME"));
    EXPECT_TRUE(guia->item->text().isEmpty());
    // Brought to the front itself, the guide runs its activation.
    frame.openChild<TGuiaAtiva>();
    QApplication::processEvents();
    EXPECT_GT(guia->ativacoes, antes);
    EXPECT_EQ(QApplication::focusWidget(), guia->item);
}

TEST_F(MainFrameTest, CtrlF4ClosesTheActiveChildAndCtrlTabMovesBetweenTheOpenOnes)
{
    auto* a = frame.openChild<TCad_Campos>();
    auto* b = frame.openChild<TCad_Outra>();
    auto* c = frame.openChild<TCad_Pacientes>();
    QMdiSubWindow* sa = frame.subWindow(QStringLiteral("TCad_Campos"));
    QMdiSubWindow* sb = frame.subWindow(QStringLiteral("TCad_Outra"));
    QMdiSubWindow* sc = frame.subWindow(QStringLiteral("TCad_Pacientes"));
    (void)c;
    ASSERT_EQ(frame.mdiArea()->activeSubWindow(), sc);
    // Ctrl+Tab goes round the open windows in the order they were opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    // The third window was active, so one step forward wraps round to the first.
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), sa);
    EXPECT_EQ(QApplication::focusWidget(), a->nome) << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), sb);
    EXPECT_EQ(QApplication::focusWidget(), b->nome);
    // Qt reports Shift+Tab as Key_Backtab, so the backward step is sent as that key with both
    // modifiers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), sa);
    // Ctrl+F4 closes the active one; a closed window is skipped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(sa->isVisible());
    ASSERT_NE(frame.mdiArea()->activeSubWindow(), nullptr);
    EXPECT_NE(frame.mdiArea()->activeSubWindow(), sa);
    // Two windows remain open, so three steps make more than a full round; the closed one would
    // turn up if it were still in the cycle.
    for (int i = 0; i < 3; ++i) {
        frame.activateNextChild();
        EXPECT_NE(frame.mdiArea()->activeSubWindow(), sa);
    }
    EXPECT_EQ(frame.openChildren(), (QList<QMdiSubWindow*>{sb, sc}));
}

TEST_F(MainFrameTest, TheWindowMenuListsTheOpenWindowsAndBringsTheChosenOneForward)
{
    QMenu* janela = frame.windowMenu();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->title(), QStringLiteral("&Janela"));
    auto* a = frame.openChild<TCad_Campos>();
    a->setWindowTitle(QStringLiteral("Pacientes"));
    auto* b = frame.openChild<TCad_Outra>();
    b->setWindowTitle(QStringLiteral("Atendimentos"));
    // Stands in for opening the menu, and comes after the titles are set because the entries must
    // show the current ones.
    Q_EMIT janela->aboutToShow();
    QStringList itens;
    QAction* pacientes = nullptr;
    for (QAction* acao : janela->actions()) {
        if (acao->isSeparator()) continue;
        itens << acao->text();
        // Matched by ending because a numbered mnemonic such as "&1 " precedes the title.
        if (acao->text().endsWith(QLatin1String("Pacientes"))) pacientes = acao;
        if (acao->text().endsWith(QLatin1String("Atendimentos"))) {
            // The window opened last is the active one, and its entry carries the check mark.
            EXPECT_TRUE(acao->isChecked());
        }
    }
    EXPECT_TRUE(itens.contains(QStringLiteral("&1 Pacientes"))) << itens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(itens.contains(QStringLiteral("&2 Atendimentos")));
    EXPECT_TRUE(itens.contains(QStringLiteral("&Fechar\tCtrl+F4")));
    ASSERT_NE(pacientes, nullptr);
    pacientes->trigger();
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Campos")));
    EXPECT_EQ(QApplication::focusWidget(), a->nome);
    // Every item of the menu does something.
    EXPECT_TRUE(deadControls(&frame).isEmpty()) << deadControls(&frame).join(QLatin1Char('|')).toStdString();
}

TEST(LiveControls, ButtonsAndItemsWithoutReceiverAreFoundAndHidden)
{
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* vivo = new QPushButton(QStringLiteral("Gravar"), &janela);
    vivo->setObjectName(QStringLiteral("vivo"));
    QObject::connect(vivo, &QPushButton::clicked, &janela, [] {});
    auto* morto = new QPushButton(QStringLiteral("Nada"), &janela);
    morto->setObjectName(QStringLiteral("morto"));
    auto* comMenu = new QPushButton(QStringLiteral("Imprimir"), &janela);
    comMenu->setObjectName(QStringLiteral("comMenu"));
    auto* menu = new QMenu(&janela);
    // The only item of this menu has no receiver, which makes the button that opens it count as
    // dead too.
    QAction* itemMorto = menu->addAction(QStringLiteral("Ficha"));
    itemMorto->setObjectName(QStringLiteral("itemMorto"));
    comMenu->setMenu(menu);
    auto* desligado = new QPushButton(QStringLiteral("Desligado"), &janela);
    // Disabled and unconnected, yet not expected in the list.
    desligado->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(vivo), static_cast<QWidget*>(morto), static_cast<QWidget*>(comMenu),
                       static_cast<QWidget*>(desligado)})
        l->addWidget(w);
    janela.show();

    const QStringList mortos = deadControls(&janela);
    // Entries read as class, object name, then the text in brackets.
    EXPECT_TRUE(mortos.contains(QStringLiteral("QPushButton morto (Nada)"))) << mortos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mortos.contains(QStringLiteral("QPushButton comMenu (Imprimir)")));
    EXPECT_TRUE(mortos.contains(QStringLiteral("QAction itemMorto (Ficha)")));
    // The button without receiver, the menu button and its item; the connected and the disabled
    // buttons are left out.
    EXPECT_EQ(mortos.size(), 3);

    hideDeadControls(&janela);
    EXPECT_FALSE(morto->isVisible());
    EXPECT_FALSE(comMenu->isVisible());
    EXPECT_TRUE(vivo->isVisible());
    // The window's rules show it again: it stays hidden while it does nothing...
    morto->show();
    // Checked with no event processing after show(), so the hiding has to take effect within that
    // call.
    EXPECT_FALSE(morto->isVisible());
    // ... and shows once it does something.
    QObject::connect(morto, &QPushButton::clicked, &janela, [] {});
    morto->show();
    EXPECT_TRUE(morto->isVisible());
    // A menu item that does nothing is hidden when its menu opens.
    QAction* itemVivo = menu->addAction(QStringLiteral("Recibo"));
    QObject::connect(itemVivo, &QAction::triggered, &janela, [] {});
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(itemMorto->isVisible());
    EXPECT_TRUE(itemVivo->isVisible());
    // The item without receiver is still unconnected but now hidden, and the list is empty, so
    // hidden items do not count.
    EXPECT_TRUE(deadControls(&janela).isEmpty()) << deadControls(&janela).join(QLatin1Char('|')).toStdString();
}

#include "mainframe_test.moc"
