/*
 * Checks the stateless rules that decide whether a gesture may run, which application it belongs
 * to and what running it does. The fixture builds real stores over in-memory persistence, so a
 * test changes the registered applications or the global keys and then asks the policy, which gets
 * those stores as arguments on each call. Hit testing, the frontmost query and action execution
 * are replaced by small doubles that return a preset answer or record what they were given. The
 * window tests at the end need no stores, except the one on unnamed windows, which also checks how
 * such a window fares against the registered applications.
 */
#include "pipeline/pipeline_policy.h"

#include "foundation/manual_scheduler.h"
#include "runtime/application_querying.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using Flags = pellum::GestureModifierFlags;

class PipelinePolicyTest : public ::testing::Test {
protected:
    // The identifier fills both of the first two fields of the entry, since these tests tell
    // applications apart by it alone.
    void registerApp(const QString &bundleIdentifier, bool enabled, RequiredModifierKeys keys) {
        apps->add(AppInfo{bundleIdentifier, bundleIdentifier, enabled, keys});
    }
    // Passes the current stores on every call, so a test can change the defaults or register an
    // application between two calls and see the effect at once.
    bool satisfied(Flags held, const pellum::BundleIdentifier &bundleIdentifier) {
        return PipelinePolicy::modifierKeysSatisfied(*apps, defaults, held, bundleIdentifier);
    }

    // Declaration order matters from here down: members are initialised in this order, and the two
    // stores take the scheduler, defaults, strings and each other in their initialisers.
    // Destruction runs in reverse, so the stores go before the scheduler and defaults they were
    // given. No test advances the scheduler, so what they check never depends on delayed work
    // having run.
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler, 0ms,
                                        LogChannel::disabled(), strings);
    // Shares ownership of the gestures store, which must therefore be initialised first.
    std::unique_ptr<RegisteredAppsStore> apps =
        std::make_unique<RegisteredAppsStore>(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(),
                                              gestures, defaults, scheduler, 0ms, LogChannel::disabled(), strings);
};

TEST_F(PipelinePolicyTest, UnknownAndUnregisteredApplicationsAreEnabledRegisteredOnesFollowTheirFlag) {
    registerApp(QStringLiteral("org.kde.dolphin"), false, RequiredModifierKeys::none());
    registerApp(QStringLiteral("firefox"), true, RequiredModifierKeys::none());
    // No identifier at all counts as enabled, just like an identifier that nobody registered; only
    // a registered entry can switch gestures off.
    EXPECT_TRUE(PipelinePolicy::isGestureEnabledForApp(*apps, std::nullopt));
    EXPECT_TRUE(PipelinePolicy::isGestureEnabledForApp(*apps, QStringLiteral("org.gnome.Calculator")));
    EXPECT_TRUE(PipelinePolicy::isGestureEnabledForApp(*apps, QStringLiteral("firefox")));
    EXPECT_FALSE(PipelinePolicy::isGestureEnabledForApp(*apps, QStringLiteral("org.kde.dolphin")));
}

TEST_F(PipelinePolicyTest, AnEnabledApplicationWithoutKeysUsesTheGlobalKeys) {
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(defaults, RequiredModifierKeys::command());
    // An entry with no keys of its own does not mean that no keys are needed: command is still
    // required, so holding nothing fails below.
    registerApp(QStringLiteral("firefox"), true, RequiredModifierKeys::none());
    EXPECT_TRUE(satisfied(Flags::command, QStringLiteral("firefox")));
    EXPECT_FALSE(satisfied(Flags(), QStringLiteral("firefox")));
}

TEST_F(PipelinePolicyTest, AnEnabledApplicationsOwnKeysReplaceTheGlobalOnes) {
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(defaults, RequiredModifierKeys::command());
    registerApp(QStringLiteral("firefox"), true, RequiredModifierKeys::option());
    EXPECT_TRUE(satisfied(Flags::option, QStringLiteral("firefox")));
    // The application's keys replace the global ones rather than adding to them: option alone
    // passes above, and command alone fails here.
    EXPECT_FALSE(satisfied(Flags::command, QStringLiteral("firefox")));
    // Held keys that are not required do not matter.
    EXPECT_TRUE(satisfied(Flags{Flags::option, Flags::shift}, QStringLiteral("firefox")));
}

TEST_F(PipelinePolicyTest, ADisabledApplicationFallsBackToTheGlobalKeys) {
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(defaults, RequiredModifierKeys::command());
    // The entry's option key is ignored because the entry is disabled. The keys and the enabled
    // flag are separate questions: command satisfies the keys here, yet gestures stay disabled for
    // the application.
    registerApp(QStringLiteral("firefox"), false, RequiredModifierKeys::option());
    EXPECT_TRUE(satisfied(Flags::command, QStringLiteral("firefox")));
    EXPECT_FALSE(satisfied(Flags::option, QStringLiteral("firefox")));
    EXPECT_FALSE(PipelinePolicy::isGestureEnabledForApp(*apps, QStringLiteral("firefox")));
}

TEST_F(PipelinePolicyTest, NoGlobalKeysAndNoApplicationNeedNothingHeld) {
    EXPECT_TRUE(satisfied(Flags(), std::nullopt));
    EXPECT_TRUE(satisfied(Flags(), QStringLiteral("org.gnome.Calculator")));
}

TEST_F(PipelinePolicyTest, GlobalKeysAreReadAfreshAtEachCall) {
    EXPECT_TRUE(satisfied(Flags(), std::nullopt));
    // Both keys are required together: control alone fails, control with shift passes. The first
    // call above ran with no global keys, so a cached value would make the next check fail.
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(
        defaults, RequiredModifierKeys::control() | RequiredModifierKeys::shift());
    EXPECT_FALSE(satisfied(Flags::control, std::nullopt));
    EXPECT_TRUE(satisfied(Flags{Flags::control, Flags::shift}, std::nullopt));
}

// Keeps the actions in the order they arrive and performs none of them.
class RecordingExecutor final : public GestureActionExecuting {
public:
    void execute(const GestureAction &action) override { executed.append(action); }
    QList<GestureAction> executed;
};

TEST_F(PipelinePolicyTest, AMatchedGestureRunsItsActionsInOrderAndAMissingOneRunsNothing) {
    RecordingExecutor executor;
    const auto gesture = GestureInfo::make(
        QStringLiteral("Two steps"),
        GesturePattern{pellum::GestureDirection::upLeft, pellum::GestureDirection::downRight},
        {GestureAction::custom(QStringLiteral("first")), GestureAction::custom(QStringLiteral("second"))},
        GestureScope::global());
    ASSERT_TRUE(gestures->add(gesture));
    PipelinePolicy::runMatchedGesture(*gestures, executor, gesture.id);
    // Stops the test here if the count is wrong, because the indexing below needs two entries.
    ASSERT_EQ(executor.executed.size(), 2);
    EXPECT_EQ(executor.executed[0], GestureAction::custom(QStringLiteral("first")));
    EXPECT_EQ(executor.executed[1], GestureAction::custom(QStringLiteral("second")));

    // A fresh identifier matches no stored gesture. The count stays at two, so nothing was added
    // to the earlier run.
    PipelinePolicy::runMatchedGesture(*gestures, executor, QUuid::createUuid());
    EXPECT_EQ(executor.executed.size(), 2);
}

TEST_F(PipelinePolicyTest, AMatchedGestureWithoutActionsRunsNothing) {
    RecordingExecutor executor;
    const auto gesture = GestureInfo::make(
        QStringLiteral("Empty"), GesturePattern{pellum::GestureDirection::downLeft, pellum::GestureDirection::upRight},
        {}, GestureScope::global());
    // The store accepts a gesture with an empty action list, so the run below finds the gesture
    // and has nothing to execute.
    ASSERT_TRUE(gestures->add(gesture));
    PipelinePolicy::runMatchedGesture(*gestures, executor, gesture.id);
    EXPECT_TRUE(executor.executed.isEmpty());
}

// Gives the same result for any point and remembers the last point asked about, which shows that
// the policy passes coordinates through unchanged.
class FixedHitTest final : public tavlo::WindowHitTestProvider {
public:
    explicit FixedHitTest(tavlo::WindowHitTestResult result) : m_result(std::move(result)) {}
    tavlo::WindowHitTestResult hitTest(tavlo::Point at) const override {
        asked = at;
        return m_result;
    }
    // Mutable because the overridden method is const but still has to record its argument.
    mutable tavlo::Point asked;

private:
    tavlo::WindowHitTestResult m_result;
};

TEST(PipelinePolicyHitTest, TheWindowUnderThePointNamesTheApplicationAndNoWindowNamesNone) {
    tavlo::WindowSnapshot snapshot;
    snapshot.ownerBundleID = QStringLiteral("org.kde.kate");
    const FixedHitTest found(tavlo::WindowHitTestResult::found(snapshot));
    EXPECT_EQ(PipelinePolicy::bundleIdentifierAt(found, {12.5, 40}), QStringLiteral("org.kde.kate"));
    EXPECT_EQ(found.asked.x, 12.5);
    EXPECT_EQ(found.asked.y, 40);

    const FixedHitTest empty(tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::noWindowAtPoint));
    EXPECT_EQ(PipelinePolicy::bundleIdentifierAt(empty, {1, 1}), std::nullopt);
    // A window list that cannot be read gives the same answer as an empty spot: no application.
    const FixedHitTest unreadable(tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::listUnavailable));
    EXPECT_EQ(PipelinePolicy::bundleIdentifierAt(unreadable, {1, 1}), std::nullopt);
}

// A window that sets neither a class nor a process is still a window: the press over it is not the frontmost
// application's (which the recogniser would take for a press that names none), and it has the global gestures and
// the rules of an unregistered application, whatever is registered.
TEST_F(PipelinePolicyTest, AWindowThatNamesNoApplicationHasTheGlobalGesturesAndRules) {
    tavlo::WindowSnapshot unnamed;
    unnamed.id = 5;
    const auto application = PipelinePolicy::applicationOf(tavlo::WindowHitTestResult::found(unnamed));
    // The application is present but is not a registrable identifier, hence the empty result on
    // the next line. Callers must keep this apart from an empty optional, which stands for no
    // window.
    ASSERT_TRUE(application);
    EXPECT_EQ(PipelinePolicy::registeredIdentifier(application), std::nullopt);
    // A hit that fails only because the owner process is missing yields the same value as a found
    // window without a class.
    EXPECT_EQ(PipelinePolicy::applicationOf(
                  tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::missingOwnerProcessIdentifier)),
              application);

    // Registers the very value that stands for an unnamed window, disabled and with option
    // required. Neither setting takes effect: gestures stay enabled, nothing need be held until a
    // global key is set, and then command is what counts, not option.
    registerApp(*application, false, RequiredModifierKeys::option());
    EXPECT_TRUE(PipelinePolicy::isGestureEnabledForApp(*apps, application));
    EXPECT_TRUE(satisfied(Flags(), application));
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(defaults, RequiredModifierKeys::command());
    EXPECT_FALSE(satisfied(Flags::option, application));
    EXPECT_TRUE(satisfied(Flags::command, application));
}

// Only the identifier and the layer are set, so windows in a test differ by these alone.
tavlo::WindowSnapshot windowAtLayer(quint32 id, qint64 layer) {
    tavlo::WindowSnapshot snapshot;
    snapshot.id = id;
    snapshot.layer = layer;
    return snapshot;
}

// The window a press is over is the topmost one there, as the window manager stacks them: one kept above the
// others included. A panel on top makes it nobody's window, not the one beneath the panel.
TEST(PipelinePolicyWindowUnderPress, TheTopmostWindowUnlessItIsAPanel) {
    using namespace tavlo::WindowLayer;
    const auto above = windowAtLayer(1, floating);
    const auto plain = windowAtLayer(2, normal);
    const auto panel = windowAtLayer(3, dock);
    for (const auto layer : {below, normal, floating, dock}) {
        EXPECT_TRUE(PipelinePolicy::pressableLayers().contains(layer)) << layer;
    }
    // The list runs from the topmost window down, and the first entry decides: above wins over
    // plain, and plain wins over a window in the lower layer.
    EXPECT_EQ(PipelinePolicy::windowUnderPress({above, plain}), above);
    EXPECT_EQ(PipelinePolicy::windowUnderPress({plain, windowAtLayer(4, below)}), plain);
    // The panel has to be among the pressable layers to be seen at all; were it filtered out, the
    // plain window beneath would be taken instead.
    EXPECT_EQ(PipelinePolicy::windowUnderPress({panel, plain}), std::nullopt);
    EXPECT_EQ(PipelinePolicy::windowUnderPress({}), std::nullopt);
}

class FixedFrontmost final : public runtime::FrontmostApplicationQuerying {
public:
    std::optional<runtime::ApplicationInfo> application;
    std::optional<runtime::ApplicationInfo> frontmostApplication() const override { return application; }
};

TEST(PipelinePolicyFrontmost, TheFrontmostApplicationsIdOrNone) {
    FixedFrontmost frontmost;
    EXPECT_EQ(PipelinePolicy::frontmostBundleIdentifier(frontmost), std::nullopt);
    // An application that is in front but has no identifier gives the same answer as no
    // application; its name is not used in place of one.
    frontmost.application = runtime::ApplicationInfo{42, std::nullopt, QStringLiteral("Nameless")};
    EXPECT_EQ(PipelinePolicy::frontmostBundleIdentifier(frontmost), std::nullopt);
    frontmost.application->bundleIdentifier = QStringLiteral("firefox");
    EXPECT_EQ(PipelinePolicy::frontmostBundleIdentifier(frontmost), QStringLiteral("firefox"));
}

} // namespace
} // namespace sorvel
