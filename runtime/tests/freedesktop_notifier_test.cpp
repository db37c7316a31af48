/*
 * Sends notifications over a real D-Bus connection to a recording server and checks both the
 * delivery and the fallback. The fixture starts a dbus-daemon, reads its address and puts it into
 * the environment; the test then registers the server and only after that makes the notifier,
 * whose first use of the session bus picks up that address. Server and notifier live in one
 * process, so events have to be pumped for a message to get across. When the service name is gone,
 * the notification goes to the callback instead.
 */
#include "runtime/desktop_notifying.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

namespace {

using sorvel::runtime::DesktopNotification;

// A notification server that records what it is sent, on its own connection to the private bus.
class RecordingNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        QString applicationName;
        QString summary;
        QString body;
    };

    QStringList capabilities;
    QList<Received> received;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &applicationName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int) {
        received.append({applicationName, summary, body});
        // The size is taken after the append, so the ids start at 1; zero is not a valid id in the
        // notification protocol.
        return static_cast<uint>(received.size());
    }
    void CloseNotification(uint) {}
};

// A session bus of the test's own, so that no notification reaches the desktop the tests run on.
class PrivateSessionBus : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "no dbus-daemon";
        }
        // Without forking, the daemon stays a child of this process, so TearDown can kill it; the
        // address goes to standard output, descriptor 1, where the loop below waits for a full
        // line.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        while (!m_daemon.canReadLine()) {
            ASSERT_TRUE(m_daemon.waitForReadyRead());
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
        // The notifier speaks to "the" session bus, which Qt reads from the environment at its first use.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool serve(RecordingNotificationServer &server) {
        auto bus = QDBusConnection::connectToBus(m_address, QStringLiteral("notification-server"));
        // The object is registered before the name, so whoever finds the service also finds
        // something to answer there.
        return bus.isConnected() &&
               bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    // done has to become true through an event handled here; WaitForMoreEvents sleeps until there
    // is one.
    template <class Done> static void pumpUntil(Done done) {
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    QProcess m_daemon;
    QString m_address;
};

// One test: Qt keeps the first session bus it was given for the life of the process.
TEST_F(PrivateSessionBus, TheServiceGetsPlainOrEscapedTextAndWithoutOneTheFallbackDoes) {
    RecordingNotificationServer server;
    // Set before the server can be reached, so the first query already finds body-markup, which is
    // what makes the notifier escape.
    server.capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};
    ASSERT_TRUE(serve(server));
    QList<DesktopNotification> fellBack;
    const auto notifier = sorvel::runtime::makeFreedesktopNotifier(
        QStringLiteral("Sorvel"), QStringLiteral("com.brenlowe.Sorvel"),
        [&](const DesktopNotification &notification) { fellBack.append(notification); });

    notifier->notify({QStringLiteral("Gesture “<b>Back</b>”: Lock Screen did not run"),
                      QStringLiteral("No locker answers <loginctl> & xdg-screensaver")});
    pumpUntil([&] { return !server.received.isEmpty(); });
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received[0].applicationName, QStringLiteral("Sorvel"));
    // The summary keeps its angle brackets, as escaping applies to the body alone.
    EXPECT_EQ(server.received[0].summary, QStringLiteral("Gesture “<b>Back</b>”: Lock Screen did not run"));
    EXPECT_EQ(server.received[0].body, QStringLiteral("No locker answers &lt;loginctl&gt; &amp; xdg-screensaver"))
        << "a server that reads markup gets the body escaped";
    EXPECT_TRUE(fellBack.isEmpty());

    // The service goes away: the main window's banner is told instead.
    ASSERT_TRUE(QDBusConnection(QStringLiteral("notification-server"))
                    .unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    notifier->notify({QStringLiteral("Gesture “Up”: Suspend did not run"), QStringLiteral("systemd refused")});
    pumpUntil([&] { return !fellBack.isEmpty(); });
    EXPECT_EQ(fellBack, (QList<DesktopNotification>{
                            {QStringLiteral("Gesture “Up”: Suspend did not run"), QStringLiteral("systemd refused")}}));
    // Still the one from before: the second notification went to the fallback and not to both.
    EXPECT_EQ(server.received.size(), 1);
}

} // namespace

#include "freedesktop_notifier_test.moc"
