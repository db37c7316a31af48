#include "sorvel/infrastructure/default_gestures.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/import_export_errors.h"

namespace sorvel {

namespace {
using pellum::GestureDirection;

// The presets post what the seeded file manager and browser bind on Linux: Alt+Left and Alt+Right for history,
// Ctrl+Page Down and Ctrl+Page Up for the next and previous tab (Ctrl+Tab may cycle tabs in recently used order),
// Ctrl+T, Ctrl+W, Ctrl+Shift+T and Ctrl+R. Only the seed carries them: gestures a user already has keep theirs.
GestureAction shortcut(const QString &text) {
    return GestureAction::core(ordane::Action::keyboardShortcut(text));
}
} // namespace

QList<GestureInfo> defaultGlobalGestures(const StringLookup &strings) {
    const auto name = [&](const QString &key) { return strings.string(key, gesturesStringTable); };
    const auto global = GestureScope::global();
    return {
        GestureInfo::make(name(QStringLiteral("gestures.presets.global.back")), {GestureDirection::left},
                          {shortcut(QStringLiteral("Alt+Left"))}, global),
        GestureInfo::make(name(QStringLiteral("gestures.presets.global.forward")), {GestureDirection::right},
                          {shortcut(QStringLiteral("Alt+Right"))}, global),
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
                 shortcut(QStringLiteral("Ctrl+T"))},
                {QStringLiteral("gestures.presets.finder.close.tab"),
                 {GestureDirection::down},
                 shortcut(QStringLiteral("Ctrl+W"))},
                {QStringLiteral("gestures.presets.finder.next.tab"),
                 {GestureDirection::up, GestureDirection::right},
                 shortcut(QStringLiteral("Ctrl+Page Down"))},
                {QStringLiteral("gestures.presets.finder.previous.tab"),
                 {GestureDirection::up, GestureDirection::left},
                 shortcut(QStringLiteral("Ctrl+Page Up"))},
            },
        },
        DefaultAppSeed{
            AppConfiguration::Applications::safariBundleIdentifier,
            AppConfiguration::Applications::safariDisplayName,
            {
                {QStringLiteral("gestures.presets.safari.new.tab"),
                 {GestureDirection::up},
                 shortcut(QStringLiteral("Ctrl+T"))},
                {QStringLiteral("gestures.presets.safari.close.tab"),
                 {GestureDirection::down, GestureDirection::right},
                 shortcut(QStringLiteral("Ctrl+W"))},
                {QStringLiteral("gestures.presets.safari.reopen.last.closed.tab"),
                 {GestureDirection::left, GestureDirection::up},
                 shortcut(QStringLiteral("Ctrl+Shift+T"))},
                {QStringLiteral("gestures.presets.safari.next.tab"),
                 {GestureDirection::up, GestureDirection::right},
                 shortcut(QStringLiteral("Ctrl+Page Down"))},
                {QStringLiteral("gestures.presets.safari.previous.tab"),
                 {GestureDirection::up, GestureDirection::left},
                 shortcut(QStringLiteral("Ctrl+Page Up"))},
                {QStringLiteral("gestures.presets.safari.reload.page"),
                 {GestureDirection::up, GestureDirection::down},
                 shortcut(QStringLiteral("Ctrl+R"))},
            },
        },
    };
    return seeds;
}

namespace {

// The desktop-entry ids whose programs bind the presets' keys as the fallback seed's program does. Every one of
// these file managers opens and closes tabs with Ctrl+T and Ctrl+W and steps through them with Ctrl+Page Down and
// Ctrl+Page Up; every one of these browsers also reopens a closed tab with Ctrl+Shift+T and reloads with Ctrl+R.
bool bindsLikeFallbackFileManager(const QString &id) {
    static const QStringList ids{QStringLiteral("org.gnome.Nautilus"),
                                 QStringLiteral("nautilus"),
                                 QStringLiteral("thunar"),
                                 QStringLiteral("Thunar"),
                                 QStringLiteral("org.xfce.thunar"),
                                 QStringLiteral("pcmanfm"),
                                 QStringLiteral("nemo"),
                                 QStringLiteral("caja")};
    return ids.contains(id);
}

bool bindsLikeFallbackBrowser(const QString &id) {
    static const QStringList ids{QStringLiteral("firefox"),
                                 QStringLiteral("firefox-esr"),
                                 QStringLiteral("org.mozilla.firefox"),
                                 QStringLiteral("chromium"),
                                 QStringLiteral("chromium-browser"),
                                 QStringLiteral("org.chromium.Chromium"),
                                 QStringLiteral("google-chrome"),
                                 QStringLiteral("com.google.Chrome"),
                                 QStringLiteral("brave-browser"),
                                 QStringLiteral("com.brave.Browser")};
    return ids.contains(id);
}

void addSeed(QList<DefaultAppSeed> &seeds, const QList<DesktopApplication> &installed,
             bool (*bindsLikeFallback)(const QString &), const DefaultAppSeed &fallback) {
    for (const auto &application : installed) {
        if (bindsLikeFallback(application.bundleIdentifier)) {
            DefaultAppSeed seed = fallback;
            seed.bundleIdentifier = application.bundleIdentifier;
            seed.displayName =
                application.displayName.isEmpty() ? application.bundleIdentifier : application.displayName;
            seeds.append(std::move(seed));
            return;
        }
    }
}

} // namespace

QList<DefaultAppSeed> defaultAppSeeds(const DesktopApplicationDefaults &desktop) {
    const auto &fallback = defaultAppSeeds();
    QList<DefaultAppSeed> seeds;
    addSeed(seeds, desktop.fileManagers, bindsLikeFallbackFileManager, fallback.at(0));
    addSeed(seeds, desktop.webBrowsers, bindsLikeFallbackBrowser, fallback.at(1));
    return seeds;
}

} // namespace sorvel
