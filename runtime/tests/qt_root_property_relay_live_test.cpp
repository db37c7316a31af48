#include "runtime/x11/qt_root_property_relay.h"

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/qt_display.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>

namespace sorvel::runtime {
namespace {

bool spinUntil(const std::function<bool()> &condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// The root's property changes that reach Qt's connection, as Qt's own handling sees them.
class RootPropertyEvents final : public QAbstractNativeEventFilter {
public:
    explicit RootPropertyEvents(std::uint32_t root) : m_root(root) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RootPropertyEvents() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        const auto *bytes = static_cast<const unsigned char *>(message);
        // A property change: type 28 (the top bit marks one sent by a client), the window at byte 4, the atom at 8.
        if (eventType == "xcb_generic_event_t" && (bytes[0] & 0x7f) == PropertyNotify) {
            std::uint32_t window = 0;
            std::uint32_t atom = 0;
            std::memcpy(&window, bytes + 4, sizeof window);
            std::memcpy(&atom, bytes + 8, sizeof atom);
            if (window == m_root) {
                atoms.push_back(atom);
            }
        }
        return false;
    }

    std::vector<std::uint32_t> atoms;

private:
    std::uint32_t m_root;
};

void writeCardinals(Display *display, Atom property, const QList<unsigned long> &values) {
    XChangeProperty(display, DefaultRootWindow(display), property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values.constData()), static_cast<int>(values.size()));
    XSync(display, False);
}

long qtRootEventMask() {
    Display *qt = x11support::qtDisplay();
    XWindowAttributes attributes{};
    XGetWindowAttributes(qt, DefaultRootWindow(qt), &attributes);
    return attributes.your_event_mask;
}

// Starts the relay and waits until Qt's connection has handed the root's property changes over to it.
std::unique_ptr<QtRootPropertyRelay> startRelay(const std::shared_ptr<x11support::RootPropertyMonitor> &monitor) {
    auto relay = QtRootPropertyRelay::start(monitor);
    if (relay) {
        spinUntil([&] { return relay->relaying(); });
    }
    return relay;
}

// A window manager writing a root property again at every click (openbox: the stacking list) no longer reaches Qt's
// connection, and so does not wake the GUI thread; a change of the work area still reaches Qt, whose screens follow
// it, and Qt gets its selection back when the relay goes.
TEST(QtRootPropertyRelayLive, QtHearsOfTheWorkAreaButNotOfUnchangedWrites) {
    auto other = x11support::DisplayConnection::open();
    ASSERT_TRUE(other);
    Display *display = other->display();
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    const Atom rewritten = XInternAtom(display, "_SORVEL_TEST_REWRITTEN", False);
    x11support::Atoms atoms(display);
    const QList<unsigned long> original = x11support::WindowProperties(display, atoms)
                                              .cardinals(DefaultRootWindow(display), "_NET_WORKAREA")
                                              .value_or(QList<unsigned long>());
    if (original.size() < 4) {
        GTEST_SKIP() << "the window manager publishes no work area";
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const int originalHeight = screen->availableGeometry().height();
    const long qtMask = qtRootEventMask();
    ASSERT_TRUE(qtMask & PropertyChangeMask) << "Qt follows the root's properties";

    RootPropertyEvents events(static_cast<std::uint32_t>(DefaultRootWindow(display)));
    {
        auto relay = startRelay(x11support::RootPropertyMonitor::start());
        ASSERT_TRUE(relay);
        ASSERT_TRUE(relay->relaying());
        // A round trip on Qt's connection: changes made from here on reach Qt only through the relay. Those of
        // earlier windows are read and forgotten.
        EXPECT_EQ(qtRootEventMask(), qtMask & ~PropertyChangeMask);
        QCoreApplication::processEvents();
        events.atoms.clear();

        // A property written again as it is, as openbox writes the stacking list at every click; one of the test's
        // own, which no earlier change left on its way to Qt.
        const QList<unsigned long> list{0x400001, 0x400002};
        for (int click = 0; click < 100; ++click) {
            writeCardinals(display, rewritten, list);
        }
        XDeleteProperty(display, DefaultRootWindow(display), rewritten);
        XSync(display, False);

        // Every desktop's work area 40 device pixels shorter, then as it was.
        QList<unsigned long> shorter = original;
        for (qsizetype height = 3; height < shorter.size(); height += 4) {
            shorter[height] -= 40;
        }
        writeCardinals(display, workArea, shorter);
        const int shorterHeight = (static_cast<int>(original[3]) - 40) / static_cast<int>(screen->devicePixelRatio());
        EXPECT_TRUE(spinUntil([&] { return screen->availableGeometry().height() <= shorterHeight; }))
            << screen->availableGeometry().height();
        writeCardinals(display, workArea, original);
        EXPECT_TRUE(spinUntil([&] { return screen->availableGeometry().height() == originalHeight; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(std::count(events.atoms.begin(), events.atoms.end(), static_cast<std::uint32_t>(rewritten)), 0);
        EXPECT_GE(std::count(events.atoms.begin(), events.atoms.end(), static_cast<std::uint32_t>(workArea)), 2);
    }
    EXPECT_EQ(qtRootEventMask(), qtMask);
}

// Another program's focus changes reach Qt's connection only while the program shows a window the window manager
// manages, which it may be asked to activate: not while it shows none (or only windows that bypass the manager, as
// the stroke's overlay does), and every change while it shows one.
TEST(QtRootPropertyRelayLive, QtHearsOfTheActiveWindowOnlyWhileAManagedWindowIsShown) {
    auto other = x11support::DisplayConnection::open();
    ASSERT_TRUE(other);
    Display *display = other->display();
    const Window root = DefaultRootWindow(display);
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const QList<unsigned long> supported = properties.atomList(root, "_NET_SUPPORTED").value_or(QList<unsigned long>());
    if (supported.isEmpty()) {
        GTEST_SKIP() << "the window manager publishes no features";
    }
    RootPropertyEvents events(static_cast<std::uint32_t>(root));
    const auto heard = [&](Atom property) {
        return std::count(events.atoms.begin(), events.atoms.end(), static_cast<std::uint32_t>(property));
    };
    // The window manager's features written shorter, then back: Qt follows them, and hears of each once the monitor
    // has read everything written before. Gives the active window's changes Qt heard until then.
    const Atom features = XInternAtom(display, "_NET_SUPPORTED", False);
    int readings = 0;
    const auto allReadByNow = [&] {
        ++readings;
        // Each awaited before the next: the monitor may read two changes as one.
        for (const qsizetype count : {supported.size() - 1, supported.size()}) {
            const auto before = heard(features);
            XChangeProperty(display, root, features, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(supported.constData()), static_cast<int>(count));
            XSync(display, False);
            EXPECT_TRUE(spinUntil([&] { return heard(features) > before; }))
                << "reading " << readings << ", " << count << " of " << supported.size() << " features";
        }
        const auto activations = heard(activeWindow);
        events.atoms.clear();
        return activations;
    };
    // Written as a window manager writes it, twice per change (openbox does), between two windows of the test's
    // making. A change Qt should hear is waited for: the monitor may read two changes as one.
    const std::array<Window, 2> windows{XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0),
                                        XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)};
    const auto focusChanges = [&](bool qtHearsThem) {
        const Window activeBefore = properties.window(root, "_NET_ACTIVE_WINDOW").value_or(None);
        for (int change = 0; change < 20; ++change) {
            for (int write = 0; write < 2; ++write) {
                XChangeProperty(display, root, activeWindow, XA_WINDOW, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&windows[change % 2]), 1);
            }
            XSync(display, False);
            if (qtHearsThem) {
                EXPECT_TRUE(spinUntil([&] { return heard(activeWindow) == change + 1; })) << change;
            }
        }
        const auto activations = allReadByNow();
        // Back as the window manager left it, unheard when Qt hears nothing.
        XChangeProperty(display, root, activeWindow, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&activeBefore), 1);
        XSync(display, False);
        allReadByNow();
        return activations;
    };

    auto relay = startRelay(x11support::RootPropertyMonitor::start());
    ASSERT_TRUE(relay);
    // A round trip on Qt's connection: from here on Qt hears the changes only through the relay. One that Qt still
    // heard itself would let the next write in before the monitor read the first, and the monitor would read the two
    // as no change at all.
    XSync(x11support::qtDisplay(), False);
    allReadByNow();
    EXPECT_FALSE(relay->followsActiveWindow());
    EXPECT_EQ(focusChanges(false), 0) << "other programs' focus changes reached Qt with no window shown";

    // A window that bypasses the manager, as the stroke's overlay does, is never activated.
    QWindow overlay;
    overlay.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    overlay.setGeometry(10, 10, 40, 40);
    overlay.show();
    ASSERT_TRUE(spinUntil([&] { return overlay.isExposed(); }));
    EXPECT_EQ(focusChanges(false), 0) << "other programs' focus changes reached Qt with only an overlay shown";

    QWindow managed;
    managed.setGeometry(60, 60, 120, 80);
    managed.show();
    ASSERT_TRUE(spinUntil([&] { return relay->followsActiveWindow() && managed.isExposed(); }));
    // The window manager's own changes as it takes the window in come before the test's.
    spinUntil([&] { return properties.window(root, "_NET_ACTIVE_WINDOW") == managed.winId(); });
    allReadByNow();
    EXPECT_EQ(focusChanges(true), 20) << "one event per change of the active window, not per write";

    // Minimised, it waits for the user to bring it back through the window manager, and nothing asks for it; it
    // follows again once it is back.
    managed.showMinimized();
    ASSERT_TRUE(spinUntil([&] { return !relay->followsActiveWindow(); }));
    allReadByNow();
    EXPECT_EQ(focusChanges(false), 0) << "other programs' focus changes reached Qt with the window minimised";
    managed.showNormal();
    ASSERT_TRUE(spinUntil([&] { return relay->followsActiveWindow() && managed.isExposed(); }));
    spinUntil([&] { return properties.window(root, "_NET_ACTIVE_WINDOW") == managed.winId(); });
    allReadByNow();
    EXPECT_EQ(focusChanges(true), 20) << "the active window's changes did not reach Qt once the window was back";

    managed.hide();
    EXPECT_FALSE(relay->followsActiveWindow());
    allReadByNow();
    EXPECT_EQ(focusChanges(false), 0) << "other programs' focus changes reached Qt after the window was hidden";
    overlay.hide();
    for (const Window window : windows) {
        XDestroyWindow(display, window);
    }
    XSync(display, False);
}

constexpr auto freshProcessVariable = "SORVEL_TEST_RELAY_FRESH_PROCESS";

// The half of the next test that runs in a process of its own, started by it: Qt's first look at the server time
// happens only once in a process.
TEST(QtRootPropertyRelayFreshProcess, QtLearnsTheServerTime) {
    if (qEnvironmentVariableIsEmpty(freshProcessVariable)) {
        GTEST_SKIP() << "runs in the process QtLearnsTheServerTimeBeforeItHasSeenAnEvent starts";
    }
    // Another client's view of the root, to see that Qt asked for the time.
    auto watcher = x11support::DisplayConnection::open();
    ASSERT_TRUE(watcher);
    Display *display = watcher->display();
    const Atom timeProperty = XInternAtom(display, "CLIP_TEMPORARY", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSync(display, False);

    auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto relay = QtRootPropertyRelay::start(monitor);
    ASSERT_TRUE(relay);
    // The relay's first report, delivered without letting the toolkit handle a single event of the server's: one
    // carries a time, which Qt would keep and never ask for.
    monitor->settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_TRUE(relay->relaying());

    // Qt owns the clipboard as of the server's time, which it learns from the event of a write to the root.
    QGuiApplication::clipboard()->setText(QStringLiteral("the server's time"));

    XSync(display, False);
    bool asked = false;
    XEvent event;
    while (XCheckTypedWindowEvent(display, DefaultRootWindow(display), PropertyNotify, &event)) {
        asked = asked || event.xproperty.atom == timeProperty;
    }
    EXPECT_TRUE(asked) << "Qt knew the time before it was asked to own the clipboard: nothing was tried";
}

// Qt learns the server's time from the event of a zero-length append to a root property, and waits for it with the
// GUI thread. It gets the event with its root selection given up to the relay: setting the clipboard before Qt has
// seen an event returns.
TEST(QtRootPropertyRelayLive, QtLearnsTheServerTimeBeforeItHasSeenAnEvent) {
    QProcess fresh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(freshProcessVariable), QStringLiteral("1"));
    fresh.setProcessEnvironment(environment);
    fresh.setProcessChannelMode(QProcess::MergedChannels);
    fresh.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=QtRootPropertyRelayFreshProcess.QtLearnsTheServerTime")});
    ASSERT_TRUE(fresh.waitForStarted());
    // A bound for a process that hangs; it ends in a moment when nothing does.
    const bool ended = fresh.waitForFinished(60000);
    if (!ended) {
        fresh.kill();
        fresh.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(fresh.readAll());
    ASSERT_TRUE(ended) << "the toolkit's wait for the server time never ended:\n" << qPrintable(output);
    EXPECT_EQ(fresh.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(u"[       OK ] QtRootPropertyRelayFreshProcess.QtLearnsTheServerTime"))
        << qPrintable(output);
}

} // namespace
} // namespace sorvel::runtime
