/*
 * Checks when delayed saves run and what becomes of those that fail, on a clock moved by hand, so
 * that waits can be tested to the millisecond. A job carries its own snapshot; a newer job takes
 * the place of the one that waits, and a failed job is kept for another try. The tests schedule
 * jobs, advance the clock and compare the writes, the log and the pending state.
 */
#include "sorvel/infrastructure/save_scheduler.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/testing/recording_log_sink.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using sorvel::LogLevel;
using sorvel::SaveScheduler;

namespace {
struct SaveSchedulerTest : ::testing::Test {
    foundation::ManualScheduler clock;
    sorvel::testing::RecordingLog log;
    QList<int> writes;

    // The job holds the snapshot by value and reaches the fixture through this. A saver may still
    // run its job while it is being destroyed, so it must not outlive the fixture; the tests keep
    // it as a local.
    SaveScheduler::Job writing(int snapshot) {
        return [this, snapshot] { writes.append(snapshot); };
    }
};
} // namespace

TEST_F(SaveSchedulerTest, ABurstWritesOnlyItsLastSnapshotOneDelayAfterTheLastChange) {
    SaveScheduler saver(clock, 500ms, log.channel());
    saver.schedule(writing(1));
    clock.advance(100ms);
    saver.schedule(writing(2));
    clock.advance(100ms);
    saver.schedule(writing(3));
    // The last change came at 200 ms, so the write is due at 700 ms. This step stops at 699 ms,
    // and the next one reaches it.
    clock.advance(499ms);
    EXPECT_TRUE(writes.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(writes, QList<int>{3});

    // Pauses of 600 ms are longer than the delay, so 4 and 5 are separate bursts and both are
    // written.
    saver.schedule(writing(4));
    clock.advance(600ms);
    saver.schedule(writing(5));
    clock.advance(600ms);
    EXPECT_EQ(writes, (QList<int>{3, 4, 5}));
    EXPECT_TRUE(log.sink->entries().isEmpty());
}

TEST_F(SaveSchedulerTest, ZeroDelayWritesBeforeScheduleReturnsAndLogsFailures) {
    SaveScheduler saver(clock, 0ms, log.channel());
    // The job runs inside schedule, and its exception ends there: the caller sees no throw, just
    // the logged error.
    saver.schedule([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Failed to save immediately: disk full")});
    saver.schedule(writing(7));
    EXPECT_EQ(writes, QList<int>{7});
    // This also covers the failed first job: the good save that followed leaves no retry of it
    // behind.
    EXPECT_FALSE(saver.hasPendingSave());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(SaveSchedulerTest, AFailedSaveIsTriedAgainLaterAndLaterUntilItGoesThroughThenNothingWaits) {
    SaveScheduler saver(clock, 500ms, log.channel());
    QList<std::optional<QString>> outcomes;
    // The handler hears the result of each attempt: the failure's text, or nullopt when the save
    // went through.
    saver.setOutcomeHandler([&](const std::optional<QString> &failure) { outcomes.append(failure); });
    int attempts = 0;
    bool diskFull = true;
    saver.schedule([&] {
        ++attempts;
        if (diskFull) {
            throw std::runtime_error("disk full");
        }
    });
    clock.advance(500ms);
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Failed to save after debounce: disk full")});
    EXPECT_TRUE(saver.hasPendingSave());

    // Tried again after one second, then two, then four.
    clock.advance(999ms);
    // The first attempt was at 500 ms. With waits of one, two and four seconds, the others fall at
    // 1.5, 3.5 and 7.5 seconds.
    EXPECT_EQ(attempts, 1);
    clock.advance(1ms);
    EXPECT_EQ(attempts, 2);
    clock.advance(2s);
    EXPECT_EQ(attempts, 3);
    diskFull = false;
    clock.advance(3999ms);
    EXPECT_EQ(attempts, 3);
    clock.advance(1ms);
    EXPECT_EQ(attempts, 4);
    // Three failures and the success that ended them.
    ASSERT_EQ(outcomes.size(), 4);
    EXPECT_EQ(outcomes.back(), std::nullopt) << "heard of, so the user's notice goes";
    EXPECT_FALSE(saver.hasPendingSave());
    EXPECT_EQ(clock.pendingCount(), 0) << "no wake-ups while nothing fails";
}

TEST_F(SaveSchedulerTest, ANewerSaveReplacesTheOneWaitingToBeTriedAgainAndQuittingTriesItOnceMore) {
    // Outlives the scheduler, whose destruction tries what still fails once more.
    int failedAttempts = 0;
    SaveScheduler saver(clock, 500ms, log.channel());
    saver.schedule([&] {
        ++failedAttempts;
        throw std::runtime_error("read-only");
    });
    clock.advance(500ms);
    ASSERT_TRUE(saver.isRetryPending());
    saver.schedule(writing(2));
    EXPECT_FALSE(saver.isRetryPending());
    // A minute is far past the first retry, so the replaced job would have run by now if it were
    // still held.
    clock.advance(1min);
    EXPECT_EQ(failedAttempts, 1);
    EXPECT_EQ(writes, QList<int>{2});

    saver.schedule([&] {
        ++failedAttempts;
        throw std::runtime_error("read-only");
    });
    clock.advance(500ms);
    // True means that a save was waiting and was tried, not that it succeeded: this job throws
    // again.
    EXPECT_TRUE(saver.flush()) << "a save waiting to be tried again is not left behind at quit";
    // One attempt came from the first job, one from the second when its delay ended, and one from
    // flush.
    EXPECT_EQ(failedAttempts, 3);
}

TEST_F(SaveSchedulerTest, PendingSaveIsFlushedOnDemandAndOnDestructionNeverDropped) {
    {
        SaveScheduler saver(clock, 500ms, log.channel());
        saver.schedule(writing(1));
        EXPECT_TRUE(saver.flush());
        EXPECT_EQ(writes, QList<int>{1});
        // Nothing waits after the first flush, so there is nothing to try.
        EXPECT_FALSE(saver.flush());
        clock.advance(1s);
        EXPECT_EQ(writes, QList<int>{1});

        // The block ends before the delay does, so the destructor has to write this one.
        saver.schedule(writing(2));
    }
    EXPECT_EQ(writes, (QList<int>{1, 2}));
    // No timer of the destroyed saver may fire and write a second time.
    clock.advance(1s);
    EXPECT_EQ(writes, (QList<int>{1, 2}));
}

TEST_F(SaveSchedulerTest, ChangesThatNeverPauseAreStillWrittenWithinTheLongestWait) {
    SaveScheduler saver(clock, 500ms, log.channel());
    int snapshot = 0;
    // A change every 5 ms never leaves the 500 ms of quiet that a normal write needs, so the write
    // can come from the longest wait alone. The loop ends as the clock reaches that limit, which
    // puts the write in its last advance.
    for (auto elapsed = 0ms; elapsed < SaveScheduler::longestWait; elapsed += 5ms) {
        saver.schedule(writing(++snapshot));
        clock.advance(5ms);
    }
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first(), snapshot) << "the newest snapshot at that moment";
}
