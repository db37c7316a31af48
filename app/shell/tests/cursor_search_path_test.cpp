/*
 * Builds folders of cursor themes in a temporary directory, some with a named pipe where a file or
 * folder is expected, and checks which entries of a search path remain. Opening a pipe for reading
 * blocks until a writer comes, and none ever does here. Parents are made with folder() before a
 * pipe or file is put into them.
 */
#include "shell/x11/cursor_search_path.h"

#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvel::shell {
namespace {

class CursorSearchPathTest : public ::testing::Test {
protected:
    // Makes missing parents too and accepts a folder that already exists, so nested calls may
    // overlap.
    QString folder(const QString &relative) {
        const QString path = m_root.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void fifo(const QString &relative) { EXPECT_TRUE(testing_support::makePipe(m_root.filePath(relative))); }
    void file(const QString &relative) {
        QFile plain(m_root.filePath(relative));
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_root;
};

// The library opens index.theme and cursor files with a blocking open: folders where one is a pipe are left out,
// the others kept in their order.
TEST_F(CursorSearchPathTest, LeavesOutFoldersWherePipesStandAmongCursorThemes) {
    const QString home = folder(QStringLiteral("home"));
    folder(QStringLiteral("home/.icons/Adwaita"));
    fifo(QStringLiteral("home/.icons/Adwaita/index.theme"));
    const QString pipedCursor = folder(QStringLiteral("piped-cursor"));
    folder(QStringLiteral("piped-cursor/Theme/cursors"));
    fifo(QStringLiteral("piped-cursor/Theme/cursors/left_ptr"));
    const QString clean = folder(QStringLiteral("clean"));
    folder(QStringLiteral("clean/Theme/cursors"));
    file(QStringLiteral("clean/Theme/index.theme"));
    file(QStringLiteral("clean/Theme/cursors/left_ptr"));
    // Here the theme itself is the pipe, not a file inside it.
    const QString pipedTheme = folder(QStringLiteral("piped-theme"));
    fifo(QStringLiteral("piped-theme/Theme"));
    // Never created, yet expected in the result: a folder that does not exist has nothing to block
    // on.
    const QString missing = m_root.filePath(QStringLiteral("missing"));

    EXPECT_EQ(cursorSearchPathWithoutBlockingFiles(
                  QStringList{QStringLiteral("~/.icons"), pipedCursor, clean, pipedTheme, missing}.join(u':'), home),
              QStringList({clean, missing}).join(u':'));
    // Unset: the library's own default, with the home folder spelled out.
    EXPECT_EQ(cursorSearchPathWithoutBlockingFiles(QString(), home).split(u':').first(),
              QStringLiteral("/usr/share/icons"));
    // This home's .icons holds no pipe, so it leads the default path; with the first home that
    // entry was dropped and /usr/share/icons moved up.
    folder(QStringLiteral("other-home/.icons"));
    EXPECT_EQ(cursorSearchPathWithoutBlockingFiles(QString(), m_root.filePath(QStringLiteral("other-home")))
                  .split(u':')
                  .first(),
              m_root.filePath(QStringLiteral("other-home/.icons")));
}

} // namespace
} // namespace sorvel::shell
