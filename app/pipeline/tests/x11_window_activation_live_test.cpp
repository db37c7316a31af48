#include "pipeline/under_cursor_activation.h"

#include "testing/x11_test_window.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace sorvel {
namespace {

void setInputHint(testing_support::X11TestWindow &window, bool input) {
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = input ? True : False;
    XSetWMHints(window.display(), window.id(), &hints);
    XSync(window.display(), False);
}

// Whether a window can take the keyboard focus is read from its hints as the window manager reads them.
TEST(X11WindowActivationLive, AWindowWithItsInputHintOffTakesNoFocusUnlessItAsksForIt) {
    testing_support::X11TestWindow plain{QRect(100, 100, 200, 150), "sorvel-plain", "SorvelPlain",
                                         QStringLiteral("Plain"), getpid()};
    testing_support::X11TestWindow noInput{QRect(350, 100, 200, 150), "sorvel-no-input", "SorvelNoInput",
                                           QStringLiteral("No input"), getpid()};
    testing_support::X11TestWindow asksForFocus{QRect(600, 100, 200, 150), "sorvel-asks", "SorvelAsks",
                                                QStringLiteral("Asks for focus"), getpid()};
    setInputHint(noInput, false);
    setInputHint(asksForFocus, false);
    Atom takeFocus = XInternAtom(asksForFocus.display(), "WM_TAKE_FOCUS", False);
    XSetWMProtocols(asksForFocus.display(), asksForFocus.id(), &takeFocus, 1);
    XSync(asksForFocus.display(), False);

    const auto desktop = makeX11WindowActivation();
    EXPECT_TRUE(desktop->takesFocus(static_cast<quint32>(plain.id())));
    EXPECT_FALSE(desktop->takesFocus(static_cast<quint32>(noInput.id())));
    EXPECT_TRUE(desktop->takesFocus(static_cast<quint32>(asksForFocus.id())));
    setInputHint(noInput, true);
    EXPECT_TRUE(desktop->takesFocus(static_cast<quint32>(noInput.id())));
    // A window that is gone is no reason to refuse: its activation fails on its own.
    EXPECT_TRUE(desktop->takesFocus(0x7ffffff0u));
}

} // namespace
} // namespace sorvel
