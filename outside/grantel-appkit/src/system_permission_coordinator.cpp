/*
 * Turns permission answers into a yes or no for the caller and, where needed, into guidance for
 * the user. Both ensure methods ask a checker, log a refusal, show guidance if the user started
 * the action, and then reply. All guidance passes through present(), which uses one shared flag to
 * keep a second dialog from opening over the first.
 */
#include "grantel/system_permission_coordinator.h"

namespace grantel {

SystemPermissionCoordinator::SystemPermissionCoordinator(SystemPermissionGuidanceStrings guidance,
                                                         std::shared_ptr<SystemPermissionLogger> logger,
                                                         std::shared_ptr<PermissionChecking> checker,
                                                         std::shared_ptr<PermissionGuidancePresenting> presenter)
    : m_guidance(std::move(guidance)), m_logger(std::move(logger)), m_checker(std::move(checker)),
      m_presenter(std::move(presenter)) {}

void SystemPermissionCoordinator::present(const QString &title, const QString &message, std::function<void()> done) {
    // One piece of guidance at a time: a burst of refused actions must not stack dialogs.
    if (!m_presenter || *m_presenting) {
        // Guidance that is not shown counts as dismissed at once, so a caller that continues from
        // `done` is not left waiting for the other dialog.
        if (done) {
            done();
        }
        return;
    }
    *m_presenting = true;
    // The callback holds its own reference to the flag, so a dismissal can clear it without
    // touching the coordinator. The flag is cleared before `done` runs, which lets `done` present
    // further guidance.
    m_presenter->present(title, message, m_guidance.cancel, [presenting = m_presenting, done = std::move(done)] {
        *presenting = false;
        if (done) {
            done();
        }
    });
}

void SystemPermissionCoordinator::ensureAccessibilityPermission(std::shared_ptr<PermissionChecking> checker,
                                                                bool userInitiated, std::function<void(bool)> reply) {
    // A checker passed by the caller takes precedence over the coordinator's own, which serves as
    // the fallback for null.
    auto *used = checker ? checker.get() : m_checker.get();
    if (!used) {
        // Without a way to ask, the permission counts as missing.
        reply(false);
        return;
    }
    // Capturing `checker` keeps a passed one alive until its answer arrives, since `used` is just
    // a raw pointer.
    used->request(PermissionType::accessibility(), PermissionRequestOptions::prompting(),
                  [this, checker, userInitiated, reply](const PermissionStatusResult &result) {
                      const bool granted = isGranted(result);
                      if (!granted) {
                          if (m_logger) {
                              m_logger->log(QStringLiteral("Accessibility is not available"));
                          }
                          if (userInitiated) {
                              present(m_guidance.accessibilityTitle, m_guidance.accessibilityMessage, {});
                          }
                      }
                      // The reply follows the start of the guidance, not its dismissal: a refused
                      // user action gets false while the dialog may still be open.
                      reply(granted);
                  });
}

void SystemPermissionCoordinator::ensureAutomationPermission(bool userInitiated, std::function<void(bool)> reply) {
    if (!m_checker) {
        reply(false);
        return;
    }
    m_checker->request(PermissionType::automation(), PermissionRequestOptions::prompting(),
                       [this, userInitiated, reply](const PermissionStatusResult &result) {
                           // The value is tested before it is read, as a result may carry none. A
                           // restricted status gives true here, whereas the accessibility check
                           // accepts nothing but isGranted().
                           const bool granted =
                               isGranted(result) || (result.value() && *result.value() == PermissionStatus::restricted);
                           if (!granted) {
                               if (m_logger) {
                                   m_logger->log(QStringLiteral("Automation is not available"));
                               }
                               if (userInitiated) {
                                   presentAutomationGuidance();
                               }
                           }
                           reply(granted);
                       });
}

void SystemPermissionCoordinator::presentAutomationGuidance(std::function<void()> done) {
    present(m_guidance.automationTitle, m_guidance.automationMessage, std::move(done));
}

void SystemPermissionCoordinator::notifyScreenRecordingRequired(std::function<void()> done) {
    present(m_guidance.screenRecordingTitle, m_guidance.screenRecordingMessage, std::move(done));
}

} // namespace grantel
