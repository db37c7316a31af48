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

    friend bool operator==(const ActionToast &, const ActionToast &) = default;
};

// The toast drawn as a capsule with a check mark and the message, on a translucent fill with a soft shadow. Read by
// accessibility as static text (it is a label to assistive tools, though it draws itself). It enters from its
// parent's top edge and leaves to it, fading in and out.
class GesturesActionToastView final : public QLabel {
    Q_OBJECT

public:
    static constexpr int topInset = 12;
    static constexpr int transitionMilliseconds = 200;

    explicit GesturesActionToastView(ActionToast toast, QWidget *parent = nullptr);

    const ActionToast &toast() const { return m_toast; }
    QSize sizeHint() const override;

    // Slides down from the parent's top edge to its place, fading in.
    void enter();
    // Slides back up, fading out, and deletes itself at the end.
    void leave();
    bool isLeaving() const { return m_leaving; }
    // 0 above the parent's top edge and transparent, 1 in place and opaque.
    qreal presence() const { return m_presence; }
    // Centred horizontally in the parent, at the height its presence gives.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont messageFont() const;
    void animate(qreal to);

    ActionToast m_toast;
    qreal m_presence = 1.0;
    bool m_leaving = false;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace sorvel::features
