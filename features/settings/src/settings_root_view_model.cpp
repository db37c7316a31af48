/*
 * Holds the selected settings category and a snapshot of the recogniser's state for the window,
 * and gives typed access to a few stored preferences. The selection starts from the stored value
 * and is written back by selectCategory(), so it survives a restart.
 */
#include "features/settings/settings_root_view_model.h"

#include "sorvel/core/defaults_keys.h"

namespace sorvel::features {

// Stored text that names no category selects general.
SettingsRootViewModel::SettingsRootViewModel(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults) {
    m_selectedCategory = settingsCategoryFromRawValue(m_defaults.get(DefaultsKeys::Onboarding::settingsLastCategory))
                             .value_or(SettingsCategory::general);
}

// The value is stored on every call, but the signal is sent only on a change. Selecting the
// current category again therefore does not rebuild its page.
void SettingsRootViewModel::selectCategory(SettingsCategory category) {
    const bool changed = category != m_selectedCategory;
    m_selectedCategory = category;
    m_defaults.set(DefaultsKeys::Onboarding::settingsLastCategory, rawValue(category));
    if (changed) {
        Q_EMIT selectedCategoryChanged(category);
    }
}

// Signals even when both values are the same as before.
void SettingsRootViewModel::refreshSnapshot(const pellum::GestureRecognizerControlling &recognizer) {
    m_snapshot = SettingsStoresSnapshot{recognizer.isEnabled(), recognizer.captureUnavailable()};
    Q_EMIT snapshotChanged();
}

bool DefaultsSettingsPreferences::showDockIcon() const {
    return m_defaults.get(DefaultsKeys::Menubar::showDockIcon);
}

void DefaultsSettingsPreferences::setShowDockIcon(bool show) {
    m_defaults.set(DefaultsKeys::Menubar::showDockIcon, show);
}

bool DefaultsSettingsPreferences::activateAppUnderCursorOnRightClick() const {
    return m_defaults.get(DefaultsKeys::GestureRecognition::activateAppUnderCursorOnRightClick);
}

void DefaultsSettingsPreferences::setActivateAppUnderCursorOnRightClick(bool activate) {
    m_defaults.set(DefaultsKeys::GestureRecognition::activateAppUnderCursorOnRightClick, activate);
}

} // namespace sorvel::features
