#include "gesture_patterns.h"

#include <QSet>

#include <cstdint>

namespace pellum::bench {

QList<GestureDirection> strokePattern() {
    using D = GestureDirection;
    return {D::right, D::down, D::left, D::down, D::right, D::up};
}

// The result always holds the stroke pattern, even for a count below one. Without immediate
// repeats there are 4 + 4·3 + … + 4·3^7 = 13,120 patterns of up to eight directions; a larger
// count would never be reached.
std::vector<QList<GestureDirection>> patterns(int count) {
    std::vector<QList<GestureDirection>> result{strokePattern()};
    QSet<QList<GestureDirection>> seen{strokePattern()};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto nextRandom = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of such a generator repeat with short
        // periods.
        return (state >> 33) % bound;
    };
    while (static_cast<int>(result.size()) < count) {
        QList<GestureDirection> pattern;
        const auto length = 1 + nextRandom(8);
        // A repeated direction is drawn again, so the pattern still reaches its chosen length.
        while (static_cast<std::uint64_t>(pattern.size()) < length) {
            const auto direction = allGestureDirections[nextRandom(4)];
            if (pattern.isEmpty() || pattern.last() != direction) {
                pattern.append(direction);
            }
        }
        if (!seen.contains(pattern)) {
            seen.insert(pattern);
            result.push_back(pattern);
        }
    }
    return result;
}

} // namespace pellum::bench
