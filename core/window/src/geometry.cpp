/*
 * Implements the rectangle arithmetic on which the coordinate conversions rest. A size may be
 * stored negative; the edges, comparison and hash go through standardized(), so two spellings of
 * one area behave alike. An infinite origin marks the null rectangle, which standardized() and
 * insetBy() answer with null().
 */
#include "tavlo/geometry.h"

#include <QHashFunctions>

#include <cmath>

namespace tavlo {

bool Rect::isNull() const {
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isEmpty() const {
    return isNull() || size.width == 0 || size.height == 0;
}

Rect Rect::standardized() const {
    if (isNull()) {
        return null();
    }
    Rect result = *this;
    // With a negative width the origin is the right edge: x 10 and width -4 become x 6 and width
    // 4.
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

double Rect::minX() const {
    return standardized().origin.x;
}
double Rect::minY() const {
    return standardized().origin.y;
}
double Rect::width() const {
    return isNull() ? 0 : std::abs(size.width);
}
double Rect::height() const {
    return isNull() ? 0 : std::abs(size.height);
}
double Rect::midX() const {
    return minX() + width() * 0.5;
}
double Rect::midY() const {
    return minY() + height() * 0.5;
}
double Rect::maxX() const {
    return minX() + width();
}
double Rect::maxY() const {
    return minY() + height();
}

bool Rect::contains(Point point) const {
    if (isEmpty()) {
        return false;
    }
    // Half-open: a frame from 0 to 1920 contains x 0 but not 1920, so a point on the border of two
    // adjoining screens belongs to one of them only.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) {
        return null();
    }
    const Rect s = standardized();
    const double width = s.size.width - dx - dx;
    const double height = s.size.height - dy - dy;
    // Insets that exceed the size give null: width 10 with dx 6 leaves -2. A result of exactly
    // zero is kept as an empty rectangle at the inset origin.
    if (width < 0 || height < 0 || std::isnan(width) || std::isnan(height)) {
        return null();
    }
    return Rect(s.origin.x + dx, s.origin.y + dy, width, height);
}

double clampedZeroToOne(double value) {
    if (value <= 0) {
        return 0;
    }
    if (value > 1) {
        return 1;
    }
    return value;
}

bool operator==(const Rect &a, const Rect &b) {
    const Rect x = a.standardized();
    const Rect y = b.standardized();
    return x.origin == y.origin && x.size == y.size;
}

size_t hashDouble(double value, size_t seed) {
    // Folds -0.0 into 0.0, since the two compare equal and must hash alike.
    return ::qHash(value == 0 ? 0.0 : value, seed);
}

size_t qHash(Point point, size_t seed) {
    return hashCombine(hashDouble(point.x, seed), hashDouble(point.y));
}

size_t qHash(Size size, size_t seed) {
    return hashCombine(hashDouble(size.width, seed), hashDouble(size.height));
}

size_t qHash(const Rect &rect, size_t seed) {
    const Rect s = rect.standardized();
    return hashCombine(qHash(s.origin, seed), qHash(s.size));
}

} // namespace tavlo
