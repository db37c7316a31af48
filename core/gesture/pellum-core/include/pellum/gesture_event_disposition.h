#pragma once

#include <cstdint>

namespace pellum {

// The recogniser's answer to one input event: swallow the desktop event, or let it continue unchanged.
enum class GestureEventDisposition : std::uint8_t { consume, passThrough };

} // namespace pellum
