#pragma once

#include "foundation/observation.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace sorvel {

// What the user must hear about their saved data, gathered from every place that saves, for the windows the user
// works in to show. A failed save stays reported until the same place saves again successfully, so a window never
// claims saved what was not; what was kept aside (a damaged settings file, stored data that could not be read) is
// reported until the user has seen it.
// GUI thread only.
class StorageStatus {
public:
    // Stored data that could not be read, kept aside as it was instead of being lost.
    struct KeptAsideData {
        // What it was: "gestures" or "applications".
        QString place;
        // The settings entry that now holds it.
        QString backupKey;
        // The file that entry is in.
        QString settingsFile;
        bool operator==(const KeptAsideData &) const = default;
    };

    // A settings file that was kept aside at start-up, and how much of it was read.
    struct KeptAsideSettingsFile {
        enum class Reading {
            // Damaged: the settings read what they could of it; the whole file was copied aside.
            readInPart,
            // Sound but larger than the program writes: read whole; a copy was kept aside in case.
            readWhole,
            // Not read at all: moved aside, and the program started without it.
            notRead,
        };
        Reading reading = Reading::readInPart;
        QString keptAt;
        // Why it was kept aside.
        QString reason;
        bool operator==(const KeptAsideSettingsFile &) const = default;
    };

    // `place` names what saves ("gestures", "applications", "settings"); `message` says why it failed.
    void reportSaveFailed(const QString &place, const QString &message);
    void reportSaved(const QString &place);
    // The first failing place's message, or none when every save went through.
    std::optional<QString> saveFailure() const;

    void reportSettingsFileKeptAside(const KeptAsideSettingsFile &file);
    // The settings file that was kept aside, until the user dismissed the notice.
    const std::optional<KeptAsideSettingsFile> &settingsFileKeptAside() const { return m_keptAsideFile; }
    // One notice per place: the same report again changes nothing.
    void reportUnreadableDataKeptAside(const KeptAsideData &data);
    // What was kept aside, until the user dismissed the notice.
    const QList<KeptAsideData> &unreadableDataKeptAside() const { return m_keptAsideData; }
    // The user has seen every notice of what was kept aside.
    void dismissKeptAsideNotices();

    // Called after every change of what is reported.
    [[nodiscard]] foundation::ObservationToken observe(std::function<void()> observer) {
        return m_observers.observe(std::move(observer));
    }

private:
    QMap<QString, QString> m_failures;
    std::optional<KeptAsideSettingsFile> m_keptAsideFile;
    QList<KeptAsideData> m_keptAsideData;
    foundation::ObserverList<> m_observers;
};

} // namespace sorvel
