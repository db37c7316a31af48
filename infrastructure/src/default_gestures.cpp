#include "sorvel/infrastructure/default_gestures.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/import_export_errors.h"

namespace sorvel {

namespace {
using pellum::GestureDirection;

GestureAction shortcut(const QString &text) {
    return GestureAction::core(ordane::Action::keyboardShortcut(text));
}
} // namespace

QList<GestureInfo> defaultGlobalGestures(const StringLookup &strings) {
    const auto name = [&](const QString &key) { return strings.string(key, gesturesStringTable); };
    const auto global = GestureScope::global();
    return {
        GestureInfo::make(name(QStringLiteral("gestures.presets.global.back")), {GestureDirection::left},
                          {shortcut(QStringLiteral("⌘["))}, global),
        GestureInfo::make(name(QStringLiteral("gestures.presets.global.forward")), {GestureDirection::right},
                          {shortcut(QStringLiteral("⌘]"))}, global),
        GestureInfo::make(name(QStringLiteral("gestures.actions.title.sorvel")),
                          {GestureDirection::right, GestureDirection::down, GestureDirection::left,
                           GestureDirection::up, GestureDirection::right},
                          {GestureAction::custom(AppConfiguration::GestureActions::openMainWindow)}, global),
    };
}

const QList<DefaultAppSeed> &defaultAppSeeds() {
    // Immutable once built; shared by every store of the process.
    static const QList<DefaultAppSeed> seeds{
        DefaultAppSeed{
            AppConfiguration::Applications::finderBundleIdentifier,
            AppConfiguration::Applications::finderDisplayName,
            {
                {QStringLiteral("gestures.presets.finder.new.tab"),
                 {GestureDirection::up},
                 shortcut(QStringLiteral("⌘T"))},
                {QStringLiteral("gestures.presets.finder.close.tab"),
                 {GestureDirection::down},
                 shortcut(QStringLiteral("⌘W"))},
                {QStringLiteral("gestures.presets.finder.next.tab"),
                 {GestureDirection::up, GestureDirection::right},
                 shortcut(QStringLiteral("⌘⇧]"))},
                {QStringLiteral("gestures.presets.finder.previous.tab"),
                 {GestureDirection::up, GestureDirection::left},
                 shortcut(QStringLiteral("⌘⇧["))},
            },
        },
        DefaultAppSeed{
            AppConfiguration::Applications::safariBundleIdentifier,
            AppConfiguration::Applications::safariDisplayName,
            {
                {QStringLiteral("gestures.presets.safari.new.tab"),
                 {GestureDirection::up},
                 shortcut(QStringLiteral("⌘T"))},
                {QStringLiteral("gestures.presets.safari.close.tab"),
                 {GestureDirection::down, GestureDirection::right},
                 shortcut(QStringLiteral("⌘W"))},
                {QStringLiteral("gestures.presets.safari.reopen.last.closed.tab"),
                 {GestureDirection::left, GestureDirection::up},
                 shortcut(QStringLiteral("⇧⌘T"))},
                {QStringLiteral("gestures.presets.safari.next.tab"),
                 {GestureDirection::up, GestureDirection::right},
                 shortcut(QStringLiteral("⌃⇥"))},
                {QStringLiteral("gestures.presets.safari.previous.tab"),
                 {GestureDirection::up, GestureDirection::left},
                 shortcut(QStringLiteral("⌃⇧⇥"))},
                {QStringLiteral("gestures.presets.safari.reload.page"),
                 {GestureDirection::up, GestureDirection::down},
                 shortcut(QStringLiteral("⌘R"))},
            },
        },
    };
    return seeds;
}

} // namespace sorvel
