/*
 * Turns an import preview into lines of text that say what applying it would change.
 * importChangeLines() walks the preview's entries, entryChangeLines() words the changes of one
 * entry, and the results are gathered per target scope and flattened into one list, with a heading
 * line before each group. The small helpers word single values such as key sets, switches and
 * action lists. No state is kept between calls: the text follows from the preview, the strings and
 * the locale passed in.
 */
#include "features/gesture-list/gesture_import_change_list.h"

#include "features/gesture-list/gesture_import_summary.h"
#include "features/gesture_actions/gesture_action_catalog.h"
#include "features/services/localizer.h"

#include <algorithm>

namespace sorvel::features {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");

// The key goes through fromLatin1(), so keys have to stay plain Latin-1 text. Values are handed to
// the placeholders as one list, so their order at each call has to fit the text behind the key.
QString line(const StringLookup &strings, const QLocale &locale, const char *key, const QList<QVariant> &values) {
    return fillPlaceholders(strings.string(QString::fromLatin1(key), gesturesTable), locale, values);
}

QString onOff(bool value, const StringLookup &strings) {
    return strings.string(value ? QStringLiteral("gestures.import.value.on")
                                : QStringLiteral("gestures.import.value.off"),
                          gesturesTable);
}

// The names the settings page gives the keys (Ctrl, Alt, Super, Shift), joined with " + ".
QString modifierKeysText(RequiredModifierKeys keys, const StringLookup &strings) {
    const QString shared = QStringLiteral("Shared");
    // An empty set gets a word of its own; otherwise a change from or to no keys would show a
    // blank on that side.
    if (keys.isEmpty()) {
        return strings.string(QStringLiteral("shared.common.value.none"), shared);
    }
    QStringList names;
    for (const auto key : keys.keys()) {
        switch (key) {
        case RequiredModifierKeys::Key::command:
            names.append(strings.string(QStringLiteral("shared.keyboard.modifier.command"), shared));
            break;
        case RequiredModifierKeys::Key::option:
            names.append(strings.string(QStringLiteral("shared.keyboard.modifier.option"), shared));
            break;
        case RequiredModifierKeys::Key::control:
            names.append(strings.string(QStringLiteral("shared.keyboard.modifier.control"), shared));
            break;
        case RequiredModifierKeys::Key::shift:
            names.append(strings.string(QStringLiteral("shared.keyboard.modifier.shift"), shared));
            break;
        }
    }
    return names.join(QStringLiteral(" + "));
}

QString actionsText(const QList<GestureAction> &actions, const StringLookup &strings) {
    // Without this phrase the line for an added gesture with no actions would end in a blank.
    if (actions.isEmpty()) {
        return strings.string(QStringLiteral("gestures.import.change.no.actions"), gesturesTable);
    }
    return GestureActionCatalog::localizedSummaryList(actions, strings);
}

// An empty result means the entry has nothing to tell, and importChangeLines() relies on that to
// leave out its heading. Registration and settings come first, then the gestures in the entry's
// order.
QStringList entryChangeLines(const GestureImportPreview::ScopeEntry &entry, const StringLookup &strings,
                             const QLocale &locale) {
    QStringList entryLines;
    const auto &change = entry.appChange;
    // Settings and registrations follow the file only while the entry targets the scope it was exported for.
    if (entry.isOriginalAssignment()) {
        // The displayed name comes from the exported application, so its presence is tested here
        // before it is read below.
        if (entry.scope().isApp() && change.isNewApp && entry.exportedApp) {
            entryLines.append(
                line(strings, locale, "gestures.import.change.register", {entry.exportedApp->displayName}));
        }
        if (change.modifierKeysChange) {
            entryLines.append(line(strings, locale, "gestures.import.change.modifiers",
                                   {modifierKeysText(change.modifierKeysChange->from, strings),
                                    modifierKeysText(change.modifierKeysChange->to, strings)}));
        }
        // This tests that a change is present, not its value. Only the new value is stored, so the
        // old one is its negation: a stored false reads as from on to off.
        if (change.enabledChange) {
            entryLines.append(line(strings, locale, "gestures.import.change.enabled",
                                   {onOff(!*change.enabledChange, strings), onOff(*change.enabledChange, strings)}));
        }
    }
    for (const auto &gesture : entry.gestures) {
        // A conflict is looked at before the selection, so a conflicting gesture is reported as
        // skipped even when it is not selected.
        if (gesture.conflict) {
            entryLines.append(line(strings, locale, "gestures.import.change.skip",
                                   {gesture.displayName, conflictDescription(*gesture.conflict, strings, locale)}));
            continue;
        }
        // A gesture that is free of conflict but not selected leaves no line at all.
        if (!gesture.isSelected) {
            continue;
        }
        entryLines.append(line(strings, locale, "gestures.import.change.add",
                               {gesture.displayName, patternDisplayText(gesture.gesture.pattern),
                                actionsText(gesture.gesture.actions, strings)}));
        // These lines follow the gesture they belong to, and are reached just for gestures that
        // are added; those skipped above do not list their left-out actions.
        for (const auto &leftOut : gesture.leftOutActions) {
            entryLines.append(line(strings, locale, "gestures.import.change.left.out",
                                   {GestureActionCatalog::localizedSummary(leftOut.action, strings),
                                    strings.string(gestureActionProblemMessageKey(leftOut.problem), gesturesTable)}));
        }
    }
    return entryLines;
}

// The lines of every entry that goes to one scope, under one heading.
struct TargetLines {
    GestureScope scope;
    // Taken from the first entry that reaches this scope; later entries add their lines but do not
    // change it.
    QString heading;
    QStringList lines;
};
} // namespace

QString patternDisplayText(const GesturePattern &pattern) {
    QStringList arrows;
    arrows.reserve(pattern.size());
    // One symbol per direction with a space between: three directions give three symbols and two
    // spaces, and an empty pattern gives an empty string.
    for (const auto direction : pattern) {
        arrows.append(pellum::symbol(direction));
    }
    return arrows.join(QLatin1Char(' '));
}

QStringList importChangeLines(const GestureImportPreview &preview, const StringLookup &strings, const QLocale &locale) {
    // Several entries may go to the same scope (a file with blocks for several applications imported into one):
    // their lines come together, in the order the targets first appear.
    QList<TargetLines> targets;
    for (const auto &entry : preview.scopes()) {
        auto entryLines = entryChangeLines(entry, strings, locale);
        // Leaving before a target is made keeps a heading from standing with nothing below it.
        if (entryLines.isEmpty()) {
            continue;
        }
        // A search through a list, rather than a sorted map, keeps the order of first appearance.
        // Entries for A, B and A again give two targets: A with the lines of the first and third
        // entry, then B.
        const auto found = std::find_if(targets.begin(), targets.end(),
                                        [&entry](const TargetLines &target) { return target.scope == entry.scope(); });
        if (found != targets.end()) {
            found->lines.append(entryLines);
        } else {
            targets.append({entry.scope(), scopeEntryDisplayName(entry, strings), std::move(entryLines)});
        }
    }
    QStringList lines;
    for (const auto &target : targets) {
        // Headings are ordinary lines in the flat result, so targets with three lines and one line
        // give six lines in all.
        lines.append(line(strings, locale, "gestures.import.change.heading", {target.heading}));
        lines.append(target.lines);
    }
    return lines;
}

} // namespace sorvel::features
