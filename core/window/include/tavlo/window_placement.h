#pragma once

#include "tavlo/geometry.h"
#include "tavlo/json_coding.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavlo {

// The cells of a grid placement. Rows count from the bottom edge of the screen rectangle. Nothing is validated:
// out-of-range values are stored as given and made sense of by the geometry.
struct WindowPlacementGrid {
    qint64 columns = 0;
    qint64 rows = 0;
    qint64 column = 0;
    qint64 row = 0;
    qint64 columnSpan = 0;
    qint64 rowSpan = 0;

    friend bool operator==(const WindowPlacementGrid &, const WindowPlacementGrid &) = default;
};

// Width and height of a centred window as fractions of the screen's.
struct WindowPlacementRatios {
    double widthRatio = 0;
    double heightRatio = 0;

    friend bool operator==(const WindowPlacementRatios &, const WindowPlacementRatios &) = default;
};

// Where a window goes on a screen: a fixed placement, a cell range of a grid, an absolute rectangle or a centred
// rectangle sized by ratios. A value without geometry of its own; WindowPlacementFormula computes the frame.
class WindowPlacement {
public:
    // Declaration order is also the position hashing feeds first.
    enum class Kind {
        maximize,
        leftHalf,
        rightHalf,
        topHalf,
        bottomHalf,
        topLeft,
        topRight,
        bottomLeft,
        bottomRight,
        leftThird,
        centerThird,
        rightThird,
        topThird,
        middleThird,
        bottomThird,
        leftTwoThirds,
        rightTwoThirds,
        topTwoThirds,
        bottomTwoThirds,
        grid,
        custom,
        centered,
    };

    // A fixed placement (maximize ... bottomTwoThirds). Passing grid, custom or centered gives maximize.
    static WindowPlacement fixed(Kind kind);
    static WindowPlacement maximize() { return fixed(Kind::maximize); }
    static WindowPlacement leftHalf() { return fixed(Kind::leftHalf); }
    static WindowPlacement rightHalf() { return fixed(Kind::rightHalf); }
    static WindowPlacement topHalf() { return fixed(Kind::topHalf); }
    static WindowPlacement bottomHalf() { return fixed(Kind::bottomHalf); }
    static WindowPlacement topLeft() { return fixed(Kind::topLeft); }
    static WindowPlacement topRight() { return fixed(Kind::topRight); }
    static WindowPlacement bottomLeft() { return fixed(Kind::bottomLeft); }
    static WindowPlacement bottomRight() { return fixed(Kind::bottomRight); }
    static WindowPlacement leftThird() { return fixed(Kind::leftThird); }
    static WindowPlacement centerThird() { return fixed(Kind::centerThird); }
    static WindowPlacement rightThird() { return fixed(Kind::rightThird); }
    static WindowPlacement topThird() { return fixed(Kind::topThird); }
    static WindowPlacement middleThird() { return fixed(Kind::middleThird); }
    static WindowPlacement bottomThird() { return fixed(Kind::bottomThird); }
    static WindowPlacement leftTwoThirds() { return fixed(Kind::leftTwoThirds); }
    static WindowPlacement rightTwoThirds() { return fixed(Kind::rightTwoThirds); }
    static WindowPlacement topTwoThirds() { return fixed(Kind::topTwoThirds); }
    static WindowPlacement bottomTwoThirds() { return fixed(Kind::bottomTwoThirds); }
    static WindowPlacement grid(qint64 columns, qint64 rows, qint64 column, qint64 row, qint64 columnSpan,
                                qint64 rowSpan);
    static WindowPlacement grid(const WindowPlacementGrid &cells);
    static WindowPlacement custom(const Rect &frame);
    static WindowPlacement centered(double widthRatio, double heightRatio);

    WindowPlacement() = default;

    Kind kind() const { return m_kind; }
    bool isFixed() const { return m_kind < Kind::grid; }
    std::optional<WindowPlacementGrid> asGrid() const;
    std::optional<Rect> asCustom() const;
    std::optional<WindowPlacementRatios> asCentered() const;

    // The case name used in JSON ("leftHalf", "grid", ...).
    static QString caseName(Kind kind);
    static std::optional<Kind> kindFromCaseName(const QString &name);
    // All 22 kinds in declaration order.
    static QList<Kind> allKinds();

    QJsonObject toJson() const;

private:
    Kind m_kind = Kind::maximize;
    WindowPlacementGrid m_grid;
    Rect m_custom;
    WindowPlacementRatios m_ratios;
};

bool operator==(const WindowPlacement &a, const WindowPlacement &b);
size_t qHash(const WindowPlacement &placement, size_t seed = 0);

template <> WindowPlacement fromJson<WindowPlacement>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo
