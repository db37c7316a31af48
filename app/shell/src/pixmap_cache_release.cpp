#include "shell/pixmap_cache_release.h"

#include <QApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QWidget>

namespace sorvel::shell {

PixmapCacheRelease::PixmapCacheRelease(QCoreApplication &application, foundation::Scheduler &scheduler)
    : m_application(application), m_scheduler(scheduler) {
    m_application.installEventFilter(this);
}

PixmapCacheRelease::~PixmapCacheRelease() {
    m_application.removeEventFilter(this);
}

bool PixmapCacheRelease::anyWindowShown() {
    const auto topLevels = QApplication::topLevelWidgets();
    for (const QWidget *widget : topLevels) {
        const auto type = widget->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && widget->isVisible() && !widget->isMinimized() &&
            !widget->windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
            return true;
        }
    }
    return false;
}

bool PixmapCacheRelease::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    // Every event of the program passes here: the cheap test comes first.
    if ((type == QEvent::Hide || type == QEvent::WindowStateChange) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && !m_check.isPending()) {
        // Looked at once the turn is over, when whatever the hiding set off (a window shown instead) has happened.
        m_check = m_scheduler.postAtEndOfTurn([] {
            if (!anyWindowShown()) {
                QPixmapCache::clear();
            }
        });
    }
    return false;
}

} // namespace sorvel::shell
