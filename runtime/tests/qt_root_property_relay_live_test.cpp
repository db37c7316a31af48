#include "runtime/x11/qt_root_property_relay.h"

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/qt_display.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
        auto relay = QtRootPropertyRelay::start(x11support::RootPropertyMonitor::start());
        ASSERT_TRUE(relay);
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
        EXPECT_GE(relay->relayed(), 2u);
        QCoreApplication::processEvents();
        EXPECT_EQ(std::count(events.atoms.begin(), events.atoms.end(), static_cast<std::uint32_t>(rewritten)), 0);
        EXPECT_EQ(std::count(events.atoms.begin(), events.atoms.end(), static_cast<std::uint32_t>(workArea)),
                  static_cast<std::ptrdiff_t>(relay->relayed()));
    }
    EXPECT_EQ(qtRootEventMask(), qtMask);
}

} // namespace
} // namespace sorvel::runtime
