#pragma once

#include <QLabel>
#include <QString>
#include <QUuid>

class QVariantAnimation;

namespace sorvel::features {

// One note confirming added actions. A new toast is a new value even with the same text.
struct ActionToast {
    QUuid id;
    QString message;
    // The row of the action list that the toast names; -1 when it names none. The toast keeps clear of that row.
    int announcedRow = -1;

    friend bool operator==(const ActionToast &, const ActionToast &) = default;
};

// The toast drawn as a capsule with a check mark and the message, on a translucent fill with a soft shadow. Read by
// accessibility as static text (it is a label to assistive tools, though it draws itself). It enters from its
// parent's top edge and leaves to it, fading in and out; or from the bottom edge, when the top one would cover what it
// announces.
class GesturesActionToastView final : public QLabel {
    Q_OBJECT

public:
    static constexpr int topInset = 12;
    enum class Edge { top, bottom };
    static constexpr int transitionMilliseconds = 200;

    explicit GesturesActionToastView(ActionToast toast, QWidget *parent = nullptr);

    const ActionToast &toast() const { return m_toast; }
    QSize sizeHint() const override;

    // The edge it enters from and rests at (the top one until told otherwise). Decided before `enter()`.
    void setEdge(Edge edge) { m_edge = edge; }
    Edge edge() const { return m_edge; }
    // Its place at rest in a parent of `parentSize` at that edge, inset `topInset` from it.
    QRect restingFrame(QSize parentSize, Edge edge) const;

    // Slides in from its edge to its place, fading in.
    void enter();
    // Slides back to its edge, fading out, and deletes itself at the end.
    void leave();
    bool isLeaving() const { return m_leaving; }
    // 0 above the parent's top edge and transparent, 1 in place and opaque.
    qreal presence() const { return m_presence; }
    // Centred horizontally in the parent, at the distance from its edge that its presence gives.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont messageFont() const;
    void animate(qreal to);

    ActionToast m_toast;
    qreal m_presence = 1.0;
    bool m_leaving = false;
    Edge m_edge = Edge::top;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace sorvel::features
