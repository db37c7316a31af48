#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sorvel::runtime {

// A message for the user from the program, shown outside its windows. Both texts are plain text.
struct DesktopNotification {
    QString summary;
    QString body;

    friend bool operator==(const DesktopNotification &, const DesktopNotification &) = default;
};

// Shows notifications the way this desktop does. GUI thread only; never blocks.
class DesktopNotifying {
public:
    virtual ~DesktopNotifying() = default;
    virtual void notify(const DesktopNotification &notification) = 0;
};

// Shows nothing: where the program runs without a desktop.
class SilentDesktopNotifier final : public DesktopNotifying {
public:
    void notify(const DesktopNotification &) override {}
};

// The freedesktop notification service on the session bus (org.freedesktop.Notifications), asked without waiting.
// The body is escaped for servers that read markup in it and handed over as it is to the others. Where there is no
// session bus or no service, or the service refuses the notification, `fallback` is handed it instead (the main
// window's banner). `applicationName` and `iconName` name the program to the service.
std::shared_ptr<DesktopNotifying> makeFreedesktopNotifier(QString applicationName, QString iconName,
                                                          std::function<void(const DesktopNotification &)> fallback);

} // namespace sorvel::runtime
