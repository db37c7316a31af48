#pragma once

#include "pellum/gesture_input_event.h"

#include <cstdint>
#include <optional>

typedef union _XEvent XEvent;

namespace sorvel {

// What the X11 source reports to the recogniser for each event of its grabs: the right button's press, motion and
// release, and key presses whose X key code has a virtual key code. Root coordinates are the global coordinates
// (the root's origin is the top-left of the desktop); the modifier state goes through the program's one mapping.
// Every other event gives nothing.
struct X11EventTranslation {
    // The X key code of the one key the source grabs, Escape, on this keyboard map (0: none).
    unsigned int escapeKeycode = 0;
    // Its virtual key code, from the key-code table.
    std::int64_t escapeVirtualKeyCode = 53;

    std::optional<pellum::GestureInputEvent> translate(const XEvent &event) const;
    std::optional<std::int64_t> virtualKeyCode(unsigned int keycode) const;
};

} // namespace sorvel
