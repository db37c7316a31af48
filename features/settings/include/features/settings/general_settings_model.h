#pragma once

#include "features/settings/settings_root_view_model.h"
#include "features/settings/settings_services.h"

#include <QObject>

namespace sorvel::features {

// The general page: starting at login, the taskbar presence, the recognition switch with its capture note, and
// the update checks. Every change is stored at once.
class GeneralSettingsModel final : public QObject {
    Q_OBJECT

public:
    struct CaptureState {
        bool isCaptureUnavailable = false;
        bool isRecognitionEnabled = false;
        // The note and its retry button show only while capture is unavailable and recognition is off.
        bool showsCaptureNote() const { return isCaptureUnavailable && !isRecognitionEnabled; }
    };

    // Reads the login item's state once, now.
    GeneralSettingsModel(SettingsServices &services, SettingsRootViewModel &root, QObject *parent = nullptr);

    bool launchAtLoginEnabled() const { return m_launchAtLoginEnabled; }
    // Asks the login-item service for the change, then shows whatever state it reports; a refusal is logged only.
    void setLaunchAtLoginEnabled(bool enabled);

    bool showDockIcon() const;
    void setShowDockIcon(bool show);

    // From the root's snapshot while it has one, else from the recogniser itself.
    bool recognitionEnabled() const;
    void setRecognitionEnabled(bool enabled);
    CaptureState captureState() const;
    void retryCapture();

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool checks);
    bool canCheckForUpdates() const { return static_cast<bool>(m_services.checkForUpdates); }
    void checkForUpdates();

Q_SIGNALS:
    void changed();

private:
    SettingsServices &m_services;
    SettingsRootViewModel &m_root;
    bool m_launchAtLoginEnabled = false;
};

} // namespace sorvel::features
