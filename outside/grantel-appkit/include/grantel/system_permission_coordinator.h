#pragma once

#include "grantel/permission_checking.h"

#include <QString>

#include <functional>
#include <memory>

namespace grantel {

// The eight texts of the guidance the coordinator shows.
struct SystemPermissionGuidanceStrings {
    QString accessibilityTitle;
    QString accessibilityMessage;
    QString automationTitle;
    QString automationMessage;
    QString screenRecordingTitle;
    QString screenRecordingMessage;
    QString openSettings;
    QString cancel;
};

class SystemPermissionLogger {
public:
    virtual ~SystemPermissionLogger() = default;
    virtual void log(const QString &message) = 0;
};

// Shows one piece of guidance and answers when the user dismissed it.
class PermissionGuidancePresenting {
public:
    virtual ~PermissionGuidancePresenting() = default;
    virtual void present(const QString &title, const QString &message, const QString &dismissLabel,
                         std::function<void()> done) = 0;
};

// Message boxes that do not block: the GUI thread keeps running while one is shown.
std::shared_ptr<PermissionGuidancePresenting> makeMessageBoxGuidancePresenter();

// Asks for Accessibility and Automation when an action needs them and guides the user when they are missing. On
// this desktop nothing can be granted per program: "asking" reads the state again, and the guidance says what is
// missing from the display or the session. Created once by the composition root and handed to its users. Lives
// on the GUI thread; every answer comes through a reply.
class SystemPermissionCoordinator {
public:
    SystemPermissionCoordinator(SystemPermissionGuidanceStrings guidance,
                                std::shared_ptr<SystemPermissionLogger> logger,
                                std::shared_ptr<PermissionChecking> checker,
                                std::shared_ptr<PermissionGuidancePresenting> presenter);

    // True when Accessibility is granted; when it is not and the user started the action, the guidance is shown
    // (without waiting for it).
    void ensureAccessibilityPermission(std::shared_ptr<PermissionChecking> checker, bool userInitiated,
                                       std::function<void(bool)> reply);
    // True when the desktop bridge may drive the desktop: automation granted, or restricted (the window manager
    // carries out some desktop functions; the bridge tells which it cannot).
    void ensureAutomationPermission(bool userInitiated, std::function<void(bool)> reply);
    void presentAutomationGuidance(std::function<void()> done = {});
    void notifyScreenRecordingRequired(std::function<void()> done = {});

private:
    void present(const QString &title, const QString &message, std::function<void()> done);

    SystemPermissionGuidanceStrings m_guidance;
    std::shared_ptr<SystemPermissionLogger> m_logger;
    std::shared_ptr<PermissionChecking> m_checker;
    std::shared_ptr<PermissionGuidancePresenting> m_presenter;
    std::shared_ptr<bool> m_presenting = std::make_shared<bool>(false);
};

} // namespace grantel
