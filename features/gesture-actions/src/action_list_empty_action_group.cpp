/*
 * Switches one box layout between a row and a column as the widget's width changes. Each resize
 * compares the width the controls need side by side with the width just given. The minimum size
 * hint asks only for the column's width, so a parent layout can make the widget narrow enough for
 * the switch to happen.
 */
#include "action_list_empty_action_group.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace sorvel::features {

namespace {
constexpr int rowSpacing = 12;
constexpr int columnSpacing = 8;
} // namespace

ActionListEmptyActionGroup::ActionListEmptyActionGroup(const QList<QWidget *> &controls, QWidget *parent)
    : QWidget(parent), m_controls(controls), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(rowSpacing);
    // Stretches at both ends keep the controls together in the middle instead of spread over the width.
    m_layout->addStretch(1);
    for (auto *control : m_controls) {
        m_layout->addWidget(control, 0, Qt::AlignCenter);
    }
    m_layout->addStretch(1);
}

bool ActionListEmptyActionGroup::isRow() const {
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

int ActionListEmptyActionGroup::rowWidth() const {
    int width = 0;
    for (const auto *control : m_controls) {
        width += control->sizeHint().width();
    }
    // Gaps lie only between controls, and the clamp keeps an empty list at 0 instead of -12.
    // Widths of 80, 100 and 60 give 240 + 2 * 12 = 264.
    return width + rowSpacing * std::max(0, static_cast<int>(m_controls.size()) - 1);
}

QSize ActionListEmptyActionGroup::minimumSizeHint() const {
    // Never ask for the row's width: the column is the fallback when the row does not fit.
    int width = 0;
    int height = 0;
    for (const auto *control : m_controls) {
        width = std::max(width, control->sizeHint().width());
        height += control->sizeHint().height();
    }
    return QSize(width, height + columnSpacing * std::max(0, static_cast<int>(m_controls.size()) - 1));
}

void ActionListEmptyActionGroup::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void ActionListEmptyActionGroup::arrange(int width) {
    const bool fits = rowWidth() <= width;
    const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The needed width comes from the size hints, not from the current direction, so the choice
    // cannot flip back and forth at one width. If 264 is needed, 264 gives a row and 263 a column.
    if (m_layout->direction() != direction) {
        m_layout->setDirection(direction);
        m_layout->setSpacing(fits ? rowSpacing : columnSpacing);
    }
}

} // namespace sorvel::features
