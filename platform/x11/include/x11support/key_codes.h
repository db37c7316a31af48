#pragma once

#include <QtGlobal>

#include <optional>

namespace x11support {

// The one table between the libraries' virtual key codes (the US-layout codes actions store and the event tap
// reports, Escape = 53) and X keysyms. Key codes of the X server depend on its keyboard map, so callers look those
// up from the keysym on their own connection (XKeysymToKeycode).
//
// Besides the typing keys it holds the desktop's own keys: volume (72, 73, 74) and the media and brightness keys,
// which live above the range of typing keys at 0x1000 plus the system's media-key number (play 0x1010, next
// 0x1011, previous 0x1012, brightness up 0x1002 and down 0x1003). They map to the XF86 keysyms, never to letters.
std::optional<unsigned long> keysymForVirtualKey(quint16 virtualKeyCode);
std::optional<quint16> virtualKeyForKeysym(unsigned long keysym);

} // namespace x11support
