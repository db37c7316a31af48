#include "sorvel/ui/cramped_scroll_area.h"

#include <QApplication>

namespace sorvel::ui {

CrampedScrollArea::CrampedScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("cramped-scroll-area"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The content's own background, not the scroll area's, shows behind it.
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    // Only a frame around the window's controls, never a place for the keyboard: a click on something inside that
    // takes no focus (a title, the space around a toolbar's buttons) would otherwise move the focus here, and Tab
    // would stop on a control that shows nothing. The wheel and the scroll bars still scroll it.
    setFocusPolicy(Qt::NoFocus);
    // Whatever takes the focus is brought into view: a keyboard user tabbing into a column beyond the edge sees it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now)) {
            ensureWidgetVisible(now);
        }
    });
}

QSize CrampedScrollArea::withFrame(QSize contentSize) const {
    const QMargins margins = contentsMargins() + viewportMargins();
    return contentSize.grownBy(margins);
}

QSize CrampedScrollArea::minimumSizeHint() const {
    const QWidget *content = widget();
    if (!content) {
        return QScrollArea::minimumSizeHint();
    }
    // An explicit minimum wins over the layout's, as it does for a window that holds its content directly.
    QSize minimum = content->minimumSizeHint().expandedTo(QSize(0, 0));
    if (content->minimumWidth() > 0) {
        minimum.setWidth(content->minimumWidth());
    }
    if (content->minimumHeight() > 0) {
        minimum.setHeight(content->minimumHeight());
    }
    return withFrame(minimum);
}

QSize CrampedScrollArea::sizeHint() const {
    const QWidget *content = widget();
    if (!content) {
        return QScrollArea::sizeHint();
    }
    return withFrame(content->sizeHint().expandedTo(minimumSizeHint()));
}

} // namespace sorvel::ui
