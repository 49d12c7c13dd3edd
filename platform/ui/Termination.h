#pragma once
// Ending the program from anywhere without asking its windows, and turning
// the operating system's termination signals into that same end.
#include <QtCore/QObject>
#include <functional>

class QSocketNotifier;

namespace ui {

// Ends the program: every running event loop returns (a modal dialog's too)
// and the application's own end follows (aboutToQuit, the destructors).
// Windows get no close event, so nothing asks whether to leave. Takes
// effect once control is back in an event loop; before the main loop
// starts, as soon as it does.
void terminateApplication(int returnCode = 0);

// While an instance lives, SIGTERM, SIGINT and SIGHUP no longer end the
// process where it stands: the handler only writes the signal's number into
// a pipe, and `onSignal` runs on the main thread from the event loop.
// Destroying it gives the signals back the handlers they had. One instance
// at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // An empty `onSignal` ends the program through terminateApplication.
    explicit TerminationSignals(std::function<void(int)> onSignal = {}, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool installed() const { return m_installed; }

    // The signals it takes.
    static const int Signals[3];

private:
    void readPending();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    int m_pipe[2] = {-1, -1};
    bool m_installed = false;
};

}  // namespace ui
