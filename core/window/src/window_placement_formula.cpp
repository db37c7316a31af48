/*
 * Computes window rectangles from numbers alone and hands them back to the caller.
 * WindowPlacementFormula turns a placement into a frame within an inset screen, while
 * WindowFrameSnapper starts from an existing frame and either pulls it to nearby edges or forces
 * it inside the screen. The two classes do not call each other and keep no results between calls.
 * The y axis grows upward, so a top placement has the larger y.
 */
#include "tavlo/window_placement_formula.h"

#include <algorithm>
#include <cmath>

namespace tavlo {

Rect WindowPlacementFormula::frame(const WindowPlacement &placement, const Rect &screen, double inset) const {
    using Kind = WindowPlacement::Kind;
    // A negative or NaN inset fails this comparison and counts as no inset.
    const double e = inset >= 0 ? inset : 0;
    const Rect area = screen.insetBy(e, e);
    const double x0 = area.minX();
    const double y0 = area.minY();
    const double mx = area.midX();
    const double my = area.midY();
    const double w = area.width();
    const double h = area.height();
    switch (placement.kind()) {
    case Kind::maximize:
        return area;
    case Kind::leftHalf:
        return Rect(x0, y0, w * 0.5, h);
    case Kind::rightHalf:
        return Rect(mx, y0, w * 0.5, h);
    case Kind::topHalf:
        return Rect(x0, my, w, h * 0.5);
    case Kind::bottomHalf:
        return Rect(x0, y0, w, h * 0.5);
    case Kind::topLeft:
        return Rect(x0, my, w * 0.5, h * 0.5);
    case Kind::topRight:
        return Rect(mx, my, w * 0.5, h * 0.5);
    case Kind::bottomLeft:
        return Rect(x0, y0, w * 0.5, h * 0.5);
    case Kind::bottomRight:
        return Rect(mx, y0, w * 0.5, h * 0.5);
    case Kind::leftThird:
        return Rect(x0, y0, w / 3, h);
    case Kind::centerThird:
        return Rect(x0 + w / 3, y0, w / 3, h);
    case Kind::rightThird:
        return Rect(x0 + (w + w) / 3, y0, w / 3, h);
    case Kind::topThird:
        return Rect(x0, y0 + (h + h) / 3, w, h / 3);
    case Kind::middleThird:
        return Rect(x0, y0 + h / 3, w, h / 3);
    case Kind::bottomThird:
        return Rect(x0, y0, w, h / 3);
    case Kind::leftTwoThirds:
        return Rect(x0, y0, (w + w) / 3, h);
    case Kind::rightTwoThirds:
        return Rect(x0 + w / 3, y0, (w + w) / 3, h);
    case Kind::topTwoThirds:
        return Rect(x0, y0 + h / 3, w, (h + h) / 3);
    case Kind::bottomTwoThirds:
        return Rect(x0, y0, w, (h + h) / 3);
    case Kind::grid: {
        const WindowPlacementGrid cells = *placement.asGrid();
        // The clamps run in this order because each relies on the one before: at least one column
        // makes columns - 1 a valid index, and a valid index leaves room for a span of at least
        // one. With width 1200, 3 columns, column 1 and span 5, c is 1, sc is cut to 2, and the
        // frame starts 400 from the left and is 800 wide. Row 0 is the bottom row.
        const qint64 columns = std::max<qint64>(cells.columns, 1);
        const qint64 rows = std::max<qint64>(cells.rows, 1);
        const qint64 c = std::min(std::max<qint64>(cells.column, 0), columns - 1);
        const qint64 r = std::min(std::max<qint64>(cells.row, 0), rows - 1);
        const qint64 sc = std::min(std::max<qint64>(cells.columnSpan, 1), columns - c);
        const qint64 sr = std::min(std::max<qint64>(cells.rowSpan, 1), rows - r);
        const double cw = w / static_cast<double>(columns);
        const double ch = h / static_cast<double>(rows);
        return Rect(x0 + cw * static_cast<double>(c), y0 + ch * static_cast<double>(r), cw * static_cast<double>(sc),
                    ch * static_cast<double>(sr));
    }
    // A custom frame is returned as stored, so neither the screen nor the inset affects it.
    case Kind::custom:
        return *placement.asCustom();
    case Kind::centered: {
        const WindowPlacementRatios ratios = *placement.asCentered();
        const double width = clampedZeroToOne(ratios.widthRatio) * w;
        const double height = clampedZeroToOne(ratios.heightRatio) * h;
        return Rect(mx - width * 0.5, my - height * 0.5, width, height);
    }
    }
    // Reached only for a kind without a case above, which then fills the whole area.
    return area;
}

// Moves the frame without resizing it. A negative threshold becomes 0, so only edges that already
// coincide count as near.
Rect WindowFrameSnapper::snappedFrame(const Rect &frame, const Rect &screen, double threshold, double margin) const {
    const Rect target = screen.insetBy(margin, margin);
    const double t = threshold >= 0 ? threshold : 0;
    const double width = frame.size.width;
    const double height = frame.size.height;
    double x = frame.origin.x;
    double y = frame.origin.y;
    auto near = [t](double a, double b) { return std::abs(a - b) <= t; };
    if (near(Rect(x, y, width, height).minX(), target.minX())) {
        x = target.minX();
    }
    // Tested after the left edge and with the x it may have changed, so the right edge wins when
    // both are near. With a target from 0 to 1000, threshold 10 and a frame at 5 that is 995 wide,
    // x goes to 0 and then to 5. The y axis works the same way.
    if (near(Rect(x, y, width, height).maxX(), target.maxX())) {
        x = target.maxX() - width;
    }
    if (near(Rect(x, y, width, height).minY(), target.minY())) {
        y = target.minY();
    }
    if (near(Rect(x, y, width, height).maxY(), target.maxY())) {
        y = target.maxY() - height;
    }
    return Rect(x, y, width, height);
}

Rect WindowFrameSnapper::clampedFrame(const Rect &frame, const Rect &screen, double margin) const {
    const Rect target = screen.insetBy(margin, margin);
    double w = frame.size.width;
    double h = frame.size.height;
    // Size is cut before position, so that target.maxX() - w cannot fall left of the target. With
    // a target from 0 to 1000, a frame at 900 that is 300 wide moves to 700, and one 1500 wide
    // becomes 1000 wide at 0.
    if (target.width() < w) {
        w = target.width();
    }
    if (target.height() < h) {
        h = target.height();
    }
    double x = Rect(frame.origin, Size{w, h}).minX();
    if (x <= target.minX()) {
        x = target.minX();
    }
    if (target.maxX() - w < x) {
        x = target.maxX() - w;
    }
    double y = Rect(x, frame.origin.y, w, h).minY();
    if (y <= target.minY()) {
        y = target.minY();
    }
    if (target.maxY() - h < y) {
        y = target.maxY() - h;
    }
    return Rect(x, y, w, h);
}

} // namespace tavlo
