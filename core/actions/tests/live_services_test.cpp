/*
 * Exercises the live side of the actions without a display: desktop scripts, external commands and
 * the opening of applications. The bridge tests feed it scripts and read what a recording runner
 * was asked to run, so no lock or suspend reaches the machine. The command runner tests start real
 * short-lived processes, but time-outs hang on a manual scheduler that moves only when a test
 * advances it. The workspace tests write desktop entries into temporary folders and check that an
 * entry is judged as it stands on disk at launch. Answers come through callbacks, held in an
 * optional around the optional failure to keep "no answer yet" apart from "answered without
 * failure".
 */
#include "live_command_runner.h"
#include "live_workspace.h"
#include "x11/live_desktop_bridge.h"

#include "ordane/action_preflight.h"
#include "ordane/testing/recording_desktop_services.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/manual_scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ordane;
using doubles::RecordingCommandRunner;

// The outer optional is set once the callback has run, the inner one holds the failure, if there
// is one. The bridge has to answer before execute returns, since no event loop runs here. With no
// answer the expectation fails and the caller gets the same empty result as for a success.
std::optional<AppleScriptFailure> runScript(LiveDesktopBridge &bridge, const QString &source) {
    std::optional<std::optional<AppleScriptFailure>> answer;
    bridge.execute(source, [&](std::optional<AppleScriptFailure> failure) { answer = failure; });
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(std::nullopt);
}

TEST(LiveDesktopBridge, reportsScriptsWithoutACounterpartSoThePlanFallsBack) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    // The last source is plain text that asks for a shell command. It must be refused like the
    // others and not handed to the runner, which the empty list of runs confirms.
    for (const auto &source :
         {DesktopScripts::missionControl(), DesktopScripts::keyCode(125, true), DesktopScripts::toggleAppearance(),
          DesktopScripts::showNotificationCenter(), QStringLiteral("do shell script \"rm -rf ~\"")}) {
        const auto failure = runScript(bridge, source);
        ASSERT_TRUE(failure);
        // The failure carries no error number, so a caller cannot take it for a numbered script
        // error.
        EXPECT_FALSE(failure->errorNumber);
    }
    EXPECT_TRUE(runner->runs.isEmpty());
}

TEST(LiveDesktopBridge, locksThroughLogindThenTheScreensaver) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    EXPECT_FALSE(runScript(bridge, DesktopScripts::lockScreen()));
    // The recorder has no failure set, so the first command counts as done and the fallback must
    // not run as well.
    ASSERT_EQ(runner->runs.size(), 1);
    EXPECT_EQ(runner->runs[0].first, QStringLiteral("loginctl"));
    EXPECT_EQ(runner->runs[0].second, QStringList{QStringLiteral("lock-session")});

    // From here on the recorder fails what it is given. The second lock therefore adds two runs to
    // the first one, 1 + 2 = 3, and the last of them, at index 2, is the fallback. As that fails
    // too, the script as a whole reports a failure.
    runner->failure = CommandFailure{QStringLiteral("loginctl"), 1, QStringLiteral("x")};
    EXPECT_TRUE(runScript(bridge, DesktopScripts::lockScreen()));
    ASSERT_EQ(runner->runs.size(), 3);
    EXPECT_EQ(runner->runs[2].first, QStringLiteral("xdg-screensaver"));
    EXPECT_EQ(runner->runs[2].second, QStringList{QStringLiteral("lock")});
}

TEST(LiveDesktopBridge, sleepsThroughSystemdAndNeedsADisplayForTheRest) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    EXPECT_FALSE(runScript(bridge, DesktopScripts::sleep()));
    EXPECT_EQ(runner->runs.last().first, QStringLiteral("systemctl"));
    EXPECT_EQ(runner->runs.last().second, QStringList{QStringLiteral("suspend")});
    // Key strokes cannot be replaced by a command, and the bridge was built with a null first
    // argument, so both fail. The sleep above succeeds on the same bridge because it needs only
    // the runner.
    EXPECT_TRUE(runScript(bridge, DesktopScripts::keyCode(103, false)));
    EXPECT_TRUE(runScript(bridge, DesktopScripts::keyCode(124, true)));
}

// Where the desktop has no screen locker (or no systemd) nothing is run: logind would accept the request and lock
// nothing.
TEST(LiveDesktopBridge, triesNoLockOrSuspendWithoutTheirMethod) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    // Default facts stand for a desktop that offers neither method. The recorder would let a
    // command succeed, so a failure can come only from the check made before running one.
    LiveDesktopBridge bridge(nullptr, runner, std::make_shared<DesktopMethodAvailability>(DesktopMethodFacts{}));
    for (const auto &source : {DesktopScripts::lockScreen(), DesktopScripts::sleep()}) {
        const auto failure = runScript(bridge, source);
        ASSERT_TRUE(failure);
        // This flag sets a missing method apart from a command that was tried and went wrong.
        EXPECT_TRUE(failure->unavailable);
        EXPECT_TRUE(failure->message.startsWith(QStringLiteral("Not available on this desktop")))
            << failure->message.toStdString();
    }
    EXPECT_TRUE(runner->runs.isEmpty());
}

TEST(LiveDesktopBridge, saysWhenTheLockOrSuspendCommandHung) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    // The last field marks the time-out. There is no exit status, because the command never came
    // to its end.
    runner->failure = CommandFailure{QStringLiteral("x"), std::nullopt, QStringLiteral("did not finish"), true};
    for (const auto &source : {DesktopScripts::lockScreen(), DesktopScripts::sleep()}) {
        const auto failure = runScript(bridge, source);
        ASSERT_TRUE(failure);
        EXPECT_FALSE(failure->unavailable) << "a hung command is no missing method";
        EXPECT_TRUE(failure->message.contains(QStringLiteral("did not answer in time")))
            << failure->message.toStdString();
    }
    // Now the command does end, with status 1 and in time. For the lock this counts as having no
    // locker, so the same script that was merely late above is reported as unavailable here.
    runner->failure = CommandFailure{QStringLiteral("x"), 1, QStringLiteral("exit 1")};
    const auto noLocker = runScript(bridge, DesktopScripts::lockScreen());
    ASSERT_TRUE(noLocker);
    EXPECT_TRUE(noLocker->unavailable);
}

// Runs `program` and waits on the event loop, not on time, for its answer and for the process to be reaped.
std::optional<CommandFailure> runToEnd(LiveCommandRunner &runner, const QString &program, const QStringList &args) {
    std::optional<std::optional<CommandFailure>> answer;
    runner.run(program, args, [&](std::optional<CommandFailure> failure) { answer = failure; });
    // Both conditions are needed: a command that is timed out is answered before its process is
    // gone, and leaving then would destroy the runner with a process still counted. The loop has
    // no limit of its own and the manual scheduler stands still meanwhile, so use it only with
    // programs that end by themselves or cannot start.
    while (!answer || runner.runningProcesses() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return *answer;
}

TEST(LiveCommandRunner, answersWithTheExitStatus) {
    foundation::ManualScheduler scheduler;
    LiveCommandRunner runner(scheduler);
    EXPECT_EQ(runToEnd(runner, QStandardPaths::findExecutable(QStringLiteral("true")), {}), std::nullopt);
    const auto failed = runToEnd(runner, QStandardPaths::findExecutable(QStringLiteral("false")), {});
    ASSERT_TRUE(failed);
    // An exit status other than 0 is a failure that carries that status.
    EXPECT_EQ(failed->status, 1);
    EXPECT_FALSE(failed->timedOut);
    // A program that cannot be started still gets its answer, but has no status, as it never ran.
    const auto missing = runToEnd(runner, QStringLiteral("/nonexistent/sorvel-no-such-program"), {});
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->status);
    EXPECT_FALSE(missing->timedOut);
    // Three runs ended before their time was up, so each must have taken its time-out off the
    // scheduler.
    EXPECT_EQ(scheduler.pendingCount(), 0) << "no time-out is left behind";
}

TEST(LiveCommandRunner, endsACommandThatHangsOnceItsTimeIsUp) {
    using namespace std::chrono_literals;
    foundation::ManualScheduler scheduler;
    LiveCommandRunner runner(scheduler);
    // A command that would hang for ten minutes.
    const QString hanging = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    // An empty path would test a failed start instead of a hanging command.
    ASSERT_FALSE(hanging.isEmpty());
    std::optional<std::optional<CommandFailure>> answer;
    int answers = 0;
    // The calls are counted because the answer could come twice: once at the time-out and again
    // when the ended process reports its exit.
    runner.run(hanging, {QStringLiteral("600")}, [&](std::optional<CommandFailure> failure) {
        answer = failure;
        ++answers;
    });
    EXPECT_EQ(runner.runningProcesses(), 1);
    // One millisecond before the limit nothing may be answered, and the next millisecond must
    // bring the answer. No real time passes, so the test does not wait out the limit.
    scheduler.advance(LiveCommandRunner::defaultTimeout - 1ms);
    EXPECT_FALSE(answer) << "the command still has time";
    scheduler.advance(1ms);
    ASSERT_TRUE(answer);
    // The outer optional says that an answer came, the inner one that it is a failure. Both are
    // checked before the double dereference below.
    ASSERT_TRUE(*answer);
    const CommandFailure failure = **answer;
    EXPECT_TRUE(failure.timedOut);
    EXPECT_EQ(failure.path, hanging);
    EXPECT_FALSE(failure.status);
    // The message names the limit to the user, so a change of the default time-out has to be
    // followed here.
    EXPECT_TRUE(failure.message.contains(QStringLiteral("5 s"))) << failure.message.toStdString();
    // The process is ended, not left behind: the event loop sees it go, and the answer is not given twice.
    while (runner.runningProcesses() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_EQ(answers, 1);
}

// Installed applications in folders of the test's own, a user's and the system's, in the catalogue the whole
// program shares.
struct InstalledApplications {
    // Must stay above the catalogue: members are initialised in this order, and the catalogue's
    // paths are built from this folder. On destruction the catalogue goes first, then the folder
    // with its files.
    QTemporaryDir root;
    desktopentries::DesktopEntryCatalog catalog{
        desktopentries::XdgDataDirectories{root.filePath(QStringLiteral("home")),
                                           {root.filePath(QStringLiteral("system"))}},
        QStringLiteral("C"), QStringList{}};

    // Changes only the files, not the catalogue, so a test that wants the new content read calls
    // reload itself. The folders are made first because opening a file does not create them. The
    // file is flushed and closed when the method returns. A failed assertion leaves only this
    // method, not the calling test.
    void write(const QString &relativePath, const QByteArray &content) const {
        const QString path = root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Gives the failure, or none if the application started. The callback has to run before
    // openApplication returns, as in runScript.
    std::optional<ApplicationLaunchFailure> launch(LiveWorkspace &workspace, const QUrl &url) const {
        std::optional<std::optional<ApplicationLaunchFailure>> answer;
        workspace.openApplication(url, true, [&](auto failure) { answer = failure; });
        EXPECT_TRUE(answer);
        return answer.value_or(std::nullopt);
    }
};

TEST(LiveWorkspace, hasNoShortcutsApp) {
    const InstalledApplications installed;
    LiveWorkspace workspace(nullptr, installed.catalog, QStringLiteral("/nonexistent/opener"));
    std::optional<bool> opened;
    workspace.open(QUrl(QStringLiteral("shortcuts://run-shortcut?name=Morning")), [&](bool ok) { opened = ok; });
    // Compared with false rather than negated, so that a callback that never ran, which leaves the
    // optional empty, fails the test too.
    EXPECT_EQ(opened, false);
    EXPECT_FALSE(workspace.hideFrontmostApplication());
    EXPECT_FALSE(workspace.terminateFrontmostApplication());
}

// An entry left behind by a removed program says so, rather than that the program could not be started.
TEST(LiveWorkspace, saysWhyAnApplicationDidNotStart) {
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain-file"));
    // Creates an empty file. Files made this way get no execute permission, which is what the
    // second case relies on.
    QFile(plain).open(QIODevice::WriteOnly);
    struct Case {
        QByteArray exec;
        ApplicationLaunchProblem problem;
    };
    const Case cases[] = {
        {folder.filePath(QStringLiteral("gone/program")).toUtf8(), ApplicationLaunchProblem::programMissing},
        {plain.toUtf8(), ApplicationLaunchProblem::programNotExecutable},
        {QByteArray(), ApplicationLaunchProblem::noProgram},
    };
    const InstalledApplications installed;
    LiveWorkspace workspace(nullptr, installed.catalog, QStringLiteral("/nonexistent/opener"));
    // The entry lies outside the folders of the catalogue and is passed by its path. Each round
    // overwrites the same file, so an answer kept from the round before would show up as the wrong
    // problem.
    for (const auto &c : cases) {
        const QString entry = folder.filePath(QStringLiteral("left-behind.desktop"));
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Desktop Entry]\nType=Application\nName=Left Behind\nExec=" + c.exec + "\n");
        // Closed before the launch, as the text could otherwise still sit in the buffer and the
        // entry be read as empty.
        file.close();
        std::optional<std::optional<ApplicationLaunchFailure>> answer;
        workspace.openApplication(QUrl::fromLocalFile(entry), true, [&](auto failure) { answer = failure; });
        ASSERT_TRUE(answer) << c.exec.constData();
        ASSERT_TRUE(*answer) << c.exec.constData();
        EXPECT_EQ((*answer)->problem, c.problem) << c.exec.constData();
        EXPECT_FALSE((*answer)->description.contains(folder.path())) << "the reason names no file";
    }
}

// The catalogue was read before the entries changed, and its refresher has not followed yet: the launcher still
// goes by the entries as they are.
TEST(LiveWorkspace, anApplicationIsOpenedAsItsEntryIsNow) {
    InstalledApplications installed;
    const QString missing = installed.root.filePath(QStringLiteral("missing/program"));
    installed.write(QStringLiteral("system/applications/editor.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n");
    installed.write(QStringLiteral("system/applications/player.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Player\nExec=true\nStartupWMClass=Player\n");
    installed.write(QStringLiteral("system/applications/viewer.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true\nNoDisplay=true\n");
    // The last time the catalogue is read in this test. It now holds three entries whose command
    // is "true"; what is written or removed below reaches only the disk.
    installed.catalog.reload();
    LiveWorkspace workspace(nullptr, installed.catalog, QStringLiteral("/nonexistent/opener"));

    // Edited: the edited command is the one started (here a program that is not there, so that nothing runs).
    installed.write(QStringLiteral("system/applications/editor.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + missing.toUtf8() + "\n");
    // The id is the file name without its ending, so "editor" stands for editor.desktop.
    const auto editor = workspace.applicationURL(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    const auto failure = installed.launch(workspace, *editor);
    ASSERT_TRUE(failure) << "the command read with the catalogue would have started";
    EXPECT_EQ(failure->problem, ApplicationLaunchProblem::programMissing);

    // Hidden by the user's own copy, the freedesktop way to remove an application: not installed, by id or by class.
    installed.write(QStringLiteral("home/applications/player.desktop"), "[Desktop Entry]\nHidden=true\n");
    // The copy under home has the same file name as the one under system and takes precedence over
    // it. The system file is still there and unchanged.
    EXPECT_FALSE(workspace.applicationURL(QStringLiteral("player")));
    // "Player" is the window class from StartupWMClass, a second way to find the entry that must
    // not bypass the hiding.
    EXPECT_TRUE(workspace.applicationURLs(QStringLiteral("Player")).isEmpty());
    const auto hiddenFailure = installed.launch(
        workspace, QUrl::fromLocalFile(installed.root.filePath(QStringLiteral("home/applications/player.desktop"))));
    ASSERT_TRUE(hiddenFailure) << "a hidden entry starts nothing";
    EXPECT_EQ(hiddenFailure->problem, ApplicationLaunchProblem::noProgram);

    // Removed: not installed.
    ASSERT_TRUE(QFile::remove(installed.root.filePath(QStringLiteral("system/applications/editor.desktop"))));
    EXPECT_FALSE(workspace.applicationURL(QStringLiteral("editor")));

    // Kept out of the lists is not removed: it still opens.
    EXPECT_TRUE(workspace.applicationURL(QStringLiteral("viewer")));
}

} // namespace
