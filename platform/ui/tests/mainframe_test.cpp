#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <gtest/gtest.h>

#include "platform/ui/MainFrame.h"
#include "platform/ui/WindowRegistry.h"

using namespace ui;

namespace {

class TCad_Pacientes : public QWidget {
    Q_OBJECT
public:
    TCad_Pacientes() { ++created; }
    static inline int created = 0;
};

// A window that refuses to close while it has unsaved data.
class TCad_Convenios : public QWidget {
    Q_OBJECT
public:
    bool dirty = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (dirty)
            e->ignore();
        else
            e->accept();
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TCad_Pacientes::created = 0;
        frame.resize(800, 600);
        frame.show();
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
    EXPECT_FALSE(sub->isMaximized());

    auto* other = frame.openChild<TCad_Convenios>();
    EXPECT_NE(static_cast<QWidget*>(other), static_cast<QWidget*>(first));
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.subWindow(QStringLiteral("TCad_Convenios")));

    EXPECT_EQ(frame.openChild<TCad_Pacientes>(), first);
    EXPECT_EQ(TCad_Pacientes::created, 1);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrameTest, ClosingHidesTheChildAndKeepsItsInstance)
{
    auto* w = frame.openChild<TCad_Pacientes>();
    QMdiSubWindow* sub = frame.subWindow(QStringLiteral("TCad_Pacientes"));
    sub->close();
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
    EXPECT_FALSE(registry.add(QStringLiteral("TCad_Pacientes"), [&intruders]() -> QWidget* { ++intruders; return nullptr; }));
    EXPECT_FALSE(registry.add(QStringLiteral("TCad_Vazio"), {}));
    EXPECT_EQ(registry.classNames(), QStringList{QStringLiteral("TCad_Pacientes")});
    frame.setWindowRegistry(&registry);

    EXPECT_EQ(frame.openRegistered(QStringLiteral("TCad_Convenios")), nullptr);
    EXPECT_EQ(frame.child(QStringLiteral("TCad_Convenios")), nullptr);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());

    QWidget* first = frame.openRegistered(QStringLiteral("TCad_Pacientes"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->metaObject()->className(), std::string("TCad_Pacientes"));
    frame.subWindow(QStringLiteral("TCad_Pacientes"))->close();
    EXPECT_EQ(frame.openRegistered(QStringLiteral("TCad_Pacientes")), first);
    EXPECT_TRUE(frame.subWindow(QStringLiteral("TCad_Pacientes"))->isMaximized());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(TCad_Pacientes::created, 1);
    EXPECT_EQ(intruders, 0);
    frame.setWindowRegistry(&windowRegistry());
}

#include "mainframe_test.moc"
