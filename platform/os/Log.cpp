/*
 * Rethrows the exception being handled so that its type picks the log level, with the specific
 * types caught before std::exception.
 */
#include "platform/os/Log.h"

#include <exception>
#include <new>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcTav, "tav")

namespace os {

void logSwallowed(const char* where)
{
    try {
        // With no exception being handled, this would call std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        qCCritical(lcTav, "%s: out of memory", where);
    } catch (const std::logic_error& e) {
        qCCritical(lcTav, "%s: logic error: %s", where, e.what());
    } catch (const std::exception& e) {
        qCWarning(lcTav, "%s: %s", where, e.what());
    } catch (...) {
        qCWarning(lcTav, "%s: unknown exception", where);
    }
}

}  // namespace os
