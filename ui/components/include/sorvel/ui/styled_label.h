#pragma once

#include "sorvel/ui/app_color.h"
#include "sorvel/ui/text_style.h"

#include <QLabel>

namespace sorvel::ui {

// A label in one of the text styles and an interface colour; the colour is resolved again when the desktop's
// palette changes.
class StyledLabel : public QLabel {
    Q_OBJECT

public:
    StyledLabel(const QString &text, TextStyle style, QFont::Weight weight, AppColor color, QWidget *parent = nullptr);

    void setTextColor(AppColor color);
    const AppColor &textColor() const { return m_color; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    AppColor m_color;
    bool m_applying = false;
};

} // namespace sorvel::ui
