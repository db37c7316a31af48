#pragma once

#include "ordane/action_kind.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace ordane {

// Whether this desktop can run actions of a kind at all. The answer may change while the program runs (a window
// manager or a screen locker comes or goes), so ask it whenever it is shown rather than keeping it.
class ActionAvailability {
public:
    virtual ~ActionAvailability() = default;
    virtual bool isAvailable(ActionKind kind) const = 0;
};

// The kinds no desktop here can run: those without a counterpart (ActionPreflight::hasDesktopCounterpart) and
// Run Shortcut, whose program does not exist on Linux.
bool hasNoMethodOnAnyDesktop(ActionKind kind);

// Answers from that table alone; every other kind counts as available. The harmless default where nothing can be
// asked of the desktop.
class StaticActionAvailability final : public ActionAvailability {
public:
    bool isAvailable(ActionKind kind) const override { return !hasNoMethodOnAnyDesktop(kind); }
};

// What the live availability asks of the desktop, one question each, so that the decision can be tested without one.
struct DesktopMethodFacts {
    // A program of that name can be found on the PATH.
    std::function<bool(const QString &program)> hasProgram;
    // The system runs systemd (it can be asked to suspend).
    std::function<bool()> runsSystemd;
    // The window manager announces the EWMH hint (_NET_SUPPORTED holds it).
    std::function<bool(const char *hint)> windowManagerSupports;
};

// Decides from the desktop's methods, asked afresh at every call:
// - Lock Screen needs a screen locker that logind's lock request or xdg-screensaver can reach;
// - Suspend needs systemctl on a systemd system;
// - Show Desktop needs _NET_SHOWING_DESKTOP, the next and previous workspace _NET_CURRENT_DESKTOP and
//   _NET_NUMBER_OF_DESKTOPS from the window manager.
class DesktopMethodAvailability final : public ActionAvailability {
public:
    explicit DesktopMethodAvailability(DesktopMethodFacts facts) : m_facts(std::move(facts)) {}
    bool isAvailable(ActionKind kind) const override;

    // The screen lockers looked for on the PATH.
    static const QStringList &screenLockerPrograms();

private:
    DesktopMethodFacts m_facts;
};

} // namespace ordane
