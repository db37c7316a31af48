/*
 * Decides which stored settings are known, by exact name or by prefix, and removes the others.
 */
#include "sorvel/core/setting_names.h"

#include "sorvel/core/user_defaults.h"

#include <algorithm>

namespace sorvel {

bool SettingNames::contains(const QString &name) const {
    // An empty prefix would match every name and so keep everything.
    return names.contains(name) || std::any_of(prefixes.cbegin(), prefixes.cend(),
                                               [&](const QString &prefix) { return name.startsWith(prefix); });
}

SettingNames &SettingNames::operator+=(const SettingNames &other) {
    names += other.names;
    prefixes += other.prefixes;
    return *this;
}

void removeUnknownSettings(UserDefaults &defaults, const SettingNames &known) {
    // The names are taken into a list first, so removing entries does not disturb the loop.
    const QStringList stored = defaults.names();
    for (const QString &name : stored) {
        if (!known.contains(name)) {
            defaults.remove(name);
        }
    }
}

} // namespace sorvel
