#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>

typedef struct _XDisplay Display;

namespace x11support {

// The device pixel edge nearest to a position in device pixels; a position halfway between two goes to the greater.
// Every conversion to whole device pixels rounds through here: rounding halves away from zero instead would make
// the same span a pixel wider where it crosses the root origin.
int nearestDevicePixel(qreal devicePosition);

// One screen in both of the desktop's coordinate spaces. The X server speaks device pixels: pointer events, window
// geometry and root pixels are in root coordinates. Qt speaks logical units: widget geometry and screen geometry are
// device pixels divided by the screen's ratio, except that a screen keeps its device origin (Qt scales each screen
// about its own top-left corner). Every crossing between the two goes through here.
class ScreenScale {
public:
    ScreenScale() = default;
    // `device` is the screen's rectangle in root coordinates, `ratio` its device pixels per logical unit (1 when not
    // positive).
    ScreenScale(const QRect &device, qreal ratio);
    // From Qt's description of a screen: its logical geometry and ratio. The device size is the logical size scaled
    // and rounded, which can be a pixel off Qt's own for fractional ratios; prefer the other constructor when the
    // server's rectangle is known.
    static ScreenScale fromLogical(const QRect &logical, qreal ratio);

    QRect device() const { return m_device; }
    // The screen as Qt reports it: the device origin, the device size divided by the ratio and rounded.
    QRect logical() const;
    qreal ratio() const { return m_ratio; }

    QPointF toLogical(const QPointF &devicePoint) const;
    QPointF toDevice(const QPointF &logicalPoint) const;
    // A logical point relative to the screen's own top-left corner, for windows that cover exactly this screen.
    QPointF toScreenLocal(const QPointF &devicePoint) const;
    // A rectangle of whole device pixels that covers the logical rectangle: each edge rounded to the nearest pixel,
    // so that two rectangles sharing an edge share it in device pixels too.
    QRect toDevice(const QRectF &logicalRect) const;
    QRectF toLogical(const QRectF &deviceRect) const;

    bool containsDevice(const QPointF &devicePoint) const;
    bool containsLogical(const QPointF &logicalPoint) const;

    friend bool operator==(const ScreenScale &, const ScreenScale &) = default;

private:
    QRect m_device;
    qreal m_ratio = 1;
};

// Every screen of the desktop with its own ratio. Points that lie on no screen (in a gap between screens, or past
// every edge) use the nearest screen.
class DesktopScales {
public:
    DesktopScales() = default;
    explicit DesktopScales(QList<ScreenScale> screens);

    // Qt's screens of the moment, matched by their origin to the server's monitors for their exact device size.
    // Empty without a GUI application.
    // Without a display, Qt's own connection is asked; without either, the device sizes are Qt's scaled back.
    static DesktopScales live(Display *display = nullptr);
    // Qt's screens alone, without a request to the server: exact ratios and origins, device sizes as Qt's scaled
    // back (a pixel off for some fractional ratios).
    static DesktopScales qtScreens();

    const QList<ScreenScale> &screens() const { return m_screens; }
    bool isEmpty() const { return m_screens.isEmpty(); }

    // The screen Qt places at this corner: Qt keeps each screen's device origin, so its logical geometry starts where
    // the screen's root rectangle does.
    std::optional<ScreenScale> screenStartingAt(const QPoint &corner) const;
    std::optional<ScreenScale> screenAtDevice(const QPointF &devicePoint) const;
    std::optional<ScreenScale> screenAtLogical(const QPointF &logicalPoint) const;
    // The ratio of the screen under a device point; 1 without screens.
    qreal ratioAtDevice(const QPointF &devicePoint) const;

    QPointF toLogical(const QPointF &devicePoint) const;
    QPointF toDevice(const QPointF &logicalPoint) const;

    // The bounding rectangle of every screen in root coordinates.
    QRect deviceBounds() const;

private:
    QList<ScreenScale> m_screens;
};

} // namespace x11support
