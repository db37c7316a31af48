/*
 * Checks the live notification lookup against a real but private D-Bus daemon, so the result does
 * not depend on the desktop running the test. The bus must be up and its address in the
 * environment before the first use of the session bus in this process. The answer arrives through
 * the event loop, which the test turns by hand until a deadline.
 */
#include "grantel/permission_checker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A session bus of its own, which knows how to start a notification server but has none running: the way many
// desktops ship theirs.
class PrivateSessionBus {
public:
    bool start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_folder.isValid()) {
            return false;
        }
        const QString services = m_folder.filePath(QStringLiteral("services"));
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        // The service file makes the name activatable, while its program exits at once without
        // claiming it. A positive answer can therefore come only from the list of activatable
        // names, not from a running owner.
        if (!QDir().mkpath(services) ||
            !writeFile(services + QStringLiteral("/org.freedesktop.Notifications.service"),
                       "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n") ||
            !writeFile(config,
                       QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                      "<servicedir>%2</servicedir><policy context=\"default\">"
                                      "<allow send_destination=\"*\"/><allow eavesdrop=\"true\"/>"
                                      "<allow own=\"*\"/></policy></busconfig>")
                           .arg(m_folder.path(), services)
                           .toUtf8())) {
            return false;
        }
        // The daemon stays in the foreground so that QProcess controls it, and prints its address
        // on standard output, descriptor 1.
        m_daemon.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                QStringLiteral("--config-file=") + config});
        // The configuration names only a directory to listen in, so the actual address is known
        // once the daemon has printed it.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000)) {
            return false;
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~PrivateSessionBus() {
        // The daemon is stopped and waited for before the members go, so its folder is not removed
        // under a running process.
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    const QString &address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

TEST(LiveDesktopPermissionFacts, aNotificationServerTheBusCanStartCountsAsPresent) {
    PrivateSessionBus bus;
    if (!bus.start()) {
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    }
    // The session bus is connected on first use, which comes below.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    // Empty means no answer yet, which the loop below must tell apart from an answer of false.
    std::optional<bool> present;
    // The facts object is a temporary and is gone after this statement; the lookup has to finish
    // without it.
    grantel::makeLiveDesktopPermissionFacts()->hasNotificationService([&](bool answer) { present = answer; });
    const QDeadlineTimer deadline(5000);
    while (!present && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // After a timeout the optional is still empty, which also fails this comparison.
    EXPECT_EQ(present, true);
}

} // namespace
