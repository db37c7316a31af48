#pragma once

#include "runtime/desktop_notifying.h"

#include <QList>

namespace sorvel::runtime::testing {

// Keeps every notification it is given, in order.
class RecordingDesktopNotifier final : public DesktopNotifying {
public:
    void notify(const DesktopNotification &notification) override { notifications.append(notification); }

    QList<DesktopNotification> notifications;
};

} // namespace sorvel::runtime::testing
