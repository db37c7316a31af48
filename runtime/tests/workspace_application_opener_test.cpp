/*
 * Checks how a request to open a URL, a file or an application becomes a process launch, and which
 * error comes back when it does not. The fixture writes desktop entries to a temporary folder,
 * registers one with a fake workspace and passes the opener a recording launcher, so tests compare
 * the recorded program, arguments and working folder. A table covers the forms that return an
 * outcome, a manual scheduler drives the callback forms, and a minimal implementation of the
 * interface shows how its default outcome forms behave.
 */
#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"
#include "runtime/testing/recording_process_launcher.h"
#include "runtime/workspace_application_opener.h"

#include "foundation/manual_scheduler.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace sorvel::runtime;
using sorvel::runtime::testing::FakeWorkspace;
using sorvel::runtime::testing::RecordingProcessLauncher;
using Launch = RecordingProcessLauncher::Launch;

// Stable, readable test names for the tables.
constexpr auto labelName = [](const auto &info) {
    std::string name;
    for (const char c : std::string(info.param.label)) {
        // GoogleTest takes only letters, digits and underscores in these names, so "web url"
        // becomes "web_url". Labels must still differ after this replacement, because duplicate
        // test names are rejected. The cast matters since isalnum is undefined for negative char
        // values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
};

namespace {

// Offers one entry, Editor, that can be reached by identifier or by path. Members are initialised
// in declaration order, so the workspace has to stay ahead of the query, and the query, launcher
// and scheduler ahead of the opener built from them.
class OpenerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The program path contains a space and so is quoted, and the line carries the field codes
        // %c, %i and %F: one launch exercises unquoting and expansion together.
        editorFile = writeEntry(QStringLiteral("editor.desktop"),
                                "[Desktop Entry]\nType=Application\nName=Editor\nIcon=ed\n"
                                "Exec=\"/opt/my editor/bin/ed\" --name %c %i %F\nPath=/srv/work\n");
        workspace.setApplicationURL(QStringLiteral("org.example.Editor"), QUrl::fromLocalFile(editorFile));
    }
    QString writeEntry(const QString &fileName, const QByteArray &content) {
        const QString path = folder.filePath(fileName);
        QFile file(path);
        // An ASSERT would not compile here, as it needs a function returning void. The file is
        // flushed and closed when it goes out of scope, so the returned path is ready to be read.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
    QString editorFile;
    FakeWorkspace workspace;
    WorkspaceApplicationQuery query{workspace};
    RecordingProcessLauncher launcher;
    foundation::ManualScheduler scheduler;
    WorkspaceApplicationOpener opener{query, launcher, scheduler};

    // What Editor's Exec line has to become: the quoted path is a single word without quotes, %c
    // gives the Name, %i gives --icon and the Icon value as two arguments, and %F gives nothing
    // because no files are passed. Path supplies the working folder.
    const Launch editorLaunch{
        QStringLiteral("/opt/my editor/bin/ed"),
        {QStringLiteral("--name"), QStringLiteral("Editor"), QStringLiteral("--icon"), QStringLiteral("ed")},
        QStringLiteral("/srv/work")};
};

ApplicationOpenOutcome failure(ApplicationOpenError error) {
    return ApplicationOpenOutcome::failure(error);
}

} // namespace

TEST(ApplicationOpenOutcome, ReportsWhatHappened) {
    EXPECT_TRUE(ApplicationOpenOutcome::success().didOpen());
    EXPECT_FALSE(ApplicationOpenOutcome::success().failure());
    EXPECT_FALSE(failure(ApplicationOpenError::openFailed).didOpen());
    EXPECT_EQ(failure(ApplicationOpenError::openFailed).failure(), ApplicationOpenError::openFailed);
    EXPECT_NE(failure(ApplicationOpenError::openFailed), failure(ApplicationOpenError::invalidURL));
    // Pins the number itself, so that renumbering the errors shows up here.
    EXPECT_EQ(errorCode(ApplicationOpenError::applicationNotFound), 2);
}

// The whole URL stays one argument in encoded form: a space becomes %20 and a bar %7C, while the
// semicolon, dollar sign and parentheses stay as they are. The launcher receives a list of
// arguments rather than a command line, so these characters need no shell quoting.
TEST_F(OpenerFixture, UrlsAndFilesGoToTheDesktopOpenerAsOneArgument) {
    EXPECT_TRUE(opener.openURL(QUrl(QStringLiteral("https://x.example/a b;c|d"))));
    EXPECT_TRUE(opener.openFile(QUrl::fromLocalFile(QStringLiteral("/tmp/$(rm -rf ~) x.txt"))));
    EXPECT_EQ(
        launcher.launches,
        (QList<Launch>{{QStringLiteral("xdg-open"), {QStringLiteral("https://x.example/a%20b;c%7Cd")}, {}},
                       {QStringLiteral("xdg-open"), {QStringLiteral("file:///tmp/$(rm%20-rf%20~)%20x.txt")}, {}}}));
}

// "--help" parses as a relative URL whose text starts with a dash, which xdg-open would read as an
// option. Even the plain form has to refuse it before launching.
TEST_F(OpenerFixture, AnArgumentThatLooksLikeAnOptionIsRefused) {
    EXPECT_FALSE(opener.openURL(QUrl(QStringLiteral("--help"))));
    EXPECT_TRUE(launcher.launches.isEmpty());
}

TEST_F(OpenerFixture, ApplicationsLaunchTheirDesktopEntry) {
    EXPECT_TRUE(opener.openApp(QStringLiteral("org.example.Editor")));
    EXPECT_TRUE(opener.openAppAt(QUrl::fromLocalFile(editorFile)));
    EXPECT_EQ(launcher.launches, (QList{editorLaunch, editorLaunch}));
}

TEST_F(OpenerFixture, TerminalApplicationsRunInsideTheTerminal) {
    const QString top = writeEntry(QStringLiteral("top.desktop"),
                                   "[Desktop Entry]\nType=Application\nName=Top\nExec=htop --tree\nTerminal=true\n");
    EXPECT_TRUE(opener.openAppAt(QUrl::fromLocalFile(top)));
    // The command follows -e as separate words, not as one joined string. The entry has no Path,
    // so the expected working folder is empty.
    EXPECT_EQ(launcher.launches,
              (QList<Launch>{{QStringLiteral("x-terminal-emulator"),
                              {QStringLiteral("-e"), QStringLiteral("htop"), QStringLiteral("--tree")},
                              {}}}));
}

TEST_F(OpenerFixture, PlainFormsAnswerNoWithoutValidating) {
    // The leading blank makes this a different identifier, because the plain form does not trim.
    // openAppOutcome does, as the "identifier with blanks" case in the table shows.
    EXPECT_FALSE(opener.openApp(QStringLiteral(" org.example.Editor")));
    EXPECT_FALSE(opener.openApp(QStringLiteral("org.example.Missing")));
    EXPECT_TRUE(launcher.launches.isEmpty());
    launcher.answer = false;
    EXPECT_FALSE(opener.openURL(QUrl(QStringLiteral("https://x.example/"))));
    // The launcher records a launch even when it answers no, so a count of one proves that the
    // attempt was made and its refusal passed on.
    EXPECT_EQ(launcher.launches.size(), 1);
}

// One row of the table. The call receives the folder as a parameter because the rows are built
// before any fixture exists, so a row cannot know the temporary path.
struct OutcomeCase {
    const char *label;
    std::function<ApplicationOpenOutcome(WorkspaceApplicationOpener &, const QString &folder)> open;
    ApplicationOpenOutcome expected;
    int expectedLaunches;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const OutcomeCase &value, std::ostream *out) {
    for (const char c : std::string(value.label)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class OpenerOutcomes : public OpenerFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OpenerOutcomes, ValidateBeforeOpening) {
    // Both entries are written for every row, though only two rows open them. They exist on disk
    // but cannot be launched, which is what separates openFailed from applicationNotFound.
    writeEntry(QStringLiteral("broken.desktop"),
               "[Desktop Entry]\nType=Application\nName=Broken\nExec=\"unterminated\n");
    writeEntry(QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=Link\nURL=https://x.example/\n");
    EXPECT_EQ(GetParam().open(opener, folder.path()), GetParam().expected) << GetParam().label;
    // Zero launches for a failing row shows that the error was found before the launcher was
    // asked.
    EXPECT_EQ(launcher.launches.size(), GetParam().expectedLaunches) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenerOutcomes,
    ::testing::Values(
        OutcomeCase{"url without scheme",
                    [](auto &o, auto &) { return o.openOutcome(QUrl(QStringLiteral("x.example/a"))); },
                    failure(ApplicationOpenError::invalidURL), 0},
        OutcomeCase{"web url",
                    [](auto &o, auto &) { return o.openOutcome(QUrl(QStringLiteral("https://x.example/"))); },
                    ApplicationOpenOutcome::success(), 1},
        OutcomeCase{"file outcome of a web url",
                    [](auto &o, auto &) { return o.openFileOutcome(QUrl(QStringLiteral("https://x.example/"))); },
                    failure(ApplicationOpenError::invalidURL), 0},
        OutcomeCase{"blank identifier", [](auto &o, auto &) { return o.openAppOutcome(QStringLiteral(" \n\t ")); },
                    failure(ApplicationOpenError::invalidBundleIdentifier), 0},
        OutcomeCase{"identifier with blanks",
                    [](auto &o, auto &) { return o.openAppOutcome(QStringLiteral("  org.example.Editor\n")); },
                    ApplicationOpenOutcome::success(), 1},
        OutcomeCase{"unknown identifier",
                    [](auto &o, auto &) { return o.openAppOutcome(QStringLiteral("org.example.No")); },
                    failure(ApplicationOpenError::applicationNotFound), 0},
        OutcomeCase{
            "app at a web url",
            [](auto &o, auto &) { return o.openAppOutcomeAt(QUrl(QStringLiteral("https://x.example/a.desktop"))); },
            failure(ApplicationOpenError::invalidURL), 0},
        OutcomeCase{"app at a missing file",
                    [](auto &o, const QString &f) {
                        // Nothing writes this name, so the path is a valid local file URL with no
                        // file behind it: applicationNotFound rather than invalidURL.
                        return o.openAppOutcomeAt(QUrl::fromLocalFile(f + QStringLiteral("/no.desktop")));
                    },
                    failure(ApplicationOpenError::applicationNotFound), 0},
        OutcomeCase{"entry with a broken Exec",
                    [](auto &o, const QString &f) {
                        return o.openAppOutcomeAt(QUrl::fromLocalFile(f + QStringLiteral("/broken.desktop")));
                    },
                    failure(ApplicationOpenError::openFailed), 0},
        OutcomeCase{"entry that is no application",
                    [](auto &o, const QString &f) {
                        return o.openAppOutcomeAt(QUrl::fromLocalFile(f + QStringLiteral("/link.desktop")));
                    },
                    failure(ApplicationOpenError::openFailed), 0}),
    labelName);

TEST_F(OpenerFixture, ARefusedLaunchIsOpenFailed) {
    launcher.answer = false;
    EXPECT_EQ(opener.openAppOutcome(QStringLiteral("org.example.Editor")), failure(ApplicationOpenError::openFailed));
    EXPECT_EQ(opener.openOutcome(QUrl(QStringLiteral("https://x.example/"))),
              failure(ApplicationOpenError::openFailed));
}

TEST_F(OpenerFixture, AsynchronousFormsCompleteOnALaterTurn) {
    QList<ApplicationOpenOutcome> outcomes;
    auto record = [&](const ApplicationOpenOutcome &outcome) { outcomes.append(outcome); };
    opener.openAppOutcome(QStringLiteral("org.example.Editor"), record);
    opener.openOutcome(QUrl(QStringLiteral("nothing")), record);
    // Changed after the first call and before any callback has run. The first outcome is still
    // expected to be a success, so the launch has to be made during the call itself, with only the
    // report left for the scheduler.
    launcher.answer = false;
    opener.openFileOutcome(QUrl::fromLocalFile(QStringLiteral("/tmp/a")), record);
    EXPECT_TRUE(outcomes.isEmpty());
    scheduler.runPending();
    EXPECT_EQ(outcomes, (QList{ApplicationOpenOutcome::success(), failure(ApplicationOpenError::invalidURL),
                               failure(ApplicationOpenError::openFailed)}));
}

namespace {
// Implements only the plain forms: the outcome forms come from the interface.
class PlainOpener final : public ApplicationOpening {
public:
    bool openURL(const QUrl &) override { return answer; }
    bool openFile(const QUrl &) override { return answer; }
    bool openApp(const QString &) override { return answer; }
    bool openAppAt(const QUrl &) override { return answer; }
    bool answer = true;
};
} // namespace

// The default outcome forms only translate the plain yes or no. A URL without a scheme and a blank
// identifier therefore succeed here, although WorkspaceApplicationOpener rejects both, and a no
// becomes openFailed whatever the input.
TEST(ApplicationOpeningDefaults, OutcomesFollowThePlainAnswerWithoutValidation) {
    PlainOpener opener;
    ApplicationOpening &opening = opener;
    EXPECT_EQ(opening.openOutcome(QUrl(QStringLiteral("no scheme"))), ApplicationOpenOutcome::success());
    EXPECT_EQ(opening.openAppOutcome(QStringLiteral("   ")), ApplicationOpenOutcome::success());
    opener.answer = false;
    EXPECT_EQ(opening.openFileOutcome(QUrl(QStringLiteral("https://x.example/"))),
              failure(ApplicationOpenError::openFailed));
    // Stays empty if the callback is not called, which would fail the comparison below. No
    // scheduler is involved, so the default callback form has to report before it returns.
    std::optional<ApplicationOpenOutcome> outcome;
    opening.openAppOutcomeAt(QUrl(), [&](const ApplicationOpenOutcome &value) { outcome = value; });
    EXPECT_EQ(outcome, failure(ApplicationOpenError::openFailed));
}
