#include "testing/named_pipe.h"
#include "testing/sanitized_build.h"
#include "testing/test_artifacts.h"
#include "testing/x11_test_tray.h"
#include "testing/x11_test_window.h"
#include "x11support/atoms.h"
#include "x11support/error_trap.h"
#include "x11support/monitors.h"
#include "x11support/window_properties.h"
#include "x11support/xcb_connection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// The real program, started as a user would start it, in a home folder of its own.
class SorvelProgramLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        // Whatever no window paints shows the marker, so a window that has not painted yet never passes for one
        // that has: not the black of the bare server, not what an earlier test left on screen.
        paintRoot(unpaintedMarker);
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XCTestConfigurationFilePath"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        // The program's own windows are what is tested here, not the right button.
        environment.insert(QStringLiteral("DISABLE_GESTURE_RECOGNIZER"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    void TearDown() override {
        if (rightButtonHeld) {
            xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
        }
        for (auto *process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        if (display) {
            paintRoot(BlackPixel(display, DefaultScreen(display)));
            XCloseDisplay(display);
        }
    }

    void paintRoot(unsigned long pixel) const {
        XSetWindowBackground(display, DefaultRootWindow(display), pixel);
        XClearWindow(display, DefaultRootWindow(display));
        XSync(display, False);
    }

    // Whether the window has drawn its own content at that point.
    bool paintedAt(Window window, int x, int y) const {
        const unsigned long value = pixel(window, x, y);
        return value != 0 && value != unpaintedMarker;
    }
    // Any one point can fall on black text, so a few points across the window are looked at.
    bool paintedSomewhere(Window window) const {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) {
            return false;
        }
        const int width = attributes.width;
        const int height = attributes.height;
        for (const QPoint point : {QPoint(width / 2, height / 2), QPoint(width / 4, height / 2),
                                   QPoint(width / 2, height / 4), QPoint(width * 3 / 4, height * 3 / 4)}) {
            if (paintedAt(window, point.x(), point.y())) {
                return true;
            }
        }
        return false;
    }

    void start(QProcess &process) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(SORVEL_PROGRAM_PATH), QStringList());
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    std::optional<long> cardinal(Window window, const char *name) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        std::optional<long> value;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &remaining, &data) == Success &&
            data && count == 1 && format == 32) {
            value = *reinterpret_cast<long *>(data);
        }
        if (data) {
            XFree(data);
        }
        return value;
    }

    // The managed top-level windows of a process, from the window manager's client list.
    QList<Window> windowsOf(qint64 pid) const {
        QList<Window> result;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
                               1024, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
            data) {
            const auto *windows = reinterpret_cast<Window *>(data);
            for (unsigned long i = 0; i < count; ++i) {
                if (cardinal(windows[i], "_NET_WM_PID") == pid) {
                    result.append(windows[i]);
                }
            }
        }
        if (data) {
            XFree(data);
        }
        return result;
    }

    // Whether the program shows a window that bypasses the window manager, as its stroke overlay does.
    bool showsAnUnmanagedWindow(qint64 pid) const {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        bool shown = false;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
            for (unsigned int i = 0; i < count && !shown; ++i) {
                XWindowAttributes attributes;
                shown = XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
                        attributes.map_state == IsViewable && cardinal(children[i], "_NET_WM_PID") == pid;
            }
            XFree(children);
        }
        return shown;
    }

    bool isOnScreen(Window window) const { return testing_support::isOnScreen(display, window); }

    QString windowTitle(Window window) const {
        XTextProperty property;
        QString title;
        if (XGetWMName(display, window, &property) && property.value) {
            title = QString::fromUtf8(reinterpret_cast<const char *>(property.value), int(property.nitems));
            XFree(property.value);
        }
        return title;
    }

    static constexpr unsigned long unpaintedMarker = 0xff00ff;

    unsigned long pixel(Window window, int x, int y) const {
        XImage *image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0;
        }
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return value;
    }

    QString settingsText() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString settingsPath() const { return home.filePath(QStringLiteral("config/Sorvel/Sorvel.conf")); }

    bool xdotool(const QStringList &arguments) const {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        return process.waitForFinished(20000) && process.exitCode() == 0;
    }

    Window activeWindow() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                               0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
            data && count == 1) {
            active = *reinterpret_cast<Window *>(data);
        }
        if (data) {
            XFree(data);
        }
        return active;
    }

    // The program's main window has the focus. Closing the window may give it a new X window when it comes back,
    // so it is recognised by its owner and title.
    bool mainWindowIsActive() const {
        const Window active = activeWindow();
        return active != 0 && windowsOf(first.processId()).contains(active) && windowTitle(active) == u"Sorvel" &&
               isOnScreen(active);
    }

    // Another program's window in front with the focus, as the user's browser would be.
    // On a tiling desktop it floats where it asked to be, over the program's window.
    void focusOtherProgram(testing_support::X11TestWindow &other) {
        ASSERT_TRUE(other.showAndWaitUntilManaged());
        XSizeHints asked{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(other.display(), other.id(), &asked, &supplied));
        ASSERT_TRUE(testing_support::floatOnTilingDesktop(other.display(), other.id(),
                                                          QRect(asked.x, asked.y, asked.width, asked.height)));
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(other.id())}));
        ASSERT_TRUE(testing_support::waitForDesktop(display, [&] { return activeWindow() == other.id(); }));
    }

    bool hasState(Window window, const char *state) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        bool found = false;
        const Atom wanted = XInternAtom(display, state, False);
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &remaining, &data) == Success &&
            data) {
            const auto *atoms = reinterpret_cast<Atom *>(data);
            for (unsigned long i = 0; i < count; ++i) {
                found = found || atoms[i] == wanted;
            }
        }
        if (data) {
            XFree(data);
        }
        return found;
    }

    // Where the taskbar and the window switcher find a window: in the window manager's client list, without
    // skip-taskbar or skip-pager.
    bool listedInTheTaskbar(Window window) const {
        return windowsOf(first.processId()).contains(window) && !hasState(window, "_NET_WM_STATE_SKIP_TASKBAR") &&
               !hasState(window, "_NET_WM_STATE_SKIP_PAGER");
    }

    // The program's notice that it keeps running, when it is on screen.
    Window keepsRunningNotice(Window main) const {
        for (const Window window : windowsOf(first.processId())) {
            if (window != main && windowTitle(window) == u"Sorvel keeps running" && isOnScreen(window)) {
                return window;
            }
        }
        return 0;
    }

    // The window with the frame the window manager drew around it, in root coordinates; empty before it is framed.
    QRect framedOnRoot(Window window) const {
        x11support::Atoms atoms(display);
        x11support::WindowProperties properties(display, atoms);
        if (!properties.cardinals(window, "_NET_FRAME_EXTENTS") && !properties.topLevelAncestor(window)) {
            return {};
        }
        return properties.frameInRoot(window).value_or(QRect());
    }

    // Whether the window, title bar and borders included, lies wholly on the monitor that holds its centre.
    bool wholeOnItsMonitor(Window window) const {
        const QRect frame = framedOnRoot(window);
        for (const x11support::Monitor &monitor : x11support::monitors(display, DefaultRootWindow(display))) {
            if (!frame.isEmpty() && monitor.geometry.contains(frame.center())) {
                return monitor.geometry.contains(frame);
            }
        }
        return false;
    }

    Window waitForMainWindow() {
        QList<Window> windows;
        const bool shown = testing_support::waitForDesktop(
            display,
            [&] {
                windows = windowsOf(first.processId());
                return windows.size() == 1 && isOnScreen(windows.first());
            },
            15000ms);
        return shown ? windows.first() : Window(0);
    }

    // The program's one window on screen, once it has drawn itself. Looked up again at each look: at a start that
    // finds a damaged settings file, the window first listed may have gone and another taken its place.
    Window waitForPaintedMainWindow() {
        Window painted = 0;
        testing_support::waitForDesktop(
            display,
            [&] {
                const QList<Window> windows = windowsOf(first.processId());
                const bool drawn =
                    windows.size() == 1 && isOnScreen(windows.first()) && paintedSomewhere(windows.first());
                painted = drawn ? windows.first() : Window(0);
                return drawn;
            },
            30000ms);
        return painted;
    }

    // The top-level windows the clients make, as they come: a window that shows for a moment can fall between two
    // looks at the client list, but its creation is an event on the root. (Its destruction is not always one: once
    // the window manager has framed it, the frame hears of it.)
    class TopLevelWindowLedger {
    public:
        TopLevelWindowLedger() : m_display(XOpenDisplay(nullptr)) {
            x11support::installProcessErrorHandlers();
            if (m_display) {
                XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
                XSync(m_display, False);
            }
            // Every client's ids differ from another's only above the server's mask.
            if (const auto connection = x11support::connectXcb(QByteArray())) {
                m_idMask = xcb_get_setup(connection.get())->resource_id_mask;
            }
        }
        ~TopLevelWindowLedger() {
            if (m_display) {
                XCloseDisplay(m_display);
                x11support::forgetConnection(m_display);
            }
        }
        TopLevelWindowLedger(const TopLevelWindowLedger &) = delete;
        TopLevelWindowLedger &operator=(const TopLevelWindowLedger &) = delete;

        // The windows for the window manager (not override-redirect) that the client which made `sibling` made on
        // the root since the ledger began, and that are gone again.
        std::vector<Window> goneWindowsOfTheClientOf(Window sibling) {
            if (!m_display || m_idMask == 0) {
                ADD_FAILURE() << "the root's children cannot be followed";
                return {};
            }
            const auto client = [this](Window window) { return window & ~Window(m_idMask); };
            std::vector<Window> gone;
            XSync(m_display, False);
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                const XCreateWindowEvent &made = event.xcreatewindow;
                if (event.type != CreateNotify || made.override_redirect || client(made.window) != client(sibling)) {
                    continue;
                }
                x11support::ErrorTrap trap(m_display);
                XWindowAttributes attributes;
                XGetWindowAttributes(m_display, made.window, &attributes);
                if (trap.sync()) {
                    gone.push_back(made.window);
                }
            }
            return gone;
        }

    private:
        Display *m_display;
        unsigned long m_idMask = 0;
    };

    Display *display = nullptr;
    bool rightButtonHeld = false;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
};

// Anyone can drop files into the applications folders: a pipe there, or one an entry names as its icon, must not
// stall the start (a stalled copy would also keep the instance lock, so no later copy could start either).
TEST_F(SorvelProgramLiveTest, PipesAmongTheDesktopEntriesDoNotStallTheStart) {
    const QString applications = home.filePath(QStringLiteral("data/applications"));
    ASSERT_TRUE(QDir().mkpath(applications));
    const QString pipe = applications + QStringLiteral("/pipe.desktop");
    ASSERT_TRUE(testing_support::makePipe(pipe));
    ASSERT_TRUE(QFile::link(pipe, applications + QStringLiteral("/linked.desktop")));
    const QString icon = home.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(testing_support::makePipe(icon));
    QFile entry(applications + QStringLiteral("/org.gnome.Nautilus.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Files\nExec=true\nIcon=" + icon.toUtf8() + "\n");
    entry.close();
    // The same by name: icon themes whose index.theme or pictures are pipes, in ~/.icons and the data folders.
    const QString themes = home.filePath(QStringLiteral("data/icons/hicolor"));
    ASSERT_TRUE(QDir().mkpath(themes + QStringLiteral("/48x48/apps")));
    ASSERT_TRUE(testing_support::makePipe(themes + QStringLiteral("/index.theme")));
    ASSERT_TRUE(testing_support::makePipe(themes + QStringLiteral("/48x48/apps/firefox-esr.png")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".icons/hicolor"))));
    QFile index(home.filePath(QStringLiteral(".icons/hicolor/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n");
    index.close();
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".icons/Adwaita"))));
    ASSERT_TRUE(testing_support::makePipe(home.filePath(QStringLiteral(".icons/Adwaita/index.theme"))));
    QFile named(applications + QStringLiteral("/firefox-esr.desktop"));
    ASSERT_TRUE(named.open(QIODevice::WriteOnly));
    named.write("[Desktop Entry]\nType=Application\nName=Firefox\nExec=true\nIcon=firefox-esr\n");
    named.close();

    start(first);
    EXPECT_NE(waitForMainWindow(), Window(0)) << "the main window appears";
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Font loading opens every file of the user's font folders with a blocking open: a pipe among them, at any depth,
// must not stall the start either.
TEST_F(SorvelProgramLiveTest, APipeAmongTheUserFontsDoesNotStallTheStart) {
    const QString fonts = home.filePath(QStringLiteral("data/fonts/family"));
    ASSERT_TRUE(QDir().mkpath(fonts));
    ASSERT_TRUE(testing_support::makePipe(fonts + QStringLiteral("/trap.ttf")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".fonts"))));
    ASSERT_TRUE(testing_support::makePipe(home.filePath(QStringLiteral(".fonts/trap.otf"))));

    start(first);
    EXPECT_NE(waitForMainWindow(), Window(0)) << "the main window appears";
    EXPECT_EQ(first.state(), QProcess::Running);
}

// What the user's folders may hold that makes an open wait: a pipe, or a link that leads to one anywhere. Each trap is
// laid in a home of its own; `outside` is a folder beyond the user's folders.
struct StartTrap {
    const char *name;
    std::function<void(const QDir &home, const QDir &outside, QProcessEnvironment &environment)> lay;
};

void PrintTo(const StartTrap &trap, std::ostream *out) {
    *out << trap.name;
}

void layTrapPipe(const QString &path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(testing_support::makePipe(path));
}

void layTrapLink(const QString &target, const QString &path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(QFile::link(target, path));
}

// A link at `path` to a pipe in the folder outside the home.
void layTrapLinkToPipe(const QDir &outside, const QString &path) {
    layTrapPipe(outside.filePath(QStringLiteral("pipe")));
    layTrapLink(outside.filePath(QStringLiteral("pipe")), path);
}

// An application the sidebar shows from the first start, whose icon is looked up by name in the themes.
void layTrapEntry(const QDir &home) {
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("data/applications"))));
    QFile entry(home.filePath(QStringLiteral("data/applications/firefox-esr.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Firefox\nExec=true\nIcon=firefox-esr\n");
}

// A theme folder outside the user's folders whose index and pictures are pipes.
QString layTrapTheme(const QDir &outside) {
    const QString theme = outside.filePath(QStringLiteral("theme"));
    layTrapPipe(theme + QStringLiteral("/index.theme"));
    layTrapPipe(theme + QStringLiteral("/48x48/apps/firefox-esr.png"));
    return theme;
}

class SorvelProgramTrapLiveTest : public SorvelProgramLiveTest, public ::testing::WithParamInterface<StartTrap> {};

// Font loading parses the user's fontconfig settings, opens the cache of every font folder and follows links among
// the fonts wherever they lead; the icon lookups follow links among the icon themes. None of it may stall the start.
TEST_P(SorvelProgramTrapLiveTest, StartsWithTheTrapInTheUsersFolders) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    GetParam().lay(QDir(home.path()), QDir(outside.path()), environment);
    if (HasFatalFailure()) {
        return;
    }
    start(first);
    EXPECT_NE(waitForMainWindow(), Window(0)) << "the main window appears";
    EXPECT_EQ(first.state(), QProcess::Running);
}

QString trapFontCacheName(const QString &folder) {
    // Fontconfig names a folder's cache after the MD5 of its path.
    return QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Md5).toHex()) +
           QStringLiteral("-le64") + QStringLiteral(FC_CACHE_SUFFIX);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, SorvelProgramTrapLiveTest,
    ::testing::Values(
        StartTrap{"PipeAsFontSettings",
                  [](const QDir &home, const QDir &, QProcessEnvironment &) {
                      layTrapPipe(home.filePath(QStringLiteral("config/fontconfig/fonts.conf")));
                  }},
        StartTrap{"LinkToAPipeAmongTheFontSettings",
                  [](const QDir &home, const QDir &outside, QProcessEnvironment &) {
                      layTrapLinkToPipe(outside,
                                        home.filePath(QStringLiteral("config/fontconfig/conf.d/50-trap.conf")));
                  }},
        StartTrap{"PipeAsTheOldFontSettings",
                  [](const QDir &home, const QDir &, QProcessEnvironment &) {
                      layTrapPipe(home.filePath(QStringLiteral(".fonts.conf")));
                  }},
        StartTrap{"PipeAsAFontFoldersCache",
                  [](const QDir &home, const QDir &, QProcessEnvironment &) {
                      const QString fonts = home.filePath(QStringLiteral("data/fonts"));
                      ASSERT_TRUE(QDir().mkpath(fonts));
                      layTrapPipe(home.filePath(QStringLiteral("cache/fontconfig/")) + trapFontCacheName(fonts));
                  }},
        // Read when the server holds no resources (the desktop at 200 % holds some).
        StartTrap{"PipeAsTheResourceDefaults",
                  [](const QDir &home, const QDir &, QProcessEnvironment &) {
                      layTrapPipe(home.filePath(QStringLiteral(".Xdefaults")));
                  }},
        StartTrap{"LinkToAPipeAsTheHostsResourceDefaults",
                  [](const QDir &home, const QDir &outside, QProcessEnvironment &) {
                      layTrapLinkToPipe(outside,
                                        home.filePath(QStringLiteral(".Xdefaults-")) + QSysInfo::machineHostName());
                  }},
        // Without a session bus address, dbus-launch looks for the bus of this display in the user's bus files.
        StartTrap{"PipeAsTheSessionBusFileOfThisDisplay",
                  [](const QDir &home, const QDir &, QProcessEnvironment &environment) {
                      environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
                      QString machine;
                      for (const char *path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
                          QFile file(QString::fromLatin1(path));
                          if (machine.isEmpty() && file.open(QIODevice::ReadOnly)) {
                              machine = QString::fromLatin1(file.readAll()).trimmed();
                          }
                      }
                      const QString display = environment.value(QStringLiteral("DISPLAY"));
                      const QString number = display.mid(display.indexOf(u':') + 1).section(u'.', 0, 0);
                      layTrapPipe(home.filePath(QStringLiteral(".dbus/session-bus/")) + machine + u'-' + number);
                  }},
        StartTrap{"LinkFromAThemeIconToAPipe",
                  [](const QDir &home, const QDir &outside, QProcessEnvironment &) {
                      layTrapEntry(home);
                      const QString theme = home.filePath(QStringLiteral("data/icons/hicolor"));
                      ASSERT_TRUE(QDir().mkpath(theme));
                      QFile index(theme + QStringLiteral("/index.theme"));
                      ASSERT_TRUE(index.open(QIODevice::WriteOnly));
                      index.write("[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n");
                      index.close();
                      layTrapLinkToPipe(outside, theme + QStringLiteral("/48x48/apps/firefox-esr.png"));
                  }},
        StartTrap{"ThemeFoldersThatAreLinksToPipes",
                  [](const QDir &home, const QDir &outside, QProcessEnvironment &) {
                      layTrapEntry(home);
                      const QString theme = layTrapTheme(outside);
                      layTrapLink(theme, home.filePath(QStringLiteral("data/icons/hicolor")));
                      layTrapLink(theme, home.filePath(QStringLiteral(".icons/Adwaita")));
                      layTrapLink(theme, home.filePath(QStringLiteral(".icons/default")));
                  }},
        StartTrap{"LinkFromTheFontsToAFolderWithAPipe",
                  [](const QDir &home, const QDir &outside, QProcessEnvironment &) {
                      layTrapPipe(outside.filePath(QStringLiteral("fonts/trap.ttf")));
                      layTrapLink(outside.filePath(QStringLiteral("fonts")),
                                  home.filePath(QStringLiteral("data/fonts/linked")));
                  }}),
    [](const ::testing::TestParamInfo<StartTrap> &info) { return std::string(info.param.name); });

// A lock that cannot be trusted would let two copies run side by side, both on the right button: the copy says why
// and does not start.
TEST_F(SorvelProgramLiveTest, AnUnusableInstanceLockIsToldAndKeepsTheCopyFromStarting) {
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, home.filePath(QStringLiteral("run/com.brenlowe.Sorvel.lock"))));
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(SORVEL_PROGRAM_PATH), QStringList());
    ASSERT_TRUE(first.waitForFinished(15000)) << "the copy leaves at once";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(first.exitCode(), 0);
    EXPECT_TRUE(first.readAllStandardError().contains("runs only once"));
    EXPECT_FALSE(QFile::exists(elsewhere)) << "the link's target is never created";
}

// A folder where the instance socket belongs is not the program's to remove: the running copy says so, and a later
// start says why it cannot hand over and fails, instead of ending as if it had.
TEST_F(SorvelProgramLiveTest, ABlockedInstanceSocketIsToldByBothCopies) {
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run/com.brenlowe.Sorvel.socket"))));
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(SORVEL_PROGRAM_PATH), QStringList());
    ASSERT_TRUE(first.waitForStarted(5000));
    first.setReadChannel(QProcess::StandardError);
    QByteArray told;
    while (!told.contains("cannot bring it forward") && first.waitForReadyRead(15000)) {
        told += first.readAllStandardError();
    }
    EXPECT_TRUE(told.contains("cannot bring it forward")) << told.constData();
    ASSERT_NE(waitForMainWindow(), Window(0));

    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(SORVEL_PROGRAM_PATH), QStringList());
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("could not be brought forward"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SorvelProgramLiveTest, ShowsItsMainWindowHandsASecondCopyOverAndSavesWhenItQuits) {
    start(first);
    QList<Window> windows;
    ASSERT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            windows = windowsOf(first.processId());
            return windows.size() == 1 && isOnScreen(windows.first());
        },
        20000ms))
        << "the main window appears";
    const Window main = windows.first();
    EXPECT_EQ(windowTitle(main), u"Sorvel");
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, main, &attributes));
    EXPECT_GE(attributes.width, 900);
    EXPECT_GE(attributes.height, 560);
    // At 200 % a monitor of the test desktop is 640 units wide, narrower than the window's content: the window still
    // lies wholly on it, title bar and all, and its content scrolls.
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return wholeOnItsMonitor(main); }, 10000ms))
        << "the main window lies on its monitor: " << framedOnRoot(main).x() << "," << framedOnRoot(main).y() << " "
        << framedOnRoot(main).width() << "x" << framedOnRoot(main).height();

    // What the user sees, for a look at the window on a real desktop, once the window has painted its content.
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return paintedSomewhere(main); }, 30000ms));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(testing_support::testArtifactPath(QStringLiteral("sorvel-program-live.png")));
    }

    // Put the window away, then start a second copy: it must leave and bring the first one's window back. Where the
    // window manager minimises nothing (i3), another program takes the front instead.
    testing_support::X11TestWindow other(QRect(100, 100, 600, 400), "other", "SorvelOther", QStringLiteral("Other"),
                                         999996);
    if (testing_support::windowManagerMinimizes()) {
        XIconifyWindow(display, main, DefaultScreen(display));
        XFlush(display);
        ASSERT_TRUE(testing_support::waitForDesktop(
            display, [&] { return !isOnScreen(main); }, 20000ms));
    } else {
        focusOtherProgram(other);
    }

    start(second);
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second copy quits";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(windowsOf(second.processId()).isEmpty());
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return isOnScreen(main); }, 20000ms))
        << "the first copy shows its main window again";
    EXPECT_EQ(first.state(), QProcess::Running);

    // Quitting as a session end does: the stores are written before the process ends.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QString settings = settingsText();
    EXPECT_TRUE(settings.contains(QStringLiteral("registeredGestures"))) << settings.left(400).toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("registeredApps")));
    EXPECT_TRUE(settings.contains(QStringLiteral("didSeedDefaultApps=true")));
}

// The program asks for its first window's activation once that window is exposed; the window manager may have
// focused it on its own before. Under the address sanitizer the expose is handled so late that the browser put in
// front in between loses the focus to that request, so this runs in the regular build only.
TEST_F(SorvelProgramLiveTest, ASecondStartBringsTheMainWindowToTheFrontWithTheFocus) {
#if defined(SORVEL_SANITIZED_BUILD)
    GTEST_SKIP() << "timing-bound; runs in the regular build";
#endif
    // The program's requests to the window manager reach every client that watches the root's substructure.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const Atom activeWindowRequest = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    start(first);
    const Window main = waitForMainWindow();
    ASSERT_NE(main, Window(0));
    // The program asks for its first window's activation once that window is exposed, which may be after the
    // window manager focused it on its own; wait for that request, or it could take the focus back from the browser
    // after the browser was put in front. The window manager takes the requests in the order they were sent.
    bool requested = false;
    ASSERT_TRUE(testing_support::waitForDesktop(display, [&] {
        XEvent event;
        while (XCheckTypedEvent(display, ClientMessage, &event)) {
            requested =
                requested || (event.xclient.message_type == activeWindowRequest && event.xclient.window == main);
        }
        return requested && mainWindowIsActive();
    }));
    testing_support::X11TestWindow browser(QRect(100, 100, 600, 400), "browser", "SorvelBrowser",
                                           QStringLiteral("Browser"), 0);
    focusOtherProgram(browser);

    start(second);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return activeWindow() == main; }, 20000ms))
        << "the active window is " << activeWindow() << ", not the main window " << main;
}

TEST_F(SorvelProgramLiveTest, TheSorvelGestureBringsTheMainWindowToTheFrontWithTheFocus) {
    environment.remove(QStringLiteral("DISABLE_GESTURE_RECOGNIZER"));
    start(first);
    const Window main = waitForMainWindow();
    ASSERT_NE(main, Window(0));
    // Closed (the program lives on without it), and another program in front: the gesture must bring the window
    // back in front, not open it behind. A window manager without a minimised state (i3) keeps it on screen.
    testing_support::requestWindowClose(display, main);
    if (testing_support::windowManagerMinimizes()) {
        ASSERT_TRUE(testing_support::waitForDesktop(
            display, [&] { return !isOnScreen(main); }, 20000ms));
    }
    // Without a tray the program says once that it keeps running; put that away first, or it takes the focus from
    // the other program whenever it comes.
    Window notice = 0;
    ASSERT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            for (const Window window : windowsOf(first.processId())) {
                if (window != main && windowTitle(window) == u"Sorvel keeps running" && isOnScreen(window)) {
                    notice = window;
                }
            }
            return notice != 0;
        },
        20000ms));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(notice)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return !windowsOf(first.processId()).contains(notice); }, 20000ms));
    testing_support::X11TestWindow browser(QRect(100, 100, 700, 500), "browser", "SorvelBrowser",
                                           QStringLiteral("Browser"), 0);
    focusOtherProgram(browser);

    // A press the program does not answer in time is given back to the window under it, as it should be: where the
    // window manager keeps the closed main window on screen (i3), it resized that window as the other program came,
    // and the program draws it anew, which on a busy machine (the sanitizer build above all) can take that long. The
    // user then draws again; the press given back reaches the other program's window, which tells the test so.
    XSelectInput(display, browser.id(), ButtonPressMask);
    XSync(display, False);
    const auto pressGivenBack = [&] {
        XEvent event;
        return XCheckTypedWindowEvent(display, browser.id(), ButtonPress, &event) == True;
    };

    // The seeded "Sorvel" gesture: right, down, left, up, right, drawn over the other program.
    const int x = 300;
    const int y = 250;
    const QList<QPoint> corners{{x, y}, {x + 150, y}, {x + 150, y + 150}, {x, y + 150}, {x, y}, {x + 150, y}};
    enum class Drawn { yes, givenBack, failed };
    const auto draw = [&] {
        if (!xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")})) {
            return Drawn::failed;
        }
        rightButtonHeld = true;
        bool givenBack = false;
        for (qsizetype corner = 1; corner < corners.size(); ++corner) {
            const QPoint from = corners.at(corner - 1);
            const QPoint to = corners.at(corner);
            for (int step = 1; step <= 5; ++step) {
                const QPoint point = from + (to - from) * step / 5;
                if (!xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())})) {
                    return Drawn::failed;
                }
                // Until the program has answered the press, the server holds the moves back and merges them into
                // one: the rest of the stroke follows once the program shows it. It shows it once the stroke is
                // longer than the threshold, 25 points: 60 pixels are more than that at 100 % and at 200 %.
                if (corner == 1 && step == 2 && !testing_support::waitForDesktop(display, [&] {
                        givenBack = pressGivenBack();
                        return givenBack || showsAnUnmanagedWindow(first.processId());
                    })) {
                    return Drawn::failed;
                }
                if (givenBack) {
                    rightButtonHeld = !xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
                    return rightButtonHeld ? Drawn::failed : Drawn::givenBack;
                }
            }
        }
        rightButtonHeld = !xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
        return rightButtonHeld ? Drawn::failed : Drawn::yes;
    };
    Drawn drawn = draw();
    for (int attempt = 1; attempt < 3 && drawn == Drawn::givenBack; ++attempt) {
        drawn = draw();
    }
    ASSERT_EQ(drawn, Drawn::yes);
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return mainWindowIsActive(); }, 20000ms))
        << "the active window is " << activeWindow() << " (" << windowTitle(activeWindow()).toStdString() << ")";
}

TEST_F(SorvelProgramLiveTest, TheSettingsCommandOpensTheSettingsWindowOnce) {
    start(first);
    const Window main = waitForMainWindow();
    ASSERT_NE(main, Window(0));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)}));

    // The program's requests to the window manager reach every client that watches the root's substructure.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const Atom activeWindowRequest = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // Ctrl+, opens it from the main window, brings it forward from there again, and keeps it in front when pressed
    // in the settings window itself. Each time the program asks for the settings window, and the keyboard ends there.
    const bool fromMain[] = {true, true, false};
    Window settingsWindow = 0;
    for (const bool pressedInMain : fromMain) {
        SCOPED_TRACE(pressedInMain ? "pressed in the main window" : "pressed in the settings window");
        if (pressedInMain) {
            ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)}));
        }
        XEvent event;
        while (XCheckTypedEvent(display, ClientMessage, &event)) {
        }
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+comma")}));
        // Until the program has asked for it, it is drawn and it has the keyboard. The window manager may focus a new
        // window as it maps it, and the program asks for the focus once the window is first shown on screen: picking
        // the main window again before that request would lose to it.
        QList<Window> requested;
        EXPECT_TRUE(testing_support::waitForDesktop(
            display,
            [&] {
                while (XCheckTypedEvent(display, ClientMessage, &event)) {
                    if (event.xclient.message_type == activeWindowRequest) {
                        requested.append(event.xclient.window);
                    }
                }
                const auto windows = windowsOf(first.processId());
                settingsWindow = windows.size() == 2 ? (windows.first() == main ? windows.last() : windows.first()) : 0;
                return settingsWindow != 0 && requested.contains(settingsWindow) && activeWindow() == settingsWindow &&
                       paintedSomewhere(settingsWindow);
            },
            10000ms))
            << "the settings window is in front, with the keyboard; the active window is " << activeWindow();
        EXPECT_EQ(requested, QList<Window>{settingsWindow}) << "one request, for the settings window";
    }
    ASSERT_EQ(windowsOf(first.processId()).size(), 2) << "asking again brings the same window forward";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, settingsWindow, &attributes));
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return wholeOnItsMonitor(settingsWindow); }, 10000ms))
        << "the settings window lies on its monitor";
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return paintedSomewhere(settingsWindow); }, 30000ms));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(testing_support::testArtifactPath(QStringLiteral("sorvel-settings-live.png")));
    }
}

TEST_F(SorvelProgramLiveTest, TheRecordedGlobalShortcutTogglesRecognition) {
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("gestureRecognition.enabled"), false);
        settings.setValue(QStringLiteral("shortcuts.toggleGestureRecognition"), QStringLiteral("⌥ + ⌘ + G"));
    }
    start(first);
    ASSERT_NE(waitForMainWindow(), Window(0));
    const auto recognitionEnabled = [&] {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        return settings.value(QStringLiteral("gestureRecognition.enabled")).toBool();
    };
    ASSERT_FALSE(recognitionEnabled());

    // The grab is on the root window: whichever window has the focus, the release reaches the program.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+alt+g")}));
    EXPECT_TRUE(testing_support::waitForDesktop(display, recognitionEnabled, 10000ms))
        << "recognition started and the setting was written";

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(recognitionEnabled()) << "quitting leaves recognition on for the next start";
}

TEST_F(SorvelProgramLiveTest, AnImportSheetShowsTheChangesOfAFileAndCancelLeavesEverythingAsItWas) {
    // A file someone sent: it would make Shift required for every global gesture and add a gesture that opens an
    // outside address.
    const QString file = home.filePath(QStringLiteral("sent.json"));
    {
        QFile document(file);
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write(R"({"exportedAt": "2024-05-01T12:00:00Z", "globalRequiredModifierKeys": 8, "version": 1,
            "gestures": [{"name": "Sent Link", "pattern": ["up", "left", "up", "left"],
                          "actions": [{"core": {"_0": {"type": "openURL", "value": "https://outside.example/x"}}}]}]})");
    }
    start(first);
    const Window main = waitForMainWindow();
    ASSERT_NE(main, Window(0));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)}));
    const auto newWindow = [&](const QList<Window> &known) -> Window {
        for (const Window window : windowsOf(first.processId())) {
            if (!known.contains(window) && isOnScreen(window)) {
                return window;
            }
        }
        return Window(0);
    };

    // Gestures ▸ Import Gestures from File…, then the file's path typed into the file dialog.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+i")}));
    Window dialog = 0;
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return (dialog = newWindow({main})) != 0; }, 10000ms))
        << "the file dialog opens";
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), file}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    Window sheet = 0;
    ASSERT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            sheet = newWindow({main, dialog});
            return sheet != 0 && windowTitle(sheet) == u"Import Gestures";
        },
        10000ms))
        << "the import sheet opens";

    // The sheet's list of changes, copied out of it as a user could.
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, sheet, &attributes));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(sheet)}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(sheet),
                         QString::number(attributes.width / 2), QString::number(attributes.height / 2),
                         QStringLiteral("click"), QStringLiteral("1")}));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(testing_support::testArtifactPath(QStringLiteral("sorvel-import-sheet-live.png")));
    }
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+c")}));
    QString listed;
    EXPECT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            // The program's copy reaches this process's clipboard through its own event queue.
            QCoreApplication::processEvents();
            listed = QGuiApplication::clipboard()->text();
            return listed.contains(QStringLiteral("Sent Link"));
        },
        20000ms));
    EXPECT_TRUE(listed.contains(QStringLiteral("Required modifier keys: None → Shift"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Open URL (https://outside.example/x)"))) << listed.toStdString();

    // Cancel: the sheet closes and nothing of the file reaches the stores.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return !windowsOf(first.processId()).contains(sheet); }, 20000ms))
        << "the sheet closes";
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    const QString settings = settingsText();
    EXPECT_TRUE(settings.contains(QStringLiteral("registeredGestures"))) << settings.left(400).toStdString();
    EXPECT_FALSE(settings.contains(QStringLiteral("outside.example")));
    QSettings stored(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("gestureRecognition.globalRequiredModifierKeys"), 0).toInt(), 0);
}

// What an earlier version left after it read a damaged settings file: a setting of the user's, and a line it never
// writes, with a DEL in it. The first start keeps a copy, tells the user, and writes the file anew with what it knows;
// later starts read the file whole, and the copy is kept once.
TEST_F(SorvelProgramLiveTest, ADamagedSettingsFileIsCopiedOnceAndWrittenAnewWithWhatTheProgramKnows) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\ngestureRecognition.activateAppUnderCursorOnRightClick=false\nzz.note=a\x7f"
                   "b\n");
    }
    const auto keptCopies = [&] {
        return QDir(QFileInfo(settingsPath()).absolutePath())
            .entryList({QStringLiteral("Sorvel.conf.damaged-*")}, QDir::Files);
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the damaged start" : "the next start");
        TopLevelWindowLedger ledger;
        start(first);
        const Window main = waitForPaintedMainWindow();
        ASSERT_NE(main, Window(0));
        // The notice of the damaged file is part of the main window from the start: nothing flashes up before it.
        EXPECT_EQ(ledger.goneWindowsOfTheClientOf(main), std::vector<Window>());
        if (QScreen *screen = QGuiApplication::primaryScreen(); screen && run == 0) {
            screen->grabWindow(0).save(
                testing_support::testArtifactPath(QStringLiteral("sorvel-damaged-settings-live.png")));
        }
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(10000));
        EXPECT_EQ(keptCopies().size(), 1);
        const QString settings = settingsText();
        EXPECT_FALSE(settings.contains(QStringLiteral("zz.note"))) << "kept in the copy only";
        EXPECT_FALSE(settings.contains(QChar(0x7f)));
        EXPECT_TRUE(settings.contains(QStringLiteral("registeredGestures"))) << settings.left(400).toStdString();
        QSettings stored(settingsPath(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("gestureRecognition.activateAppUnderCursorOnRightClick")).toString(),
                  u"false");
    }
}

// The test desktop has no tray: the main window is the only way back in, so it never leaves the taskbar and the
// window list, and closing it says, once, that the program goes on and how to get back.
TEST_F(SorvelProgramLiveTest, WithoutATrayClosingTheMainWindowKeepsItListedAndTellsOnceThatSorvelGoesOn) {
    start(first);
    const Window main = waitForMainWindow();
    ASSERT_NE(main, Window(0));
    const auto listedInTheTaskbar = [&] { return this->listedInTheTaskbar(main); };
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return mainWindowIsActive(); }, 10000ms));
    EXPECT_TRUE(listedInTheTaskbar());
    int noticesSeen = 0;
    Window notice = 0;
    const auto lookForNotice = [&] {
        for (const Window window : windowsOf(first.processId())) {
            if (window != main && window != notice && windowTitle(window) == u"Sorvel keeps running" &&
                isOnScreen(window)) {
                notice = window;
                ++noticesSeen;
            }
        }
    };
    const auto closeMain = [&] { testing_support::requestWindowClose(display, main); };

    closeMain();
    ASSERT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            lookForNotice();
            return noticesSeen == 1;
        },
        10000ms))
        << "the notice appears";
    if (testing_support::windowManagerMinimizes()) {
        EXPECT_TRUE(hasState(main, "_NET_WM_STATE_HIDDEN")) << "the window is minimised, not withdrawn";
    }
    EXPECT_TRUE(listedInTheTaskbar()) << "still in _NET_CLIENT_LIST, without skip-taskbar or skip-pager";
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(testing_support::testArtifactPath(QStringLiteral("sorvel-keeps-running.png")));
    }
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(notice)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return !windowsOf(first.processId()).contains(notice); }, 5000ms))
        << "OK puts the notice away";

    // Back through the window list, closed again: no second notice in this run.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)}));
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return isOnScreen(main); }, 5000ms));
    closeMain();
    ASSERT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            lookForNotice();
            // Without a minimised state (i3) the window stays as it was.
            return !testing_support::windowManagerMinimizes() || hasState(main, "_NET_WM_STATE_HIDDEN");
        },
        5000ms));
    // A second start brings the window back: the program has long handled the close by then.
    start(second);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            lookForNotice();
            return isOnScreen(main);
        },
        5000ms));
    EXPECT_EQ(noticesSeen, 1) << "told once";
    EXPECT_TRUE(listedInTheTaskbar());
}

TEST_F(SorvelProgramLiveTest, DocksItsTrayIconWithoutAWarning) {
    testing_support::X11TestTray tray;
    ASSERT_TRUE(tray.isRunning());
    start(first);
    ASSERT_NE(waitForMainWindow(), Window(0));
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return tray.hasDockRequest(); }, 10000ms))
        << "the tray icon asks to be docked";

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    const QString errors = QString::fromUtf8(first.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("QSystemTrayIcon"))) << errors.toStdString();
}

// A panel may start after the program, and stop while it runs: the icon comes to a tray that starts later, and when
// the tray stops, the main window closed to it comes back into the taskbar and the window switcher before the
// notice names them as the way back.
TEST_F(SorvelProgramLiveTest, FollowsATrayThatStartsAfterItAndStops) {
    start(first);
    const Window main = waitForMainWindow();
    ASSERT_NE(main, Window(0));
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return mainWindowIsActive(); }, 10000ms));
    EXPECT_TRUE(listedInTheTaskbar(main)) << "without a tray the taskbar is the way back";

    auto tray = std::make_unique<testing_support::X11TestTray>();
    ASSERT_TRUE(tray->isRunning());
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return tray->hasDockRequest(); }, 10000ms))
        << "the icon asks a tray that started later to dock it";
    // The Dock icon setting is off: with a tray to come back through, the program leaves the taskbar.
    EXPECT_TRUE(testing_support::waitForDesktop(
        display, [&] { return hasState(main, "_NET_WM_STATE_SKIP_TASKBAR"); }, 10000ms));

    testing_support::requestWindowClose(display, main);
    ASSERT_TRUE(testing_support::waitForDesktop(
        display, [&] { return !isOnScreen(main); }, 10000ms))
        << "with a tray, closing hides the window";
    EXPECT_EQ(keepsRunningNotice(main), Window(0));

    tray->stop();
    Window notice = 0;
    bool listedWhenTold = false;
    ASSERT_TRUE(testing_support::waitForDesktop(
        display,
        [&] {
            notice = keepsRunningNotice(main);
            // Shown again, the main window may have an X window of its own: it is known by its title.
            const QList<Window> windows = windowsOf(first.processId());
            listedWhenTold = notice != 0 && std::any_of(windows.cbegin(), windows.cend(), [&](Window window) {
                                 return windowTitle(window) == u"Sorvel" && listedInTheTaskbar(window);
                             });
            return notice != 0;
        },
        10000ms))
        << "the notice tells how to get back";
    EXPECT_TRUE(listedWhenTold)
        << "the window is in the taskbar and the window switcher by the time the notice says so";
}

} // namespace
