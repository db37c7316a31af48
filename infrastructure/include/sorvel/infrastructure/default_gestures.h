#pragma once

#include "sorvel/core/gesture_action.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QString>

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

// The file manager first, then the web browser.
const QList<DefaultAppSeed> &defaultAppSeeds();

} // namespace sorvel
