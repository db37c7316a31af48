#pragma once

#include "sorvel/core/user_defaults.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace sorvel {

// How many backups of unreadable data one entry keeps; the oldest go first.
inline constexpr int maximumUnreadableBackups = 5;

// Keeps `data`, the value of the entry `name` that could not be read, under "<prefix>.<UTC time>" (with "-2", "-3",
// ... when that name is taken), so that a later episode never replaces the backup of an earlier one. Then drops the
// oldest of these backups beyond maximumUnreadableBackups. Answers the name the data was kept under.
// When a whole copy of the settings file was kept at start-up (UserDefaults::keptCopy()), the data is there
// already, under `name`: nothing is kept twice, and `name` is the answer.
QString keepUnreadableData(UserDefaults &defaults, const QString &name, const QString &prefix, const QVariant &data,
                           const QDateTime &now);

} // namespace sorvel
