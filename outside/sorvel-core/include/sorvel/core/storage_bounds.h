#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace sorvel {

class StringLookup;

// How much the stores hold, as they would save it.
struct StorageUsage {
    qsizetype gestures = 0;
    qsizetype applications = 0;
    // Actions of every gesture together.
    qsizetype actions = 0;
    // The stored JSON of the gestures and of the applications, in bytes.
    qint64 gestureJsonBytes = 0;
    qint64 applicationJsonBytes = 0;

    friend bool operator==(const StorageUsage &, const StorageUsage &) = default;
};

// Which store-wide bound a change would pass, and that bound's value.
struct StorageBoundExceeded {
    enum class Bound { gestures, applications, actions, gestureData, applicationData };
    Bound bound = Bound::gestures;
    qint64 limit = 0;

    // The sentence that names the bound ("Sorvel keeps at most 10,000 gestures."), from the "Gestures" table.
    QString description(const StringLookup &strings, const QLocale &locale = QLocale()) const;

    friend bool operator==(const StorageBoundExceeded &, const StorageBoundExceeded &) = default;
};

// What the stores keep at most, all together: far beyond what a person sets up, and small enough that the
// settings file that holds it is always read back. Checked wherever data comes in (imports, pastes, the editors),
// so the program never writes a settings file it would refuse to read at the next start.
struct StorageBounds {
    qsizetype maximumGestures = 10'000;
    qsizetype maximumApplications = 1'000;
    qsizetype maximumActions = 100'000;
    qint64 maximumGestureJsonBytes = 8 * 1024 * 1024;
    qint64 maximumApplicationJsonBytes = 1024 * 1024;

    // The settings file stores the JSON as an escaped string: a byte outside ASCII becomes a four-character escape
    // (and so may the digit after it), a quote two characters. Four times the JSON is the most that takes.
    static constexpr qint64 worstCaseEscaping = 4;

    // The first bound that `usage` passes, or none.
    std::optional<StorageBoundExceeded> check(const StorageUsage &usage) const;
    // The first bound that a change from `current` to `next` passes while it grows that measure: what already
    // stands past a bound (kept from an older version) may still shrink, or change without growing.
    std::optional<StorageBoundExceeded> checkChange(const StorageUsage &current, const StorageUsage &next) const;

    // Up to this size a settings file is what the program writes: the stores at their bounds, escaped at worst,
    // twice over for the kept-aside copies of unreadable data and every other setting.
    qint64 settingsFileReadBound() const {
        return 2 * worstCaseEscaping * (maximumGestureJsonBytes + maximumApplicationJsonBytes);
    }

    friend bool operator==(const StorageBounds &, const StorageBounds &) = default;
};

} // namespace sorvel
