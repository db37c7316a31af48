#include "sorvel/ui/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace sorvel::ui {

FocusRing *FocusRing::attach(QWidget &control) {
    return new FocusRing(control);
}

FocusRing::FocusRing(QWidget &control) : QWidget(&control), m_control(&control) {
    setObjectName(QStringLiteral("focus-ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    control.installEventFilter(this);
    // The focus may rest on a widget inside the control (an editor in a row); the ring shows for it too.
    connect(qApp, &QApplication::focusChanged, this, [this] { follow(); });
    follow();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow() {
    if (!m_control) {
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    const bool focused = focus && (focus == m_control || m_control->isAncestorOf(focus)) && m_control->isActiveWindow();
    if (!focused) {
        hide();
        return;
    }
    setGeometry(m_control->rect());
    // Children added after the ring (a list's viewport content, a row's widget) would cover it.
    raise();
    show();
}

void FocusRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidthF(ringWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = ringWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

} // namespace sorvel::ui
