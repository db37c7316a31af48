#include "shell/x11/resource_defaults.h"

#include "testing/named_pipe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvel::shell {
namespace {

// Xlib reads ~/.Xdefaults only when the server holds no resources, and $XENVIRONMENT in place of ~/.Xdefaults-<host>.
TEST(ResourceDefaultsTest, NamesTheFilesXlibWouldRead) {
    EXPECT_EQ(userResourceFiles(false, QStringLiteral("/home/a"), QString(), QStringLiteral("box")),
              (QStringList{QStringLiteral("/home/a/.Xdefaults"), QStringLiteral("/home/a/.Xdefaults-box")}));
    EXPECT_EQ(userResourceFiles(true, QStringLiteral("/home/a"), QStringLiteral("/etc/env.ad"), QStringLiteral("box")),
              QStringList{QStringLiteral("/etc/env.ad")});
}

// A pipe, or a link to one, is left out; the server's resources come first and each regular file's lines after
// them, so that the later file wins as in Xlib; a missing file is simply absent.
TEST(ResourceDefaultsTest, LeavesOutWhatIsNotARegularFileAndKeepsTheRest) {
    QTemporaryDir root;
    const QString pipe = root.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(testing_support::makePipe(pipe));
    const QString linked = root.filePath(QStringLiteral(".Xdefaults-box"));
    ASSERT_TRUE(QFile::link(pipe, linked));
    const QString plain = root.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Xcursor.size: 48\n");
    file.close();

    const ResourceDefaults defaults = readResourceDefaults(
        QByteArray("Xft.dpi: 96\n"), {pipe, plain, linked, root.filePath(QStringLiteral("missing"))});
    EXPECT_EQ(defaults.leftOut, (QStringList{pipe, linked}));
    EXPECT_EQ(defaults.text, QByteArray("Xft.dpi: 96\n\nXcursor.size: 48\n"));
    EXPECT_TRUE(readResourceDefaults(std::nullopt, {plain}).leftOut.isEmpty());
}

} // namespace
} // namespace sorvel::shell
