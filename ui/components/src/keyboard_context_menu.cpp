#include "sorvel/ui/keyboard_context_menu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace sorvel::ui {

namespace {

class KeyboardContextMenu final : public QObject {
public:
    explicit KeyboardContextMenu(QAbstractItemView &view) : QObject(&view), m_view(view) {
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != &m_view) {
            return QObject::eventFilter(watched, event);
        }
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed before any shortcut of the window sees it.
            if (isShiftF10(*static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (isShiftF10(*static_cast<QKeyEvent *>(event))) {
                request();
                return true;
            }
            break;
        case QEvent::ContextMenu:
            // The Menu key: the window system sends a keyboard context menu event to the focused widget, at a
            // point of the widget rather than of the viewport the view's own requests use.
            if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
                request();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isShiftF10(const QKeyEvent &key) {
        return key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    }

    void request() {
        const QModelIndex current = m_view.currentIndex();
        const QRect row = current.isValid() ? m_view.visualRect(current) : QRect();
        if (row.isValid()) {
            m_view.scrollTo(current);
        }
        const QPoint at = row.isValid() ? m_view.visualRect(current).center() : QPoint(0, 0);
        Q_EMIT m_view.customContextMenuRequested(at);
    }

    QAbstractItemView &m_view;
};

} // namespace

void openContextMenuFromKeyboard(QAbstractItemView &view) {
    new KeyboardContextMenu(view);
}

} // namespace sorvel::ui
