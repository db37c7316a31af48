/*
 * Exercises the non-virtual helpers of the contract interfaces and the equality of the state
 * structs, without a real recogniser or event source. Two small doubles fill in the pure virtual
 * methods: one keeps its handlers so that a test can publish by calling them, the other counts how
 * often and how deeply the tap is disabled.
 */
#include "pellum/gesture_event_tap_controlling.h"
#include "pellum/gesture_recognizer_observing.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pellum;

namespace {

// Publishes whatever the test sets; enough to exercise the extension operations of the observing interface.
class FixedObservable final : public GestureRecognizerObserving {
public:
    GestureRecognizerState state;
    std::vector<GestureStateHandler> handlers;

    GestureRecognizerState snapshot() const override { return state; }
    GestureObservationToken observe(GestureStateHandler handler) override {
        // Called before it is stored, because the move leaves `handler` unusable.
        handler(state);
        handlers.push_back(std::move(handler));
        // Cancelling this token does nothing; the handler stays in `handlers`.
        return GestureObservationToken([] {});
    }
};

TEST(GestureRecognizerObserving, HalfObserversDeliverTheCurrentHalfAtOnce) {
    FixedObservable observable;
    observable.state.control.isEnabled = true;
    observable.state.overlay.points = {{1, 2}};

    std::vector<GestureRecognizerControlState> controls;
    std::vector<GestureOverlayState> overlays;
    const auto controlToken = observable.observeControl([&](const auto &control) { controls.push_back(control); });
    const auto overlayToken = observable.observeOverlay([&](const auto &overlay) { overlays.push_back(overlay); });
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_TRUE(controls[0].isEnabled);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].points, (QList<GesturePoint>{{1, 2}}));

    observable.state.control.lastFailure = GestureRecognitionFailure::appDisabled;
    // Index 0 is the wrapper made by observeControl(), which registered first; calling it stands
    // for a publication.
    observable.handlers[0](observable.state);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[1].lastFailure, GestureRecognitionFailure::appDisabled);
}

TEST(GestureRecognizerState, EqualityComparesEveryField) {
    GestureRecognizerControlState control;
    auto timedOut = control;
    timedOut.lastFailure = GestureRecognitionFailure::gestureTimedOut;
    EXPECT_NE(control, timedOut);
    auto recorded = control;
    recorded.lastRecordedDirections = {GestureDirection::up};
    EXPECT_NE(control, recorded);

    GestureOverlayState overlay{true, {{1, 2}, {3, 4}}, {GestureDirection::right}, {{1, 2}, {3, 4}}};
    auto moved = overlay;
    // Changing the copy detaches its list, so `overlay` keeps y = 4 and the two differ in a single
    // coordinate.
    moved.points[1].y = 4.5;
    EXPECT_NE(overlay, moved);
    EXPECT_EQ(overlay, (GestureOverlayState{true, {{1, 2}, {3, 4}}, {GestureDirection::right}, {{1, 2}, {3, 4}}}));
    EXPECT_NE((GestureRecognizerState{control, overlay}), (GestureRecognizerState{control, moved}));
}

// Counts nesting as a live event source does.
class CountingTap final : public GestureEventTapControlling {
public:
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    void withEventTapDisabled(const std::function<void()> &body) override {
        ++calls;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // The destructor also runs when the body throws; a plain decrement after body() would be
        // skipped and leave `depth` too high.
        struct Restore {
            int &depth;
            ~Restore() { --depth; }
        } restore{depth};
        body();
    }
};

TEST(GestureEventTapControlling, PerformWithoutTapRunsOnceAndLeavesTheSourceAlone) {
    CountingTap tap;
    int runs = 0;
    tap.performWithoutTap([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // Zero calls show that performWithoutTap() does not go through withEventTapDisabled().
    EXPECT_EQ(tap.calls, 0);
}

TEST(GestureEventTapControlling, ResultsAndErrorsOfTheBodyReachTheCaller) {
    CountingTap tap;
    // The outer call raises `depth` to 1 and the inner one to 2; the body reads 2 before either is
    // undone, and the value passes out through both calls.
    const int result = withEventTapDisabled(tap, [&] { return withEventTapDisabled(tap, [&] { return tap.depth; }); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(tap.depth, 0);
    // This uses the member directly, since the free template accepts only bodies that return a
    // value.
    EXPECT_THROW(tap.withEventTapDisabled([] { throw std::runtime_error("posting failed"); }), std::runtime_error);
    EXPECT_EQ(tap.depth, 0);
}

} // namespace
