#include "grab_watchdog.h"

#include "x11support/display_connection.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace sorvel {
namespace {

using namespace std::chrono_literals;

QString taskFile(const QString &tid, const char *name) {
    return QStringLiteral("/proc/self/task/%1/%2").arg(tid, QLatin1String(name));
}

QByteArray readTaskFile(const QString &tid, const char *name) {
    QFile file(taskFile(tid, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QString> watchdogThread() {
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (readTaskFile(tid, "comm").trimmed() == "sorvel-watchdog") {
            return tid;
        }
    }
    return std::nullopt;
}

long voluntarySwitches(const QString &tid) {
    for (const QByteArray &line : readTaskFile(tid, "status").split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) {
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return -1;
}

// Asleep in its own wait, which polls three descriptors (the connection, its wake pipe and its alarm); a round trip
// of Xlib's polls one.
bool idleInItsOwnPoll(const QString &tid) {
    const QList<QByteArray> fields = readTaskFile(tid, "syscall").split(' ');
    return fields.size() > 2 && fields[0] == "7" && fields[2] == "0x3";
}

TEST(GrabWatchdogLive, FollowingTheWatchedKeyDoesNotWakeItsThread) {
    auto grabConnection = x11support::DisplayConnection::open();
    ASSERT_TRUE(grabConnection);
    GrabWatchdog watchdog(grabConnection->display(), std::make_shared<FreezeLedger>(), 400ms, [] {});
    ASSERT_TRUE(watchdog.start({}));

    std::optional<QString> tid;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!(tid && idleInItsOwnPoll(*tid)) && std::chrono::steady_clock::now() < deadline) {
        tid = watchdogThread();
        QThread::msleep(2);
    }
    ASSERT_TRUE(tid && idleInItsOwnPoll(*tid));
    const long before = voluntarySwitches(*tid);

    // Ten strokes' worth of Escape grabs and releases.
    for (int stroke = 0; stroke < 10; ++stroke) {
        watchdog.watchKey(9);
        watchdog.watchKey(0);
    }
    // Long enough for a woken thread to have run many times over.
    QThread::msleep(100);
    EXPECT_EQ(voluntarySwitches(*tid), before);
    EXPECT_TRUE(idleInItsOwnPoll(*tid));
}

} // namespace
} // namespace sorvel
