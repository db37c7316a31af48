#pragma once

#include "features/settings/settings_category.h"

#include <QObject>

#include <optional>

namespace sorvel::features {

// The request to show the settings on a given page, shared by the menu commands, the menu-bar menu, the sidebar's
// footer and the settings window. The window shows the requested page and clears the request, so the same request
// can be made again. GUI thread only.
class SettingsNavigator final : public QObject {
    Q_OBJECT

public:
    explicit SettingsNavigator(std::optional<SettingsCategory> destination = std::nullopt, QObject *parent = nullptr)
        : QObject(parent), m_destination(destination) {}

    const std::optional<SettingsCategory> &destination() const { return m_destination; }
    // Announces every assignment, even of the value it already holds.
    void setDestination(std::optional<SettingsCategory> destination) {
        m_destination = destination;
        Q_EMIT destinationChanged(m_destination);
    }
    void navigate(SettingsCategory category) { setDestination(category); }
    void clear() { setDestination(std::nullopt); }

Q_SIGNALS:
    void destinationChanged(const std::optional<sorvel::features::SettingsCategory> &destination);

private:
    std::optional<SettingsCategory> m_destination;
};

} // namespace sorvel::features
