#pragma once

#include <QtGlobal>

#include <cstddef>
#include <limits>

namespace tavlo {

// Plain 64-bit geometry with the rules the placement code depends on: reads go through the standardized
// rectangle (a negative size counts as its absolute value), the null rectangle sits at positive infinity, and
// containment takes the minimum edges in and leaves the maximum edges out. Nothing here rounds.
struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}

    // Origin at positive infinity and no size: what insetting past the middle leaves.
    static constexpr Rect null() {
        return Rect(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0);
    }
    bool isNull() const;
    // Null, or without area.
    bool isEmpty() const;

    Rect standardized() const;
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;
    double height() const;
    Point center() const { return {midX(), midY()}; }

    bool contains(Point point) const;
    // Moves every edge inward by dx and dy (outward when negative); null when a side would become negative.
    Rect insetBy(double dx, double dy) const;
};

// 0 at or below 0, 1 above 1, the value itself otherwise (NaN stays NaN).
double clampedZeroToOne(double value);

inline bool operator==(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(Size a, Size b) {
    return a.width == b.width && a.height == b.height;
}
// Equal when the standardized rectangles are equal; two null rectangles are equal.
bool operator==(const Rect &a, const Rect &b);

// Hash of a double that agrees with ==: negative zero hashes as zero.
size_t hashDouble(double value, size_t seed = 0);
size_t qHash(Point point, size_t seed = 0);
size_t qHash(Size size, size_t seed = 0);
size_t qHash(const Rect &rect, size_t seed = 0);

// Feeds one more value into a running hash, order-sensitive.
inline size_t hashCombine(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace tavlo
