#include "testing/thread_sleeps.h"

#include <QByteArray>
#include <QFile>

namespace testing_support {

long sleepsOfThisThread() {
    QFile status(QStringLiteral("/proc/thread-self/status"));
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

} // namespace testing_support
