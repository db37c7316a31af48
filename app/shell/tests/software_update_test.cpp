/*
 * Drives the update controller with a fake feed reader and a presenter that records what it is
 * told to show. A check runs from the controller to the reader, whose canned answer comes back at
 * once, and on to one of the presenter's three outcomes. The tests can therefore assert right
 * after the call, without an event loop. The answer has to be set before the check that is to read
 * it.
 */
#include "shell/software_update.h"

#include "sorvel/core/testing/recording_log_sink.h"

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

// Calls the reply inside read(), before it returns. An unset answer is passed on as nullopt, which
// stands for a failed read; the feeds list shows whether a read took place at all.
class FakeFeedReader final : public UpdateFeedReading {
public:
    void read(const QUrl &feed, std::function<void(std::optional<QByteArray>)> reply) override {
        feeds.append(feed);
        reply(answer);
    }
    std::optional<QByteArray> answer;
    QList<QUrl> feeds;
};

class RecordingPresenter final : public UpdatePresenting {
public:
    void showUpdateAvailable(const UpdateAnnouncement &announcement, bool gentle) override {
        shown.append(announcement);
        gentleFlags.append(gentle);
    }
    void showUpToDate() override { ++upToDate; }
    void showCheckFailed() override { ++failed; }
    QList<UpdateAnnouncement> shown;
    QList<bool> gentleFlags;
    int upToDate = 0;
    int failed = 0;
};

struct UpdaterFixture : ::testing::Test {
    // Every controller of a test shares the fixture's reader and presenter, so their records add
    // up across controllers. 1.2.0 is the version that feed answers are compared with.
    UpdaterController::Dependencies dependencies(bool automatic) {
        return {reader, presenter, std::make_shared<UpdaterUserDriverDelegate>(), QVersionNumber(1, 2, 0),
                [automatic] { return automatic; }};
    }
    std::shared_ptr<FakeFeedReader> reader = std::make_shared<FakeFeedReader>();
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<sorvel::testing::RecordingLogSink> sink = std::make_shared<sorvel::testing::RecordingLogSink>();
    LogChannel logger{QStringLiteral("updates"), sink};
};

TEST_F(UpdaterFixture, NoFeedMeansNoControllerAndOneDebugLine) {
    EXPECT_EQ(makeUpdaterController(QString(), dependencies(true), logger), nullptr);
    ASSERT_EQ(sink->entries().size(), 1);
    EXPECT_EQ(sink->entries().first().level, LogLevel::debug);
    EXPECT_TRUE(reader->feeds.isEmpty()) << "nothing is read without a feed";
}

// Only an empty feed counts as no feed: a single space is not trimmed away. Automatic checks are
// off here.
TEST_F(UpdaterFixture, AFeedOfOneSpaceStillMakesAController) {
    EXPECT_NE(makeUpdaterController(QStringLiteral(" "), dependencies(false), logger), nullptr);
    EXPECT_TRUE(sink->entries().isEmpty());
}

TEST_F(UpdaterFixture, StartChecksGentlyOnlyWhenAutomaticChecksAreOn) {
    reader->answer = QByteArrayLiteral(R"({"version": "1.3.0", "url": "https://sorvel.app/download"})");
    auto manual = makeUpdaterController(QStringLiteral("https://sorvel.app/feed.json"), dependencies(false), logger);
    EXPECT_TRUE(reader->feeds.isEmpty());

    auto automatic = makeUpdaterController(QStringLiteral("https://sorvel.app/feed.json"), dependencies(true), logger);
    // Both controllers report to this presenter, so one entry means that the manual one showed
    // nothing. 1.3.0 is newer than 1.2.0 and is announced, gently because nobody asked for the
    // check.
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->gentleFlags.first(), true);
    EXPECT_EQ(presenter->shown.first().version, QVersionNumber(1, 3, 0));
}

// Three checks on one controller: 1.2.0 equals the current version and reports up to date, a
// missing answer reports failure, and 2.0 is newer and is announced.
TEST_F(UpdaterFixture, ACheckTheUserAskedForReportsEveryOutcome) {
    UpdaterController controller(QUrl(QStringLiteral("https://sorvel.app/feed.json")), dependencies(false));
    reader->answer = QByteArrayLiteral(R"({"version": "1.2.0", "url": "https://sorvel.app/download"})");
    controller.checkForUpdates();
    EXPECT_EQ(presenter->upToDate, 1);

    reader->answer = std::nullopt;
    controller.checkForUpdates();
    EXPECT_EQ(presenter->failed, 1);

    reader->answer = QByteArrayLiteral(R"({"version": "2.0", "url": "https://sorvel.app/download"})");
    controller.checkForUpdates();
    // The whole list is compared: a single false means that the announcement was not gentle and
    // that the two earlier checks announced nothing.
    ASSERT_EQ(presenter->gentleFlags, QList<bool>{false});
}

// The first input is the valid pattern. The next three each spoil one part of it: an http page, a
// file page, an empty version. The last two are text that is no JSON and JSON whose top level is
// an array instead of an object.
TEST(UpdateAnnouncementTest, OnlyAVersionWithAnHttpsPageIsAnAnnouncement) {
    EXPECT_TRUE(UpdaterController::parseAnnouncement(R"({"version": "1.0", "url": "https://a.b/c"})"));
    EXPECT_FALSE(UpdaterController::parseAnnouncement(R"({"version": "1.0", "url": "http://a.b/c"})"));
    EXPECT_FALSE(UpdaterController::parseAnnouncement(R"({"version": "1.0", "url": "file:///bin/sh"})"));
    EXPECT_FALSE(UpdaterController::parseAnnouncement(R"({"version": "", "url": "https://a.b/c"})"));
    EXPECT_FALSE(UpdaterController::parseAnnouncement("not json"));
    EXPECT_FALSE(UpdaterController::parseAnnouncement(R"([1, 2])"));
}

} // namespace
} // namespace sorvel::shell
