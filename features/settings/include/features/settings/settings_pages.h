#pragma once

#include "features/settings/appearance_settings_model.h"
#include "features/settings/general_settings_model.h"
#include "features/settings/gesture_settings_model.h"
#include "features/settings/support_settings_model.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace sorvel::features {

// The general page: startup and taskbar, the recognition switch with its capture note, the shortcut that toggles
// recognition, and updates.
class GeneralSettingsPage final : public QWidget {
    Q_OBJECT

public:
    // `trayAvailable`: the desktop shows the tray icon, so the page may say the program stays reachable there.
    GeneralSettingsPage(GeneralSettingsModel &model, const StringLookup &strings, QWidget *shortcutRecorder = nullptr,
                        QWidget *parent = nullptr, bool trayAvailable = true);

private:
    void refresh();

    GeneralSettingsModel &m_model;
    QCheckBox *m_launchAtLogin;
    QCheckBox *m_showDock;
    // Without a tray the program never leaves the taskbar, whatever the setting says.
    bool m_trayAvailable = true;
    QCheckBox *m_recognition;
    QWidget *m_captureNote;
    QCheckBox *m_automaticUpdates;
};

// The two threshold sliders with their pixel texts, help lines and reset.
class AdvancedGestureSensitivitySection final : public QWidget {
    Q_OBJECT

public:
    AdvancedGestureSensitivitySection(GestureSettingsModel &model, const StringLookup &strings,
                                      QWidget *parent = nullptr);

private:
    void refresh();

    GestureSettingsModel &m_model;
    const StringLookup &m_strings;
    QSlider *m_movement;
    QSlider *m_direction;
    QLabel *m_movementText;
    QLabel *m_directionText;
};

// The gestures page: activation under the pointer, the global modifier keys, the time-out and the sensitivity.
class GestureSettingsPage final : public QWidget {
    Q_OBJECT

public:
    GestureSettingsPage(GestureSettingsModel &model, const StringLookup &strings, QWidget *parent = nullptr);

private:
    void refresh();

    GestureSettingsModel &m_model;
    const StringLookup &m_strings;
    QCheckBox *m_activate;
    QComboBox *m_modifiers;
    QToolButton *m_timeoutDown;
    QToolButton *m_timeoutUp;
    QLabel *m_timeoutText;
};

// The appearance page: colour, line width, corner roundness, a live preview of three sample strokes, and a reset.
class AppearanceSettingsSection final : public QWidget {
    Q_OBJECT

public:
    AppearanceSettingsSection(AppearanceSettingsModel &model, const StringLookup &strings, QWidget *parent = nullptr);

private:
    void refresh();
    void rebuildPreview();

    AppearanceSettingsModel &m_model;
    const StringLookup &m_strings;
    QPushButton *m_color;
    QSlider *m_lineWidth;
    QLabel *m_lineWidthText;
    QSlider *m_roundness;
    QLabel *m_roundnessText;
    QWidget *m_preview;
};

// The support page: onboarding hints, import and export, the version line and the about links.
class SupportSettingsView final : public QWidget {
    Q_OBJECT

public:
    SupportSettingsView(SupportSettingsModel &model, SettingsServices &services, QWidget *parent = nullptr);

private:
    void showAlert();
    void showImportPreview();

    SupportSettingsModel &m_model;
    SettingsServices &m_services;
    QLabel *m_copyStatus;
};

} // namespace sorvel::features
