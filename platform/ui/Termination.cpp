/*
 * Turns termination signals into ordinary calls on the Qt event loop. The signal handler writes
 * the signal's number into a pipe, a notifier wakes the loop, and readPending() passes each number
 * to the callback, or ends the application when there is none. One instance at a time holds the
 * signals, marked by the global write descriptor.
 */
#include "platform/ui/Termination.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ui/ErrorHandler.h"

namespace ui {

namespace {

// The write end of the pipe of the living TerminationSignals; -1 when none.
std::atomic<int> g_terminationWriteFd{-1};
// What each signal did before, at the same index as in Signals; the destructor puts it back.
std::array<struct sigaction, 3> g_terminationPrevious{};

extern "C" void terminationSignalHandler(int signo)
{
    // Only async-signal-safe work here: one byte into the pipe.
    const int saved = errno;
    const int fd = g_terminationWriteFd.load();
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(signo);
        // The pipe doesn't block, so when it is full the byte is dropped and the interrupted code
        // goes on.
        ssize_t r = ::write(fd, &b, 1);
        (void)r;
    }
    errno = saved;
}

}  // namespace

const int TerminationSignals::Signals[3] = {SIGTERM, SIGINT, SIGHUP};

void terminateApplication(int returnCode)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Queued: the loops to leave may not be running yet (start-up), and the
    // caller finishes what it was doing first.
    QMetaObject::invokeMethod(app, [returnCode] { QCoreApplication::exit(returnCode); }, Qt::QueuedConnection);
}

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    if (g_terminationWriteFd.load() >= 0) return;   // another instance holds the signals
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readPending(); });
    // Published before the handlers are installed, so that the first signal already finds the
    // pipe.
    g_terminationWriteFd.store(m_pipe[1]);

    struct sigaction sa {};
    sa.sa_handler = terminationSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < g_terminationPrevious.size(); ++i) sigaction(Signals[i], &sa, &g_terminationPrevious[i]);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go first, then the descriptor, and the pipe is closed last; otherwise a late signal
    // could write to a closed or reused descriptor.
    if (m_installed) {
        for (size_t i = 0; i < g_terminationPrevious.size(); ++i) sigaction(Signals[i], &g_terminationPrevious[i], nullptr);
        g_terminationWriteFd.store(-1);
    }
    delete m_notifier;
    for (int fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

void TerminationSignals::readPending()
{
    unsigned char buffer[16];
    // Reads until the pipe is empty, when the non-blocking read fails instead of waiting. With 20
    // bytes pending, it takes 16, then 4, then stops.
    for (;;) {
        const ssize_t n = ::read(m_pipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const int signo = buffer[i];
            if (m_onSignal)
                runGuarded([this, signo] { m_onSignal(signo); });
            else
                terminateApplication(0);
        }
    }
}

}  // namespace ui
