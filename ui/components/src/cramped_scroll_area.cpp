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
