#pragma once

#include "sorvel/ui/app_color.h"

#include <QWidget>

namespace sorvel::ui {

// Frames any content on a card: a rectangle with corners of radius 8 filled with `background`, outlined with the
// separator colour at `borderOpacity` (1 pixel, centred on the outline). The card adds no padding of its own: the
// content fills it.
class CardSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal borderWidth = 1;

    // Takes ownership of `content`.
    CardSurface(AppColor background, double borderOpacity, QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    const AppColor &background() const { return m_background; }
    double borderOpacity() const { return m_borderOpacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppColor m_background;
    double m_borderOpacity;
    QWidget *m_content;
};

} // namespace sorvel::ui
