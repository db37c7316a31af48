#pragma once

#include "sorvel/ui/app_color.h"

#include <QPixmap>
#include <QWidget>

namespace sorvel::ui {

// A system symbol drawn in one colour at a given size, centred in its frame. The colour is resolved against the
// widget's palette at each paint, so the symbol follows the desktop's scheme. An unknown name draws nothing.
class SymbolImage : public QWidget {
    Q_OBJECT

public:
    SymbolImage(QString symbolName, int pixelSize, AppColor color, QWidget *parent = nullptr);

    const QString &symbolName() const { return m_symbolName; }
    int pixelSize() const { return m_pixelSize; }
    void setColor(AppColor color);
    const AppColor &color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
    int m_pixelSize;
    AppColor m_color;
    // The last pixmap drawn, kept while the colour and the pixel ratio stay the same.
    QPixmap m_pixmap;
    QRgb m_pixmapColor = 0;
    qreal m_pixmapRatio = 0;
};

} // namespace sorvel::ui
