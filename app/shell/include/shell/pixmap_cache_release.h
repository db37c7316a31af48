#pragma once

#include "foundation/scheduler.h"

#include <QObject>

class QCoreApplication;

namespace sorvel::shell {

// Empties Qt's pixmap cache once no window of the program is on the screen. The cache ages what it holds on a timer
// of its own, which wakes the program every 10 to 30 seconds for minutes after anything was painted: a program that
// shows nothing would be woken to trim pixmaps nobody paints. A window that shows again paints (and caches) them
// anew.
class PixmapCacheRelease final : public QObject {
public:
    // Watches the windows of `application` as they hide or are minimised. `scheduler` must outlive this.
    PixmapCacheRelease(QCoreApplication &application, foundation::Scheduler &scheduler);
    ~PixmapCacheRelease() override;
    PixmapCacheRelease(const PixmapCacheRelease &) = delete;
    PixmapCacheRelease &operator=(const PixmapCacheRelease &) = delete;

    // Whether a window of the program is on the screen: a window or dialog, visible and not minimised. Windows the
    // window manager does not handle (the stroke's overlay, the tray icon) and popups do not count.
    static bool anyWindowShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoreApplication &m_application;
    foundation::Scheduler &m_scheduler;
    foundation::ScheduledTask m_check;
};

} // namespace sorvel::shell
