#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ordane {

// The 42 kinds of action, without payloads, in declaration order.
enum class ActionKind {
    copy,
    paste,
    cut,
    undo,
    redo,
    hideApplication,
    quitApplication,
    volumeUp,
    volumeDown,
    volumeMute,
    mediaPlayPause,
    mediaNext,
    mediaPrevious,
    keyboardShortcut,
    openURL,
    launchApplication,
    runShortcut,
    openFolder,
    missionControl,
    showDesktop,
    lockScreen,
    sleepMac,
    missionControlNextSpace,
    missionControlPreviousSpace,
    missionControlAppExpose,
    brightnessUp,
    brightnessDown,
    toggleAppearance,
    showNotificationCenter,
    captureScreenFull,
    captureScreenSelection,
    captureScreenWindow,
    windowMaximize,
    windowLeftHalf,
    windowRightHalf,
    windowTopHalf,
    windowBottomHalf,
    windowCenter,
    windowMoveToNextScreen,
    windowMoveToPreviousScreen,
    windowPlacement,
    windowMove,
};

constexpr int actionKindCount = 42;

// All kinds in declaration order.
const QList<ActionKind> &allActionKinds();
// The case name ("keyboardShortcut").
QString rawValue(ActionKind kind);
// Exact, case-sensitive match of a case name.
std::optional<ActionKind> actionKindFromRaw(const QString &raw);

inline size_t qHash(ActionKind kind, size_t seed = 0) {
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace ordane
