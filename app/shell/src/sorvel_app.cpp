/*
 * Brings the program up in a fixed order: crash reporting, the composition root, update checks,
 * then the toggle shortcut. In test mode only the root is made. The destructor undoes the last
 * three in reverse.
 */
#include "shell/sorvel_app.h"

namespace sorvel::shell {

SorvelApp::SorvelApp(const QProcessEnvironment &environment, const BuildInformation &build, Steps steps,
                     LogChannel logger)
    : m_testMode(shell::isTestMode(environment)) {
    if (!m_testMode) {
        if (const auto dsn = crashReporterDSN(environment, build)) {
            if (steps.startCrashReporter) {
                steps.startCrashReporter(*dsn);
            }
        } else {
            logger.debug(QStringLiteral("Crash reporting is disabled: no data-source name is configured."));
        }
    }

    m_root = steps.makeCompositionRoot();

    if (!m_testMode && steps.makeUpdaterController) {
        m_updaterController = steps.makeUpdaterController();
    }

    if (!m_testMode && steps.registerToggleShortcut) {
        // The shortcut service calls this on a later turn of the GUI thread, never inside its own event handling.
        auto toggle = m_root->bootstrap().toggleGestureRecognition;
        m_shortcut = steps.registerToggleShortcut([toggle] {
            if (toggle) {
                toggle();
            }
        });
    }
}

SorvelApp::~SorvelApp() {
    // The shortcut goes first, so that no toggle is asked for while the root is being torn down.
    m_shortcut.cancel();
    m_updaterController.reset();
    m_root.reset();
}

} // namespace sorvel::shell
