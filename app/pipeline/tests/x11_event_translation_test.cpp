/*
 * Checks how a single X event becomes a gesture event, or nothing. The events are filled in by
 * hand and handed straight to translate(), so no display or server takes part. The translation is
 * told at construction which keycode is Escape; the button and motion tests pass one as well,
 * though nothing in them depends on it.
 */
#include "x11_event_translation.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace sorvel {
namespace {

using pellum::GestureInputEvent;
using pellum::GestureModifierFlags;
using Kind = GestureInputEvent::Kind;

constexpr unsigned int escapeKeycode = 9;

XEvent buttonEvent(int type, unsigned int button, unsigned int state = 0) {
    XEvent event{};
    // XEvent is a union whose members all begin with `type`, so setting it here also sets
    // event.type.
    event.xbutton.type = type;
    event.xbutton.button = button;
    // The root position and the window position (7, 8) differ on purpose: reading the wrong pair
    // would fail the location check.
    event.xbutton.x_root = 1500;
    event.xbutton.y_root = 300;
    event.xbutton.x = 7;
    event.xbutton.y = 8;
    event.xbutton.state = state;
    return event;
}

TEST(X11EventTranslationTest, RightButtonEventsBecomeTheRecognisersKindsAtRootCoordinates) {
    const X11EventTranslation translation{escapeKeycode};
    const auto press = translation.translate(buttonEvent(ButtonPress, Button3));
    ASSERT_TRUE(press);
    EXPECT_EQ(press->kind, Kind::rightMouseDown());
    EXPECT_EQ(press->location, (pellum::GesturePoint{1500, 300}));
    EXPECT_EQ(translation.translate(buttonEvent(ButtonRelease, Button3))->kind, Kind::rightMouseUp());

    // No button is set in this motion, yet a right drag is expected: telling a drag from a plain
    // move is left to the caller.
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.x_root = 20;
    motion.xmotion.y_root = 30;
    const auto drag = translation.translate(motion);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->kind, Kind::rightMouseDragged());
    EXPECT_EQ(drag->location, (pellum::GesturePoint{20, 30}));
}

TEST(X11EventTranslationTest, OtherButtonsAreNotTranslated) {
    const X11EventTranslation translation{escapeKeycode};
    EXPECT_FALSE(translation.translate(buttonEvent(ButtonPress, Button1)));
    EXPECT_FALSE(translation.translate(buttonEvent(ButtonRelease, Button2)));
    // Button4 is a wheel notch by X convention, so scrolling yields no gesture event either.
    EXPECT_FALSE(translation.translate(buttonEvent(ButtonPress, Button4)));
}

TEST(X11EventTranslationTest, ControlAndShiftHeldGiveExactlyCommandAndShift) {
    const X11EventTranslation translation{escapeKeycode};
    // Caps Lock and Num Lock (Mod2) and a button bit do not name any flag.
    const auto press = translation.translate(
        buttonEvent(ButtonPress, Button3, ControlMask | ShiftMask | LockMask | Mod2Mask | Button1Mask));
    ASSERT_TRUE(press);
    // The whole set is compared, so one flag too many fails as surely as one missing.
    EXPECT_EQ(press->modifiers, (GestureModifierFlags{GestureModifierFlags::command, GestureModifierFlags::shift}));
}

TEST(X11EventTranslationTest, AltAndSuperAreOptionAndControl) {
    const X11EventTranslation translation{escapeKeycode};
    // The names cross over: Mod4 (Super) gives `control`, while the Control key gives `command` in
    // the test above. Mod1 (Alt) gives `option`.
    const auto press = translation.translate(buttonEvent(ButtonPress, Button3, Mod1Mask | Mod4Mask));
    EXPECT_EQ(press->modifiers, (GestureModifierFlags{GestureModifierFlags::option, GestureModifierFlags::control}));
}

TEST(X11EventTranslationTest, EscapeIsVirtualKeyCode53AndOtherKeysAreNotTranslated) {
    const X11EventTranslation translation{escapeKeycode};
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.keycode = escapeKeycode;
    const auto escape = translation.translate(key);
    ASSERT_TRUE(escape);
    // Keycode 9 goes in and 53 comes out: handlers compare with the virtual code, not with the
    // server's keycode.
    EXPECT_EQ(escape->kind, Kind::keyDown(53));

    key.xkey.keycode = escapeKeycode + 1;
    EXPECT_FALSE(translation.translate(key));
    // Even Escape's own release yields nothing, so a handler hears of the key going down but not
    // of it coming up.
    key.xkey.type = KeyRelease;
    key.xkey.keycode = escapeKeycode;
    EXPECT_FALSE(translation.translate(key));
}

TEST(X11EventTranslationTest, WithoutAnEscapeKeyNoKeyIsTranslated) {
    const X11EventTranslation translation{};
    XEvent key{};
    key.xkey.type = KeyPress;
    // XKeysymToKeycode answers 0 for a keysym that no key carries. A plain comparison of 0 with 0
    // would turn this event into Escape.
    key.xkey.keycode = 0;
    EXPECT_FALSE(translation.translate(key));
}

} // namespace
} // namespace sorvel
