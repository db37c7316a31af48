#pragma once

#include "testing/x11_test_window.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>

namespace sorvel::testing {

// The client side of the live tests: records the button and key events a test window receives.
class X11EventRecorder {
public:
    struct Record {
        int type = 0;
        unsigned int detail = 0; // button or key code
        int rootX = 0;
        int rootY = 0;
        unsigned int state = 0;
    };

    explicit X11EventRecorder(testing_support::X11TestWindow &window);
    // Any window of a connection of the test's own.
    X11EventRecorder(Display *display, unsigned long window);

    // Reads what has arrived, without waiting.
    void collect();
    int count(int type, unsigned int detail) const;
    QList<Record> events;

    // The window's top-left in root coordinates, and a point inside it.
    int rootX() const;
    int rootY() const;

private:
    Display *m_display;
    unsigned long m_window;
};

// Runs xdotool with `arguments` and waits for it, turning the GUI thread's event loop meanwhile (unless
// `pumpWhileWaiting` is false), as a live GUI thread would.
bool xdotool(const QStringList &arguments, bool pumpWhileWaiting = true);

// Keeps the GUI thread's event loop turning (where the event source lives) and the recorder reading until
// `condition` holds or `limit` passes.
bool pumpUntil(X11EventRecorder &recorder, const std::function<bool()> &condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
// Lets the desktop settle for `duration` while pumping, for checks that nothing (more) arrives.
void pumpFor(X11EventRecorder &recorder, std::chrono::milliseconds duration);

// Asks the server whether `display`'s client could take the pointer and the keyboard now (grabbing them on
// `window`), and lets go at once of what it took. False while any other client holds either.
bool canGrabPointerAndKeyboard(Display *display, unsigned long window);

} // namespace sorvel::testing
