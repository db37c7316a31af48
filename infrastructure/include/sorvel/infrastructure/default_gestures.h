#pragma once

#include "sorvel/core/gesture_action.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QString>

#include <optional>

namespace sorvel {

// The three default global gestures, built afresh (new identifiers) on every call; names come from the "Gestures"
// table.
QList<GestureInfo> defaultGlobalGestures(const StringLookup &strings);

// The applications seeded on the first run and their preset gestures.
struct DefaultAppSeed {
    struct Gesture {
        QString localizationKey;
        GesturePattern pattern;
        GestureAction action;
    };

    QString bundleIdentifier;
    QString displayName;
    QList<Gesture> gestures;
};

// The file manager first, then the web browser: the GNOME file manager and Firefox.
const QList<DefaultAppSeed> &defaultAppSeeds();

// An application of this desktop, by its desktop-entry id and its name.
struct DesktopApplication {
    QString bundleIdentifier;
    QString displayName;

    friend bool operator==(const DesktopApplication &, const DesktopApplication &) = default;
};

// The installed programs this desktop opens folders and web pages with, the one it opens them with first; empty
// where none is installed.
struct DesktopApplicationDefaults {
    QList<DesktopApplication> fileManagers;
    QList<DesktopApplication> webBrowsers;
};

// The seeds for this desktop, for each role the first of its installed programs whose key bindings for the presets
// are known (the GNOME file manager, Thunar, PCManFM, Nemo and Caja; Firefox, Chromium, Chrome and Brave), with the
// presets bound to that program's keys. A role none of whose programs is known has no seed: presets are never
// bound to a program that is not installed.
QList<DefaultAppSeed> defaultAppSeeds(const DesktopApplicationDefaults &desktop);

} // namespace sorvel
