#pragma once
// Internal to platform/db: the status wrapper of the Firebird OO API, owners
// of its interfaces and the one place where a failed status becomes a
// db::Error.
#include <firebird/Interface.h>
#include <utility>

#include "platform/db/FbRef.h"

namespace db {

Firebird::IMaster* master();

// Turns a failed status into db::Error.
[[noreturn]] void raise(Firebird::IStatus* status);

namespace fb {

// A status object with its throwing wrapper, disposed at the end of scope.
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs fn(status) with a fresh status; a failure reported by the server
// leaves as db::Error.
template <class F>
decltype(auto) call(F&& fn)
{
    Status s;
    try {
        return std::forward<F>(fn)(s.get());
    } catch (const Firebird::FbException& e) {
        raise(e.getStatus());
    }
}

// Ends an interface with its closing call, close(interface, status) (detach,
// free, close, rollback), which consumes the reference when it succeeds. A
// failure propagates as db::Error; the reference is given up either way.
template <class T, class Close>
void end(Ref<T>& ref, Close close)
{
    if (!ref) return;
    T* p = ref.take();
    Status s;
    try {
        close(p, s.get());
    } catch (const Firebird::FbException& e) {
        p->release();
        raise(e.getStatus());
    }
}

// As end, for paths that cannot report (a lost connection, a destructor): a
// failure only gives up the reference.
template <class T, class Close>
void endQuietly(Ref<T>& ref, Close close) noexcept
{
    if (!ref) return;
    T* p = ref.take();
    Status s;
    try {
        close(p, s.get());
    } catch (const Firebird::FbException&) {
        p->release();
    }
}

// Owns a disposable object (a parameter-block builder).
template <class T>
class Disposable {
public:
    explicit Disposable(T* p) : m_p(p) {}
    ~Disposable()
    {
        if (m_p) m_p->dispose();
    }
    Disposable(Disposable&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Disposable& operator=(Disposable&&) = delete;
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    T* operator->() const { return m_p; }

private:
    T* m_p;
};

}  // namespace fb
}  // namespace db
