/*
 * Runs GestureMatchingTreeBuilder against a real GesturesStore and RegisteredAppsStore whose
 * persistence lives in memory. The fixture fills the gesture store in a chosen order; a test then
 * changes the stores, builds a tree for one application or for none, and walks it with valueAt to
 * see which gesture id a pattern ends on. The app store is constructed on the gesture store, so
 * the gesture store has to exist first, and the builder is given both.
 */
#include "sorvel/infrastructure/gesture_matching_tree_builder.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <gtest/gtest.h>

using namespace sorvel;
using pellum::GestureDirection;
using sorvel::testing::InMemoryGesturePersistence;
using sorvel::testing::InMemoryRegisteredAppsPersistence;

namespace {
const auto up = GestureDirection::up;
const auto down = GestureDirection::down;
const auto left = GestureDirection::left;
const auto right = GestureDirection::right;
const QString app = QStringLiteral("firefox-esr");

// The name is the same for all gestures made here and the action list is empty, so the tests tell
// them apart by id alone, even when two share a pattern.
GestureInfo gesture(GesturePattern pattern, GestureScope scope = GestureScope::global()) {
    return GestureInfo::make(QStringLiteral("g"), std::move(pattern), {}, std::move(scope));
}

// Follows one child per direction, starting at the root, so an empty pattern gives the root's own
// value. A nullopt can mean two things: the path leaves the tree, or it ends on a node that
// carries no gesture.
std::optional<QUuid> valueAt(const GestureMatchingTree &tree, const GesturePattern &pattern) {
    const GestureMatchingTree *node = &tree;
    for (const auto direction : pattern) {
        node = node->next(direction);
        if (!node) {
            return std::nullopt;
        }
    }
    return node->matchedValue();
}

struct TreeBuilderTest : ::testing::Test {
    // Members are destroyed in reverse order, so the scheduler and defaults handed to the stores
    // are declared above them and go away after the fixture lets go of the stores.
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    // The store holds exactly these, in this order (no defaults are installed over a non-empty list).
    GestureInfo appUp = gesture({up}, GestureScope::app(app));
    GestureInfo globalUp = gesture({up});
    GestureInfo globalRightFirst = gesture({right, down});
    // Loaded data is not checked for patterns, so a second global gesture can share one.
    GestureInfo globalRightSecond = gesture({right, down});
    GestureInfo globalLeft = gesture({left});
    std::shared_ptr<GesturesStore> gestures;
    std::shared_ptr<RegisteredAppsStore> apps;

    void SetUp() override {
        // globalUp is stored ahead of appUp, so when appUp wins for {up} this comes from its scope
        // and not from its position. The last entry is an app gesture with an empty pattern, which
        // would belong at the root if it were added.
        gestures = std::make_shared<GesturesStore>(
            std::make_shared<InMemoryGesturePersistence>(QList<GestureInfo>{
                globalUp, appUp, globalRightFirst, globalLeft, globalRightSecond, gesture({}, GestureScope::app(app))}),
            scheduler, foundation::Duration::zero(), LogChannel::disabled(), strings);
        apps = std::make_shared<RegisteredAppsStore>(std::make_shared<InMemoryRegisteredAppsPersistence>(), gestures,
                                                     defaults, scheduler, foundation::Duration::zero(),
                                                     LogChannel::disabled(), strings);
    }
    GestureMatchingTreeBuilder builder() const { return GestureMatchingTreeBuilder(gestures, apps); }
};
} // namespace

TEST_F(TreeBuilderTest, OnlyARegisteredApplicationsOwnGesturesComeBeforeGlobalOnes) {
    const auto registered = AppInfo{app, QStringLiteral("Firefox"), true, {}};
    apps->add(registered);
    const auto tree = builder().buildTree(app);
    EXPECT_EQ(valueAt(tree, {up}), appUp.id);
    EXPECT_EQ(valueAt(tree, {left}), globalLeft.id);
    // The app's gesture without a pattern is stored too; a root without a value shows it was not
    // put there, where it would match before any direction is drawn.
    EXPECT_FALSE(tree.matchedValue());

    // Deleted: its gestures stay stored but no longer run over it; adding it again brings them back.
    apps->remove(registered);
    ASSERT_TRUE(gestures->gesture(appUp.id));
    EXPECT_EQ(valueAt(builder().buildTree(app), {up}), globalUp.id);
    apps->add(registered);
    EXPECT_EQ(valueAt(builder().buildTree(app), {up}), appUp.id);
}

TEST_F(TreeBuilderTest, ADisabledRegisteredApplicationContributesNone) {
    // The false is what differs from the app registered in the test above. appUp is still stored,
    // but {up} now ends on globalUp.
    apps->add(AppInfo{app, QStringLiteral("Firefox"), false, {}});
    const auto tree = builder().buildTree(app);
    EXPECT_EQ(valueAt(tree, {up}), globalUp.id);
    EXPECT_EQ(valueAt(tree, {right, down}), globalRightFirst.id);
}

TEST_F(TreeBuilderTest, WithoutAnApplicationOnlyGlobalGesturesAndTheFirstStoredWins) {
    // Four of the six stored gestures are global, and two of those share {right, down}, so the
    // later one has to give way below.
    ASSERT_EQ(gestures->gestures(GestureScope::global()).size(), 4);
    const auto tree = builder().buildTree(std::nullopt);
    EXPECT_EQ(valueAt(tree, {up}), globalUp.id);
    EXPECT_EQ(valueAt(tree, {right, down}), globalRightFirst.id);
    // {right} is a step on the way to {right, down} and has no gesture of its own, while for down
    // there is no child node at all.
    EXPECT_FALSE(valueAt(tree, {right}));
    EXPECT_FALSE(tree.next(down));
}

TEST_F(TreeBuilderTest, EveryCallReadsTheStoresAfresh) {
    // One builder is kept through all the changes below, so a tree or gesture list remembered from
    // its first call would make the later checks fail.
    const auto b = builder();
    EXPECT_FALSE(valueAt(b.buildTree(std::nullopt), {down, down}));
    const auto added = gesture({down, down});
    gestures->add(added);
    EXPECT_EQ(valueAt(b.buildTree(std::nullopt), {down, down}), added.id);

    for (const auto &stored : gestures->allGestures()) {
        gestures->remove(stored);
    }
    EXPECT_TRUE(b.buildTree(app).isEmpty());
}

TEST_F(TreeBuilderTest, PatternsLongerThanAnyStrokeAreLeftOutSoTheTreeStaysShallow) {
    // Deep enough to exhaust the stack when the tree is torn down, were it added.
    const auto endless = gesture(GesturePattern(200'000, left));
    // A pattern of exactly maximumPatternLength is still expected in the tree, so the limit is
    // inclusive.
    const auto longest = gesture(GesturePattern(maximumPatternLength, right));
    auto persisted = gestures->allGestures().elements();
    persisted << endless << longest;
    const auto store =
        std::make_shared<GesturesStore>(std::make_shared<InMemoryGesturePersistence>(persisted), scheduler,
                                        foundation::Duration::zero(), LogChannel::disabled(), strings);
    {
        // The tree lives in its own block, so it is torn down before the final check on the store.
        const auto tree = GestureMatchingTreeBuilder(store, apps).buildTree(std::nullopt);
        EXPECT_EQ(valueAt(tree, {left}), globalLeft.id);
        EXPECT_FALSE(valueAt(tree, {left, left}));
        EXPECT_EQ(valueAt(tree, longest.pattern), longest.id);
    }
    EXPECT_TRUE(store->gesture(endless.id)) << "the gesture itself stays stored";
}
