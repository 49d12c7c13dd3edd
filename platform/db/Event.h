#pragma once
// The events of datasets and fields: one handler each. Assigning a handler to
// an event that already has one is refused, so a rule hung later can never
// silently replace an earlier one; `chain` is the one way to add to an event.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace db {

template <class Signature>
class Event;

template <class R, class... Args>
class Event<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    Event() = default;
    Event(const Event& other) = default;
    ~Event() = default;

    // Sets the handler; refused when one is already set. Assigning an empty
    // handler (nullptr) clears the event.
    Event& operator=(Handler h)
    {
        if (h && m_handler) throw std::logic_error("Evento já tem um manipulador: use db::chain para acrescentar outro");
        m_handler = std::move(h);
        return *this;
    }
    Event& operator=(const Event& other) { return *this = other.m_handler; }
    Event& operator=(std::nullptr_t)
    {
        m_handler = nullptr;
        return *this;
    }

    // Puts `h` in place of the handler and returns the one it replaced: for
    // code that hooks an event for a while and puts the previous one back.
    [[nodiscard]] Handler replace(Handler h) { return std::exchange(m_handler, std::move(h)); }

    explicit operator bool() const { return static_cast<bool>(m_handler); }
    const Handler& handler() const { return m_handler; }
    R operator()(Args... args) const { return m_handler(std::forward<Args>(args)...); }

private:
    Handler m_handler;
};

// Adds `h` to the event: the handler already set runs first, then `h`.
template <class R, class... Args, class F>
void chain(Event<R(Args...)>& event, F&& h)
{
    typename Event<R(Args...)>::Handler added(std::forward<F>(h));
    if (!added) return;
    typename Event<R(Args...)>::Handler before = event.replace(nullptr);
    if (!before) {
        event = std::move(added);
        return;
    }
    if constexpr (std::is_void_v<R>) {
        event = [before = std::move(before), added = std::move(added)](Args... args) {
            before(args...);
            added(args...);
        };
    } else {
        // A handler that returns a value: the added one has the last word.
        event = [before = std::move(before), added = std::move(added)](Args... args) {
            before(args...);
            return added(args...);
        };
    }
}

}  // namespace db
