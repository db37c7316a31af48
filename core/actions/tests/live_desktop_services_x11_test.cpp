#include "ordane/action_executor.h"
#include "ordane/live_desktop_services.h"
#include "ordane/shortcut_text_parser.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/manual_scheduler.h"
#include "foundation/observed_modifier_keys.h"
#include "foundation/qt_scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/permission_checker.h"
#include "tavlo/window_screen_selection.h"
#include "tavlo/x11/system_screen_provider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>
#include <unistd.h>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "testing/x11_test_window.h"
#include "x11/live_key_event_poster.h"
#include "x11/live_screen_settling.h"
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/monitors.h"
#include "x11support/root_pixels.h"
#include "x11support/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace {

using namespace ordane;
using K = ActionKind;

// Waits, bounded, for the desktop while the GUI thread's events (the executor's work) keep running.
bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Two RandR monitors, 1280 pixels wide each, on the test server's one 2560x1024 screen; removed again when done.
class MonitorSplit {
public:
    MonitorSplit(Display *display, unsigned long root) : m_display(display), m_root(root) {
        XRRScreenResources *resources = XRRGetScreenResources(display, root);
        add("sorvel-test-left", 0, resources && resources->noutput > 0 ? resources->outputs[0] : 0);
        add("sorvel-test-right", 1280, 0);
        if (resources) {
            XRRFreeScreenResources(resources);
        }
        XSync(display, False);
    }
    ~MonitorSplit() {
        for (const char *name : {"sorvel-test-left", "sorvel-test-right"}) {
            XRRDeleteMonitor(m_display, m_root, XInternAtom(m_display, name, False));
        }
        XSync(m_display, False);
    }
    MonitorSplit(const MonitorSplit &) = delete;
    MonitorSplit &operator=(const MonitorSplit &) = delete;

private:
    void add(const char *name, int x, RROutput output) {
        XRRMonitorInfo *monitor = XRRAllocateMonitor(m_display, output ? 1 : 0);
        monitor->name = XInternAtom(m_display, name, False);
        monitor->x = x;
        monitor->y = 0;
        monitor->width = 1280;
        monitor->height = 1024;
        monitor->mwidth = 338;
        monitor->mheight = 270;
        monitor->primary = x == 0;
        if (output) {
            monitor->outputs[0] = output;
        }
        XRRSetMonitor(m_display, m_root, monitor);
        XRRFreeMonitors(monitor);
    }

    Display *m_display;
    unsigned long m_root;
};

class LiveDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_connection = x11support::DisplayConnection::open();
        ASSERT_TRUE(m_connection);
        m_atoms = std::make_unique<x11support::Atoms>(m_connection->display());
        m_properties = std::make_unique<x11support::WindowProperties>(m_connection->display(), *m_atoms);
        // The test server's screen is split into two monitors side by side; where the split was lost (a server
        // reset drops monitors), it is made again for the length of the test.
        if (monitors().size() < 2) {
            m_split.emplace(m_connection->display(), m_connection->rootWindow());
        }
        m_executor = std::make_unique<ActionExecutor>(
            grantingEverything(),
            makeLiveActionExecutorDependencies(m_scheduler, m_clock, m_catalog, m_pictures.path()), m_scheduler);
    }

    static ActionExecutorConfig grantingEverything() {
        return {[](auto reply) { reply(true); }, [](auto reply) { reply(true); },
                [](std::optional<std::int64_t>, auto reply) { reply(); }, [](auto reply) { reply(); },
                [](ActionLogLevel, const QString &) {}};
    }

    ActionOutcome execute(const Action &action) {
        std::optional<ActionOutcome> outcome;
        m_executor->execute(action, [&](const ActionOutcome &result) { outcome = result; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
        return outcome.value_or(ActionOutcome{ActionResult::skipped(ActionSkipReason::noFocusedWindow), {}});
    }

    // A client window that has the focus, and records its key presses. On a tiling desktop it floats, as windows
    // the user places do there, unless `tiled`; `beforeShow` may set its hints before it is mapped.
    std::unique_ptr<testing_support::X11TestWindow>
    focusedClient(const QRect &geometry, bool tiled = false,
                  const std::function<void(testing_support::X11TestWindow &)> &beforeShow = {}) {
        auto client = std::make_unique<testing_support::X11TestWindow>(geometry, "sorvel-test", "SorvelTest",
                                                                       QStringLiteral("Action target"), 999999);
        if (beforeShow) {
            beforeShow(*client);
        }
        EXPECT_TRUE(client->showAndWaitUntilManaged());
        if (!tiled) {
            EXPECT_TRUE(testing_support::floatOnTilingDesktop(client->display(), client->id(), geometry));
        }
        XSelectInput(client->display(), client->id(), KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XSync(client->display(), False);
        Display *display = m_connection->display();
        // Focus can only go to a viewable window, and the window manager maps it in its own time.
        EXPECT_TRUE(waitFor([&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display, client->id(), &attributes) && attributes.map_state == IsViewable;
        }));
        // Asked of the window manager, as a click or a pager does, so that it gives the focus itself. A focus set
        // behind its back is stamped with a time it has not seen: xfwm4 stamps the focus it gives for a pager's next
        // request with the time of the last event it read, and the server refuses a focus older than the last one.
        x11support::Ewmh ewmh(display, m_connection->rootWindow(), *m_properties);
        EXPECT_TRUE(ewmh.requestActivation(client->id(), ewmh.serverTime()));
        EXPECT_TRUE(waitFor([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            return focus == client->id() && activeWindow() == client->id();
        }));
        return client;
    }

    unsigned long activeWindow() {
        XSync(m_connection->display(), False);
        x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
        return ewmh.activeWindow().value_or(0);
    }

    QRect frameOf(unsigned long window) {
        XSync(m_connection->display(), False);
        return m_properties->frameInRoot(window).value_or(QRect());
    }

    QList<x11support::Monitor> monitors() {
        return x11support::monitors(m_connection->display(), m_connection->rootWindow());
    }

    // The work area of the monitor that holds the window's centre: where placements go.
    QRect workAreaAround(unsigned long window) {
        x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
        const QRect area = ewmh.workArea().value_or(QRect(0, 0, 2560, 1024));
        for (const auto &monitor : monitors()) {
            if (monitor.geometry.contains(frameOf(window).center())) {
                return area.intersected(monitor.geometry);
            }
        }
        return area;
    }

    static bool near(const QRect &actual, const QRect &expected) {
        return std::abs(actual.x() - expected.x()) <= 2 && std::abs(actual.y() - expected.y()) <= 2 &&
               std::abs(actual.width() - expected.width()) <= 2 && std::abs(actual.height() - expected.height()) <= 2;
    }

    bool frameBecomes(unsigned long window, const QRect &expected) {
        return waitFor([&] { return near(frameOf(window), expected); });
    }

    // Writes an application's entry into the installed applications the executor opens from.
    void install(const QString &id, const QByteArray &exec) {
        QDir().mkpath(m_data.filePath(QStringLiteral("applications")));
        QFile entry(m_data.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\nName=Launch Probe\nExec=" + exec + "\n");
    }

    foundation::QtScheduler m_scheduler;
    foundation::SystemWallClock m_clock;
    QTemporaryDir m_pictures;
    // The data folder of the installed applications, read as the program reads the desktop's.
    QTemporaryDir m_data;
    desktopentries::DesktopEntryCatalog m_catalog{desktopentries::XdgDataDirectories{m_data.path(), {}},
                                                  QStringLiteral("C")};
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
    std::optional<MonitorSplit> m_split;
    std::unique_ptr<ActionExecutor> m_executor;
};

// Whether another client (the window manager) holds a passive grab of the key combination through the input
// extension, as mutter does: such a grab does not stand in the way of a core grab of the same keys.
bool keptThroughInputExtension(Display *display, KeyCode code, unsigned int modifiers) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        return false;
    }
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success) {
        return false;
    }
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllMasterDevices, &count);
    int keyboard = -1;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XIMasterKeyboard) {
            keyboard = devices[i].deviceid;
        }
    }
    XIFreeDeviceInfo(devices);
    if (keyboard < 0) {
        return false;
    }
    unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(maskBits, XI_KeyPress);
    XIEventMask mask{keyboard, sizeof(maskBits), maskBits};
    XIGrabModifiers wanted{static_cast<int>(modifiers), 0};
    const Window root = DefaultRootWindow(display);
    x11support::ErrorTrap trap(display);
    const int failed =
        XIGrabKeycode(display, keyboard, code, root, XIGrabModeAsync, XIGrabModeAsync, False, &mask, 1, &wanted);
    XIUngrabKeycode(display, keyboard, code, root, 1, &wanted);
    trap.sync();
    return failed > 0;
}

// Whether another client (the window manager) has grabbed the key combination on the root window, keeping it for
// itself: no client receives it then.
bool keptByWindowManager(Display *display, KeySym key, unsigned int modifiers) {
    const KeyCode code = XKeysymToKeycode(display, key);
    const Window root = DefaultRootWindow(display);
    if (keptThroughInputExtension(display, code, modifiers)) {
        return true;
    }
    x11support::ErrorTrap trap(display);
    XGrabKey(display, code, modifiers, root, False, GrabModeAsync, GrabModeAsync);
    const bool kept = trap.sync();
    if (!kept) {
        XUngrabKey(display, code, modifiers, root);
        XSync(display, False);
    }
    return kept;
}

TEST_F(LiveDesktopTest, shortcutsArriveAsTheKeysTheirTextsName) {
    struct Case {
        const char *text;
        KeySym key;
        unsigned int modifiers;
    };
    // One mapping for reading and posting: Ctrl and ⌘ are the Control key, Super and ⌃ the Super key.
    const Case cases[] = {
        {"Ctrl+T", XK_t, ControlMask},
        {"Ctrl+Page Down", XK_Next, ControlMask},
        {"Ctrl+Page Up", XK_Prior, ControlMask},
        {"Alt+Left", XK_Left, Mod1Mask},
        {"Ctrl+Shift+T", XK_t, ControlMask | ShiftMask},
        {"Super+L", XK_l, Mod4Mask},
        {"⌘T", XK_t, ControlMask},
        {"⌃⇥", XK_Tab, Mod4Mask},
        {"⌥⌘I", XK_i, ControlMask | Mod1Mask},
    };
    auto client = focusedClient(QRect(100, 100, 300, 200));
    Display *display = client->display();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        if (keptByWindowManager(m_connection->display(), testCase.key, testCase.modifiers)) {
            // xfwm4, fluxbox and mutter keep Super+Tab for their window switchers: no client ever receives it there.
            continue;
        }
        EXPECT_EQ(execute(Action::keyboardShortcut(QString::fromUtf8(testCase.text))).result, ActionResult::success());
        std::optional<XKeyEvent> press;
        ASSERT_TRUE(waitFor([&] {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == testCase.key) {
                    press = event.xkey;
                }
            }
            return press.has_value();
        }));
        EXPECT_EQ(press->state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask), testCase.modifiers);
    }
}

// Replaces the window manager's list of what it supports for the length of a test, as a window manager without
// workspaces or a show-desktop mode announces it.
class SupportedWithout {
public:
    SupportedWithout(Display *display, unsigned long root, x11support::WindowProperties &properties,
                     x11support::Atoms &atoms, const QList<const char *> &names)
        : m_display(display), m_root(root), m_atom(atoms["_NET_SUPPORTED"]),
          m_saved(properties.atomList(root, "_NET_SUPPORTED").value_or(QList<unsigned long>{})) {
        QList<unsigned long> reduced = m_saved;
        for (const char *name : names) {
            reduced.removeAll(atoms[name]);
        }
        write(reduced);
    }
    ~SupportedWithout() { write(m_saved); }
    SupportedWithout(const SupportedWithout &) = delete;
    SupportedWithout &operator=(const SupportedWithout &) = delete;

private:
    void write(const QList<unsigned long> &atoms) {
        XChangeProperty(m_display, m_root, m_atom, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(atoms.constData()), static_cast<int>(atoms.size()));
        XSync(m_display, False);
    }

    Display *m_display;
    unsigned long m_root;
    unsigned long m_atom;
    QList<unsigned long> m_saved;
};

// Runs with a search path that finds no program, as on a desktop without logind and the screen saver tools.
class NoPrograms {
public:
    NoPrograms() : m_saved(qgetenv("PATH")) { qputenv("PATH", m_empty.path().toLocal8Bit()); }
    ~NoPrograms() { qputenv("PATH", m_saved); }
    NoPrograms(const NoPrograms &) = delete;
    NoPrograms &operator=(const NoPrograms &) = delete;

private:
    QByteArray m_saved;
    QTemporaryDir m_empty;
};

// Without the desktop's own method each desktop function fails as unavailable and posts nothing in its place: no
// Control+Q (quit) for lock, no Control+arrows (caret moves) for the workspaces, no bare F8.
TEST_F(LiveDesktopTest, desktopFunctionsWithoutTheirMethodFailAsUnavailableAndPostNothing) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    const auto currentDesktop = [&] {
        XSync(m_connection->display(), False);
        return m_properties->cardinal(m_connection->rootWindow(), "_NET_CURRENT_DESKTOP");
    };
    const auto desktopBefore = currentDesktop();
    {
        const NoPrograms noPrograms;
        const SupportedWithout supported(m_connection->display(), m_connection->rootWindow(), *m_properties, *m_atoms,
                                         {"_NET_CURRENT_DESKTOP", "_NET_SHOWING_DESKTOP"});
        for (const auto kind :
             {K::lockScreen, K::missionControl, K::missionControlAppExpose, K::missionControlNextSpace,
              K::missionControlPreviousSpace, K::showNotificationCenter, K::showDesktop}) {
            SCOPED_TRACE(rawValue(kind).toStdString());
            const auto outcome = execute(Action(kind));
            const auto *error = outcome.result.error();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), ActionErrorCode::unavailable);
            EXPECT_TRUE(error->description().startsWith(QStringLiteral("Not available on this desktop")));
            EXPECT_FALSE(outcome.didUseFallback());
        }
    }
    EXPECT_EQ(currentDesktop(), desktopBefore);
    // A stroke posted afterwards arrives alone: no other key was posted before it.
    ASSERT_EQ(execute(Action::keyboardShortcut(QStringLiteral("Ctrl+A"))).result, ActionResult::success());
    QList<KeySym> pressed;
    ASSERT_TRUE(waitFor([&] {
        while (XPending(client->display()) > 0) {
            XEvent event;
            XNextEvent(client->display(), &event);
            if (event.type == KeyPress) {
                pressed.append(XLookupKeysym(&event.xkey, 0));
            }
        }
        return pressed.contains(XK_a);
    }));
    for (const KeySym key : pressed) {
        EXPECT_TRUE(key == XK_Control_L || key == XK_Control_R || key == XK_a) << XKeysymToString(key);
    }
}

TEST_F(LiveDesktopTest, aModifierStillHeldDoesNotJoinTheStroke) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    Display *display = m_connection->display();
    // A stroke first, so that the modifier is pressed after the poster has read and kept the keyboard's maps.
    EXPECT_EQ(execute(Action::keyboardShortcut(QStringLiteral("Ctrl+A"))).result, ActionResult::success());
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XSync(display, False);
    EXPECT_EQ(execute(Action::keyboardShortcut(QStringLiteral("⌘T"))).result, ActionResult::success());

    std::optional<XKeyEvent> press;
    ASSERT_TRUE(waitFor([&] {
        while (XPending(client->display()) > 0) {
            XEvent event;
            XNextEvent(client->display(), &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_t) {
                press = event.xkey;
            }
        }
        return press.has_value();
    }));
    EXPECT_EQ(press->state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask), static_cast<unsigned int>(ControlMask));
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XSync(display, False);
}

// The next key press of a client, with its state.
std::optional<XKeyEvent> nextPress(testing_support::X11TestWindow &client, KeySym key) {
    std::optional<XKeyEvent> press;
    EXPECT_TRUE(waitFor([&] {
        while (!press && XPending(client.display()) > 0) {
            XEvent event;
            XNextEvent(client.display(), &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == key) {
                press = event.xkey;
            }
        }
        return press.has_value();
    }));
    return press;
}

constexpr unsigned int heldModifierMasks = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// A gesture's key follows the release that ended it at once, and the release said which modifiers were held: when
// that report is recent and shows none, the poster asks the server nothing. Otherwise it asks, and a modifier still
// held is let go first.
TEST_F(LiveDesktopTest, aRecentReportOfNoHeldModifierSparesTheQuestionAndAnyOtherIsAsked) {
    struct Case {
        const char *name;
        foundation::ModifierKeySet reported;
        foundation::Duration age;
        bool altHeld;
        bool asks;
    };
    const auto trusted = LiveKeyEventPoster::observationTrustedFor;
    const Case cases[] = {
        {"none, just now", 0, trusted, false, false},
        {"Alt, just now", foundation::bit(foundation::ModifierKey::option), std::chrono::milliseconds(0), true, true},
        {"none, too long ago", 0, trusted + std::chrono::milliseconds(1), true, true},
    };
    auto client = focusedClient(QRect(100, 100, 300, 200));
    Display *display = m_connection->display();
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    foundation::ManualScheduler clock;
    const auto observed = std::make_shared<foundation::ObservedModifierKeys>(clock);
    const std::shared_ptr<x11support::DisplayConnection> posting = x11support::DisplayConnection::open();
    ASSERT_TRUE(posting);
    LiveKeyEventPoster poster(posting, observed);
    const quint16 t = keyCode(QLatin1Char('t')).value();
    // The first stroke reads the keyboard's tables, which later ones keep.
    ASSERT_TRUE(poster.postKeyStroke(t, {}));
    ASSERT_TRUE(nextPress(*client, XK_t));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.altHeld) {
            XTestFakeKeyEvent(display, alt, True, CurrentTime);
            XSync(display, False);
        }
        observed->observe(c.reported);
        clock.advance(c.age);
        // A question is a request whose answer was read before the stroke went out.
        const unsigned long firstRequest = NextRequest(posting->display());
        ASSERT_TRUE(poster.postKeyStroke(t, ActionModifiers::command()));
        EXPECT_EQ(LastKnownRequestProcessed(posting->display()) >= firstRequest, c.asks);
        const auto press = nextPress(*client, XK_t);
        ASSERT_TRUE(press);
        EXPECT_EQ(press->state & heldModifierMasks, static_cast<unsigned int>(ControlMask));
        if (c.altHeld) {
            XTestFakeKeyEvent(display, alt, False, CurrentTime);
            XSync(display, False);
        }
    }
}

// The server's own keyboard, beside the XTest keyboard the poster presses with: a key held there is held as a person
// holds it on a real keyboard. XTest's device requests press it; keys still held are let go at the end.
class RealKeyboard {
public:
    explicit RealKeyboard(Display *display) : m_display(display) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success) {
            return;
        }
        int count = 0;
        XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
        int keyboard = 0;
        for (int i = 0; i < count && keyboard == 0; ++i) {
            const std::string name = devices[i].name;
            if (devices[i].use == XISlaveKeyboard && name.find("XTEST") == std::string::npos) {
                keyboard = devices[i].deviceid;
            }
        }
        XIFreeDeviceInfo(devices);
        if (keyboard != 0) {
            m_device = XOpenDevice(display, static_cast<XID>(keyboard));
        }
    }
    ~RealKeyboard() {
        for (const KeyCode key : QList<KeyCode>(m_held)) {
            press(key, false);
        }
        if (m_device) {
            XCloseDevice(m_display, m_device);
        }
        XSync(m_display, False);
    }
    RealKeyboard(const RealKeyboard &) = delete;
    RealKeyboard &operator=(const RealKeyboard &) = delete;

    bool found() const { return m_device != nullptr; }
    void press(KeyCode key, bool down) {
        XTestFakeDeviceKeyEvent(m_display, m_device, key, down ? True : False, nullptr, 0, CurrentTime);
        XSync(m_display, False);
        m_held.removeAll(key);
        if (down) {
            m_held.append(key);
        }
    }

private:
    Display *m_display;
    XDevice *m_device = nullptr;
    QList<KeyCode> m_held;
};

// The modifier is held on the real keyboard, not on the XTest keyboard the poster lets it go with: the window must
// still see it let go, or Ctrl+T arrives as Ctrl+Alt+T.
TEST_F(LiveDesktopTest, aModifierHeldOnTheRealKeyboardIsLetGoWhereTheWindowSeesIt) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    Display *display = m_connection->display();
    RealKeyboard keyboard(display);
    ASSERT_TRUE(keyboard.found()) << "the server has no keyboard of its own";
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    keyboard.press(alt, true);
    // The window hears of it as of any key held on a keyboard.
    ASSERT_TRUE(nextPress(*client, XK_Alt_L));
    EXPECT_EQ(execute(Action::keyboardShortcut(QStringLiteral("⌘T"))).result, ActionResult::success());
    const auto press = nextPress(*client, XK_t);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->state & heldModifierMasks, static_cast<unsigned int>(ControlMask));
}

TEST_F(LiveDesktopTest, aKeyStrokeLeavesNothingHeld) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    for (const auto &action :
         {Action::keyboardShortcut(QStringLiteral("⌃ + ⌥ + ⇧ + ⌘ + F5")), Action::redo(),
          Action::keyboardShortcut(QStringLiteral("Super+L")), Action::keyboardShortcut(QStringLiteral("Alt+Left")),
          Action::keyboardShortcut(QStringLiteral("shift+tab"))}) {
        EXPECT_EQ(execute(action).result, ActionResult::success());
        // Let go, though not always at once: a window manager that grabs a key of the stroke for itself (mutter
        // Super, as the key that opens its overview) holds the keyboard until it has decided what the key was for.
        char keys[32] = {};
        EXPECT_TRUE(testing_support::waitForDesktop(m_connection->display(), [&] {
            XQueryKeymap(m_connection->display(), keys);
            return std::all_of(std::begin(keys), std::end(keys), [](char held) { return held == 0; });
        }));
        for (int index = 0; index < 32; ++index) {
            EXPECT_EQ(keys[index], 0) << "key " << index * 8 << " and up still held";
        }
    }
}

// Moves the letter T and the Control modifier to spare key codes for the length of a test, as xmodmap would: the
// old Control keys stop giving Control, and the old T key gives nothing.
class KeyboardRemap {
public:
    explicit KeyboardRemap(Display *display) : m_display(display), m_oldT(XKeysymToKeycode(display, XK_t)) {
        int minCode = 0;
        int maxCode = 0;
        XDisplayKeycodes(display, &minCode, &maxCode);
        KeySym *syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &m_width);
        for (int code = maxCode; code >= minCode && m_spares.size() < 2; --code) {
            const KeySym *row = syms + (code - minCode) * m_width;
            if (std::all_of(row, row + m_width, [](KeySym sym) { return sym == NoSymbol; })) {
                m_spares.append(static_cast<KeyCode>(code));
            }
        }
        m_savedT.assign(syms + (m_oldT - minCode) * m_width, syms + (m_oldT - minCode + 1) * m_width);
        XFree(syms);
        m_savedModifiers = XGetModifierMapping(display);
        if (m_spares.size() < 2) {
            return;
        }
        setSyms(m_spares[0], {XK_t, XK_T});
        setSyms(m_spares[1], {XK_Control_L});
        setSyms(m_oldT, {});
        XModifierKeymap *modifiers = XGetModifierMapping(display);
        for (int slot = 0; slot < modifiers->max_keypermod; ++slot) {
            modifiers->modifiermap[ControlMapIndex * modifiers->max_keypermod + slot] = slot == 0 ? m_spares[1] : 0;
        }
        m_remapped = XSetModifierMapping(display, modifiers) == MappingSuccess;
        XFreeModifiermap(modifiers);
        XSync(display, False);
    }
    ~KeyboardRemap() {
        for (const KeyCode spare : m_spares) {
            setSyms(spare, {});
        }
        XChangeKeyboardMapping(m_display, m_oldT, m_width, m_savedT.data(), 1);
        XSetModifierMapping(m_display, m_savedModifiers);
        XFreeModifiermap(m_savedModifiers);
        XSync(m_display, False);
    }
    KeyboardRemap(const KeyboardRemap &) = delete;
    KeyboardRemap &operator=(const KeyboardRemap &) = delete;

    bool remapped() const { return m_remapped; }
    KeyCode newT() const { return m_spares.value(0); }

private:
    void setSyms(KeyCode code, std::initializer_list<KeySym> syms) {
        std::vector<KeySym> row(static_cast<std::size_t>(m_width), NoSymbol);
        std::copy(syms.begin(), syms.end(), row.begin());
        XChangeKeyboardMapping(m_display, code, m_width, row.data(), 1);
    }

    Display *m_display;
    KeyCode m_oldT;
    int m_width = 0;
    QList<KeyCode> m_spares;
    std::vector<KeySym> m_savedT;
    XModifierKeymap *m_savedModifiers = nullptr;
    bool m_remapped = false;
};

// The poster keeps the keyboard's maps between strokes; a remap made in between must count for the next stroke.
TEST_F(LiveDesktopTest, aStrokeAfterTheKeyboardIsRemappedUsesTheNewKeys) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    const auto nextPressOf = [&](auto matches) {
        std::optional<XKeyEvent> press;
        EXPECT_TRUE(waitFor([&] {
            while (!press && XPending(client->display()) > 0) {
                XEvent event;
                XNextEvent(client->display(), &event);
                if (event.type == KeyPress && matches(event.xkey)) {
                    press = event.xkey;
                }
            }
            return press.has_value();
        }));
        return press;
    };
    const auto ctrlT = Action::keyboardShortcut(QStringLiteral("Ctrl+T"));
    ASSERT_EQ(execute(ctrlT).result, ActionResult::success());
    ASSERT_TRUE(
        nextPressOf([](const XKeyEvent &key) { return XLookupKeysym(const_cast<XKeyEvent *>(&key), 0) == XK_t; }));

    const KeyboardRemap remap(m_connection->display());
    ASSERT_TRUE(remap.remapped());
    ASSERT_EQ(execute(ctrlT).result, ActionResult::success());
    const auto press = nextPressOf([&](const XKeyEvent &key) { return key.keycode == remap.newT(); });
    ASSERT_TRUE(press);
    EXPECT_EQ(press->state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask), static_cast<unsigned int>(ControlMask));
}

TEST_F(LiveDesktopTest, halvesAndCentreLandOnTheWorkAreaOfTheFocusedScreen) {
    auto client = focusedClient(QRect(200, 150, 500, 400));
    const QRect area = workAreaAround(client->id());
    ASSERT_EQ(area.width(), 1280);

    EXPECT_EQ(execute(Action(K::windowLeftHalf)).result, ActionResult::success());
    EXPECT_TRUE(frameBecomes(client->id(), QRect(area.x(), area.y(), area.width() / 2, area.height())))
        << frameOf(client->id()).x() << "," << frameOf(client->id()).y() << " " << frameOf(client->id()).width() << "x"
        << frameOf(client->id()).height();

    EXPECT_EQ(execute(Action(K::windowTopHalf)).result, ActionResult::success());
    EXPECT_TRUE(frameBecomes(client->id(), QRect(area.x(), area.y(), area.width(), area.height() / 2)))
        << frameOf(client->id()).y() << " " << frameOf(client->id()).height();

    EXPECT_EQ(execute(Action(K::windowCenter)).result, ActionResult::success());
    const int width = qRound(area.width() * 0.85);
    const int height = qRound(area.height() * 0.85);
    EXPECT_TRUE(frameBecomes(
        client->id(), QRect(area.center().x() + 1 - width / 2, area.center().y() + 1 - height / 2, width, height)))
        << frameOf(client->id()).x() << "," << frameOf(client->id()).y() << " " << frameOf(client->id()).width() << "x"
        << frameOf(client->id()).height();
}

// A maximised window, or a full-screen one where the window manager has no maximised state (i3), leaves that state
// before it is placed.
TEST_F(LiveDesktopTest, aMaximizedWindowIsRestoredBeforeItIsPlaced) {
    auto client = focusedClient(QRect(200, 150, 500, 400));
    Display *display = m_connection->display();
    const bool maximizes = m_properties->atomList(m_connection->rootWindow(), "_NET_SUPPORTED")
                               .value_or(QList<unsigned long>{})
                               .contains((*m_atoms)["_NET_WM_STATE_MAXIMIZED_HORZ"]);
    const char *state = maximizes ? "_NET_WM_STATE_MAXIMIZED_HORZ" : "_NET_WM_STATE_FULLSCREEN";
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client->id();
    event.xclient.message_type = (*m_atoms)["_NET_WM_STATE"];
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = static_cast<long>((*m_atoms)[maximizes ? "_NET_WM_STATE_MAXIMIZED_VERT" : state]);
    event.xclient.data.l[2] = maximizes ? static_cast<long>((*m_atoms)[state]) : 0;
    XSendEvent(display, m_connection->rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    ASSERT_TRUE(waitFor([&] {
        XSync(display, False);
        return m_properties->hasState(client->id(), state);
    })) << state;

    // A window manager that sees the test server's one output as one monitor (mutter) maximises across both of its
    // monitors, with the centre on their border: the window may go to either half, but to one of them.
    const QRect maximized = frameOf(client->id());
    QList<QRect> halves;
    x11support::Ewmh ewmh(display, m_connection->rootWindow(), *m_properties);
    const QRect workArea = ewmh.workArea().value_or(QRect(0, 0, 2560, 1024));
    for (const auto &monitor : monitors()) {
        if (monitor.geometry.intersected(maximized).width() * 2 >= maximized.width()) {
            const QRect area = workArea.intersected(monitor.geometry);
            halves.append(QRect(area.x() + area.width() / 2, area.y(), area.width() / 2, area.height()));
        }
    }
    const QRect area = workAreaAround(client->id());
    if (halves.isEmpty()) {
        halves.append(QRect(area.x() + area.width() / 2, area.y(), area.width() / 2, area.height()));
    }
    EXPECT_EQ(execute(Action(K::windowRightHalf)).result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(halves.cbegin(), halves.cend(),
                           [&](const QRect &half) { return near(frameOf(client->id()), half); });
    })) << area.x()
        << "," << area.y() << " " << area.width() << "x" << area.height() << " got " << frameOf(client->id()).x() << ","
        << frameOf(client->id()).y() << " " << frameOf(client->id()).width() << "x" << frameOf(client->id()).height();
    EXPECT_FALSE(m_properties->hasState(client->id(), state));
}

// A dock that keeps the top 40 pixels of the left monitor for itself, as a panel or i3bar does
// (_NET_WM_STRUT_PARTIAL), while it lives.
class TestDock {
public:
    TestDock() : m_window(QRect(0, 0, 1280, 40), "sorvel-dock", "SorvelDock", QStringLiteral("Dock"), 999997) {
        Display *display = m_window.display();
        const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display, m_window.id(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
        const long strut[12] = {0, 0, 40, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
        XChangeProperty(display, m_window.id(), XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
        XMapRaised(display, m_window.id());
        // Docks are not always in the client list (i3 keeps them out): being on screen is what counts.
        m_shown = testing_support::waitForDesktop(display, [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display, m_window.id(), &attributes) && attributes.map_state == IsViewable;
        });
    }
    // Gone, and the work area given back, before the next test reads it: mutter publishes a work area without the
    // strut only a moment after the dock has left.
    ~TestDock() {
        Display *display = m_window.display();
        XUnmapWindow(display, m_window.id());
        testing_support::waitForDesktop(display, [&] { return !keepsTopOfWorkArea(display); });
    }
    TestDock(const TestDock &) = delete;
    TestDock &operator=(const TestDock &) = delete;
    bool isShown() const { return m_shown; }

private:
    static bool keepsTopOfWorkArea(Display *display) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), 0, 4,
                               False, XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success ||
            !data) {
            return false;
        }
        const bool kept = format == 32 && count >= 4 && reinterpret_cast<const long *>(data)[1] >= 40;
        XFree(data);
        return kept;
    }

    testing_support::X11TestWindow m_window;
    bool m_shown = false;
};

// Maximise covers the monitor less what the docks keep, also where the window manager publishes no work area (i3).
TEST_F(LiveDesktopTest, maximizeLeavesWhatADockKeepsFree) {
    const TestDock dock;
    ASSERT_TRUE(dock.isShown());
    auto client = focusedClient(QRect(200, 150, 500, 400));
    // The window manager's own work area where it publishes one (fluxbox leaves this dock's strut out of it, and its
    // own maximise covers the dock too); where it publishes none (i3), the monitor less the dock's strut.
    x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
    const QRect area = ewmh.workArea() ? workAreaAround(client->id()) : QRect(0, 40, 1280, 984);
    EXPECT_EQ(execute(Action(K::windowMaximize)).result, ActionResult::success());
    EXPECT_TRUE(frameBecomes(client->id(), area))
        << frameOf(client->id()).x() << "," << frameOf(client->id()).y() << " " << frameOf(client->id()).width() << "x"
        << frameOf(client->id()).height() << " in the work area " << workAreaAround(client->id()).y() << " "
        << workAreaAround(client->id()).height();
}

// A terminal sizes in character cells: its frame still ends on the screen's edge, and what no whole cell fills
// stays free on the inner side, never past the edge.
TEST_F(LiveDesktopTest, aWindowThatSizesInStepsEndsOnTheScreensEdge) {
    constexpr int cellWidth = 7;
    constexpr int cellHeight = 13;
    // Base 10 × 10 and 70 × 30 cells.
    auto client = focusedClient(QRect(200, 150, 10 + 70 * cellWidth, 10 + 30 * cellHeight), false,
                                [](testing_support::X11TestWindow &window) {
                                    XSizeHints hints{};
                                    hints.flags = USPosition | USSize | PResizeInc | PBaseSize | PMinSize;
                                    hints.x = 200;
                                    hints.y = 150;
                                    hints.width = 10 + 70 * cellWidth;
                                    hints.height = 10 + 30 * cellHeight;
                                    hints.width_inc = cellWidth;
                                    hints.height_inc = cellHeight;
                                    hints.base_width = hints.base_height = 10;
                                    hints.min_width = hints.min_height = 10;
                                    XSetWMNormalHints(window.display(), window.id(), &hints);
                                });
    const QRect area = workAreaAround(client->id());
    const auto describe = [&] {
        const QRect frame = frameOf(client->id());
        return QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height())
            .toStdString();
    };

    EXPECT_EQ(execute(Action(K::windowRightHalf)).result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] {
        const QRect frame = frameOf(client->id());
        const int middle = area.x() + area.width() / 2;
        return frame.right() == area.right() && frame.top() == area.top() && frame.left() >= middle &&
               frame.left() < middle + cellWidth && frame.bottom() <= area.bottom() &&
               frame.bottom() > area.bottom() - cellHeight;
    })) << describe();

    EXPECT_EQ(execute(Action(K::windowMaximize)).result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] {
        const QRect frame = frameOf(client->id());
        return frame.left() == area.left() && frame.top() == area.top() && frame.right() <= area.right() &&
               frame.right() > area.right() - cellWidth && frame.bottom() <= area.bottom() &&
               frame.bottom() > area.bottom() - cellHeight;
    })) << describe();
}

// A tiling window manager places its tiled windows itself and keeps them where they are: the placement fails and
// says why, instead of passing for done.
TEST_F(LiveDesktopTest, aPlacementTheWindowManagerKeepsFromATiledWindowFails) {
    if (testing_support::testWindowManager() != u"i3") {
        GTEST_SKIP() << "only a tiling window manager keeps its windows from being placed";
    }
    auto client = focusedClient(QRect(200, 150, 500, 400), true);
    const QRect before = frameOf(client->id());
    const auto outcome = execute(Action(K::windowLeftHalf));
    ASSERT_TRUE(outcome.result.error());
    EXPECT_EQ(outcome.result.error()->code(), ActionErrorCode::unavailable);
    EXPECT_TRUE(outcome.result.error()->description().contains(QStringLiteral("kept the window where it was")))
        << outcome.result.error()->description().toStdString();
    EXPECT_EQ(frameOf(client->id()), before);
}

// The program's own windows are never placed in place of the window a gesture was meant for: a window manager may
// still name one of them active after it was hidden (fluxbox does), and the gesture's window is never one of them.
TEST_F(LiveDesktopTest, theProgramsOwnWindowIsNeverPlaced) {
    QWidget own;
    own.setWindowTitle(QStringLiteral("Sorvel"));
    own.setGeometry(200, 150, 500, 400);
    own.show();
    Display *display = m_connection->display();
    const auto id = static_cast<unsigned long>(own.winId());
    ASSERT_TRUE(waitFor([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable;
    }));
    ASSERT_TRUE(testing_support::floatOnTilingDesktop(display, id, QRect(200, 150, 500, 400)));
    XSetInputFocus(display, id, RevertToParent, CurrentTime);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == id; }));
    const QRect before = frameOf(id);
    EXPECT_EQ(execute(Action(K::windowLeftHalf)).result, ActionResult::skipped(ActionSkipReason::noFocusedWindow));
    EXPECT_EQ(frameOf(id), before);
}

// The permissions window counts automation as what the window manager carries out of the desktop functions.
TEST_F(LiveDesktopTest, theAutomationPermissionCountsTheDesktopFunctionsTheWindowManagerLists) {
    grantel::PermissionChecker checker;
    std::optional<grantel::PermissionStatusResult> status;
    checker.status(grantel::PermissionType::automation(), grantel::PermissionRequestOptions::standard(),
                   [&](const grantel::PermissionStatusResult &result) { status = result; });
    ASSERT_TRUE(status && status->value());
    const QString wm = testing_support::testWindowManager();
    // i3 and fluxbox step through workspaces but have no show-desktop mode.
    const auto expected =
        wm == u"i3" || wm == u"fluxbox" ? grantel::PermissionStatus::restricted : grantel::PermissionStatus::granted;
    EXPECT_EQ(*status->value(), expected) << wm.toStdString();
}

TEST_F(LiveDesktopTest, nextScreenMovesToTheOtherMonitorAndBack) {
    ASSERT_EQ(monitors().size(), 2);
    if (!testing_support::windowManagerSeesEveryMonitor()) {
        GTEST_SKIP() << "the window manager keeps windows off the test server's second monitor, which has no output";
    }
    auto client = focusedClient(QRect(100, 100, 400, 300));
    ASSERT_LT(frameOf(client->id()).center().x(), 1280);
    EXPECT_EQ(execute(Action(K::windowMoveToNextScreen)).result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] { return frameOf(client->id()).x() >= 1280; }));
    // i3 may leave the focus on the workspace the window left, depending on what earlier windows left on the other
    // monitor; with no focused window the next move is rightly skipped. The user picks the window again first.
    Display *display = m_connection->display();
    x11support::Ewmh ewmh(display, m_connection->rootWindow(), *m_properties);
    EXPECT_TRUE(ewmh.requestActivation(client->id(), ewmh.serverTime()));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == client->id(); }));
    EXPECT_EQ(execute(Action(K::windowMoveToPreviousScreen)).result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] { return frameOf(client->id()).right() < 1280; }));
}

TEST_F(LiveDesktopTest, aPlacementAimedAtTheSecondScreensIdentifierLandsThere) {
    ASSERT_EQ(monitors().size(), 2);
    if (!testing_support::windowManagerSeesEveryMonitor()) {
        GTEST_SKIP() << "the window manager keeps windows off the test server's second monitor, which has no output";
    }
    // The identifier as the rest of the program knows the screen (the screens of the rule context), not the placer.
    const auto screens = tavlo::WindowScreenSelection::orderedScreens(tavlo::SystemScreenProvider().screens());
    ASSERT_EQ(screens.size(), 2);
    ASSERT_TRUE(screens[1].displayIdentifier);
    auto client = focusedClient(QRect(100, 100, 400, 300));
    ASSERT_LT(frameOf(client->id()).center().x(), 1280);

    ordane::WindowPlacementRequest request;
    request.placement = tavlo::WindowPlacement::leftHalf();
    request.screen = tavlo::WindowScreenRef::displayIdentifier(*screens[1].displayIdentifier);
    EXPECT_EQ(execute(Action::windowPlacement(request)).result, ActionResult::success());
    // The window manager may move the frame before it resizes it: wait for both.
    EXPECT_TRUE(waitFor([&] {
        const QRect frame = frameOf(client->id());
        return frame.x() >= 1280 && std::abs(frame.right() - (1280 + 640 - 1)) <= 2;
    })) << frameOf(client->id()).x()
        << "," << frameOf(client->id()).y() << " right " << frameOf(client->id()).right();
}

TEST_F(LiveDesktopTest, showDesktopTogglesTheWindowManagersState) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
    if (!m_properties->atomList(m_connection->rootWindow(), "_NET_SUPPORTED")
             .value_or(QList<unsigned long>{})
             .contains((*m_atoms)["_NET_SHOWING_DESKTOP"])) {
        // A window manager without a show-desktop mode (i3, fluxbox): the action says so and does nothing else.
        const auto outcome = execute(Action(K::showDesktop));
        ASSERT_TRUE(outcome.result.error());
        EXPECT_EQ(outcome.result.error()->code(), ActionErrorCode::unavailable);
        EXPECT_EQ(activeWindow(), client->id());
        return;
    }
    const auto showing = [&] {
        XSync(m_connection->display(), False);
        return m_properties->cardinal(m_connection->rootWindow(), "_NET_SHOWING_DESKTOP").value_or(0) != 0;
    };
    const bool before = showing();
    const auto outcome = execute(Action(K::showDesktop));
    EXPECT_EQ(outcome.result, ActionResult::success());
    EXPECT_FALSE(outcome.didUseFallback());
    EXPECT_TRUE(waitFor([&] { return showing() != before; }));
    execute(Action(K::showDesktop));
    EXPECT_TRUE(waitFor([&] { return showing() == before; }));
}

// The fn key has no key on this keyboard: a stroke that needs it is refused whole rather than posted without fn,
// where F11 would put the focused program into full screen.
TEST_F(LiveDesktopTest, aStrokeThatNeedsTheFnKeyIsRefusedAndNothingArrives) {
    auto client = focusedClient(QRect(100, 100, 300, 200));
    const auto dependencies = makeLiveActionExecutorDependencies(m_scheduler, m_clock, m_catalog, m_pictures.path());
    EXPECT_FALSE(dependencies.keyEventPoster->postKeyStroke(103, ActionModifiers::secondaryFn()));
    // A stroke posted after it is the first key the client sees.
    ASSERT_TRUE(dependencies.keyEventPoster->postKeyStroke(0, {}));
    std::optional<KeySym> first;
    ASSERT_TRUE(waitFor([&] {
        while (!first && XPending(client->display()) > 0) {
            XEvent event;
            XNextEvent(client->display(), &event);
            if (event.type == KeyPress) {
                first = XLookupKeysym(&event.xkey, 0);
            }
        }
        return first.has_value();
    }));
    EXPECT_EQ(*first, static_cast<KeySym>(XK_a));
}

TEST_F(LiveDesktopTest, theDesktopBackgroundIsNoApplicationToHideOrQuit) {
    testing_support::X11TestWindow background(QRect(0, 0, 400, 300), "sorvel-desktop", "SorvelDesktop",
                                              QStringLiteral("Desktop"), 999998);
    Display *display = background.display();
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(display, background.id(), type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&desktop), 1);
    ASSERT_TRUE(background.showAndWaitUntilManaged());

    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = background.id();
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &activate);
    XFlush(display);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == background.id(); }));

    for (const auto kind : {K::quitApplication, K::hideApplication}) {
        EXPECT_EQ(execute(Action(kind)).result, ActionResult::skipped(ActionSkipReason::noFrontmostApplication));
    }
    // Asked to close, the window manager would have killed the client, whose window has no close protocol.
    XSync(display, False);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, background.id(), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
}

// The captures save the screen's own pixels, one per device pixel, whatever scale Qt draws its windows at: the test
// desktop is one 2560x1024 screen, and a client window painted in one colour is found where the server shows it.
class CaptureTest : public LiveDesktopTest {
protected:
    static constexpr QRgb paint = qRgb(0x33, 0x66, 0xcc);

    void SetUp() override {
        LiveDesktopTest::SetUp();
        // An earlier test's window of the same colour in the same place can still be on the screen while a
        // compositor has not yet drawn the desktop without it: the new window's colour is looked for only after.
        const QRect placed(100, 100, 600, 400);
        ASSERT_TRUE(waitFor([&] { return rootPixel(placed.center()) != paint; }));
        m_client = focusedClient(placed);
        Display *display = m_connection->display();
        XSetWindowBackground(display, m_client->id(), 0x3366cc);
        // The client shows its colour before anything is captured. A compositor that missed the first drawing
        // shows the colour only once the window is drawn again, and a window manager may still move a window it
        // has just mapped: until the colour shows, the window is drawn again and looked for where it is now.
        ASSERT_TRUE(waitFor([&] {
            XClearWindow(display, m_client->id());
            XSync(display, False);
            Window child = 0;
            XTranslateCoordinates(display, m_client->id(), m_connection->rootWindow(), 0, 0, &m_clientOrigin.rx(),
                                  &m_clientOrigin.ry(), &child);
            return rootPixel(m_clientOrigin + QPoint(10, 10)) == paint;
        }));
    }

    QRgb rootPixel(const QPoint &point) {
        const QImage pixel =
            x11support::rootPixels(m_connection->display(), m_connection->rootWindow(), QRect(point, QSize(1, 1)));
        return pixel.isNull() ? 0 : pixel.pixel(0, 0);
    }

    QImage savedPicture() {
        const auto files = QDir(m_pictures.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QImage() : QImage(QDir(m_pictures.path()).filePath(files.first()));
    }

    std::unique_ptr<testing_support::X11TestWindow> m_client;
    QPoint m_clientOrigin;
};

TEST_F(CaptureTest, theWholeScreenIsSavedPixelForPixel) {
    EXPECT_EQ(execute(Action(K::captureScreenFull)).result, ActionResult::success());
    const QImage picture = savedPicture();
    EXPECT_EQ(picture.size(), QSize(2560, 1024));
    EXPECT_EQ(picture.pixel(m_clientOrigin + QPoint(10, 10)), paint);
    EXPECT_EQ(picture.pixel(m_clientOrigin + QPoint(590, 390)), paint);
}

TEST_F(CaptureTest, theFocusedWindowIsSavedAsItsFrameShowsIt) {
    const QRect frame = frameOf(m_client->id());
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_EQ(execute(Action(K::captureScreenWindow)).result, ActionResult::success());
    const QImage picture = savedPicture();
    EXPECT_EQ(picture.size(), frame.size());
    const QPoint client = m_clientOrigin - frame.topLeft();
    EXPECT_EQ(picture.pixel(client + QPoint(2, 2)), paint);
    EXPECT_EQ(picture.pixel(client + QPoint(597, 397)), paint);
}

TEST_F(CaptureTest, aDraggedAreaIsSavedAsTheScreenShowsIt) {
    std::optional<ActionOutcome> outcome;
    m_executor->execute(Action(K::captureScreenSelection), [&](const ActionOutcome &result) { outcome = result; });
    // The selection windows cover every screen before the drag starts.
    Display *display = m_connection->display();
    const auto overlaysShown = [&] {
        int shown = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            XWindowAttributes attributes{};
            if (widget->isVisible() && XGetWindowAttributes(display, widget->winId(), &attributes) &&
                attributes.map_state == IsViewable) {
                ++shown;
            }
        }
        return shown;
    };
    ASSERT_TRUE(waitFor([&] { return overlaysShown() == QGuiApplication::screens().size(); }));
    // A drag from (200, 150) to (1000, 700) of the screen: 800 x 550 pixels.
    XTestFakeMotionEvent(display, -1, 200, 150, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeMotionEvent(display, -1, 600, 400, 0);
    XTestFakeMotionEvent(display, -1, 1000, 700, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome->result, ActionResult::success());
    const QImage picture = savedPicture();
    EXPECT_EQ(picture.size(), QSize(800, 550));
    // The client's colour, taken before the selection windows covered it.
    EXPECT_EQ(picture.pixel(m_clientOrigin + QPoint(200, 130) - QPoint(200, 150)), paint);
}

// A program that draws late: it paints its window another colour a while after it hears a key, or never, on a
// connection and a thread of its own, timed by its own clock while the test goes on.
class LateRepainter {
public:
    LateRepainter(unsigned long window, std::optional<std::chrono::milliseconds> delay, unsigned long pixel)
        : m_window(window), m_delay(delay), m_pixel(pixel), m_display(XOpenDisplay(nullptr)) {
        if (!m_display || pipe(m_stop) != 0) {
            return;
        }
        // Listening before the key can go out.
        XSelectInput(m_display, window, KeyPressMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { run(); });
    }
    ~LateRepainter() {
        if (m_thread.joinable()) {
            const char stop = 0;
            [[maybe_unused]] const auto written = write(m_stop[1], &stop, 1);
            m_thread.join();
        }
        if (m_stop[0] >= 0) {
            close(m_stop[0]);
            close(m_stop[1]);
        }
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }
    LateRepainter(const LateRepainter &) = delete;
    LateRepainter &operator=(const LateRepainter &) = delete;

    bool listening() const { return m_thread.joinable(); }
    bool heardKey() const { return m_heard; }

private:
    void run() {
        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> repaintAt;
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == KeyPress && !m_heard) {
                    m_heard = true;
                    if (m_delay) {
                        repaintAt = Clock::now() + *m_delay;
                    }
                }
            }
            if (repaintAt && Clock::now() >= *repaintAt) {
                repaintAt.reset();
                XSetWindowBackground(m_display, m_window, m_pixel);
                XClearWindow(m_display, m_window);
                XFlush(m_display);
            }
            pollfd fds[] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            int timeout = -1;
            if (repaintAt) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*repaintAt - Clock::now());
                timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
            }
            const int ready = poll(fds, 2, timeout);
            if ((ready < 0 && errno != EINTR) || (ready > 0 && (fds[1].revents & POLLIN))) {
                return;
            }
        }
    }

    unsigned long m_window;
    std::optional<std::chrono::milliseconds> m_delay;
    unsigned long m_pixel;
    Display *m_display;
    int m_stop[2] = {-1, -1};
    std::atomic<bool> m_heard{false};
    std::thread m_thread;
};

struct LateRepaint {
    const char *name;
    // None: the key changes nothing.
    std::optional<std::chrono::milliseconds> delay;
};

void PrintTo(const LateRepaint &repaint, std::ostream *out) {
    *out << repaint.name;
}

class CaptureAfterAKeyTest : public CaptureTest, public ::testing::WithParamInterface<LateRepaint> {};

// A capture handed over with a key shows what the key changed, once the window has drawn it, however late within
// the wait's half second; after a key that changes nothing it still comes, at the bound.
TEST_P(CaptureAfterAKeyTest, theCaptureShowsTheWindowAsTheKeyLeftIt) {
    constexpr QRgb repainted = qRgb(0x00, 0xc0, 0x00);
    Display *display = m_connection->display();
    const std::string manager = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    if (GetParam().delay > std::chrono::milliseconds(0) &&
        XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) != None) {
        GTEST_SKIP() << "a compositor shows a late repaint in its own time: on a loaded machine it has come after the "
                        "wait's half second";
    }
    LateRepainter client(m_client->id(), GetParam().delay, 0x00c000);
    ASSERT_TRUE(client.listening());
    // The window manager redraws the frames after a change of focus in its own time, on a loaded machine after the
    // set-up: that would be a change before the key's. The desktop is let settle first.
    const auto settling = makeLiveScreenSettling(m_scheduler);
    ASSERT_TRUE(settling);
    bool quiet = false;
    settling->whenStill(0, [&] { quiet = true; });
    ASSERT_TRUE(waitFor([&] { return quiet; }));
    std::optional<ActionOutcome> keyed;
    m_executor->execute(Action::keyboardShortcut(QStringLiteral("Ctrl+]")),
                        [&](const ActionOutcome &result) { keyed = result; });
    EXPECT_EQ(execute(Action(K::captureScreenFull)).result, ActionResult::success());
    ASSERT_TRUE(keyed);
    ASSERT_EQ(keyed->result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] { return client.heardKey(); }));

    const QImage picture = savedPicture();
    const QRgb expected = GetParam().delay ? repainted : paint;
    EXPECT_EQ(picture.pixel(m_clientOrigin + QPoint(10, 10)), expected);
    EXPECT_EQ(picture.pixel(m_clientOrigin + QPoint(590, 390)), expected);
}

INSTANTIATE_TEST_SUITE_P(Repaints, CaptureAfterAKeyTest,
                         ::testing::Values(LateRepaint{"atOnce", std::chrono::milliseconds(0)},
                                           LateRepaint{"after150ms", std::chrono::milliseconds(150)},
                                           LateRepaint{"after300ms", std::chrono::milliseconds(300)},
                                           LateRepaint{"never", std::nullopt}),
                         [](const ::testing::TestParamInfo<LateRepaint> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(LiveDesktopTest, openingAnApplicationThatHasAWindowBringsThatWindowForward) {
    // An installed application whose program leaves a mark each time it is started.
    const QString mark = m_data.filePath(QStringLiteral("started"));
    install(QStringLiteral("sorvel-launch-probe"), "touch " + mark.toUtf8());
    m_catalog.reload();

    auto running = std::make_unique<testing_support::X11TestWindow>(QRect(700, 100, 300, 200), "sorvel-launch-probe",
                                                                    "SorvelLaunchProbe", QStringLiteral("Probe"), 0);
    ASSERT_TRUE(running->showAndWaitUntilManaged());
    auto front = focusedClient(QRect(100, 100, 400, 300));

    EXPECT_EQ(execute(Action::launchApplication(QStringLiteral("sorvel-launch-probe"))).result,
              ActionResult::success());
    EXPECT_TRUE(waitFor([&] { return activeWindow() == running->id(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(mark));

    // Without a window it is started.
    const unsigned long gone = running->id();
    running.reset();
    ASSERT_TRUE(waitFor([&] {
        XSync(m_connection->display(), False);
        x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
        return !ewmh.clientListStacking().value_or(QList<x11support::WindowId>{}).contains(gone);
    }));
    EXPECT_EQ(execute(Action::launchApplication(QStringLiteral("sorvel-launch-probe"))).result,
              ActionResult::success());
    EXPECT_TRUE(waitFor([&] { return QFile::exists(mark); }));
}

// The catalogue was read before the entry changed, as the program's is between two readings: the gesture starts
// the command the entry holds now, and one whose entry was removed says that the application is gone.
TEST_F(LiveDesktopTest, anApplicationIsStartedAsItsEntryIsNow) {
    const QString first = m_data.filePath(QStringLiteral("first"));
    const QString edited = m_data.filePath(QStringLiteral("edited"));
    const QString id = QStringLiteral("sorvel-edited-probe");
    install(id, "touch " + first.toUtf8());
    m_catalog.reload();
    EXPECT_EQ(execute(Action::launchApplication(id)).result, ActionResult::success());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(first); }));

    install(id, "touch " + edited.toUtf8());
    ASSERT_TRUE(QFile::remove(first));
    EXPECT_EQ(execute(Action::launchApplication(id)).result, ActionResult::success());
    EXPECT_TRUE(waitFor([&] { return QFile::exists(edited); }));
    EXPECT_FALSE(QFile::exists(first));

    ASSERT_TRUE(QFile::remove(m_data.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop"))));
    const auto removed = execute(Action::launchApplication(id)).result;
    ASSERT_TRUE(removed.error());
    EXPECT_EQ(removed.error()->code(), ActionErrorCode::notFound);
}

TEST_F(LiveDesktopTest, urlsAndFoldersReachTheOpenerAsOneArgument) {
    // A recording opener first on PATH: it writes how many arguments it got, then each one.
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("record"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '%1'\n")
                     .arg(record)
                     .toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + savedPath);

    const auto recorded = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    EXPECT_EQ(execute(Action::openURL(QStringLiteral(" https://example.org/a?b=c&d=e;$(true) "))).result,
              ActionResult::success());
    ASSERT_TRUE(waitFor([&] { return recorded().size() >= 2; }));
    EXPECT_EQ(recorded().at(0), QStringLiteral("1"));
    EXPECT_EQ(QUrl(recorded().at(1)), QUrl(QStringLiteral("https://example.org/a?b=c&d=e;$(true)")));

    QTemporaryDir folders;
    const QString folder = folders.filePath(QStringLiteral("My Folder; $(touch x)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(execute(Action::openFolder(folder)).result, ActionResult::success());
    ASSERT_TRUE(waitFor([&] { return recorded().size() >= 4; }));
    EXPECT_EQ(recorded().at(2), QStringLiteral("1"));
    EXPECT_EQ(QUrl(recorded().at(3)).toLocalFile(), folder);
    qputenv("PATH", savedPath);
}

} // namespace
