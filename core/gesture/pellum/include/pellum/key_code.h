#pragma once

#include <cstdint>

namespace pellum {

// Virtual key codes the recogniser compares `keyDown` events with. The event source translates the desktop's keys
// into these codes at its boundary.
struct KeyCode {
    KeyCode() = delete;

    static constexpr std::uint16_t escape = 53;
};

} // namespace pellum
