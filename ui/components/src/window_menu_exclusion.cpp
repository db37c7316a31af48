/*
 * Marks the window around a content widget with a dynamic property, which
 * isExcludedFromWindowMenu() reads back; an event filter repeats the marking because the content
 * may get another window later.
 */
#include "sorvel/ui/window_menu_exclusion.h"

#include <QEvent>

namespace sorvel::ui {

namespace {

constexpr char excludedProperty[] = "sorvelExcludedFromWindowMenu";
constexpr char watchedProperty[] = "sorvelWatchedForWindowMenu";

void markWindowOf(QWidget *content) {
    if (QWidget *window = content->window()) {
        window->setProperty(excludedProperty, true);
    }
}

// Marks the content's window each time the content is shown or moved to another parent.
class WindowMenuExclusionWatcher final : public QObject {
public:
    explicit WindowMenuExclusionWatcher(QWidget *content) : QObject(content) { content->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
            // The cast holds because the constructor installs this filter on a QWidget and nothing
            // else does.
            markWindowOf(static_cast<QWidget *>(watched));
        }
        return false;
    }
};

} // namespace

void excludeFromWindowMenu(QWidget *content) {
    if (!content) {
        return;
    }
    markWindowOf(content);
    // The property on the content keeps repeated calls from adding a second watcher.
    if (!content->property(watchedProperty).toBool()) {
        content->setProperty(watchedProperty, true);
        // The content is the watcher's parent and deletes it.
        new WindowMenuExclusionWatcher(content);
    }
}

bool isExcludedFromWindowMenu(const QWidget *window) {
    return window && window->window()->property(excludedProperty).toBool();
}

} // namespace sorvel::ui
