/*
 * Supplies the composition root with doubles for the desktop, so that tests run the real wiring
 * under their own control. platform() puts the members into a ShellPlatform; the test steers them,
 * for instance by running the scheduler by hand, and inspects what they recorded. Two ready
 * environments choose between test mode and live mode.
 */
#pragma once

#include "shell/composition_root.h"

#include "fake_input_event_source.h"
#include "foundation/manual_scheduler.h"
#include "foundation/notification_center.h"
#include "foundation/wall_clock.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "runtime/testing/fake_workspace.h"
#include "runtime/testing/recording_application_presentation.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/testing/window_list_doubles.h"

#include <QProcessEnvironment>

#include <memory>

namespace sorvel::shell::testing {

// Desktop doubles for the composition root: a manual scheduler, in-memory settings, a fake workspace and
// presentation, a permission checker the test sets, and an input source that never reaches a display.
struct ShellTestPlatform {
    // Some of the functions passed here hold this struct's address, so the struct must stay in
    // place and outlive whatever calls them.
    ShellPlatform platform() {
        return ShellPlatform{scheduler,
                             notifications,
                             defaults,
                             workspace,
                             presentation,
                             wallClock,
                             checker,
                             strings,
                             nullptr,
                             [this](ordane::ActionExecutorConfig) {
                                 // Each request is counted and answered with a null executor, so
                                 // no action is carried out through it.
                                 ++actionExecutorsMade;
                                 return std::unique_ptr<ordane::ActionExecutor>();
                             },
                             [this] { return inputSource; },
                             [] { return std::make_shared<tavlo::testing::FakeWindowListProvider>(); }};
    }

    static QProcessEnvironment testModeEnvironment() {
        // Starts empty instead of from the system's environment, so variables set on the machine
        // cannot change the mode.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
        return environment;
    }
    // Live mode, with recognition kept from starting by itself.
    static QProcessEnvironment liveEnvironment() {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISABLE_GESTURE_RECOGNIZER"), QStringLiteral("1"));
        return environment;
    }

    foundation::ManualScheduler scheduler;
    foundation::NotificationCenter notifications;
    InMemoryUserDefaults defaults;
    runtime::testing::FakeWorkspace workspace;
    runtime::testing::RecordingApplicationPresentation presentation;
    foundation::ManualWallClock wallClock;
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker =
        std::make_shared<grantel::doubles::FixedPermissionChecker>();
    std::shared_ptr<sorvel::testing::TableStringLookup> strings =
        std::make_shared<sorvel::testing::TableStringLookup>();
    // platform() hands out this one source on each request, so what a test does to it reaches
    // whoever asked; the window list provider is made anew each time.
    std::shared_ptr<sorvel::testing::FakeInputEventSource> inputSource =
        std::make_shared<sorvel::testing::FakeInputEventSource>();
    int actionExecutorsMade = 0;
};

} // namespace sorvel::shell::testing
