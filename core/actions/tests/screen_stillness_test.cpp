#include "screen_stillness.h"

#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ordane::ScreenStillness;
using std::chrono::milliseconds;

// The screen as the probe reports it: the moments it changes at, counted from the start of the wait (earlier ones
// are negative), and, with `changingFrom`, without end from then on. What changed before the probe began is never
// reported, as the server reports nothing drawn before its damage was made.
struct ScriptedScreen {
    foundation::ManualScheduler &scheduler;
    foundation::MonotonicTime waitStarts;
    std::vector<milliseconds> changes{};
    std::optional<milliseconds> changingFrom{};
    foundation::MonotonicTime lastAsked{};
    int begins = 0;
    int ends = 0;

    ScreenStillness::Probe probe() {
        return {[this] {
                    ++begins;
                    lastAsked = scheduler.now();
                },
                [this] {
                    const auto from = lastAsked - waitStarts;
                    const auto to = scheduler.now() - waitStarts;
                    lastAsked = scheduler.now();
                    if (changingFrom && to > *changingFrom) {
                        return true;
                    }
                    for (const auto moment : changes) {
                        if (moment > from && moment <= to) {
                            return true;
                        }
                    }
                    return false;
                },
                [this] { ++ends; }};
    }
};

struct StillnessCase {
    const char *name;
    // Changes asked for: one for the action before a capture, one more for the program's own overlay taken off.
    int awaited;
    std::vector<milliseconds> changes;
    std::optional<milliseconds> changingFrom;
    // How long before the wait changes began to be noted (the action ran in between); none: from the wait on.
    std::optional<milliseconds> notedBefore;
    // When the answer comes, counted from the start of the wait.
    milliseconds answeredAfter;
};

class ScreenStillnessTest : public ::testing::TestWithParam<StillnessCase> {};

TEST_P(ScreenStillnessTest, answersOnceTheChangesAskedForAreDrawnAndTheScreenIsStillOrAtTheBound) {
    const auto &param = GetParam();
    foundation::ManualScheduler scheduler;
    ScriptedScreen screen{scheduler, scheduler.now() + param.notedBefore.value_or(0ms), param.changes,
                          param.changingFrom};
    ScreenStillness stillness(scheduler, screen.probe());
    if (param.notedBefore) {
        stillness.noteChanges();
        scheduler.advance(*param.notedBefore);
    }
    int answers = 0;
    stillness.whenStill(param.awaited, [&] { ++answers; });
    EXPECT_EQ(screen.begins, 1);

    scheduler.advance(param.answeredAfter - 1ms);
    EXPECT_EQ(answers, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(screen.ends, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

constexpr auto frame = ScreenStillness::frame;
constexpr auto bound = ScreenStillness::bound;
static_assert(bound % frame == 0ms, "the cases below look at the screen at the bound itself");

INSTANTIATE_TEST_SUITE_P(
    Waits, ScreenStillnessTest,
    ::testing::Values(
        // A key that changed nothing: nothing says that its change will not still come, up to the bound.
        StillnessCase{"noChangeEver", 1, {}, {}, {}, bound},
        StillnessCase{"changeAtOnce", 1, {10ms}, {}, {}, 2 * frame},
        // The frames before a late change are still, and do not end the wait: the change is what it waits for.
        StillnessCase{"changeAt150ms", 1, {150ms}, {}, {}, 200ms},
        StillnessCase{"changeAt300ms", 1, {300ms}, {}, {}, 350ms},
        // A redraw over several frames counts once, when it is over.
        StillnessCase{"changeOverFourFrames", 1, {20ms, 70ms, 120ms, 160ms}, {}, {}, 250ms},
        // A video: read at the bound.
        StillnessCase{"changeThatNeverStops", 1, {}, 10ms, {}, bound},
        // The window redrew itself between the key and the wait: that change counts, it is not waited for again.
        StillnessCase{"changeBeforeTheWaitBegan", 1, {-15ms}, {}, 20ms, 2 * frame},
        // The capture alone waits for no change, only for a still frame.
        StillnessCase{"captureWithNoActionBefore", 0, {}, {}, {}, frame},
        StillnessCase{"captureWithNoActionWhileTheScreenChanges", 0, {10ms, 60ms}, {}, {}, 3 * frame},
        // The overlay taken off at once and the key's window redrawn later: two changes, the second awaited too.
        StillnessCase{"overlayThenALateChange", 2, {5ms, 150ms}, {}, 1ms, 200ms},
        // The two in one frame are one change to see: the second is waited for to the bound.
        StillnessCase{"overlayAndKeyTogether", 2, {5ms, 10ms}, {}, 1ms, bound}),
    [](const ::testing::TestParamInfo<StillnessCase> &info) { return std::string(info.param.name); });

TEST(ScreenStillness, callersDuringAWaitAreAnsweredWithItAndALaterCallWaitsAnew) {
    foundation::ManualScheduler scheduler;
    ScriptedScreen screen{scheduler, scheduler.now(), {10ms}};
    ScreenStillness stillness(scheduler, screen.probe());
    std::vector<int> answered;
    stillness.whenStill(1, [&] { answered.push_back(1); });
    scheduler.advance(frame);
    stillness.whenStill(0, [&] { answered.push_back(2); });
    scheduler.advance(frame);
    EXPECT_EQ(answered, (std::vector<int>{1, 2}));
    EXPECT_EQ(screen.begins, 1);

    stillness.whenStill(1, [&] { answered.push_back(3); });
    EXPECT_EQ(screen.begins, 2);
    scheduler.advance(bound);
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen.ends, 2);
}

// Noting begins once however often it is asked for, and ends when no wait will ask about it, or with the object;
// nothing is looked at while no wait runs.
TEST(ScreenStillness, notesChangesOnceUntilTheyAreForgottenOrTheWaitEnds) {
    foundation::ManualScheduler scheduler;
    ScriptedScreen screen{scheduler, scheduler.now()};
    {
        ScreenStillness stillness(scheduler, screen.probe());
        stillness.noteChanges();
        stillness.noteChanges();
        EXPECT_EQ(screen.begins, 1);
        EXPECT_EQ(scheduler.pendingCount(), 0);
        stillness.forgetChanges();
        EXPECT_EQ(screen.ends, 1);

        stillness.whenStill(0, [] {});
        stillness.forgetChanges();
        EXPECT_EQ(screen.ends, 1);
        scheduler.advance(frame);
        EXPECT_EQ(screen.ends, 2);

        stillness.noteChanges();
    }
    EXPECT_EQ(screen.begins, 3);
    EXPECT_EQ(screen.ends, 3);
}

} // namespace
