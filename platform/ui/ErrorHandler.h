#pragma once
#include <QtWidgets/QApplication>
#include <exception>
#include <functional>

namespace ui {

// The program's application object: no exception leaves an event handler
// through Qt's event loop; each one goes to handleException.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// db::Abort is swallowed (the rule that threw it has already spoken);
// anything else goes to the installed exception handler.
void handleException(std::exception_ptr e);

// Replaces the handler; an empty function restores the default, which shows
// db::Error by its message and other exceptions by what() as a warning.
void setExceptionHandler(std::function<void(std::exception_ptr)> handler);
void defaultExceptionHandler(std::exception_ptr e);

// Runs fn; an exception it throws goes to handleException. True when fn
// ran to its end.
bool runGuarded(const std::function<void()>& fn);
// Wraps a slot so that its exceptions go to handleException. Every
// connection of a signal to a handler of the system uses it.
std::function<void()> guarded(std::function<void()> fn);

}  // namespace ui
