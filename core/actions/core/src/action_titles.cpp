/*
 * Maps action kinds to fixed English titles through a single switch, and hands back the kind's raw
 * value when no case matches.
 */
#include "ordane/action_titles.h"

namespace ordane {

QString logTitle(ActionKind kind) {
    using K = ActionKind;
    // There is no default label, so a compiler that checks enum switches can point out a kind that
    // was added without a title. Each case returns directly, so none can run on into the next.
    switch (kind) {
    case K::copy:
        // QStringLiteral lays the text out at compile time, so returning a title copies no
        // characters at run time.
        return QStringLiteral("Copy");
    case K::paste:
        return QStringLiteral("Paste");
    case K::cut:
        return QStringLiteral("Cut");
    case K::undo:
        return QStringLiteral("Undo");
    case K::redo:
        return QStringLiteral("Redo");
    case K::hideApplication:
        return QStringLiteral("Hide Application");
    case K::quitApplication:
        return QStringLiteral("Quit Application");
    case K::volumeUp:
        return QStringLiteral("Volume Up");
    case K::volumeDown:
        return QStringLiteral("Volume Down");
    case K::volumeMute:
        return QStringLiteral("Mute");
    case K::mediaPlayPause:
        return QStringLiteral("Play / Pause");
    case K::mediaNext:
        return QStringLiteral("Next Track");
    case K::mediaPrevious:
        return QStringLiteral("Previous Track");
    case K::keyboardShortcut:
        return QStringLiteral("Keyboard Shortcut");
    case K::openURL:
        return QStringLiteral("Open URL");
    case K::launchApplication:
        return QStringLiteral("Open Application");
    case K::runShortcut:
        return QStringLiteral("Run Shortcut");
    case K::openFolder:
        return QStringLiteral("Open Folder");
    case K::missionControl:
        // Some titles differ from their enumerators: missionControl gives "Show All Windows", the
        // two space kinds speak of workspaces and sleepMac gives "Suspend". Searching for an
        // enumerator's name will therefore not find text built from these titles.
        return QStringLiteral("Show All Windows");
    case K::showDesktop:
        return QStringLiteral("Show Desktop");
    case K::lockScreen:
        return QStringLiteral("Lock Screen");
    case K::sleepMac:
        return QStringLiteral("Suspend");
    case K::missionControlNextSpace:
        return QStringLiteral("Next Workspace");
    case K::missionControlPreviousSpace:
        return QStringLiteral("Previous Workspace");
    case K::missionControlAppExpose:
        return QStringLiteral("Application Windows");
    case K::brightnessUp:
        return QStringLiteral("Brightness Up");
    case K::brightnessDown:
        return QStringLiteral("Brightness Down");
    case K::toggleAppearance:
        return QStringLiteral("Toggle Dark Mode");
    case K::showNotificationCenter:
        return QStringLiteral("Notifications");
    case K::captureScreenFull:
        return QStringLiteral("Screenshot of Screen");
    case K::captureScreenSelection:
        return QStringLiteral("Screenshot of Selection");
    case K::captureScreenWindow:
        return QStringLiteral("Screenshot of Window");
    case K::windowMaximize:
        return QStringLiteral("Maximize Window");
    case K::windowLeftHalf:
        return QStringLiteral("Window to Left Half");
    case K::windowRightHalf:
        return QStringLiteral("Window to Right Half");
    case K::windowTopHalf:
        return QStringLiteral("Window to Top Half");
    case K::windowBottomHalf:
        return QStringLiteral("Window to Bottom Half");
    case K::windowCenter:
        return QStringLiteral("Center Window");
    case K::windowMoveToNextScreen:
        return QStringLiteral("Move Window to Next Display");
    case K::windowMoveToPreviousScreen:
        return QStringLiteral("Move Window to Previous Display");
    case K::windowPlacement:
        return QStringLiteral("Place Window");
    case K::windowMove:
        return QStringLiteral("Move Window");
    }
    // Reached only when the value matches none of the cases above. It keeps the function returning
    // a string on every path, so a kind without a title still yields its raw value in place of
    // undefined behaviour.
    return rawValue(kind);
}

} // namespace ordane
