#pragma once

#include "sorvel/core/user_defaults.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace sorvel {

// How many backups of unreadable data one entry keeps; the oldest go first.
inline constexpr int maximumUnreadableBackups = 5;

// Keeps `data`, an entry's value that could not be read, under "<prefix>.<UTC time>" (with "-2", "-3", ... when
// that name is taken), so that a later episode never replaces the backup of an earlier one. Then drops the oldest
// of these backups beyond maximumUnreadableBackups. Answers the name the data was kept under.
QString keepUnreadableData(UserDefaults &defaults, const QString &prefix, const QVariant &data, const QDateTime &now);

} // namespace sorvel
