#pragma once

#include "features/settings/settings_category.h"

#include "pellum/gesture_recognizer_controlling.h"
#include "sorvel/core/user_defaults.h"

#include <QObject>

#include <optional>

namespace sorvel::features {

// The recogniser's two flags as the general page last saw them.
struct SettingsStoresSnapshot {
    bool isGestureRecognitionEnabled = false;
    bool isCaptureUnavailable = false;
    friend bool operator==(const SettingsStoresSnapshot &, const SettingsStoresSnapshot &) = default;
};

// Which page the settings window shows (kept across launches) and the snapshot of the recogniser the general page
// reads. GUI thread only.
class SettingsRootViewModel final : public QObject {
    Q_OBJECT

public:
    // Starts on the page stored as the last one (general when the stored text names no page).
    explicit SettingsRootViewModel(UserDefaults &defaults, QObject *parent = nullptr);

    SettingsCategory selectedCategory() const { return m_selectedCategory; }
    // Shows the page and stores it as the last one.
    void selectCategory(SettingsCategory category);

    const std::optional<SettingsStoresSnapshot> &snapshot() const { return m_snapshot; }
    void refreshSnapshot(const pellum::GestureRecognizerControlling &recognizer);

Q_SIGNALS:
    void selectedCategoryChanged(sorvel::features::SettingsCategory category);
    void snapshotChanged();

private:
    UserDefaults &m_defaults;
    SettingsCategory m_selectedCategory = SettingsCategory::general;
    std::optional<SettingsStoresSnapshot> m_snapshot;
};

// Two settings that live directly in the user's settings: the taskbar presence and whether a right click activates
// the application under the pointer.
class DefaultsSettingsPreferences {
public:
    explicit DefaultsSettingsPreferences(UserDefaults &defaults) : m_defaults(defaults) {}
    bool showDockIcon() const;
    void setShowDockIcon(bool show);
    bool activateAppUnderCursorOnRightClick() const;
    void setActivateAppUnderCursorOnRightClick(bool activate);

private:
    UserDefaults &m_defaults;
};

} // namespace sorvel::features
