/*
 * Shows desktop notifications over the session bus and hands a notification to the fallback when
 * the bus is not connected or a call returns an error. The first successful GetCapabilities reply
 * settles whether bodies need escaping; notifications sent after that go straight to Notify.
 * Replies arrive asynchronously, so their handlers hold a weak reference to the notifier and do
 * nothing once it is gone.
 */
#include "runtime/desktop_notifying.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <optional>

namespace sorvel::runtime {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");

// Must be owned by a shared_ptr, as makeFreedesktopNotifier arranges: otherwise weak_from_this is
// empty and each reply is ignored.
class FreedesktopNotifier final : public DesktopNotifying, public std::enable_shared_from_this<FreedesktopNotifier> {
public:
    FreedesktopNotifier(QString applicationName, QString iconName,
                        std::function<void(const DesktopNotification &)> fallback)
        : m_applicationName(std::move(applicationName)), m_iconName(std::move(iconName)),
          m_fallback(std::move(fallback)) {}

    void notify(const DesktopNotification &notification) override {
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            fallBack(notification);
            return;
        }
        // Asks whether the answer is known, not whether it is yes: a stored false also goes
        // straight to send.
        if (m_readsMarkup) {
            send(bus, notification);
            return;
        }
        // Whether the body may carry markup is asked once, before the first notification.
        auto call =
            QDBusMessage::createMethodCall(serviceName, servicePath, serviceName, QStringLiteral("GetCapabilities"));
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        // The watcher is its own context object and deletes itself after the reply. The bus and
        // the notification are captured by value because notify has returned by then.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [weak = weak_from_this(), bus, notification](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             const auto self = weak.lock();
                             if (!self) {
                                 return;
                             }
                             QDBusPendingReply<QStringList> reply = *finished;
                             // An error leaves m_readsMarkup empty, so this notification takes the
                             // fallback and the next notify asks again.
                             if (reply.isError()) {
                                 self->fallBack(notification);
                                 return;
                             }
                             // Must be set before send, which dereferences it without a check.
                             self->m_readsMarkup = reply.value().contains(QStringLiteral("body-markup"));
                             self->send(bus, notification);
                         });
    }

private:
    // Needs a known m_readsMarkup. With markup support, a body such as "1 < 2" has its sign
    // escaped so that it is shown literally; without it, the body goes out unchanged, since
    // escapes would then be visible. The summary is not escaped in either case.
    void send(QDBusConnection bus, const DesktopNotification &notification) {
        // Texts that name a gesture or a reason come from the user and the system: markup in them is shown as
        // written, never read.
        const QString body = *m_readsMarkup ? notification.body.toHtmlEscaped() : notification.body;
        auto call = QDBusMessage::createMethodCall(serviceName, servicePath, serviceName, QStringLiteral("Notify"));
        // The order and types must match the Notify signature: 0u goes out as an unsigned 32-bit
        // value and -1 as a signed one.
        call << m_applicationName << 0u << m_iconName << notification.summary << body << QStringList{} << QVariantMap{}
             << -1;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [weak = weak_from_this(), notification](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             const QDBusPendingReply<uint> reply = *finished;
                             // Success needs no action. On an error the notification captured
                             // above is shown by the fallback instead, unless the notifier is
                             // gone.
                             if (const auto self = weak.lock(); self && reply.isError()) {
                                 self->fallBack(notification);
                             }
                         });
    }

    // An empty fallback is allowed; the notification is then dropped silently.
    void fallBack(const DesktopNotification &notification) {
        if (m_fallback) {
            m_fallback(notification);
        }
    }

    QString m_applicationName;
    QString m_iconName;
    std::function<void(const DesktopNotification &)> m_fallback;
    // Empty until a capability reply has arrived, then true or false for the notifier's lifetime.
    std::optional<bool> m_readsMarkup;
};

} // namespace

std::shared_ptr<DesktopNotifying> makeFreedesktopNotifier(QString applicationName, QString iconName,
                                                          std::function<void(const DesktopNotification &)> fallback) {
    return std::make_shared<FreedesktopNotifier>(std::move(applicationName), std::move(iconName), std::move(fallback));
}

} // namespace sorvel::runtime
