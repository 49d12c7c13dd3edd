#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/ui/Termination.h"

using namespace ui;

namespace {

// A window that refuses every close: only an end that does not ask the
// windows gets past it.
class JanelaTeimosa : public QWidget {
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closeEvents;
        e->ignore();
    }
};

void processUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

TEST(TerminationSignals, EachSignalReachesTheCallbackOnTheEventLoopAndTheOldHandlersComeBack)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before[3];
    for (int i = 0; i < 3; ++i) sigaction(TerminationSignals::Signals[i], &ignore, &before[i]);

    std::vector<int> received;
    {
        TerminationSignals signals([&received](int signo) { received.push_back(signo); });
        ASSERT_TRUE(signals.installed());
        // A second instance would fight over the handlers: it stays inert.
        TerminationSignals second([](int) { FAIL() << "second instance called"; });
        EXPECT_FALSE(second.installed());

        for (int signo : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(::raise(signo), 0);
        // Nothing runs inside the handler: the callbacks wait for the loop.
        EXPECT_TRUE(received.empty());
        processUntil([&] { return received.size() == 3; });
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    }

    for (int i = 0; i < 3; ++i) {
        struct sigaction now {};
        sigaction(TerminationSignals::Signals[i], nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << TerminationSignals::Signals[i];
        sigaction(TerminationSignals::Signals[i], &before[i], nullptr);
    }
}

TEST(TerminationSignals, WithoutACallbackASignalEndsTheApplicationLoop)
{
    JanelaTeimosa janela;
    janela.show();
    TerminationSignals signals;
    ASSERT_TRUE(signals.installed());
    bool acabou = false;
    const auto ligacao = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&acabou] { acabou = true; });
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QObject::disconnect(ligacao);
    EXPECT_TRUE(acabou);                  // the application's own end ran
    EXPECT_EQ(janela.closeEvents, 0);     // nobody was asked
}

TEST(Termination, EndsEveryRunningLoopWithoutAskingTheWindows)
{
    JanelaTeimosa janela;
    janela.show();
    // From inside a nested loop, as from a modal dialog: both loops return.
    bool aninhadoVoltou = false;
    QTimer::singleShot(0, [&] {
        QEventLoop aninhado;
        QTimer::singleShot(0, [] { terminateApplication(3); });
        aninhado.exec();
        aninhadoVoltou = true;
    });
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_TRUE(aninhadoVoltou);
    EXPECT_EQ(janela.closeEvents, 0);
}
