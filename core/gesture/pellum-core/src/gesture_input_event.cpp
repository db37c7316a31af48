/*
 * Hashes input events over all their fields, mixing in the key code only for key-down kinds, so
 * other kinds hash by tag alone.
 */
#include "pellum/gesture_input_event.h"

namespace pellum {

size_t qHash(const GestureInputEvent::Kind &kind, size_t seed) noexcept {
    const auto position = static_cast<int>(kind.tag());
    if (kind.isKeyDown()) {
        return qHashMulti(seed, position, kind.keyCode());
    }
    return qHashMulti(seed, position);
}

size_t qHash(const GestureInputEvent &event, size_t seed) noexcept {
    return qHashMulti(seed, event.kind, event.location, event.modifiers);
}

} // namespace pellum
