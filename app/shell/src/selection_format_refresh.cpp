/*
 * Runs the refresh callback on application activation and on presses that may lead to a paste,
 * once for repeats of one input time, and lets events travel on to their receivers.
 */
#include "shell/x11/selection_owner_events.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace sorvel::shell {

SelectionFormatRefresh::SelectionFormatRefresh(std::function<void()> refresh) : m_refresh(std::move(refresh)) {}

bool SelectionFormatRefresh::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ApplicationActivate:
        m_refresh();
        m_lastInputTime.reset();
        break;
    case QEvent::MouseButtonPress:
        refreshFor(static_cast<QMouseEvent *>(event)->timestamp());
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // With Ctrl+V the Control press refreshes, ahead of the V, which falls to the default.
        switch (key->key()) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Insert:
        case Qt::Key_Paste:
        case Qt::Key_Menu:
            refreshFor(key->timestamp());
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SelectionFormatRefresh::refreshFor(unsigned long long inputTime) {
    // One press can pass the filter again for each object it reaches: at time 5000 the first call
    // refreshes, the second returns. After a reset, no time matches, not even 0.
    if (m_lastInputTime == inputTime) {
        return;
    }
    m_lastInputTime = inputTime;
    m_refresh();
}

} // namespace sorvel::shell
