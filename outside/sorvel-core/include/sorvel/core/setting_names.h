#pragma once

#include <QString>
#include <QStringList>

namespace sorvel {

class UserDefaults;

// The names a program stores its settings under: whole names, and families of names that begin alike
// ("shortcuts.").
struct SettingNames {
    QStringList names;
    QStringList prefixes;

    bool contains(const QString &name) const;
    SettingNames &operator+=(const SettingNames &other);
};

// Removes every setting stored in `defaults` that `known` does not name.
void removeUnknownSettings(UserDefaults &defaults, const SettingNames &known);

} // namespace sorvel
