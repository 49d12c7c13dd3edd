#pragma once
// Internal to platform/db: ownership of one reference to an interface of the
// Firebird OO API (provider, attachment, transaction, statement, result set,
// metadata, blob). Light enough for headers: the interface may be a forward
// declaration where only the owner is declared.
#include <utility>

namespace db::fb {

template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Gives up the reference.
    void reset(T* p = nullptr)
    {
        if (m_p) m_p->release();
        m_p = p;
    }
    // Hands the reference to the caller (a closing call that consumed it).
    [[nodiscard]] T* take() { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};

}  // namespace db::fb
