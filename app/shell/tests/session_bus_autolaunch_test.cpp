/*
 * Walks one temporary home folder through a series of states and checks after each what the search
 * guard returns and whether it touches DBUS_SESSION_BUS_ADDRESS. The steps build on each other: no
 * folder, a regular file, a link to a pipe with an address set, then the same link without one.
 * The variable belongs to the whole process, so its value is saved first and put back at the end.
 */
#include "shell/x11/session_bus_autolaunch.h"

#include "sorvel/core/testing/recording_log_sink.h"
#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvel::shell {
namespace {

// A pipe, or a link to one, among the bus files turns the search off; regular files, a missing folder or a set
// address leave everything as it was.
TEST(SessionBusAutolaunchTest, APipeAmongTheBusFilesLeavesTheSessionBusUnused) {
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // qgetenv gives an empty array both for an unset variable and for an empty one; this flag
    // keeps the two apart for the restore at the end.
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    sorvel::testing::RecordingLog log;
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral(".dbus/session-bus"));
    EXPECT_TRUE(keepSessionBusSearchFromBlockingFiles(home.path(), log.channel()).isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile plain(folder + QStringLiteral("/machine-0"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(keepSessionBusSearchFromBlockingFiles(home.path(), log.channel()).isEmpty());
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));

    const QString pipe = home.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(testing_support::makePipe(pipe));
    // The pipe itself lies outside the bus folder, so only following the link can find it. The
    // result names the link, not its target.
    ASSERT_TRUE(QFile::link(pipe, folder + QStringLiteral("/machine-1")));
    EXPECT_EQ(sessionBusFilesThatWouldWait(folder), QStringList{folder + QStringLiteral("/machine-1")});
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/bus");
    EXPECT_TRUE(keepSessionBusSearchFromBlockingFiles(home.path(), log.channel()).isEmpty())
        << "a bus with an address is never searched for";
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Same files as in the call before; only the address is gone, and now the link is reported and
    // the variable gets set.
    EXPECT_EQ(keepSessionBusSearchFromBlockingFiles(home.path(), log.channel()).size(), 1);
    EXPECT_TRUE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    // The log is shared by all four calls, so a size of 1 leaves no room for a warning from the
    // three that returned nothing.
    EXPECT_EQ(log.sink->messages(LogLevel::warning).size(), 1);

    if (wasSet) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

} // namespace
} // namespace sorvel::shell
