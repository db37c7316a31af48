/*
 * Checks the translation between virtual key codes and X keysyms: fixed pairs pin single entries,
 * a sweep checks that codes survive the round trip, and a second test pins desktop keys in one
 * direction.
 */
#include "x11support/escape_key.h"
#include "x11support/key_codes.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

using namespace x11support;

TEST(KeyCodes, mapsTypingKeysBothWays) {
    EXPECT_EQ(keysymForVirtualKey(17), XK_t);
    EXPECT_EQ(keysymForVirtualKey(48), XK_Tab);
    EXPECT_EQ(keysymForVirtualKey(90), XK_F20);
    EXPECT_EQ(keysymForVirtualKey(escapeVirtualKeyCode), escapeKeysym);
    EXPECT_EQ(virtualKeyForKeysym(XK_Escape), 53);
    // The capital's keysym leads to the same code as XK_t, since a key has one code whatever its
    // shift state.
    EXPECT_EQ(virtualKeyForKeysym(XK_T), 17);
    EXPECT_FALSE(keysymForVirtualKey(10));
    for (quint16 code = 0; code < 128; ++code) {
        // Codes without a keysym are skipped; two codes sharing one would fail.
        if (const auto keysym = keysymForVirtualKey(code)) {
            EXPECT_EQ(virtualKeyForKeysym(*keysym), code) << code;
        }
    }
}

TEST(KeyCodes, desktopKeysAreTheXf86Keys) {
    EXPECT_EQ(keysymForVirtualKey(72), XF86XK_AudioRaiseVolume);
    EXPECT_EQ(keysymForVirtualKey(74), XF86XK_AudioMute);
    EXPECT_EQ(keysymForVirtualKey(0x1010), XF86XK_AudioPlay);
    EXPECT_EQ(keysymForVirtualKey(0x1011), XF86XK_AudioNext);
    EXPECT_EQ(keysymForVirtualKey(0x1012), XF86XK_AudioPrev);
    EXPECT_EQ(keysymForVirtualKey(0x1002), XF86XK_MonBrightnessUp);
    EXPECT_EQ(keysymForVirtualKey(0x1003), XF86XK_MonBrightnessDown);
}

} // namespace
