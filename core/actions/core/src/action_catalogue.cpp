/*
 * Describes the actions on offer by title key, category and kind of input, and supplies a default
 * action for a kind. A registry lays custom descriptors over a fixed built-in table: registering
 * appends to a list guarded by a mutex, and readers copy that list under the lock and then work on
 * the copy. Where a kind is described more than once, the latest registration wins, both in the
 * full listing and in the lookup of one kind.
 */
#include "ordane/action_catalogue.h"

#include <QMap>

#include <algorithm>

namespace ordane {

QString rawValue(ActionInputKind input) {
    switch (input) {
    case ActionInputKind::none:
        return QStringLiteral("none");
    case ActionInputKind::keyboardShortcut:
        return QStringLiteral("keyboardShortcut");
    case ActionInputKind::url:
        return QStringLiteral("url");
    case ActionInputKind::folderPath:
        return QStringLiteral("folderPath");
    case ActionInputKind::applicationIdentifier:
        return QStringLiteral("applicationIdentifier");
    case ActionInputKind::shortcutName:
        return QStringLiteral("shortcutName");
    case ActionInputKind::windowPlacement:
        return QStringLiteral("windowPlacement");
    case ActionInputKind::windowMove:
        return QStringLiteral("windowMove");
    }
    // A value without a case above ends here with a null string. Leaving out a default label lets
    // the compiler warn when a new enumerator has no name.
    return {};
}

const QList<ActionCategory> &allActionCategories() {
    // Written out by hand, so a new category has to be added here as well as to rawValue(), or
    // code that walks this list will not meet it.
    static const QList<ActionCategory> categories{
        ActionCategory::editing, ActionCategory::application, ActionCategory::media,  ActionCategory::automation,
        ActionCategory::system,  ActionCategory::screen,      ActionCategory::window,
    };
    return categories;
}

QString rawValue(ActionCategory category) {
    switch (category) {
    case ActionCategory::editing:
        return QStringLiteral("editing");
    case ActionCategory::application:
        return QStringLiteral("application");
    case ActionCategory::media:
        return QStringLiteral("media");
    case ActionCategory::automation:
        return QStringLiteral("automation");
    case ActionCategory::system:
        return QStringLiteral("system");
    case ActionCategory::screen:
        return QStringLiteral("screen");
    case ActionCategory::window:
        return QStringLiteral("window");
    }
    return {};
}

const QList<ActionDescriptor> &ActionRegistry::builtInDescriptors() {
    // Built by the lambda on the first call. Initialisation of a local static is thread-safe and
    // the table is const afterwards, so reading it needs no lock and the returned reference stays
    // valid.
    static const QList<ActionDescriptor> table = [] {
        using K = ActionKind;
        using C = ActionCategory;
        using I = ActionInputKind;
        // Completes a row with the field that the built-in descriptors leave empty, so the table
        // below lists just what differs.
        const auto entry = [](K kind, const char16_t *key, C category, I input) {
            return ActionDescriptor{kind, QString::fromUtf16(key), std::nullopt, category, input};
        };
        // Grouping by category is for the reader: descriptors() sorts by raw name, and
        // descriptor() searches by kind, so with one row per kind the order has no effect. The
        // input column has to agree with the payload Action holds: the five text kinds name a text
        // input, windowPlacement and windowMove name their own, and the rest say none.
        return QList<ActionDescriptor>{
            entry(K::copy, u"action.copy.title", C::editing, I::none),
            entry(K::paste, u"action.paste.title", C::editing, I::none),
            entry(K::cut, u"action.cut.title", C::editing, I::none),
            entry(K::undo, u"action.undo.title", C::editing, I::none),
            entry(K::redo, u"action.redo.title", C::editing, I::none),
            entry(K::hideApplication, u"action.hide_app.title", C::application, I::none),
            entry(K::quitApplication, u"action.quit_app.title", C::application, I::none),
            entry(K::volumeUp, u"action.volume_up.title", C::media, I::none),
            entry(K::volumeDown, u"action.volume_down.title", C::media, I::none),
            entry(K::volumeMute, u"action.volume_mute.title", C::media, I::none),
            entry(K::mediaPlayPause, u"action.media_play_pause.title", C::media, I::none),
            entry(K::mediaNext, u"action.media_next.title", C::media, I::none),
            entry(K::mediaPrevious, u"action.media_previous.title", C::media, I::none),
            entry(K::keyboardShortcut, u"action.keyboard_shortcut.title", C::automation, I::keyboardShortcut),
            entry(K::openURL, u"action.open_url.title", C::automation, I::url),
            entry(K::launchApplication, u"action.launch_app.title", C::automation, I::applicationIdentifier),
            entry(K::runShortcut, u"action.run_shortcut.title", C::automation, I::shortcutName),
            entry(K::openFolder, u"action.open_folder.title", C::automation, I::folderPath),
            entry(K::missionControl, u"action.mission_control.title", C::system, I::none),
            entry(K::showDesktop, u"action.show_desktop.title", C::system, I::none),
            entry(K::lockScreen, u"action.lock_screen.title", C::system, I::none),
            entry(K::sleepMac, u"action.sleep.title", C::system, I::none),
            entry(K::missionControlNextSpace, u"action.mission_control_next_space.title", C::system, I::none),
            entry(K::missionControlPreviousSpace, u"action.mission_control_previous_space.title", C::system, I::none),
            entry(K::missionControlAppExpose, u"action.mission_control_app_expose.title", C::system, I::none),
            entry(K::brightnessUp, u"action.brightness_up.title", C::system, I::none),
            entry(K::brightnessDown, u"action.brightness_down.title", C::system, I::none),
            entry(K::toggleAppearance, u"action.toggle_appearance.title", C::system, I::none),
            entry(K::showNotificationCenter, u"action.notification_center.title", C::system, I::none),
            entry(K::captureScreenFull, u"action.capture_screen_full.title", C::screen, I::none),
            entry(K::captureScreenSelection, u"action.capture_screen_selection.title", C::screen, I::none),
            entry(K::captureScreenWindow, u"action.capture_screen_window.title", C::screen, I::none),
            entry(K::windowMaximize, u"action.window_maximize.title", C::window, I::none),
            entry(K::windowLeftHalf, u"action.window_left_half.title", C::window, I::none),
            entry(K::windowRightHalf, u"action.window_right_half.title", C::window, I::none),
            entry(K::windowTopHalf, u"action.window_top_half.title", C::window, I::none),
            entry(K::windowBottomHalf, u"action.window_bottom_half.title", C::window, I::none),
            entry(K::windowCenter, u"action.window_center.title", C::window, I::none),
            entry(K::windowMoveToNextScreen, u"action.window_move_next_screen.title", C::window, I::none),
            entry(K::windowMoveToPreviousScreen, u"action.window_move_previous_screen.title", C::window, I::none),
            entry(K::windowPlacement, u"action.window_place.title", C::window, I::windowPlacement),
            entry(K::windowMove, u"action.window_move.title", C::window, I::windowMove),
        };
    }();
    return table;
}

QList<ActionDescriptor> ActionRegistry::customSnapshot() const {
    // The lock covers just the copy. QList shares its data until one side changes, so the copy is
    // cheap, and a later registration or reset leaves a snapshot already taken as it was.
    const QMutexLocker locker(&m_mutex);
    return m_custom;
}

QList<ActionDescriptor> ActionRegistry::descriptors() const {
    // Keyed by raw text, so the map's order is the catalogue's order.
    QMap<QString, ActionDescriptor> merged;
    // Built-in rows go in first because QMap::insert replaces the value under an equal key. With a
    // built-in "copy" and two custom ones registered later, the result holds one "copy" entry, the
    // second custom one.
    for (const auto &descriptor : builtInDescriptors()) {
        merged.insert(rawValue(descriptor.kind), descriptor);
    }
    for (const auto &descriptor : customSnapshot()) {
        merged.insert(rawValue(descriptor.kind), descriptor);
    }
    return merged.values();
}

std::optional<ActionDescriptor> ActionRegistry::descriptor(ActionKind kind) const {
    // Kept in a local because the iterators below point into it.
    const auto custom = customSnapshot();
    // Searched from the back, so the latest registration is met first. This matches descriptors(),
    // where later inserts replace earlier ones; searching forwards would make the two disagree.
    for (auto it = custom.crbegin(); it != custom.crend(); ++it) {
        if (it->kind == kind) {
            return *it;
        }
    }
    for (const auto &descriptor : builtInDescriptors()) {
        if (descriptor.kind == kind) {
            return descriptor;
        }
    }
    // Neither list describes the kind, so callers have to be ready for an empty result.
    return std::nullopt;
}

void ActionRegistry::registerDescriptors(const QList<ActionDescriptor> &descriptors) {
    if (descriptors.isEmpty()) {
        return;
    }
    const QMutexLocker locker(&m_mutex);
    // Older entries for the same kind stay in the list, hidden by the newer ones, until
    // resetCustomDescriptors() empties it. The order of appending decides which one wins.
    m_custom.append(descriptors);
}

void ActionRegistry::resetCustomDescriptors() {
    const QMutexLocker locker(&m_mutex);
    // Built-in descriptors are not touched, so a kind that had been overridden goes back to its
    // built-in row.
    m_custom.clear();
}

// Gives the two window kinds a filled-in request instead of the default-constructed one that
// Action(kind) would store. Text kinds come back with an empty text that still has to be filled
// in: checkActionPayload() turns it down for openURL, openFolder and launchApplication.
Action ActionRegistry::defaultAction(ActionKind kind) {
    if (kind == ActionKind::windowPlacement) {
        // The same request that the preflight plan uses for windowMaximize: maximised on the
        // focused screen, within its visible bounds.
        return Action::windowPlacement({tavlo::WindowPlacement::maximize(), tavlo::WindowScreenRef::focused(),
                                        tavlo::WindowScreenBounds::visible, 0});
    }
    if (kind == ActionKind::windowMove) {
        // Matches what the plan for windowMoveToNextScreen asks for, including the kept relative
        // position.
        return Action::windowMove({tavlo::WindowScreenCycle::next, true});
    }
    return Action(kind);
}

} // namespace ordane
