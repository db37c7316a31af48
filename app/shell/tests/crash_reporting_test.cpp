/*
 * Checks how personal data is taken out of crash events and how reports end up in a local folder.
 * Tables of inputs drive scrubSensitiveText directly; further tests turn environment and build
 * values into CrashReporterOptions, whose beforeSend hook carries the scrubbing to whoever sends
 * an event. The last tests start a LocalCrashReporter and look at the files it leaves behind. A
 * running reporter is state of the whole process, so each test must let go of its own before
 * another can start one.
 */
#include "shell/crash_reporting.h"
#include "shell/local_crash_reporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

CrashEvent eventSaying(const QString &message) {
    CrashEvent event;
    event.message = message;
    return event;
}

// The name becomes part of the test's name, so it must be unique in its table and made of letters
// and digits.
struct ScrubCase {
    const char *name;
    const char *input;
    const char *expected;
};

class ScrubSensitiveTextTest : public ::testing::TestWithParam<ScrubCase> {};

// The whole string is compared, so the text around a mask has to come through unchanged as well.
TEST_P(ScrubSensitiveTextTest, MasksOnlyWhatNamesTheUserOrACredential) {
    EXPECT_EQ(scrubSensitiveText(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// A masked value keeps its key and ends at a separator: "api_key=abc123&page=2" stops at the
// ampersand, "Password=hunter2 failed" at the space. A home path is masked through to its colon or
// line break, file name included, so the error after it stays readable. The value of dsn holds
// colons, slashes and an at sign, and still goes as one piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrubSensitiveTextTest,
    ::testing::Values(
        ScrubCase{"ApiKeyBeforeAnotherParameter", "GET /v1?api_key=abc123&page=2", "GET /v1?api_key=[Filtered]&page=2"},
        ScrubCase{"ApiKeyWithHyphenAndWithout", "api-key=x1 apikey=x2", "api-key=[Filtered] apikey=[Filtered]"},
        ScrubCase{"CapitalisedPasswordEndsAtSpace", "login Password=hunter2 failed",
                  "login Password=[Filtered] failed"},
        ScrubCase{"SecretAndToken", "secret=s&token=t", "secret=[Filtered]&token=[Filtered]"},
        ScrubCase{"EmailAnywhere", "mail to Jane.Doe+x@Example.co.uk bounced", "mail to [Filtered email] bounced"},
        ScrubCase{"MacHomePathKeepsColonAndError", "/Users/jane/Documents/a.json: not found",
                  "/Users/[Filtered]: not found"},
        ScrubCase{"LinuxHomePathKeepsColonAndError", "/home/jane/.config/x: permission denied",
                  "/home/[Filtered]: permission denied"},
        ScrubCase{"PathEndsAtLineBreak", "at /home/jane/x\nnext line", "at /home/[Filtered]\nnext line"},
        ScrubCase{"NothingSensitive", "Loaded 13 gestures", "Loaded 13 gestures"},
        ScrubCase{"DataSourceNameInAQuery", "url?dsn=https://k@host/1", "url?dsn=[Filtered]"}),
    [](const auto &info) { return std::string(info.param.name); });

// Here home is the folder handed to the scrubber as its second argument, not the home of the
// account running the test.
struct HomeCase {
    const char *name;
    const char *home;
    const char *input;
    const char *expected;
};

class ScrubOwnHomeTest : public ::testing::TestWithParam<HomeCase> {};

// Homes outside /home (root's, a service account's) name the user just as well.
TEST_P(ScrubOwnHomeTest, MasksTheUsersOwnHomeWhereverItIs) {
    EXPECT_EQ(scrubSensitiveText(QString::fromUtf8(GetParam().input), QString::fromUtf8(GetParam().home)),
              QString::fromUtf8(GetParam().expected));
}

// "/srv/jane/" must match "/srv/jane" without its slash, while "/root" must not match the start of
// "/rootfs". A home of "/" is ignored, since it would otherwise mask every absolute path. In the
// last case the given home wins over the general /home rule: the result is "[Filtered home]", not
// "/home/[Filtered]".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrubOwnHomeTest,
    ::testing::Values(
        HomeCase{"Root", "/root", "cannot read /root/.config/x.conf: denied", "cannot read [Filtered home]: denied"},
        HomeCase{"TrailingSlashAndLineBreak", "/srv/jane/", "at /srv/jane\nnext", "at [Filtered home]\nnext"},
        HomeCase{"OnlyWholeComponents", "/root", "mounted /rootfs/etc", "mounted /rootfs/etc"},
        HomeCase{"SlashIsNoHome", "/", "read /etc/passwd", "read /etc/passwd"},
        HomeCase{"HomeBelowHome", "/home/jane", "/home/jane/a: gone", "[Filtered home]: gone"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CrashReporterDSNTest, EnvironmentWinsEvenWhenBlankAndBuildValueIsTrimmed) {
    BuildInformation build{QStringLiteral("com.brenlowe.Sorvel"),
                           QStringLiteral("1.2"),
                           QStringLiteral("34"),
                           QStringLiteral("  https://build@dsn/1\n"),
                           {}};
    // A default-constructed environment is empty and does not read the process's own, so variables
    // set on the machine cannot change the result.
    QProcessEnvironment empty;
    EXPECT_EQ(crashReporterDSN(empty, build), QStringLiteral("https://build@dsn/1"));

    QProcessEnvironment blank;
    // A variable that is set but blank turns reporting off; it does not fall back to the build's
    // value.
    blank.insert(EnvironmentVariables::crashReportingDSN, QStringLiteral("   "));
    EXPECT_EQ(crashReporterDSN(blank, build), std::nullopt);

    QProcessEnvironment set;
    set.insert(EnvironmentVariables::crashReportingDSN, QStringLiteral(" https://env@dsn/2 "));
    EXPECT_EQ(crashReporterDSN(set, build), QStringLiteral("https://env@dsn/2"));

    // With no value on either side the result is nullopt rather than an empty string, so callers
    // have one case to test for.
    build.crashReportingDSN.clear();
    EXPECT_EQ(crashReporterDSN(empty, build), std::nullopt);
}

TEST(ConfigureCrashReporterTest, SwitchesEveryCollectionOffAndNamesTheRelease) {
    const BuildInformation build{
        QStringLiteral("com.brenlowe.Sorvel"), QStringLiteral("1.2"), QStringLiteral("34"), {}, {}};
    QProcessEnvironment environment;
    // A blank environment name counts as unset, which is why "production" is expected below.
    environment.insert(EnvironmentVariables::crashReportingEnvironment, QStringLiteral("   "));
    CrashReporterOptions options;
    configureCrashReporter(options, QStringLiteral("dsn"), environment, build);

    EXPECT_EQ(options.dsn, u"dsn");
    EXPECT_EQ(options.environment, u"production");
    EXPECT_EQ(options.releaseName, QStringLiteral("com.brenlowe.Sorvel@1.2+34"));
    EXPECT_FALSE(options.sendDefaultPii);
    EXPECT_FALSE(options.captureLogs);
    EXPECT_EQ(options.tracesSampleRate, 0);
    EXPECT_FALSE(options.automaticPerformanceTracing || options.networkTracking || options.networkBreadcrumbs ||
                 options.automaticBreadcrumbs || options.appHangTracking || options.captureFailedRequests ||
                 options.attachAllThreads);
    // An empty std::function would convert to false here: without the hook, events would go out
    // unscrubbed.
    ASSERT_TRUE(options.beforeSend);

    // The same options are configured a second time on purpose: the release name of the first call
    // must be cleared, not left standing. Without an identifier there is no release at all, rather
    // than "@1.2+34".
    environment.insert(EnvironmentVariables::crashReportingEnvironment, QStringLiteral(" staging\n"));
    configureCrashReporter(options, QStringLiteral("dsn"), environment,
                           BuildInformation{{}, QStringLiteral("1.2"), QStringLiteral("34"), {}, {}});
    EXPECT_EQ(options.environment, u"staging");
    EXPECT_EQ(options.releaseName, std::nullopt);
}

TEST(ScrubEventTest, DropsContextAndScrubsMessageAndExceptionValues) {
    CrashEvent event;
    event.user = QStringLiteral("jane");
    event.request = QStringLiteral("GET /");
    event.serverName = QStringLiteral("laptop");
    event.extra.insert(QStringLiteral("a"), QStringLiteral("b"));
    event.tags.insert(QStringLiteral("c"), QStringLiteral("d"));
    event.breadcrumbs = {QStringLiteral("clicked")};
    event.message = QStringLiteral("token=abc for jane@example.com");
    // The parameters repeat the "abc" that is masked in the message, so keeping them would give
    // the token away again.
    event.messageParameters = {QStringLiteral("abc")};
    // The second exception has no value; it must stay in the list, and its value must stay nullopt
    // instead of turning into an empty string.
    event.exceptions = {{QStringLiteral("IOError"), QStringLiteral("/home/jane/f: gone")},
                        {QStringLiteral("Other"), std::nullopt}};

    const CrashEvent scrubbed = scrubEvent(event);

    EXPECT_FALSE(scrubbed.user || scrubbed.request || scrubbed.serverName);
    EXPECT_TRUE(scrubbed.extra.isEmpty() && scrubbed.tags.isEmpty() && scrubbed.breadcrumbs.isEmpty());
    EXPECT_EQ(scrubbed.message, QStringLiteral("token=[Filtered] for [Filtered email]"));
    EXPECT_TRUE(scrubbed.messageParameters.isEmpty());
    // Stops the test here if an entry was lost, because the lines below index both.
    ASSERT_EQ(scrubbed.exceptions.size(), 2);
    EXPECT_EQ(scrubbed.exceptions[0].value, QStringLiteral("/home/[Filtered]: gone"));
    EXPECT_EQ(scrubbed.exceptions[1].value, std::nullopt);
}

TEST(LocalCrashReporterTest, WritesOnlyScrubbedReportsIntoItsPrivateFolder) {
    QTemporaryDir home;
    // The folder is only named, not created: making it, with private permissions, is left to the
    // reporter.
    const QString folder = home.filePath(QStringLiteral("reports"));
    CrashReporterOptions options;
    configureCrashReporter(
        options, QStringLiteral("https://secret@dsn/1"), {},
        BuildInformation{QStringLiteral("com.brenlowe.Sorvel"), QStringLiteral("1.0"), QStringLiteral("7"), {}, {}});
    auto reporter = LocalCrashReporter::start(options, folder);
    ASSERT_TRUE(reporter);
    EXPECT_FALSE(LocalCrashReporter::start(options, folder)) << "one reporter per process";

    // Goes through Qt's logging, not through capture(). The folder is listed right after it
    // without running an event loop, so the report has to be written before qCritical returns.
    qCritical("failed to read /home/jane/.config/x: password=hunter2");
    const auto files = QDir(folder).entryList({QStringLiteral("report-*.json")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(folder).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched before any parsing, so a leak in whichever field of the report
    // fails the test.
    const QByteArray contents = file.readAll();
    EXPECT_FALSE(contents.contains("jane"));
    EXPECT_FALSE(contents.contains("hunter2"));
    EXPECT_FALSE(contents.contains("secret@dsn")) << "the data-source name never goes into a report";
    const auto report = QJsonDocument::fromJson(contents).object();
    EXPECT_EQ(report.value(QStringLiteral("level")).toString(), u"error");
    EXPECT_EQ(report.value(QStringLiteral("release")).toString(), u"com.brenlowe.Sorvel@1.0+7");
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The home to mask comes from the HOME of the environment passed in, and configuring again
    // replaces the hook: "/root/x" is now masked as a whole.
    QProcessEnvironment rootEnvironment;
    rootEnvironment.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
    configureCrashReporter(options, QStringLiteral("dsn"), rootEnvironment, {});
    EXPECT_EQ(options.beforeSend(eventSaying(QStringLiteral("no /root/x"))).message, u"no [Filtered home]");

    // Destroying the reporter ends its hold on the log, so the next message adds no file and the
    // count stays at one.
    reporter.reset();
    qCritical("after stopping");
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("report-*.json")}, QDir::Files).size(), 1);
}

// One failing gesture logs its complaint several times; neither one run nor many runs fill the disk with reports.
TEST(LocalCrashReporterTest, BoundsTheReportsOfOneRunAndOfTheFolder) {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Five files more than the folder may hold, so old ones have to go even before new reports
    // need room.
    for (int index = 0; index < LocalCrashReporter::maximumStoredReports + 5; ++index) {
        QFile old(QDir(folder).filePath(QStringLiteral("report-old-%1.json").arg(index)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Dated a day back, so that these are older than whatever this run writes. Qt sets a
        // file's time only while the file is open.
        old.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime);
    }
    auto reporter = LocalCrashReporter::start({}, folder);
    ASSERT_TRUE(reporter);

    QStringList written;
    for (int attempt = 0; attempt < 7; ++attempt) {
        written << reporter->capture(eventSaying(QStringLiteral("the same failure")));
    }
    // capture() returns the path of the report, or an empty string when it wrote none; the empty
    // ones are dropped before counting.
    written.removeAll(QString());
    EXPECT_EQ(written.size(), LocalCrashReporter::maximumReportsPerRun);
    const auto kept = QDir(folder).entryList({QStringLiteral("report-*.json")}, QDir::Files);
    // The limit counts old and new reports together, so each new one takes the place of an old
    // one.
    EXPECT_EQ(kept.size(), LocalCrashReporter::maximumStoredReports);
    for (const auto &path : written) {
        EXPECT_TRUE(kept.contains(QFileInfo(path).fileName())) << "the newest reports are the ones kept";
    }
}

} // namespace
} // namespace sorvel::shell
