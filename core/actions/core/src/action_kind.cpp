/*
 * Maps action kinds to the raw names used in JSON, and names back to kinds. The names sit in an
 * array indexed by the enumerator's number, and the reverse table is built from that same array on
 * first use, so both directions agree.
 */
#include "ordane/action_kind.h"

#include <QHash>

#include <array>

namespace ordane {

namespace {

// The position in the array is the enumerator's value, so the order has to follow the enum;
// otherwise a kind would be saved under another's name. Too many entries fail to compile, but too
// few leave null pointers at the end without an error.
constexpr std::array<const char16_t *, actionKindCount> names{
    u"copy",
    u"paste",
    u"cut",
    u"undo",
    u"redo",
    u"hideApplication",
    u"quitApplication",
    u"volumeUp",
    u"volumeDown",
    u"volumeMute",
    u"mediaPlayPause",
    u"mediaNext",
    u"mediaPrevious",
    u"keyboardShortcut",
    u"openURL",
    u"launchApplication",
    u"runShortcut",
    u"openFolder",
    u"missionControl",
    u"showDesktop",
    u"lockScreen",
    u"sleepMac",
    u"missionControlNextSpace",
    u"missionControlPreviousSpace",
    u"missionControlAppExpose",
    u"brightnessUp",
    u"brightnessDown",
    u"toggleAppearance",
    u"showNotificationCenter",
    u"captureScreenFull",
    u"captureScreenSelection",
    u"captureScreenWindow",
    u"windowMaximize",
    u"windowLeftHalf",
    u"windowRightHalf",
    u"windowTopHalf",
    u"windowBottomHalf",
    u"windowCenter",
    u"windowMoveToNextScreen",
    u"windowMoveToPreviousScreen",
    u"windowPlacement",
    u"windowMove",
};

} // namespace

const QList<ActionKind> &allActionKinds() {
    static const QList<ActionKind> kinds = [] {
        QList<ActionKind> all;
        // Relies on the enumerators running from 0 to actionKindCount - 1 without gaps.
        for (int index = 0; index < actionKindCount; ++index) {
            all.append(static_cast<ActionKind>(index));
        }
        return all;
    }();
    return kinds;
}

QString rawValue(ActionKind kind) {
    // A negative value becomes a very large one in the cast, so one comparison covers both ends of
    // the range.
    const auto index = static_cast<std::size_t>(kind);
    return index < names.size() ? QString::fromUtf16(names[index]) : QString();
}

std::optional<ActionKind> actionKindFromRaw(const QString &raw) {
    static const QHash<QString, ActionKind> byName = [] {
        QHash<QString, ActionKind> table;
        for (auto kind : allActionKinds()) {
            table.insert(rawValue(kind), kind);
        }
        return table;
    }();
    // The match is exact, including case: "openURL" is found, "openurl" is not.
    const auto found = byName.constFind(raw);
    if (found == byName.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace ordane
