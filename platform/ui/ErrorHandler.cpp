#include "platform/ui/ErrorHandler.h"

#include <exception>
#include <functional>

#include "platform/db/Error.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace ui {

namespace {

std::function<void(std::exception_ptr)>& installedHandler()
{
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

void defaultExceptionHandler(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const db::Abort&) {
    } catch (const db::Error& err) {
        warning(err.message());
    } catch (const std::exception& err) {
        warning(QString::fromUtf8(err.what()));
    } catch (...) {
        os::logSwallowed("ui::defaultExceptionHandler");
        warning(QStringLiteral("Erro desconhecido."));
    }
}

void handleException(std::exception_ptr e)
{
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const db::Abort&) {
        return;
    } catch (...) {
        // Anything else is handled below.
    }
    // The handler itself must not let anything escape either: it runs inside
    // the event loop too.
    try {
        if (installedHandler())
            installedHandler()(e);
        else
            defaultExceptionHandler(e);
    } catch (const db::Abort&) {
    } catch (...) {
        try {
            defaultExceptionHandler(std::current_exception());
        } catch (...) {
            os::logSwallowed("ui::handleException");
        }
    }
}

void setExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    installedHandler() = std::move(handler);
}

bool runGuarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

std::function<void()> guarded(std::function<void()> fn)
{
    return [fn = std::move(fn)] { runGuarded(fn); };
}

}  // namespace ui
