/*
 * Resolves a screen reference against a list of screens and computes where a window lands on the
 * chosen screen. The functions keep no state and work on the values passed in. Indexes refer to
 * the list as given, so a caller that wants left-to-right numbering has to pass the result of
 * orderedScreens to every index-based call.
 */
#include "tavlo/window_screen_selection.h"

#include <algorithm>

namespace tavlo::WindowScreenSelection {

QList<WindowScreen> orderedScreens(const QList<WindowScreen> &screens) {
    QList<WindowScreen> ordered = screens;
    // Sorts by left edge, then by top edge: origins (1920,0), (0,1080), (0,0) become (0,0),
    // (0,1080), (1920,0). Being stable, the sort leaves screens that share an origin in their
    // incoming order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const WindowScreen &a, const WindowScreen &b) {
        if (a.frame.minX() != b.frame.minX()) {
            return a.frame.minX() < b.frame.minX();
        }
        return a.frame.minY() < b.frame.minY();
    });
    return ordered;
}

// Where frames overlap, the earliest screen in the list wins.
std::optional<qsizetype> screenIndex(Point containing, const QList<WindowScreen> &screens) {
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens.at(i).frame.contains(containing)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<WindowScreen> selectScreen(const WindowScreenRef &reference, const Rect &windowFrame,
                                         const QList<WindowScreen> &screens) {
    // Everything below needs at least one screen: the fallback takes the first, and std::clamp is
    // undefined when its upper bound of size - 1 falls below 0.
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    auto firstWhere = [&screens](auto &&matches) -> WindowScreen {
        const auto it = std::find_if(screens.cbegin(), screens.cend(), matches);
        return it != screens.cend() ? *it : screens.first();
    };
    switch (reference.kind()) {
    case WindowScreenRef::Kind::main:
        return firstWhere([](const WindowScreen &screen) { return screen.isMain; });
    case WindowScreenRef::Kind::focused: {
        // A window that straddles two screens belongs to the one that holds its center.
        const Point center = windowFrame.center();
        return firstWhere([center](const WindowScreen &screen) { return screen.frame.contains(center); });
    }
    case WindowScreenRef::Kind::point: {
        const Point point = *reference.asPoint();
        return firstWhere([point](const WindowScreen &screen) { return screen.frame.contains(point); });
    }
    case WindowScreenRef::Kind::displayIdentifier: {
        const quint32 identifier = *reference.asDisplayIdentifier();
        return firstWhere([identifier](const WindowScreen &screen) { return screen.displayIdentifier == identifier; });
    }
    case WindowScreenRef::Kind::screenIndex: {
        // Out-of-range indexes go to the nearest end: with three screens, 7 selects index 2 and -1
        // selects index 0.
        const qint64 index = std::clamp<qint64>(*reference.asScreenIndex(), 0, screens.size() - 1);
        return screens.at(static_cast<qsizetype>(index));
    }
    }
    return screens.first();
}

qint64 nextIndex(qint64 from, WindowScreenCycle direction, qint64 count) {
    if (count < 1) {
        return 0;
    }
    // Adding count before the remainder lets previous wrap from the start: with three screens,
    // index 0 gives (0 - 1 + 3) % 3 = 2.
    qint64 result = direction == WindowScreenCycle::next ? (from + 1) % count : (from - 1 + count) % count;
    // Only reachable with a negative current index; keep the answer inside the list all the same.
    if (result < 0) {
        // The remainder takes the sign of the dividend and is greater than -count, so one addition
        // is enough: from -5 with next and count 3, -4 % 3 is -1, which becomes 2.
        result += count;
    }
    return result;
}

namespace {
// Width and height are limited separately, so a window that is too large in one direction loses
// its aspect ratio; a smaller one is not enlarged.
Size limitedSize(const Rect &windowFrame, const Rect &target) {
    return {target.width() < windowFrame.width() ? target.width() : windowFrame.width(),
            target.height() < windowFrame.height() ? target.height() : windowFrame.height()};
}
} // namespace

Rect moveCenterPreservingSize(const Rect &windowFrame, const Rect &target) {
    const Size size = limitedSize(windowFrame, target);
    return Rect(target.midX() - size.width * 0.5, target.midY() - size.height * 0.5, size.width, size.height);
}

Rect movePreservingRelativePosition(const Rect &windowFrame, const Rect &source, const Rect &target) {
    const Size size = limitedSize(windowFrame, target);
    // The free space around the window on the source screen, kept at 1 or more so that a window
    // filling the screen does not divide by zero. A 960 wide window 480 into a 1920 wide screen
    // has ax 960 and rx 0.5; on a 2560 wide target sx is 1600, so it lands 800 from the left edge.
    const double ax = std::max(source.width() - windowFrame.width(), 1.0);
    const double ay = std::max(source.height() - windowFrame.height(), 1.0);
    // Clamping brings a window that hung over the source's edge fully inside the target.
    const double rx = clampedZeroToOne((windowFrame.minX() - source.minX()) / ax);
    const double ry = clampedZeroToOne((windowFrame.minY() - source.minY()) / ay);
    const double sx = std::max(target.width() - size.width, 0.0);
    const double sy = std::max(target.height() - size.height, 0.0);
    return Rect(target.minX() + rx * sx, target.minY() + ry * sy, size.width, size.height);
}

} // namespace tavlo::WindowScreenSelection
