#pragma once

#include "foundation/observation.h"

#include <QMap>
#include <QString>

#include <optional>

namespace sorvel {

// What the user must hear about their saved data, gathered from every place that saves, for the windows the user
// works in to show. A failed save stays reported until the same place saves again successfully, so a window never
// claims saved what was not; a settings file kept aside is reported until the user has seen it.
// GUI thread only.
class StorageStatus {
public:
    // `place` names what saves ("gestures", "applications", "settings"); `message` says why it failed.
    void reportSaveFailed(const QString &place, const QString &message);
    void reportSaved(const QString &place);
    // The first failing place's message, or none when every save went through.
    std::optional<QString> saveFailure() const;

    void reportSettingsFileKeptAside(const QString &keptAt);
    // Where the damaged settings file was kept, until the user dismissed the notice.
    const std::optional<QString> &settingsFileKeptAt() const { return m_keptAt; }
    void dismissSettingsFileNotice();

    // Called after every change of what is reported.
    [[nodiscard]] foundation::ObservationToken observe(std::function<void()> observer) {
        return m_observers.observe(std::move(observer));
    }

private:
    QMap<QString, QString> m_failures;
    std::optional<QString> m_keptAt;
    foundation::ObserverList<> m_observers;
};

} // namespace sorvel
