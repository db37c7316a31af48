/*
 * Reads how often threads of this process gave up the processor of their own accord, from the
 * voluntary context switch counter that Linux keeps in each thread's status file under /proc. One
 * parser serves both the calling thread and a listing of threads by name prefix, and the lookup by
 * exact name filters that listing.
 */
#include "testing/thread_sleeps.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace testing_support {

namespace {

long sleepsIn(const QString &statusPath) {
    QFile status(statusPath);
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key("voluntary_ctxt_switches:");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().toLong();
        }
    }
    return -1;
}

} // namespace

long sleepsOfThisThread() {
    return sleepsIn(QStringLiteral("/proc/thread-self/status"));
}

std::map<QByteArray, long> sleepsOfThreads(const QByteArray &prefix) {
    std::map<QByteArray, long> sleeps;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
        if (!name.startsWith(prefix)) {
            continue;
        }
        if (const long count = sleepsIn(tasks.filePath(task + QStringLiteral("/status"))); count >= 0) {
            // The thread id keeps threads of one name apart, as in "worker 4711" and "worker
            // 4712".
            sleeps[name + ' ' + task.toLatin1()] = count;
        }
    }
    return sleeps;
}

long sleepsOfThreadNamed(const QByteArray &name) {
    long found = -1;
    int matches = 0;
    for (const auto &[thread, sleeps] : sleepsOfThreads(name)) {
        if (thread.left(thread.lastIndexOf(' ')) == name) {
            found = sleeps;
            ++matches;
        }
    }
    // Two threads of the same name give -1 like none at all, since neither count could be
    // preferred.
    return matches == 1 ? found : -1;
}

} // namespace testing_support
