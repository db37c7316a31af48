#include "screen_stillness.h"

#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ordane::ScreenStillness;

// The screen as the probe reports it: whether it changed during each frame, frame by frame from the start of the
// wait (changes past the end of the list: none, or, with `changesForever`, always).
struct ScriptedScreen {
    std::vector<bool> changes;
    bool changesForever = false;
    int looks = 0;
    int begins = 0;
    int ends = 0;

    ScreenStillness::Probe probe() {
        return {[this] { ++begins; },
                [this] {
                    const auto frame = static_cast<std::size_t>(looks++);
                    return frame < changes.size() ? changes[frame] : changesForever;
                },
                [this] { ++ends; }};
    }
};

struct StillnessCase {
    const char *name;
    std::vector<bool> changes;
    bool changesForever;
    // When the answer comes, counted from the start of the wait.
    std::chrono::milliseconds answeredAfter;
};

class ScreenStillnessTest : public ::testing::TestWithParam<StillnessCase> {};

TEST_P(ScreenStillnessTest, answersOnceTheScreenIsStillAfterAChangeOrAtTheBound) {
    const auto &param = GetParam();
    foundation::ManualScheduler scheduler;
    ScriptedScreen screen{param.changes, param.changesForever};
    ScreenStillness stillness(scheduler, screen.probe());
    int answers = 0;
    stillness.whenStill([&] { ++answers; });
    EXPECT_EQ(screen.begins, 1);

    scheduler.advance(param.answeredAfter - 1ms);
    EXPECT_EQ(answers, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(screen.ends, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

constexpr auto frame = ScreenStillness::frame;

// The last frame the bound lets pass: looks come once a frame, and the first at or past the bound ends the wait.
constexpr auto atTheBound = ((ScreenStillness::bound + frame - 1ms) / frame) * frame;

INSTANTIATE_TEST_SUITE_P(
    Waits, ScreenStillnessTest,
    ::testing::Values(
        // The window drew itself in the first frame and nothing since: still one frame later.
        StillnessCase{"changedOnceThenStill", {true}, false, 2 * frame},
        // A redraw that takes three frames, with a quiet one after it.
        StillnessCase{"changedForThreeFrames", {true, true, true}, false, 4 * frame},
        // Nothing changed yet is no sign that nothing will: the change may still come, up to the bound.
        StillnessCase{"changedAfterAWhile", {false, false, false, true}, false, 5 * frame},
        StillnessCase{"neverChanged", {}, false, atTheBound},
        // A screen that never stops changing (a video) is read at the bound.
        StillnessCase{"neverStill", {}, true, atTheBound}),
    [](const ::testing::TestParamInfo<StillnessCase> &info) { return std::string(info.param.name); });

TEST(ScreenStillness, callersDuringAWaitAreAnsweredWithItAndALaterCallWaitsAnew) {
    foundation::ManualScheduler scheduler;
    ScriptedScreen screen{{true}, false};
    ScreenStillness stillness(scheduler, screen.probe());
    std::vector<int> answered;
    stillness.whenStill([&] { answered.push_back(1); });
    scheduler.advance(frame);
    stillness.whenStill([&] { answered.push_back(2); });
    scheduler.advance(frame);
    EXPECT_EQ(answered, (std::vector<int>{1, 2}));
    EXPECT_EQ(screen.begins, 1);

    stillness.whenStill([&] { answered.push_back(3); });
    EXPECT_EQ(screen.begins, 2);
    scheduler.advance(atTheBound);
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen.ends, 2);
}

} // namespace
