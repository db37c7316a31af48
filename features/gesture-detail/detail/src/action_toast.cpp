/*
 * Shows a short message as a capsule that slides in from the top or bottom edge of its parent and
 * fades on the way. A single number, the presence, drives both: 0 is hidden beyond the edge and 1
 * is at rest, and each animation step stores it, moves the widget and repaints. Leaving ends with
 * the toast deleting itself, so its owner must not use it afterwards.
 */
#include "features/gesture_detail/action_toast.h"

#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/text_style.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace sorvel::features {

namespace {
// Shared by sizeHint() and paintEvent(), which must agree or the message no longer fits the
// capsule.
constexpr int horizontalInset = 10;
constexpr int verticalInset = 4;
constexpr int iconSpacing = 6;
} // namespace

GesturesActionToastView::GesturesActionToastView(ActionToast toast, QWidget *parent)
    : QLabel(parent), m_toast(std::move(toast)) {
    setObjectName(QStringLiteral("gestures-action-toast"));
    // The text is shown verbatim, never as markup; assistive tools read it from here.
    setTextFormat(Qt::PlainText);
    setText(m_toast.message);
    // Clicks reach the widgets beneath the toast.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_toast.message);
    setAccessibleDescription(m_toast.message);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.18));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
}

void GesturesActionToastView::enter() {
    m_presence = 0.0;
    // Placed beyond the edge before it is shown, so it does not flash at an old position first.
    place();
    show();
    raise();
    animate(1.0);
}

void GesturesActionToastView::leave() {
    if (m_leaving) {
        return;
    }
    // Set once and never reset, so a repeated call neither restarts the animation nor schedules
    // another deletion.
    m_leaving = true;
    if (!isVisible()) {
        deleteLater();
        return;
    }
    animate(0.0);
    // Connected after animate(), which replaces the animation object; a connection made earlier
    // would be lost with the old one.
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

void GesturesActionToastView::animate(qreal to) {
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(transitionMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from the current presence, not from an end point: a toast told to leave at 0.4 of its
    // entry goes from 0.4 to 0 without a jump.
    m_animation->setStartValue(m_presence);
    m_animation->setEndValue(to);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_presence = value.toReal();
        place();
        update();
    });
    m_animation->start();
}

QRect GesturesActionToastView::restingFrame(QSize parentSize, Edge edge) const {
    const auto size = sizeHint();
    const int y = edge == Edge::top ? topInset : parentSize.height() - topInset - size.height();
    // Centred horizontally: a 100 wide toast in a 400 wide parent starts at x = 150.
    return {QPoint((parentSize.width() - size.width()) / 2, y), size};
}

void GesturesActionToastView::place() {
    const QSize parentSize = parentWidget() ? parentWidget()->size() : sizeHint();
    const QRect resting = restingFrame(parentSize, m_edge);
    const int hidden = m_edge == Edge::top ? -resting.height() : parentSize.height();
    // Interpolates between hidden and resting. At the top edge, with height 30 and a resting y of
    // 12, a presence of 0.5 gives -30 + 21 = -9.
    const int y = hidden + qRound((resting.y() - hidden) * m_presence);
    setGeometry(resting.x(), y, resting.width(), resting.height());
}

QFont GesturesActionToastView::messageFont() const {
    return ui::textStyleFont(ui::TextStyle::subheadline, font(), QFont::DemiBold);
}

QSize GesturesActionToastView::sizeHint() const {
    const QFontMetrics metrics(messageFont());
    const int iconSize = metrics.height();
    // With a font height of 16 and a 100 wide message the width is 20 + 16 + 6 + 100 = 142 and the
    // height 8 + 16 + 4 = 28.
    return {horizontalInset * 2 + iconSize + iconSpacing + metrics.horizontalAdvance(m_toast.message),
            verticalInset * 2 + iconSize + 4};
}

void GesturesActionToastView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_presence);
    // The half pixel inset keeps the one pixel outline inside the widget instead of clipping it at
    // the border.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // The thin material: the window colour, mostly opaque, with a faint outline.
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.92);
    painter.fillPath(path, fill);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.12);
    painter.setPen(outline);
    painter.drawPath(path);

    const QFontMetrics metrics(messageFont());
    const int iconSize = metrics.height();
    const QRect iconRect(horizontalInset, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(iconRect, ui::tintedSymbolPixmap(QStringLiteral("checkmark.circle.fill"), iconSize,
                                                        palette().color(QPalette::Highlight), devicePixelRatioF()));
    painter.setFont(messageFont());
    painter.setPen(palette().color(QPalette::WindowText));
    // right() is the last pixel inside the icon, hence the + 1: a 16 wide icon ends at 25 and the
    // text starts at 32.
    painter.drawText(QRect(iconRect.right() + 1 + iconSpacing, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     m_toast.message);
}

} // namespace sorvel::features
