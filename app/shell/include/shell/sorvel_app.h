#pragma once

#include "shell/composition_root.h"
#include "shell/crash_reporting.h"
#include "shell/shell_environment.h"
#include "shell/software_update.h"

#include "foundation/observation.h"
#include "sorvel/core/log_channel.h"

#include <QProcessEnvironment>

#include <functional>
#include <memory>

namespace sorvel::shell {

// The start-up sequence of the program, in its fixed order: read the environment and decide test mode; start the
// crash reporter when a data-source name is configured (never in test mode); build the composition root; make the
// update controller (never in test mode); register the global shortcut that toggles recognition (never in test
// mode). Each step is handed in, so that the order itself can be checked.
class SorvelApp {
public:
    struct Steps {
        std::function<void(const QString &dsn)> startCrashReporter;
        std::function<std::unique_ptr<CompositionRoot>()> makeCompositionRoot;
        std::function<std::unique_ptr<UpdaterController>()> makeUpdaterController;
        std::function<foundation::ObservationToken(std::function<void()> onKeyUp)> registerToggleShortcut;
    };

    SorvelApp(const QProcessEnvironment &environment, const BuildInformation &build, Steps steps,
              LogChannel logger = SorvelLogger::storage());
    ~SorvelApp();
    SorvelApp(const SorvelApp &) = delete;
    SorvelApp &operator=(const SorvelApp &) = delete;

    CompositionRoot &root() const { return *m_root; }
    const Bootstrap &bootstrap() const { return m_root->bootstrap(); }
    UpdaterController *updaterController() const { return m_updaterController.get(); }
    bool isTestMode() const { return m_testMode; }
    bool hasGlobalShortcut() const { return m_shortcut.isActive(); }

private:
    bool m_testMode = false;
    std::unique_ptr<CompositionRoot> m_root;
    std::unique_ptr<UpdaterController> m_updaterController;
    foundation::ObservationToken m_shortcut;
};

} // namespace sorvel::shell
