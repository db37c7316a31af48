/*
 * Runs a token's cancel function at most once, emptying m_cancel before the call so that a cancel
 * from inside it finds nothing.
 */
#include "foundation/observation.h"

namespace foundation {

ObservationToken &ObservationToken::operator=(ObservationToken &&other) noexcept {
    if (this != &other) {
        cancel();
        m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
}

void ObservationToken::cancel() {
    if (auto cancel = std::exchange(m_cancel, nullptr)) {
        cancel();
    }
}

} // namespace foundation
