#include "pipeline/matched_gesture_dispatch.h"

#include "pipeline/stored_gesture_runner.h"

#include "foundation/manual_scheduler.h"
#include "foundation/notification_center.h"
#include "grantel/system_permission_coordinator.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "grantel/testing/immediate_guidance_presenter.h"
#include "ordane/action_executor.h"
#include "ordane/shortcut_text_parser.h"
#include "ordane/testing/recording_desktop_services.h"
#include "ordane/virtual_key_codes.h"
#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"
#include "runtime/testing/recording_desktop_notifier.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using Outcome = RunningApplicationActivationOutcome;
using Reason = RunningApplicationActivationSkipReason;

// The window with the focus when a stroke ends, and the one the strokes are drawn over.
constexpr quint32 focusedWindow = 7;
constexpr quint32 windowUnderPress = 9;

tavlo::WindowHitTestResult windowOf(qint32 pid, std::optional<QString> bundleIdentifier, quint32 id) {
    tavlo::WindowSnapshot snapshot;
    snapshot.ownerPID = pid;
    snapshot.id = id;
    snapshot.ownerBundleID = std::move(bundleIdentifier);
    return tavlo::WindowHitTestResult::found(snapshot);
}

const tavlo::WindowHitTestResult browser = windowOf(20, QStringLiteral("firefox"), windowUnderPress);

class UnusedHitTest final : public tavlo::WindowHitTestProvider {
public:
    tavlo::WindowHitTestResult hitTest(tavlo::Point) const override {
        ADD_FAILURE() << "the window under the press is the one found at the press";
        return tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::noWindowAtPoint);
    }
};

class ScriptedActivator final : public RunningApplicationActivating {
public:
    Outcome activate(qint32, std::optional<quint32> window) override {
        asked.append(window);
        return answer;
    }
    Outcome answer = Outcome::activated();
    QList<std::optional<quint32>> asked;
};

// One way a matched gesture can go. The gesture is [⌘W, Volume Up, ⌘T, Mute]: keys for the window under the press
// between media keys that need no window.
struct DispatchPath {
    const char *name;
    bool activationEnabled = true;
    // The stroke's press was seen (the setting was on when it was pressed), over this window.
    std::optional<tavlo::WindowHitTestResult> pressedOver = browser;
    Outcome activatorAnswer = Outcome::activated();
    bool windowTakesFocus = true;
    // The window manager gives the window under the press the focus on this poll; none: never.
    std::optional<int> focusOnPoll = 3;
    // A second gesture, [⌘N] over the same window, ends while the first waits; its window has the focus by then when
    // `focusBeforeNewer` is set.
    bool newerGestureWhileWaiting = false;
    bool focusBeforeNewer = false;
    // The gesture acts on no window: [Volume Up, Mute].
    bool onlyMediaKeys = false;

    // What ran, in order, and whether the window manager was asked to bring a window forward.
    QStringList ran;
    bool asksWindowManager = true;
    // The reason the user is told, when the keys were left out.
    const char *told = nullptr;
};

void PrintTo(const DispatchPath &path, std::ostream *out) {
    *out << path.name;
}

const QStringList everything{QStringLiteral("⌘W"), QStringLiteral("Volume Up"), QStringLiteral("⌘T"),
                             QStringLiteral("Mute")};
const QStringList withoutKeys{QStringLiteral("Volume Up"), QStringLiteral("Mute")};
constexpr const char *refused = "Gestures:gestures.run.failed.reason.focus.refused";
constexpr const char *takesNoFocus = "Gestures:gestures.run.failed.reason.no.focus";

// The real runner and executor over an in-memory store and a recording desktop: what ran is what reached the
// desktop, in the order it did.
class MatchedGestureDispatchTest : public ::testing::TestWithParam<DispatchPath> {
protected:
    void SetUp() override {
        gesture = addGesture(
            pellum::GestureDirection::left,
            GetParam().onlyMediaKeys
                ? QList<GestureAction>{media(ordane::ActionKind::volumeUp), media(ordane::ActionKind::volumeMute)}
                : QList<GestureAction>{shortcut("⌘W"), media(ordane::ActionKind::volumeUp), shortcut("⌘T"),
                                       media(ordane::ActionKind::volumeMute)});
        newer = addGesture(pellum::GestureDirection::right, {shortcut("⌘N")});
    }

    static GestureAction shortcut(const char *text) {
        return GestureAction::core(ordane::Action::keyboardShortcut(QString::fromUtf8(text)));
    }
    static GestureAction media(ordane::ActionKind kind) { return GestureAction::core(ordane::Action(kind)); }

    // Patterns no seeded gesture has.
    QUuid addGesture(pellum::GestureDirection direction, QList<GestureAction> actions) {
        auto info = GestureInfo::make(
            QStringLiteral("G"), {direction, pellum::GestureDirection::upRight, pellum::GestureDirection::downLeft},
            std::move(actions), GestureScope::global());
        EXPECT_TRUE(gestures->add(info));
        return info.id;
    }

    MatchedGestureDispatch makeDispatch() {
        const auto &path = GetParam();
        auto underCursor = std::make_shared<UnderCursorActivator>(
            [enabled = path.activationEnabled] { return enabled; },
            [] { return std::optional<QString>(QStringLiteral("org.kde.kate")); }, std::make_shared<UnusedHitTest>(),
            activator, [this] { return active; }, [takes = path.windowTakesFocus](quint32) { return takes; });
        return MatchedGestureDispatch(
            scheduler, underCursor, [this] { return active; },
            std::make_shared<StoredGestureRunner>(*gestures, executor));
    }

    // The strokes the desktop got, by name.
    QStringList ran() const {
        const std::pair<std::optional<ordane::ActionKeyStroke>, const char *> names[] = {
            {ordane::parseShortcutText(QStringLiteral("⌘W")), "⌘W"},
            {ordane::parseShortcutText(QStringLiteral("⌘T")), "⌘T"},
            {ordane::parseShortcutText(QStringLiteral("⌘N")), "⌘N"},
            {ordane::ActionKeyStroke{ordane::VirtualKey::volumeUp, {}}, "Volume Up"},
            {ordane::ActionKeyStroke{ordane::VirtualKey::mute, {}}, "Mute"},
        };
        QStringList result;
        for (const auto &stroke : desktop.keys->strokes) {
            QString name = QStringLiteral("?");
            for (const auto &[known, text] : names) {
                if (known == stroke) {
                    name = QString::fromUtf8(text);
                }
            }
            result.append(name);
        }
        return result;
    }

    // Lets the window manager answer on the path's poll, or never; then lets every wait end.
    void windowManagerAnswers() {
        const auto before = ran();
        for (int poll = 1; poll <= GetParam().focusOnPoll.value_or(0); ++poll) {
            EXPECT_EQ(ran(), before) << "nothing runs before the window has the focus, poll " << poll;
            scheduler.advance(MatchedGestureDispatch::focusPollInterval);
        }
        if (GetParam().focusOnPoll && !activator->asked.isEmpty()) {
            active = activator->asked.last();
        }
        scheduler.advance(MatchedGestureDispatch::focusTimeout + 100ms);
    }

    foundation::ManualScheduler scheduler;
    foundation::NotificationCenter notifications;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler, 0ms,
                                        LogChannel::disabled(), strings);
    runtime::testing::FakeWorkspace workspace;
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker = [] {
        auto granted = std::make_shared<grantel::doubles::FixedPermissionChecker>();
        granted->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
        return granted;
    }();
    ordane::doubles::RecordingDesktopServices desktop;
    std::shared_ptr<runtime::testing::RecordingDesktopNotifier> notifier =
        std::make_shared<runtime::testing::RecordingDesktopNotifier>();
    GestureActionExecutor executor{GestureActionExecutor::Dependencies{
        std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(workspace), [] {}, &notifications, &scheduler,
        std::make_shared<grantel::SystemPermissionCoordinator>(
            grantel::SystemPermissionGuidanceStrings{}, nullptr, checker,
            std::make_shared<grantel::doubles::ImmediateGuidancePresenter>()),
        checker,
        [this](ordane::ActionExecutorConfig configuration) {
            return std::make_unique<ordane::ActionExecutor>(std::move(configuration), desktop.dependencies(),
                                                            scheduler);
        },
        LogChannel::disabled(), notifier, strings}};
    std::shared_ptr<ScriptedActivator> activator = std::make_shared<ScriptedActivator>();
    std::optional<quint32> active = focusedWindow;
    QUuid gesture;
    QUuid newer;
};

TEST_P(MatchedGestureDispatchTest, AGesturesActionsRunInTheirStoredOrderOnEveryPath) {
    const auto &path = GetParam();
    activator->answer = path.activatorAnswer;
    auto dispatch = makeDispatch();
    if (path.pressedOver) {
        dispatch.pressedOver(*path.pressedOver);
    }
    dispatch.matched(gesture);
    // The release is answered before anything runs or any window is asked to come forward.
    EXPECT_TRUE(activator->asked.isEmpty());
    scheduler.runPending();

    if (path.newerGestureWhileWaiting) {
        ASSERT_TRUE(dispatch.isWaitingForFocus());
        EXPECT_TRUE(ran().isEmpty());
        if (path.focusBeforeNewer) {
            active = windowUnderPress;
        }
        dispatch.pressedOver(*path.pressedOver);
        dispatch.matched(newer);
        scheduler.runPending();
    }
    windowManagerAnswers();

    EXPECT_EQ(ran().join(QStringLiteral(", ")).toStdString(), path.ran.join(QStringLiteral(", ")).toStdString());
    EXPECT_FALSE(dispatch.isWaitingForFocus());
    EXPECT_EQ(!activator->asked.isEmpty(), path.asksWindowManager);
    for (const auto &asked : activator->asked) {
        EXPECT_EQ(asked, windowUnderPress) << "the very window found at the press";
    }
    if (path.told) {
        ASSERT_EQ(notifier->notifications.size(), 1);
        // The keys left out, then why.
        EXPECT_EQ(notifier->notifications.first().body.toStdString(),
                  std::string("Gestures:gestures.run.failed.subject.keys\n") + path.told);
    } else {
        EXPECT_TRUE(notifier->notifications.isEmpty());
    }
}

DispatchPath path(const char *name) {
    DispatchPath result;
    result.name = name;
    result.ran = everything;
    return result;
}

template <typename Change> DispatchPath path(const char *name, Change change) {
    auto result = path(name);
    change(result);
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MatchedGestureDispatchTest,
    ::testing::Values(
        // Brought forward, and once it has the focus everything runs, in order.
        path("WindowActivatedThenFocused"),
        // A window that names no application (no class, no process) is a window like any other.
        path("UnnamedWindowActivatedThenFocused",
             [](auto &p) { p.pressedOver = windowOf(0, std::nullopt, windowUnderPress); }),
        // Where the focus already is: at once.
        path("AlreadyInFront",
             [](auto &p) {
                 p.pressedOver = windowOf(10, QStringLiteral("org.kde.kate"), focusedWindow);
                 p.asksWindowManager = false;
             }),
        // No window under the press (the bare desktop, a panel): the frontmost application's gesture runs there.
        path("NoWindowUnderThePress",
             [](auto &p) {
                 p.pressedOver = tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::noWindowAtPoint);
                 p.asksWindowManager = false;
             }),
        path("WindowListUnavailable",
             [](auto &p) {
                 p.pressedOver = tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::listUnavailable);
                 p.asksWindowManager = false;
             }),
        path("SettingOff",
             [](auto &p) {
                 p.activationEnabled = false;
                 p.asksWindowManager = false;
             }),
        // Pressed while the setting was off: the frontmost application decided.
        path("NoPressSeen",
             [](auto &p) {
                 p.pressedOver.reset();
                 p.asksWindowManager = false;
             }),
        path("GestureActsOnNoWindow",
             [](auto &p) {
                 p.onlyMediaKeys = true;
                 p.ran = withoutKeys;
                 p.asksWindowManager = false;
             }),
        // The window cannot take the focus: what needs none still runs, in order, and the user hears why the keys
        // did not.
        path("FocusNeverComes",
             [](auto &p) {
                 p.focusOnPoll.reset();
                 p.ran = withoutKeys;
                 p.told = refused;
             }),
        path("RequestRefused",
             [](auto &p) {
                 p.activatorAnswer = Outcome::failed();
                 p.ran = withoutKeys;
                 p.told = refused;
             }),
        path("ApplicationEnded",
             [](auto &p) {
                 p.activatorAnswer = Outcome::skipped(Reason::applicationTerminated);
                 p.ran = withoutKeys;
                 p.told = refused;
             }),
        path("WindowNeverTakesTheFocus",
             [](auto &p) {
                 p.windowTakesFocus = false;
                 p.ran = withoutKeys;
                 p.asksWindowManager = false;
                 p.told = takesNoFocus;
             }),
        // A newer gesture ends the wait: the older one runs first, without its keys unless its window has the focus
        // by then; the newer one then waits for the focus itself.
        path("NewerGestureWhileWaiting",
             [](auto &p) {
                 p.newerGestureWhileWaiting = true;
                 p.ran = withoutKeys + QStringList{QStringLiteral("⌘N")};
                 p.told = refused;
             }),
        path("NewerGestureAfterTheFocusCame",
             [](auto &p) {
                 p.newerGestureWhileWaiting = true;
                 p.focusBeforeNewer = true;
                 p.ran = everything + QStringList{QStringLiteral("⌘N")};
             })),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MatchedGestureDispatchDeletedTest, AGestureDeletedBeforeItRanDoesNothing) {
    foundation::ManualScheduler scheduler;
    class NoGestures final : public MatchedGestureRunning {
    public:
        std::shared_ptr<GestureRunReport> beginRun(const QUuid &) override { return nullptr; }
        bool hasFocusBoundActions(const QUuid &) override { return true; }
        void runActions(const QUuid &, GestureActionSelection, const std::shared_ptr<GestureRunReport> &) override {
            ++runs;
        }
        void focusUnavailable(const QUuid &, GestureFocusProblem, const std::shared_ptr<GestureRunReport> &) override {
            ++runs;
        }
        int runs = 0;
    };
    auto runner = std::make_shared<NoGestures>();
    auto activator = std::make_shared<ScriptedActivator>();
    MatchedGestureDispatch dispatch(
        scheduler,
        std::make_shared<UnderCursorActivator>([] { return true; }, [] { return std::optional<QString>(); },
                                               std::make_shared<UnusedHitTest>(), activator),
        [] { return std::optional<quint32>(focusedWindow); }, runner);
    dispatch.pressedOver(browser);
    dispatch.matched(QUuid::createUuid());
    scheduler.advance(MatchedGestureDispatch::focusTimeout * 2);
    EXPECT_EQ(runner->runs, 0);
    EXPECT_TRUE(activator->asked.isEmpty());
}

} // namespace
} // namespace sorvel
