#include "shell/sorvel_app.h"
#include "shell/testing/shell_test_platform.h"

#include "sorvel/core/testing/recording_log_sink.h"

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using testing::ShellTestPlatform;

// The steps capture this recorder, and one of them the doubles, by address, so both must outlive
// the application: the tests declare them before it. The environment is captured by value.
struct StartUpRecorder {
    SorvelApp::Steps steps(ShellTestPlatform &doubles, const QProcessEnvironment &environment) {
        SorvelApp::Steps steps;
        steps.startCrashReporter = [this](const QString &dsn) {
            order.append(QStringLiteral("crash reporter"));
            startedWith = dsn;
        };
        steps.makeCompositionRoot = [this, &doubles, environment] {
            order.append(QStringLiteral("composition root"));
            return CompositionRoot::make(doubles.platform(), environment);
        };
        steps.makeUpdaterController = [this] {
            order.append(QStringLiteral("updater"));
            return std::unique_ptr<UpdaterController>();
        };
        steps.registerToggleShortcut = [this](std::function<void()> onKeyUp) {
            order.append(QStringLiteral("shortcut"));
            keyUp = std::move(onKeyUp);
            // The token runs this closure when it is released, which lets a test count how often
            // the shortcut was given up.
            return foundation::ObservationToken([this] { ++shortcutsReleased; });
        };
        return steps;
    }

    QStringList order;
    QString startedWith;
    std::function<void()> keyUp;
    int shortcutsReleased = 0;
};

const BuildInformation build{
    QStringLiteral("com.brenlowe.Sorvel"), QStringLiteral("0.1.0"), QStringLiteral("1"), {}, {}};

TEST(SorvelAppTest, StartsTheCrashReporterBeforeAnyStoreAndTheShortcutLast) {
    ShellTestPlatform doubles;
    StartUpRecorder recorder;
    auto environment = ShellTestPlatform::liveEnvironment();
    environment.insert(EnvironmentVariables::crashReportingDSN, QStringLiteral("https://key@reports/1"));
    SorvelApp app(environment, build, recorder.steps(doubles, environment), LogChannel::disabled());

    EXPECT_EQ(recorder.order, (QStringList{QStringLiteral("crash reporter"), QStringLiteral("composition root"),
                                           QStringLiteral("updater"), QStringLiteral("shortcut")}));
    // The name reaches the crash reporter exactly as it stood in the environment.
    EXPECT_EQ(recorder.startedWith, u"https://key@reports/1");
    EXPECT_TRUE(app.hasGlobalShortcut());
}

TEST(SorvelAppTest, WithoutADataSourceNameCrashReportingStaysOffWithOneDebugLine) {
    ShellTestPlatform doubles;
    StartUpRecorder recorder;
    sorvel::testing::RecordingLog log;
    const auto environment = ShellTestPlatform::liveEnvironment();
    SorvelApp app(environment, build, recorder.steps(doubles, environment), log.channel());

    EXPECT_FALSE(recorder.order.contains(QStringLiteral("crash reporter")));
    // Counts entries of every level, so nothing else may be logged to this channel during a start
    // without the name.
    ASSERT_EQ(log.sink->entries().size(), 1);
    EXPECT_EQ(log.sink->entries().first().level, LogLevel::debug);
}

TEST(SorvelAppTest, TestModeBuildsOnlyTheCompositionRoot) {
    ShellTestPlatform doubles;
    StartUpRecorder recorder;
    sorvel::testing::RecordingLog log;
    auto environment = ShellTestPlatform::testModeEnvironment();
    // A data source name is set on purpose: crash reporting then stays off because of test mode,
    // not for want of a name.
    environment.insert(EnvironmentVariables::crashReportingDSN, QStringLiteral("https://key@reports/1"));
    SorvelApp app(environment, build, recorder.steps(doubles, environment), log.channel());

    // The recorder's updater step returns null as well, so it is this list, not the null
    // controller below, that shows the step never ran.
    EXPECT_EQ(recorder.order, QStringList{QStringLiteral("composition root")});
    EXPECT_TRUE(app.isTestMode());
    EXPECT_EQ(app.updaterController(), nullptr);
    EXPECT_FALSE(app.hasGlobalShortcut());
    EXPECT_TRUE(log.sink->entries().isEmpty()) << "test mode skips crash reporting without a word";
}

// Recognition starts off, the first key release turns it on and the second turns it off again.
// After each release the fake scheduler is advanced by a second before the state is read, so the
// test never waits in real time.
TEST(SorvelAppTest, EachShortcutReleaseTogglesRecognitionOnce) {
    ShellTestPlatform doubles;
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    StartUpRecorder recorder;
    const auto environment = ShellTestPlatform::liveEnvironment();
    {
        SorvelApp app(environment, build, recorder.steps(doubles, environment), LogChannel::disabled());
        doubles.scheduler.advance(std::chrono::seconds(3));
        // Reached through the application, so this pointer is used only inside the block in which
        // the application lives.
        auto *box = app.bootstrap().gestureRecognizer;
        ASSERT_FALSE(box->isEnabled());
        ASSERT_TRUE(recorder.keyUp);

        recorder.keyUp();
        doubles.scheduler.advance(std::chrono::seconds(1));
        EXPECT_TRUE(box->isEnabled());
        recorder.keyUp();
        doubles.scheduler.advance(std::chrono::seconds(1));
        EXPECT_FALSE(box->isEnabled());
    }
    // Read after the block has destroyed the application. The recorder lives on outside it, and
    // exactly 1 rules out both a shortcut left registered and a double release.
    EXPECT_EQ(recorder.shortcutsReleased, 1) << "the shortcut is unregistered with the application";
}

} // namespace
} // namespace sorvel::shell
