#pragma once

#include "sorvel/ui/app_color.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace sorvel::ui {

class SymbolImage;

// A small capsule with an optional symbol and a title in the semibold caption style, both in `tint`. The capsule
// is filled with the control background colour whatever the tint; padding 10 left and right, 4 above and below.
class BadgeLabel : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 4;
    static constexpr int spacing = 6;

    BadgeLabel(const QString &title, std::optional<QString> systemImage, AppColor tint, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // Null when the badge has no symbol.
    SymbolImage *symbol() const { return m_symbol; }
    const AppColor &tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppColor m_tint;
    SymbolImage *m_symbol = nullptr;
    QLabel *m_title;
};

} // namespace sorvel::ui
