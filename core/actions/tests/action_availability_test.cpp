/*
 * Checks which action kinds are offered on a desktop, given what that desktop can do. Each test
 * describes a desktop by its programs, systemd state and window manager hints, turns it into a
 * DesktopMethodAvailability, and asks that object about single kinds. StaticActionAvailability
 * takes no such facts and is compared with a fully equipped desktop. No process or window system
 * is touched, because the answers come from lambdas over the described values.
 */
#include "ordane/action_availability.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace ordane;
using K = ActionKind;

// A desktop described by the programs on its PATH, whether systemd runs, and the hints its window manager
// announces.
struct Desktop {
    QSet<QString> programs;
    bool systemd = false;
    QSet<QByteArray> hints;

    // The lambdas capture copies of the fields, so the returned object keeps working after the
    // Desktop is gone or changed. Wrapping the hint in a QByteArray makes the lookup compare its
    // text, not the address of the literal.
    DesktopMethodAvailability availability() const {
        return DesktopMethodAvailability({
            [programs = programs](const QString &program) { return programs.contains(program); },
            [systemd = systemd] { return systemd; },
            [hints = hints](const char *hint) { return hints.contains(QByteArray(hint)); },
        });
    }
};

TEST(ActionAvailability, runShortcutAndKindsWithoutCounterpartAreNeverAvailable) {
    const Desktop everything{
        {QStringLiteral("loginctl"), QStringLiteral("xscreensaver-command"), QStringLiteral("systemctl")},
        true,
        {"_NET_SHOWING_DESKTOP", "_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS"}};
    const auto live = everything.availability();
    const StaticActionAvailability fixed;
    // These kinds stay unavailable even though every fact that could help is present, so no
    // missing program or hint can be the reason.
    for (const auto kind : {K::runShortcut, K::missionControl, K::missionControlAppExpose, K::toggleAppearance,
                            K::showNotificationCenter}) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_FALSE(live.isAvailable(kind));
        EXPECT_FALSE(fixed.isAvailable(kind));
    }
    // The list mixes kinds that depend on the desktop, such as lockScreen, with kinds that need
    // nothing from it, such as copy.
    for (const auto kind : {K::lockScreen, K::sleepMac, K::showDesktop, K::missionControlNextSpace,
                            K::missionControlPreviousSpace, K::volumeUp, K::copy, K::openURL}) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_TRUE(live.isAvailable(kind));
        EXPECT_TRUE(fixed.isAvailable(kind));
    }
}

TEST(ActionAvailability, desktopFunctionsNeedTheirMethod) {
    struct Case {
        const char *name;
        Desktop desktop;
        K kind;
        bool available;
    };
    const QString loginctl = QStringLiteral("loginctl");
    const QString screensaver = QStringLiteral("xdg-screensaver");
    const QString locker = QStringLiteral("light-locker-command");
    const QString systemctl = QStringLiteral("systemctl");
    // Failing rows sit next to a passing one that differs by what is needed. For instance,
    // systemctl alone and systemd alone both leave sleepMac unavailable, and only the two together
    // make it available.
    const Case cases[] = {
        {"lock without any locker", {{loginctl, screensaver}, true, {}}, K::lockScreen, false},
        {"lock through logind with a locker", {{loginctl, locker}, false, {}}, K::lockScreen, true},
        {"lock through the screen saver",
         {{screensaver, QStringLiteral("xscreensaver-command")}, false, {}},
         K::lockScreen,
         true},
        {"a locker nobody can ask", {{locker}, false, {}}, K::lockScreen, false},
        {"suspend without systemd", {{systemctl}, false, {}}, K::sleepMac, false},
        {"suspend without systemctl", {{}, true, {}}, K::sleepMac, false},
        {"suspend", {{systemctl}, true, {}}, K::sleepMac, true},
        {"show desktop without the hint", {{}, false, {"_NET_CURRENT_DESKTOP"}}, K::showDesktop, false},
        {"show desktop", {{}, false, {"_NET_SHOWING_DESKTOP"}}, K::showDesktop, true},
        {"workspaces without a count", {{}, false, {"_NET_CURRENT_DESKTOP"}}, K::missionControlNextSpace, false},
        {"workspaces",
         {{}, false, {"_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS"}},
         K::missionControlPreviousSpace,
         true},
        {"volume needs nothing", {}, K::volumeDown, true},
    };
    for (const auto &c : cases) {
        // The trace adds the row's name to a failure, which would otherwise show only two
        // booleans.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.desktop.availability().isAvailable(c.kind), c.available);
    }
}

TEST(ActionAvailability, answersWithoutFactsAsMissing) {
    // Empty braces supply none of the three probes that Desktop passes. Kinds that rely on a probe
    // must then answer false, while mediaNext relies on none and stays available.
    const DesktopMethodAvailability nothing({});
    EXPECT_FALSE(nothing.isAvailable(K::lockScreen));
    EXPECT_FALSE(nothing.isAvailable(K::showDesktop));
    EXPECT_TRUE(nothing.isAvailable(K::mediaNext));
}

} // namespace
