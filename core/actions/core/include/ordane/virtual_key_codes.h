#pragma once

#include <QtGlobal>

namespace ordane {

// Virtual key codes of the US layout, as actions store and post them. The X11 layer translates them to keysyms
// through its one key table (x11support/key_codes.h).
namespace VirtualKey {
constexpr quint16 returnKey = 36;
constexpr quint16 tab = 48;
constexpr quint16 space = 49;
constexpr quint16 deleteBackward = 51;
constexpr quint16 escape = 53;
constexpr quint16 volumeUp = 72;
constexpr quint16 volumeDown = 73;
constexpr quint16 mute = 74;
constexpr quint16 help = 114;
constexpr quint16 home = 115;
constexpr quint16 pageUp = 116;
constexpr quint16 deleteForward = 117;
constexpr quint16 end = 119;
constexpr quint16 pageDown = 121;
constexpr quint16 leftArrow = 123;
constexpr quint16 rightArrow = 124;
constexpr quint16 downArrow = 125;
constexpr quint16 upArrow = 126;

// Keys that have no place on the typing keyboard: the media and brightness keys. They live above the range of
// ordinary key codes (all below 128), so they can never be mistaken for a letter: the low byte is the system's
// own media-key number (play 16, next 17, previous 18, brightness up 2 and down 3).
constexpr quint16 systemKeyBase = 0x1000;
constexpr quint16 brightnessUp = systemKeyBase + 2;
constexpr quint16 brightnessDown = systemKeyBase + 3;
constexpr quint16 mediaPlayPause = systemKeyBase + 16;
constexpr quint16 mediaNext = systemKeyBase + 17;
constexpr quint16 mediaPrevious = systemKeyBase + 18;
} // namespace VirtualKey

} // namespace ordane
