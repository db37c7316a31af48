#include "unreadable_data_backup.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <vector>

namespace sorvel {

namespace {

// The time, then an optional "-n" that keeps two backups of one second apart.
struct BackupName {
    QString name;
    QString time;
    int number = 1;
};

} // namespace

QString keepUnreadableData(UserDefaults &defaults, const QString &name, const QString &prefix, const QVariant &data,
                           const QDateTime &now) {
    if (!defaults.keptCopy().isEmpty()) {
        return name;
    }
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}T\\d{6}Z)(?:-(\\d+))?$"));
    std::vector<BackupName> backups;
    const QString start = prefix + QLatin1Char('.');
    for (const QString &stored : defaults.names()) {
        if (!stored.startsWith(start)) {
            continue;
        }
        const auto match = pattern.match(stored.mid(start.size()));
        if (!match.hasMatch()) {
            continue;
        }
        // The same data, still unreadable at a later start, is kept once.
        if (defaults.value(stored) == data) {
            return stored;
        }
        backups.push_back({stored, match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1});
    }

    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString backup = start + stamp;
    int number = 1;
    for (; defaults.contains(backup); backup = start + stamp + QLatin1Char('-') + QString::number(++number)) {
    }
    defaults.setValue(backup, data);
    backups.push_back({backup, stamp, number});

    std::sort(backups.begin(), backups.end(), [](const BackupName &a, const BackupName &b) {
        return std::tie(a.time, a.number) < std::tie(b.time, b.number);
    });
    for (std::size_t excess = backups.size() > std::size_t(maximumUnreadableBackups)
                                  ? backups.size() - std::size_t(maximumUnreadableBackups)
                                  : 0;
         excess > 0; --excess) {
        defaults.remove(backups[excess - 1].name);
    }
    return backup;
}

} // namespace sorvel
