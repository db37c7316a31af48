/*
 * Checks how a tool's output becomes a list of names, and how a run of the tool ends in a list or
 * an error. The tools are shell scripts written into a temporary folder, and each run goes through
 * list(), which pumps the event loop until the callback has stored an answer.
 */
#include "ordane/shortcuts_listing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ordane;

// Waits, bounded, for the tool that the lister started.
std::optional<ShortcutsListResult> list(ShortcutsLister &lister) {
    std::optional<ShortcutsListResult> result;
    lister.listShortcuts([&](const ShortcutsListResult &answer) { result = answer; });
    const QDeadlineTimer limit(10000);
    // An answer that arrives during listShortcuts() skips the loop; after ten seconds without one
    // the result goes back empty.
    while (!result && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return result;
}

// Each call writes the same file name, so a second script in one folder replaces the first: run a
// lister before preparing the next tool.
QString tool(const QTemporaryDir &folder, const QByteArray &script) {
    const QString path = folder.filePath(QStringLiteral("shortcuts"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(ShortcutsLister, readsNamesFromTheToolsOutput) {
    EXPECT_EQ(ShortcutsLister::namesFromOutput("Morning\n  morning  \nName\n-----\n\nBackup\n"),
              (QStringList{QStringLiteral("Backup"), QStringLiteral("Morning")}));
    EXPECT_EQ(ShortcutsLister::namesFromOutput("b\r\nA\r\nc"),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(ShortcutsLister::namesFromOutput("").isEmpty());
    // One undecodable line discards the whole output, the readable "ok" included.
    EXPECT_TRUE(ShortcutsLister::namesFromOutput("ok\n\xff\xfe").isEmpty());
}

TEST(ShortcutsLister, thisDesktopHasNoShortcutsApp) {
    ShortcutsLister lister;
    const auto result = list(lister);
    ASSERT_TRUE(result);
    // Without a named tool the answer is an empty list, not cliUnavailable.
    EXPECT_EQ(std::get<QStringList>(*result), QStringList{});
}

TEST(ShortcutsLister, runsANamedTool) {
    QTemporaryDir folder;
    ShortcutsLister missing(folder.filePath(QStringLiteral("nothing")));
    EXPECT_EQ(std::get<ShortcutsListError>(*list(missing)), ShortcutsListError::cliUnavailable);

    // The exit code outweighs the output: "Morning" is printed, yet exit 1 makes the run an error.
    ShortcutsLister failing(tool(folder, "echo Morning\nexit 1\n"));
    EXPECT_EQ(std::get<ShortcutsListError>(*list(failing)), ShortcutsListError::executionFailed);

    ShortcutsLister working(tool(folder, "[ \"$1\" = list ] || exit 2\nprintf 'Zeta\\nalpha\\n'\n"));
    // Sorting ignores case; by character code "Zeta" would come first.
    EXPECT_EQ(std::get<QStringList>(*list(working)), (QStringList{QStringLiteral("alpha"), QStringLiteral("Zeta")}));
}

} // namespace
