#pragma once

#include <cstdint>

namespace x11support {

// Escape in the libraries' virtual key codes, and the X keysym it stands for (XK_Escape). The live sources look
// the X key code up from the keysym on their own connection, since key codes depend on the keyboard map.
inline constexpr std::int64_t escapeVirtualKeyCode = 53;
inline constexpr unsigned long escapeKeysym = 0xff1b;

} // namespace x11support
