#pragma once

#include "foundation/observation.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <map>

namespace foundation {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// In-process notification centre: the composition root creates one and hands it to whoever posts or observes.
// Observers run synchronously, on the posting thread, in subscription order.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification &)>;

    ObservationToken observe(const QString &name, Observer observer);
    void post(const Notification &notification);
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

private:
    std::map<QString, ObserverList<Notification>> m_observers;
};

} // namespace foundation
