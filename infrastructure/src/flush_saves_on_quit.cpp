/*
 * Writes out saves that are still waiting for their debounce before the process ends. The stores
 * are flushed first and the settings file is synced last, so that what the stores put into the
 * user defaults goes to disk with it. A store that is already gone, or null defaults, is skipped.
 */
#include "sorvel/infrastructure/flush_saves_on_quit.h"

namespace sorvel {

void flushSaves(const std::weak_ptr<GesturesStore> &gestures, const std::weak_ptr<RegisteredAppsStore> &registeredApps,
                UserDefaults *defaults) {
    if (const auto store = gestures.lock()) {
        store->flushPendingSave();
    }
    if (const auto store = registeredApps.lock()) {
        store->flushPendingSave();
    }
    if (defaults) {
        defaults->sync();
    }
}

void flushSavesAtExit(const std::weak_ptr<GesturesStore> &gestures,
                      const std::weak_ptr<RegisteredAppsStore> &registeredApps, UserDefaults *defaults,
                      const LogChannel &log) {
    // Comes before any write, so that the flushes below notify no observers while the program is
    // being taken down.
    if (defaults) {
        defaults->stopNotifying();
    }
    // The stores log their failures themselves.
    if (const auto store = gestures.lock()) {
        store->prepareSavesForExit();
        store->flushPendingSave();
    }
    if (const auto store = registeredApps.lock()) {
        store->prepareSavesForExit();
        store->flushPendingSave();
    }
    if (defaults && !defaults->sync()) {
        log.error(QStringLiteral("The settings file could not be written before the program ended."));
    }
}

QMetaObject::Connection flushSavesWhenQuitting(QCoreApplication &application, std::weak_ptr<GesturesStore> gestures,
                                               std::weak_ptr<RegisteredAppsStore> registeredApps,
                                               UserDefaults *defaults) {
    // The connection holds the stores weakly and does not prolong their life; `defaults` is a
    // plain pointer and must stay valid until the application quits.
    return QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
                            [gestures = std::move(gestures), registeredApps = std::move(registeredApps), defaults] {
                                flushSaves(gestures, registeredApps, defaults);
                            });
}

} // namespace sorvel
