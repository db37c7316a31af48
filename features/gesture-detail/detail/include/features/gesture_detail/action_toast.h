#pragma once

#include <QString>
#include <QUuid>
#include <QWidget>

namespace sorvel::features {

// One note confirming added actions. A new toast is a new value even with the same text.
struct ActionToast {
    QUuid id;
    QString message;

    friend bool operator==(const ActionToast &, const ActionToast &) = default;
};

// The toast drawn as a capsule with a check mark and the message, on a translucent fill with a soft shadow. Read by
// accessibility as static text.
class GesturesActionToastView final : public QWidget {
    Q_OBJECT

public:
    explicit GesturesActionToastView(ActionToast toast, QWidget *parent = nullptr);

    const ActionToast &toast() const { return m_toast; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont messageFont() const;

    ActionToast m_toast;
};

} // namespace sorvel::features
