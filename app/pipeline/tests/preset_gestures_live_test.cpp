#include "pipeline/recognition_pipeline.h"
#include "pipeline/x11/x11_input_event_source.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/notification_center.h"
#include "foundation/qt_scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/system_permission_coordinator.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "ordane/action_executor.h"
#include "ordane/live_desktop_services.h"
#include "runtime/application_querying.h"
#include "runtime/x11/x11_workspace.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/defaults_gesture_preferences.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/x11/system_window_list_provider.h"
#include "x11_event_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using pellum::GestureDirection;
using testing::pumpUntil;
using testing::xdotool;

constexpr unsigned int modifierMasks = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

QString number(int value) {
    return QString::number(value);
}

struct NoGuidance final : grantel::PermissionGuidancePresenting {
    void present(const QString &, const QString &, const QString &, std::function<void()> done) override {
        if (done) {
            done();
        }
    }
};

// The seeded gestures on the live desktop: two clients whose windows the desktop entries name as the seeded file
// manager and browser, the whole pipeline, and the live action executor.
class PresetGesturesLiveTest : public ::testing::Test {
protected:
    static QString writeDesktopEntries(const QTemporaryDir &home) {
        QDir().mkpath(home.filePath(QStringLiteral("applications")));
        const auto write = [&](const QString &id, const QByteArray &windowClass) {
            QFile entry(home.filePath(QStringLiteral("applications/%1.desktop").arg(id)));
            entry.open(QIODevice::WriteOnly);
            entry.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() +
                        "\nExec=true\nStartupWMClass=" + windowClass + "\n");
        };
        write(AppConfiguration::Applications::finderBundleIdentifier, "SorvelFilesClient");
        write(AppConfiguration::Applications::safariBundleIdentifier, "SorvelBrowserClient");
        return home.path();
    }

    void SetUp() override {
        ASSERT_TRUE(files.showAndWaitUntilManaged());
        ASSERT_TRUE(browser.showAndWaitUntilManaged());
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(pumpUntil(filesRecorder, [&] {
            int known = 0;
            for (const auto &application : workspace->runningApplications()) {
                known += application.bundleIdentifier == AppConfiguration::Applications::finderBundleIdentifier ||
                         application.bundleIdentifier == AppConfiguration::Applications::safariBundleIdentifier;
            }
            return known == 2;
        }));
        apps->ensureDefaultApps();
        checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
        pipeline = std::make_unique<RecognitionPipeline>(RecognitionPipeline::Services{
            scheduler, notifications, defaults, gestures, apps, actions, *workspace,
            std::make_shared<X11InputEventSource>(scheduler), std::make_shared<tavlo::SystemWindowListProvider>(),
            checker, coordinator, std::make_shared<DefaultsGesturePreferences>(defaults), nullptr,
            QProcessEnvironment(), nullptr, nullptr});
        ASSERT_TRUE(pumpUntil(filesRecorder, [&] { return pipeline->recognizer()->isEnabled(); }));
    }

    // Whatever a failed step left pressed is let go, so no later test starts with a held key or button.
    void TearDown() override {
        pipeline.reset();
        xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}, false);
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl"), QStringLiteral("alt"), QStringLiteral("shift"),
                 QStringLiteral("super")},
                false);
    }

    // Focuses the client and draws the pattern over it with the right button: 4 moves of 30 pixels per direction.
    bool draw(testing_support::X11TestWindow &window, testing::X11EventRecorder &recorder,
              const QList<GestureDirection> &pattern) {
        if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), number(int(window.id()))})) {
            return false;
        }
        int x = recorder.rootX() + 300;
        int y = recorder.rootY() + 200;
        if (!xdotool({QStringLiteral("mousemove"), number(x), number(y)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")})) {
            return false;
        }
        for (const auto direction : pattern) {
            for (int step = 0; step < 4; ++step) {
                x += direction == GestureDirection::left ? -30 : direction == GestureDirection::right ? 30 : 0;
                y += direction == GestureDirection::up ? -30 : direction == GestureDirection::down ? 30 : 0;
                if (!xdotool({QStringLiteral("mousemove"), number(x), number(y)})) {
                    return false;
                }
            }
        }
        return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
    }

    static QString describe(const testing::X11EventRecorder &recorder) {
        QStringList events;
        for (const auto &record : recorder.events) {
            events.append(QStringLiteral("%1/%2/%3").arg(record.type).arg(record.detail).arg(record.state));
        }
        return events.join(u' ');
    }

    struct Posted {
        KeySym key;
        unsigned int modifiers;
    };

    // Draws the pattern and waits for the key it posts: that key, with exactly the expected modifiers, and no key
    // still held once it is released.
    void expectGesturePosts(testing_support::X11TestWindow &window, testing::X11EventRecorder &recorder,
                            const QList<GestureDirection> &pattern, Posted expected) {
        const unsigned int keycode = XKeysymToKeycode(window.display(), expected.key);
        recorder.events.clear();
        ASSERT_TRUE(draw(window, recorder, pattern));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(KeyRelease, keycode) > 0; }))
            << "the client saw: " << describe(recorder).toStdString();
        int presses = 0;
        for (const auto &record : recorder.events) {
            if (record.type == KeyPress && record.detail == keycode) {
                ++presses;
                EXPECT_EQ(record.state & modifierMasks, expected.modifiers);
            }
        }
        EXPECT_EQ(presses, 1);
        // The modifiers come up after the key; once they have, nothing is held.
        ASSERT_TRUE(pumpUntil(recorder, [&] {
            char keys[32] = {};
            XQueryKeymap(window.display(), keys);
            for (const char byte : keys) {
                if (byte != 0) {
                    return false;
                }
            }
            return true;
        }));
    }

    // Side by side on the primary monitor. The windows belong to one test process, and a process is one
    // application: the browser's window names a process of its own, so its class decides which one it is.
    static constexpr int browserPid = 999997;
    testing_support::X11TestWindow files{QRect(40, 100, 600, 400), "sorvel-files-client", "SorvelFilesClient",
                                         QStringLiteral("Files client"), getpid()};
    testing_support::X11TestWindow browser{QRect(660, 100, 600, 400), "sorvel-browser-client", "SorvelBrowserClient",
                                           QStringLiteral("Browser client"), browserPid};
    testing::X11EventRecorder filesRecorder{files};
    testing::X11EventRecorder browserRecorder{browser};

    foundation::QtScheduler scheduler;
    foundation::NotificationCenter notifications;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler, 0ms,
                                        LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps =
        std::make_shared<RegisteredAppsStore>(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(),
                                              gestures, defaults, scheduler, 0ms, LogChannel::disabled(), strings);
    QTemporaryDir dataHome;
    desktopentries::DesktopEntryCatalog catalog{desktopentries::XdgDataDirectories{writeDesktopEntries(dataHome), {}}};
    std::unique_ptr<runtime::X11Workspace> workspace = runtime::X11Workspace::open(catalog);
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker =
        std::make_shared<grantel::doubles::FixedPermissionChecker>();
    std::shared_ptr<grantel::SystemPermissionCoordinator> coordinator =
        std::make_shared<grantel::SystemPermissionCoordinator>(grantel::SystemPermissionGuidanceStrings{}, nullptr,
                                                               checker, std::make_shared<NoGuidance>());
    foundation::SystemWallClock clock;
    GestureActionExecutor actions{GestureActionExecutor::Dependencies{
        std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(*workspace), [] {}, &notifications, &scheduler,
        coordinator, checker,
        [this](ordane::ActionExecutorConfig configuration) {
            return ordane::makeLiveActionExecutor(std::move(configuration), scheduler, clock);
        },
        LogChannel::disabled()}};
    std::unique_ptr<RecognitionPipeline> pipeline;
};

using D = GestureDirection;

TEST_F(PresetGesturesLiveTest, TheFileManagersPresetsPostItsLinuxKeys) {
    const struct {
        QList<D> pattern;
        Posted posted;
    } presets[] = {
        {{D::left}, {XK_Left, Mod1Mask}},
        {{D::right}, {XK_Right, Mod1Mask}},
        {{D::up}, {XK_t, ControlMask}},
        {{D::down}, {XK_w, ControlMask}},
        {{D::up, D::right}, {XK_Next, ControlMask}},
        {{D::up, D::left}, {XK_Prior, ControlMask}},
    };
    for (const auto &preset : presets) {
        SCOPED_TRACE(XKeysymToString(preset.posted.key));
        ASSERT_NO_FATAL_FAILURE(expectGesturePosts(files, filesRecorder, preset.pattern, preset.posted));
    }
}

TEST_F(PresetGesturesLiveTest, TheBrowsersPresetsPostItsLinuxKeys) {
    const struct {
        QList<D> pattern;
        Posted posted;
    } presets[] = {
        {{D::left}, {XK_Left, Mod1Mask}},
        {{D::right}, {XK_Right, Mod1Mask}},
        {{D::up}, {XK_t, ControlMask}},
        {{D::down, D::right}, {XK_w, ControlMask}},
        {{D::left, D::up}, {XK_t, ControlMask | ShiftMask}},
        {{D::up, D::right}, {XK_Next, ControlMask}},
        {{D::up, D::left}, {XK_Prior, ControlMask}},
        {{D::up, D::down}, {XK_r, ControlMask}},
    };
    for (const auto &preset : presets) {
        SCOPED_TRACE(XKeysymToString(preset.posted.key));
        ASSERT_NO_FATAL_FAILURE(expectGesturePosts(browser, browserRecorder, preset.pattern, preset.posted));
    }
}

// The recorder writes a Super combination as "Super+L"; drawn, it arrives as Super+L, not as Control+L.
TEST_F(PresetGesturesLiveTest, ARecordedSuperShortcutIsPostedWithSuper) {
    ASSERT_TRUE(gestures->add(GestureInfo::make(
        QStringLiteral("Lock"), {D::down, D::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("Super+L")))}, GestureScope::global())));
    ASSERT_NO_FATAL_FAILURE(expectGesturePosts(files, filesRecorder, {D::down, D::left}, {XK_l, Mod4Mask}));
}

} // namespace
} // namespace sorvel
