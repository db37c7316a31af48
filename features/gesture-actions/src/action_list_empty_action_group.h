#pragma once

#include <QWidget>

class QBoxLayout;

namespace sorvel::features {

// Lays its controls out in a row (spacing 12) when they fit the width it is given, else in a centred column
// (spacing 8).
class ActionListEmptyActionGroup final : public QWidget {
    Q_OBJECT

public:
    explicit ActionListEmptyActionGroup(const QList<QWidget *> &controls, QWidget *parent = nullptr);

    bool isRow() const;
    // The width the controls need side by side.
    int rowWidth() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QList<QWidget *> m_controls;
    QBoxLayout *m_layout;
};

} // namespace sorvel::features
