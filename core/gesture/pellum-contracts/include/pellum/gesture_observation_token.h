#pragma once

#include <functional>

namespace pellum {

// Ends one observation of the recogniser. Its cancel function runs at most once: at the first cancel(), or when the
// token is destroyed, whichever comes first. On the GUI thread it runs at once; a token cancelled or destroyed on
// another thread hands the function to the GUI thread's event loop, so it runs later, there.
//
// Move-only; a moved-from or default-constructed token holds nothing.
class GestureObservationToken {
public:
    GestureObservationToken() = default;
    explicit GestureObservationToken(std::function<void()> cancel);
    GestureObservationToken(GestureObservationToken &&other) noexcept;
    GestureObservationToken &operator=(GestureObservationToken &&other) noexcept;
    GestureObservationToken(const GestureObservationToken &) = delete;
    GestureObservationToken &operator=(const GestureObservationToken &) = delete;
    ~GestureObservationToken();

    void cancel();
    bool isActive() const { return static_cast<bool>(m_cancelClosure); }

private:
    std::function<void()> m_cancelClosure;
};

} // namespace pellum
