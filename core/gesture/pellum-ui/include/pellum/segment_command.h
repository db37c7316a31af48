#pragma once

#include <QPointF>
#include <QtGlobal>

#include <iosfwd>

namespace pellum {

// One drawing step of a stroke path: either a corner rounded by an arc tangent to two lines, or a straight line.
//
// An arc starts from wherever the path stands: it runs a line toward `tangent1`, turns with `radius` so that it
// touches both the line into `tangent1` and the line from `tangent1` to `tangent2`, and stops on the second line.
class SegmentCommand {
public:
    enum class Kind { arc, line };

    static SegmentCommand arc(QPointF tangent1, QPointF tangent2, qreal radius) {
        return SegmentCommand(Kind::arc, tangent1, tangent2, radius);
    }
    static SegmentCommand line(QPointF destination) { return SegmentCommand(Kind::line, destination, {}, 0); }

    Kind kind() const { return m_kind; }
    bool isArc() const { return m_kind == Kind::arc; }
    bool isLine() const { return m_kind == Kind::line; }

    // Arc only.
    QPointF tangent1() const { return m_first; }
    QPointF tangent2() const { return m_second; }
    qreal radius() const { return m_radius; }
    // Line only.
    QPointF destination() const { return m_first; }

    // Exact comparison of every coordinate: the path builder's arithmetic is deterministic.
    friend bool operator==(const SegmentCommand &a, const SegmentCommand &b) {
        return a.m_kind == b.m_kind && a.m_first.x() == b.m_first.x() && a.m_first.y() == b.m_first.y() &&
               a.m_second.x() == b.m_second.x() && a.m_second.y() == b.m_second.y() && a.m_radius == b.m_radius;
    }

private:
    SegmentCommand(Kind kind, QPointF first, QPointF second, qreal radius)
        : m_kind(kind), m_first(first), m_second(second), m_radius(radius) {}

    Kind m_kind;
    QPointF m_first;
    QPointF m_second;
    qreal m_radius;
};

// Readable output in test failures: "line(100, 50)", "arc((100, 0), (100, 100), 29)".
std::ostream &operator<<(std::ostream &stream, const SegmentCommand &command);

} // namespace pellum
