#include "features/services/dialog_focus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace sorvel::features {

namespace {

// Remembers the widget that had the focus when the dialog appeared and hands the focus back to it, and its window,
// when the dialog goes away: answered (which hides the dialog) or hidden by its owner.
class FocusReturner final : public QObject {
public:
    explicit FocusReturner(QDialog &dialog) : QObject(&dialog), m_dialog(&dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_dialog) {
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::Show) {
            QWidget *focused = QApplication::focusWidget();
            m_previous = focused && focused->window() != m_dialog ? focused : nullptr;
        } else if (event->type() == QEvent::Hide) {
            giveBack();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void giveBack() {
        QWidget *owner = m_dialog ? m_dialog->parentWidget() : nullptr;
        QWidget *target = m_previous && m_previous->isVisible() ? m_previous.data() : owner;
        if (!target || !target->isVisible()) {
            return;
        }
        target->window()->activateWindow();
        if (target == m_previous) {
            target->setFocus(Qt::OtherFocusReason);
        }
    }

    // Held as a plain widget: the dialog's destructor hides it too, and by then it is no longer a QDialog.
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_previous;
};

} // namespace

void giveFocusBackOnClose(QDialog &dialog) {
    new FocusReturner(dialog);
}

} // namespace sorvel::features
