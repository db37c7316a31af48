/*
 * Checks how a screen point becomes either a window snapshot or a reason why none was found. The
 * provider transforms the point, reads the window list, and considers entries on an admitted layer
 * whose bounds contain the point; the filter and the selection function then decide among them.
 * The tests feed it fake lists and read back from the doubles what it asked for. WindowHitTester
 * sits on top and reduces a failure to an empty optional.
 */
#include "tavlo/testing/window_list_doubles.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::testing::FakeWindowListProvider;
using tavlo::testing::TableBundleIdentifierProvider;
using tavlo::testing::WindowEntrySpec;

namespace {

// Layer 0 is the default because the fixture admits exactly that layer unless a test changes it.
WindowListEntry window(qint32 pid, quint32 number, const Rect &bounds, qint64 layer = 0) {
    WindowEntrySpec spec;
    spec.layer = layer;
    spec.bounds = bounds;
    spec.ownerPID = pid;
    spec.number = number;
    return spec.entry();
}

// Sets neither ownerPID nor number, so the entry can lie under the point but cannot become a
// result.
WindowListEntry unownedWindow(const Rect &bounds, qint64 layer = 0) {
    WindowEntrySpec spec;
    spec.layer = layer;
    spec.bounds = bounds;
    return spec.entry();
}

// Holds the provider's inputs with working defaults, so a test changes just the part it is about.
// The doubles are shared pointers, so a test can still ask them what was requested once the
// provider is gone.
struct Fixture {
    std::shared_ptr<FakeWindowListProvider> list = std::make_shared<FakeWindowListProvider>();
    std::shared_ptr<TableBundleIdentifierProvider> bundles =
        std::make_shared<TableBundleIdentifierProvider>(QHash<qint32, QString>{{10, QStringLiteral("org.example.A")}});
    QSet<qint64> layers{0};
    WindowQueryFilter filter;
    WindowListHitTestProvider::Selection selection = &WindowListHitTestProvider::firstWindow;
    WindowListHitTestProvider::PointTransform transform = [](Point p) { return p; };

    // A new provider is built from the current members for each call, so a change to layers,
    // filter, selection or transform shows in the next one. The 17 is passed on to the list
    // provider, where lastOptions reads it back.
    WindowHitTestResult hitTest(Point at, QList<WindowListEntry> entries) {
        list->setEntries(std::move(entries));
        return WindowListHitTestProvider(17, layers, list, transform, selection, bundles, filter).hitTest(at);
    }
};

WindowHitTestResult failure(WindowHitTestFailure failure) {
    return WindowHitTestResult::notFound(failure);
}

} // namespace

TEST(WindowListHitTest, FindsTheFrontmostWindowUnderThePointWithItsApplication) {
    Fixture fixture;
    // The point lies in both windows: the first spans 100 to 300 on each axis, the second 0 to
    // 1000. The first entry wins, so list order is front to back.
    const auto result =
        fixture.hitTest({150, 150}, {window(10, 1, Rect(100, 100, 200, 200)), window(20, 2, Rect(0, 0, 1000, 1000))});
    ASSERT_TRUE(result.isFound());
    EXPECT_EQ(result.snapshot()->id, 1u);
    EXPECT_EQ(result.snapshot()->ownerBundleID, QStringLiteral("org.example.A"));
    EXPECT_EQ(fixture.list->lastOptions(), 17u);
    EXPECT_EQ(fixture.list->lastId(), 0u);
    // Only the windows under the point were looked up.
    EXPECT_EQ(fixture.bundles->asked(), (QList<qint32>{10, 20}));
}

TEST(WindowListHitTest, EdgesFollowTheMinimumInMaximumOutRule) {
    Fixture fixture;
    const QList<WindowListEntry> only{window(10, 1, Rect(100, 100, 200, 200))};
    // Minimum edges belong to the window and maximum edges do not: from 100 with size 200, the
    // coordinate 100 is inside and 300 is outside. Two windows that merely touch therefore share
    // no point.
    EXPECT_TRUE(fixture.hitTest({100, 100}, only).isFound());
    EXPECT_EQ(fixture.hitTest({300, 150}, only), failure(WindowHitTestFailure::noWindowAtPoint));
    EXPECT_EQ(fixture.hitTest({150, 300}, only), failure(WindowHitTestFailure::noWindowAtPoint));
}

TEST(WindowListHitTest, ReportsWhyNothingWasFound) {
    Fixture fixture;
    {
        // The provider is built by hand because the fixture's hitTest would replace this nullopt
        // with a list. No list at all gives listUnavailable, while the empty list below gives
        // noWindowAtPoint.
        fixture.list->setEntries(std::nullopt);
        EXPECT_EQ(WindowListHitTestProvider(17, fixture.layers, fixture.list, fixture.transform, fixture.selection,
                                            fixture.bundles, fixture.filter)
                      .hitTest({0, 0}),
                  failure(WindowHitTestFailure::listUnavailable));
    }
    EXPECT_EQ(fixture.hitTest({0, 0}, {}), failure(WindowHitTestFailure::noWindowAtPoint));
    const Rect area(0, 0, 100, 100);
    EXPECT_EQ(fixture.hitTest({5, 5}, {unownedWindow(area)}),
              failure(WindowHitTestFailure::missingOwnerProcessIdentifier));
    // An unowned window in front does not end the search: the owned one behind it is still
    // returned. The missing owner is reported only when no usable window is left.
    EXPECT_EQ(fixture.hitTest({5, 5}, {unownedWindow(area), window(20, 2, area)}).snapshot()->ownerPID, 20);
    // Never admitted: wrong layer.
    EXPECT_EQ(fixture.hitTest({5, 5}, {unownedWindow(area, 3)}), failure(WindowHitTestFailure::noWindowAtPoint));
    // Excluded owner plus an unowned window under the point.
    fixture.filter.excludedOwnerPIDs = {20};
    // Excluding pid 20 leaves the unowned window as the one other entry under the point, and that
    // decides the reason. Without it, the excluded window alone counts as no window.
    EXPECT_EQ(fixture.hitTest({5, 5}, {window(20, 2, area), unownedWindow(area)}),
              failure(WindowHitTestFailure::missingOwnerProcessIdentifier));
    EXPECT_EQ(fixture.hitTest({5, 5}, {window(20, 2, area)}), failure(WindowHitTestFailure::noWindowAtPoint));
}

TEST(WindowListHitTest, LayersSelectionAndFrontmostPreference) {
    const Rect area(0, 0, 100, 100);
    const QList<WindowListEntry> stack{window(10, 1, area), window(20, 2, area), window(30, 3, area, 3)};
    Fixture fixture;
    // An empty set admits no layer; it does not stand for all of them.
    fixture.layers = {};
    EXPECT_EQ(fixture.hitTest({5, 5}, stack), failure(WindowHitTestFailure::noWindowAtPoint));

    fixture.layers = {0, 3};
    // Takes the last candidate, so id 3 proves that this function was used, since firstWindow
    // would give id 1. The empty check is needed because last() requires a non-empty list.
    fixture.selection = [](const QList<WindowSnapshot> &candidates) -> std::optional<WindowSnapshot> {
        return candidates.isEmpty() ? std::nullopt : std::optional(candidates.last());
    };
    EXPECT_EQ(fixture.hitTest({5, 5}, stack).snapshot()->id, 3u);
    // With the same stack and selection, this flag alone changes the answer from id 3 to id 1.
    fixture.filter.prefersFrontmost = true;
    EXPECT_EQ(fixture.hitTest({5, 5}, stack).snapshot()->id, 1u);

    // prefersFrontmost is still set here, yet a selection that returns nothing ends in
    // noWindowAtPoint, so the flag does not bypass the selection.
    fixture.selection = [](const QList<WindowSnapshot> &) { return std::optional<WindowSnapshot>(); };
    EXPECT_EQ(fixture.hitTest({5, 5}, stack), failure(WindowHitTestFailure::noWindowAtPoint));
}

TEST(WindowListHitTest, TransformsThePointFirst) {
    Fixture fixture;
    // x = 5 becomes 1005, which lies in the window's range of 1000 to 1010. The untransformed
    // point would miss it.
    fixture.transform = [](Point p) { return Point{p.x + 1000, p.y}; };
    EXPECT_TRUE(fixture.hitTest({5, 5}, {window(10, 1, Rect(1000, 0, 10, 10))}).isFound());
}

TEST(WindowHitTester, FrontmostGivesNoneForEveryFailure) {
    auto list = std::make_shared<FakeWindowListProvider>(std::nullopt);
    const WindowHitTester tester(std::make_shared<WindowListHitTestProvider>(
        17, QSet<qint64>{0}, list, [](Point p) { return p; }, &WindowListHitTestProvider::firstWindow,
        std::make_shared<NullBundleIdentifierProvider>(), WindowQueryFilter{}));
    EXPECT_FALSE(tester.frontmost({1, 1}));
    // The tester keeps the same list object, so entries set after its construction are seen by the
    // next call.
    list->setEntries(QList<WindowListEntry>{window(10, 1, Rect(0, 0, 10, 10))});
    EXPECT_EQ(tester.frontmost({1, 1})->ownerPID, 10);
}

TEST(WindowHitTestFailure, RawValuesAreExact) {
    for (const auto value : {WindowHitTestFailure::listUnavailable, WindowHitTestFailure::noWindowAtPoint,
                             WindowHitTestFailure::missingOwnerProcessIdentifier}) {
        EXPECT_EQ(windowHitTestFailureFromRawValue(rawValue(value)), value);
    }
    // Raw values must match exactly: a capitalised spelling and a null string give an empty
    // optional, not some default failure.
    EXPECT_FALSE(windowHitTestFailureFromRawValue(QStringLiteral("ListUnavailable")));
    EXPECT_FALSE(windowHitTestFailureFromRawValue(QString()));
}
