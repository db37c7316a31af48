#pragma once

#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace sorvel {

// Writes the stores' pending debounced saves, then syncs the user defaults, when the application is about to quit
// (also when the session ends), so no change is lost. Stores already gone are skipped. The composition root calls
// it once after making the stores; the connection ends with the application object.
QMetaObject::Connection flushSavesWhenQuitting(QCoreApplication &application, std::weak_ptr<GesturesStore> gestures,
                                               std::weak_ptr<RegisteredAppsStore> registeredApps,
                                               UserDefaults *defaults);

// What the connection runs, for callers with their own quit path.
void flushSaves(const std::weak_ptr<GesturesStore> &gestures, const std::weak_ptr<RegisteredAppsStore> &registeredApps,
                UserDefaults *defaults);

// The same for a process that ends through exit(), while no window may be touched any more: the stores no longer
// report their saves (the storage notice is a window's), the user defaults tell no observer of the writes, and
// whatever fails is written to `log` only.
void flushSavesAtExit(const std::weak_ptr<GesturesStore> &gestures,
                      const std::weak_ptr<RegisteredAppsStore> &registeredApps, UserDefaults *defaults,
                      const LogChannel &log);

} // namespace sorvel
