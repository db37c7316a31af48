/*
 * Tells whether the desktop has the means to carry out an action kind. Kinds without a method on
 * any desktop are refused first; the others are checked against facts supplied as callbacks about
 * programs, window manager hints and systemd. A callback that is not set counts as a "no", while a
 * kind without a check of its own counts as available.
 */
#include "ordane/action_availability.h"

#include "ordane/action_preflight.h"

#include <algorithm>

namespace ordane {

bool hasNoMethodOnAnyDesktop(ActionKind kind) {
    // runShortcut is named separately because hasDesktopCounterpart() answers true for it.
    return kind == ActionKind::runShortcut || !ActionPreflight::hasDesktopCounterpart(kind);
}

const QStringList &DesktopMethodAvailability::screenLockerPrograms() {
    // The lockers xdg-screensaver drives, and those that lock when logind asks the session to.
    static const QStringList programs{
        QStringLiteral("xscreensaver-command"),
        QStringLiteral("gnome-screensaver-command"),
        QStringLiteral("mate-screensaver-command"),
        QStringLiteral("cinnamon-screensaver-command"),
        QStringLiteral("xfce4-screensaver-command"),
        QStringLiteral("light-locker-command"),
        QStringLiteral("xflock4"),
        QStringLiteral("xss-lock"),
        QStringLiteral("xautolock"),
        QStringLiteral("xsecurelock"),
        QStringLiteral("i3lock"),
        QStringLiteral("slock"),
        QStringLiteral("xlock"),
        QStringLiteral("gnome-shell"),
        QStringLiteral("plasmashell"),
    };
    return programs;
}

bool DesktopMethodAvailability::isAvailable(ActionKind kind) const {
    if (hasNoMethodOnAnyDesktop(kind)) {
        return false;
    }
    const auto hasProgram = [this](const QString &program) {
        return m_facts.hasProgram && m_facts.hasProgram(program);
    };
    const auto supports = [this](const char *hint) {
        return m_facts.windowManagerSupports && m_facts.windowManagerSupports(hint);
    };
    switch (kind) {
    case ActionKind::lockScreen: {
        // Asking and locking are two jobs: one of these tools passes the request on, and a locker
        // must be there to act on it. With loginctl present but no locker, the answer is no.
        const bool canAsk = hasProgram(QStringLiteral("loginctl")) || hasProgram(QStringLiteral("xdg-screensaver"));
        const auto &lockers = screenLockerPrograms();
        return canAsk && std::any_of(lockers.cbegin(), lockers.cend(), hasProgram);
    }
    case ActionKind::sleepMac:
        // systemctl can be installed on a machine started by another init, so finding the program
        // is not enough.
        return hasProgram(QStringLiteral("systemctl")) && m_facts.runsSystemd && m_facts.runsSystemd();
    case ActionKind::showDesktop:
        return supports("_NET_SHOWING_DESKTOP");
    case ActionKind::missionControlNextSpace:
    case ActionKind::missionControlPreviousSpace:
        // The neighbouring workspace is worked out from the current number and the count, so both
        // hints are needed.
        return supports("_NET_CURRENT_DESKTOP") && supports("_NET_NUMBER_OF_DESKTOPS");
    default:
        return true;
    }
}

} // namespace ordane
