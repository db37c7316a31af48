/*
 * Reads window properties and geometry through Xlib and turns them into Qt values. Property reads
 * go through raw, which traps X errors and checks the type; the typed readers above it check the
 * item format and treat a missing or mismatched property as no value. The free functions at the
 * top hold the decoding and the frame arithmetic without touching the display, so they work on
 * plain values. A window can vanish between two requests, so the geometry methods sync the error
 * trap before they trust what Xlib filled in.
 */
#include "x11support/window_properties.h"
#include "x11support/error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace x11support {

namespace {
// Long-count limit of one property read (in 32-bit units): generous for window lists and titles.
constexpr long maximumPropertyLength = 1 << 20;
} // namespace

// The property holds two strings, each ended by a NUL. "xterm\0XTerm\0" splits into "xterm",
// "XTerm" and an empty tail that is ignored; text without any NUL gives a single part and
// therefore no class.
std::optional<std::pair<QString, QString>> windowClassFromItems(const QByteArray &items) {
    const auto parts = items.split('\0');
    if (parts.size() < 2) {
        return std::nullopt;
    }
    return std::pair{QString::fromLatin1(parts.at(0)), QString::fromLatin1(parts.at(1))};
}

// A process id of 0 is taken as not known, so callers never see it as a real process.
std::optional<qint64> processIdFromItem(long item) {
    if (item == 0) {
        return std::nullopt;
    }
    return static_cast<qint64>(item);
}

// The first name that is present wins even if it is empty: an empty netWmName gives an empty title
// and does not fall back to wmName.
QString titleFromItems(const std::optional<QByteArray> &netWmName, const std::optional<QByteArray> &wmName) {
    if (netWmName) {
        return QString::fromUtf8(*netWmName);
    }
    if (wmName) {
        return QString::fromLatin1(*wmName);
    }
    return {};
}

// Works out how far the frame reaches beyond the client on each side, returned as left, right,
// top, bottom. Example: a client at (105, 130) of 400x300 in a frame at (100, 100) of 408x333 with
// border 1. The outer size is 410x335, so left is 5, top 30, right 100 + 410 - 505 = 5 and bottom
// 100 + 335 - 430 = 5.
std::array<long, 4> extentsFromFrame(const QRect &clientInRoot, const WindowGeometry &frame, const QSize &rootSize) {
    const QRect &outer = frame.rect;
    // A frame as large as the whole screen is a virtual root of a desktop shell, not a decoration.
    if (outer.width() >= rootSize.width() && outer.height() >= rootSize.height() &&
        (clientInRoot.width() < outer.width() || clientInRoot.height() < outer.height())) {
        return {0, 0, 0, 0};
    }
    // X gives a window's size without its border but its position as the border's outer corner, so
    // the border is added twice to the size and not at all to the position.
    const long outerWidth = outer.width() + 2L * frame.borderWidth;
    const long outerHeight = outer.height() + 2L * frame.borderWidth;
    const long left = clientInRoot.x() - outer.x();
    const long top = clientInRoot.y() - outer.y();
    const long right = outer.x() + outerWidth - (clientInRoot.x() + clientInRoot.width());
    const long bottom = outer.y() + outerHeight - (clientInRoot.y() + clientInRoot.height());
    // A client that sticks out of the frame on any side is not simply decorated by it, so no side
    // is reported rather than a mix of good and negative values.
    if (left < 0 || top < 0 || right < 0 || bottom < 0) {
        return {0, 0, 0, 0};
    }
    return {left, right, top, bottom};
}

// The reverse of extentsFromFrame, with the same order of sides: a client at (105, 130) of 400x300
// with extents 5, 5, 30, 5 gives (100, 100) of 410x335.
QRect frameAround(const QRect &clientInRoot, const std::array<long, 4> &extents) {
    const auto [left, right, top, bottom] = extents;
    return QRect(clientInRoot.x() - static_cast<int>(left), clientInRoot.y() - static_cast<int>(top),
                 clientInRoot.width() + static_cast<int>(left + right),
                 clientInRoot.height() + static_cast<int>(top + bottom));
}

// Reads one property as bytes, with its format and item count passed out through the references.
// Those two are meaningful only when a value is returned. The result is empty for an X error, a
// missing property or a type other than the one asked for; a property that exists with no items
// gives an empty array instead.
std::optional<QByteArray> WindowProperties::raw(WindowId window, unsigned long property, unsigned long type,
                                                int &format, unsigned long &count) {
    ErrorTrap trap(m_display);
    Atom actualType = None;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(m_display, window, property, 0, maximumPropertyLength, False, type,
                                          &actualType, &format, &count, &remaining, &data);
    // The sync runs first and in every case, so an error from the read is collected by this trap.
    // An actual type of None means the window does not have the property.
    const bool failed = trap.sync() || status != Success || actualType == None;
    if (failed || (type != AnyPropertyType && actualType != type)) {
        if (data) {
            XFree(data);
        }
        return std::nullopt;
    }
    // Xlib hands 32-bit items back as longs.
    const int itemSize = format == 32 ? static_cast<int>(sizeof(long)) : format / 8;
    // The bytes are copied so that Xlib's buffer can be freed at once. Where a long has 8 bytes,
    // three items of format 32 take 24 bytes; five items of format 8 take 5.
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count) * itemSize);
    XFree(data);
    return bytes;
}

// The format goes in front as one extra byte, so equal bytes stored in different formats do not
// compare as equal. The property's own data starts at index 1.
std::optional<QByteArray> WindowProperties::contents(WindowId window, unsigned long property) {
    int format = 0;
    unsigned long count = 0;
    auto bytes = raw(window, property, AnyPropertyType, format, count);
    if (bytes) {
        bytes->prepend(static_cast<char>(format));
    }
    return bytes;
}

std::optional<QList<unsigned long>> WindowProperties::cardinals(WindowId window, const char *property,
                                                                const char *type) {
    int format = 0;
    unsigned long count = 0;
    const auto bytes = raw(window, m_atoms[property], m_atoms[type], format, count);
    // The copy below takes a whole long per item. Only format 32 has that much behind each item;
    // with format 8 or 16 it would read past the end of bytes.
    if (!bytes || format != 32) {
        return std::nullopt;
    }
    QList<unsigned long> values(static_cast<qsizetype>(count));
    // An empty property (an empty client list) has no storage to copy from or to.
    if (count > 0) {
        std::memcpy(values.data(), bytes->constData(), count * sizeof(unsigned long));
    }
    return values;
}

std::optional<unsigned long> WindowProperties::cardinal(WindowId window, const char *property) {
    const auto values = cardinals(window, property);
    if (!values || values->isEmpty()) {
        return std::nullopt;
    }
    return values->first();
}

std::optional<QList<WindowId>> WindowProperties::windows(WindowId window, const char *property) {
    return cardinals(window, property, "WINDOW");
}

std::optional<WindowId> WindowProperties::window(WindowId window, const char *property) {
    const auto values = windows(window, property);
    // A property that holds None as its window names no window, so it is treated like a missing
    // one.
    if (!values || values->isEmpty() || values->first() == None) {
        return std::nullopt;
    }
    return values->first();
}

std::optional<QList<unsigned long>> WindowProperties::atomList(WindowId window, const char *property) {
    return cardinals(window, property, "ATOM");
}

std::optional<QString> WindowProperties::utf8(WindowId window, const char *property) {
    int format = 0;
    unsigned long count = 0;
    const auto bytes = raw(window, m_atoms[property], m_atoms["UTF8_STRING"], format, count);
    if (!bytes || format != 8) {
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

QString WindowProperties::title(WindowId window) {
    std::optional<QByteArray> netWmName;
    {
        int format = 0;
        unsigned long count = 0;
        if (auto bytes = raw(window, m_atoms["_NET_WM_NAME"], m_atoms["UTF8_STRING"], format, count);
            bytes && format == 8) {
            netWmName = std::move(bytes);
        }
    }
    std::optional<QByteArray> wmName;
    if (!netWmName) {
        int format = 0;
        unsigned long count = 0;
        // The older name is accepted in whatever type it was stored, as long as its items are 8
        // bits wide.
        if (auto bytes = raw(window, XA_WM_NAME, AnyPropertyType, format, count); bytes && format == 8) {
            wmName = std::move(bytes);
        }
    }
    return titleFromItems(netWmName, wmName);
}

std::optional<std::pair<QString, QString>> WindowProperties::windowClass(WindowId window) {
    int format = 0;
    unsigned long count = 0;
    const auto bytes = raw(window, XA_WM_CLASS, XA_STRING, format, count);
    if (!bytes || format != 8) {
        return std::nullopt;
    }
    return windowClassFromItems(*bytes);
}

std::optional<qint64> WindowProperties::processId(WindowId window) {
    const auto pid = cardinal(window, "_NET_WM_PID");
    return pid ? processIdFromItem(static_cast<long>(*pid)) : std::nullopt;
}

// An empty id identifies nothing, so it is reported as no id, as WindowNamingReader::naming does.
std::optional<QString> WindowProperties::gtkApplicationId(WindowId window) {
    auto id = utf8(window, "_GTK_APPLICATION_ID");
    if (!id || id->isEmpty()) {
        return std::nullopt;
    }
    return id;
}

bool WindowProperties::hasState(WindowId window, const char *stateAtom) {
    const auto states = atomList(window, "_NET_WM_STATE");
    return states && states->contains(m_atoms[stateAtom]);
}

QList<QByteArray> WindowProperties::windowTypes(WindowId window) {
    QList<QByteArray> names;
    const auto types = atomList(window, "_NET_WM_WINDOW_TYPE");
    if (!types) {
        return names;
    }
    ErrorTrap trap(m_display);
    for (const auto atom : *types) {
        // An atom without a name to give is skipped, so the result can be shorter than the
        // property's list. The string belongs to Xlib and is freed once copied.
        if (char *name = XGetAtomName(m_display, atom)) {
            names << QByteArray(name);
            XFree(name);
        }
    }
    return names;
}

// Climbs from the window to the ancestor that is a direct child of the root, which is the frame if
// a window manager put the client in one. For a client in a frame on the root, the first pass
// moves to the frame and the second finds the root above it and returns the frame. A window that
// sits directly on the root has no such ancestor and gives nothing.
std::optional<WindowId> WindowProperties::topLevelAncestor(WindowId window) {
    ErrorTrap trap(m_display);
    WindowId current = window;
    // Bounded: a window manager nests a client a few levels deep at most.
    for (int depth = 0; depth < 16; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        const bool queried = XQueryTree(m_display, current, &root, &parent, &children, &count) && !trap.sync();
        if (children) {
            XFree(children);
        }
        // A parent of 0 means that current is itself a root, so there is nothing above it to find.
        if (!queried || parent == 0) {
            return std::nullopt;
        }
        if (parent == root) {
            return current == window ? std::nullopt : std::optional<WindowId>(current);
        }
        current = parent;
    }
    return std::nullopt;
}

std::array<long, 4> WindowProperties::frameExtents(WindowId window) {
    std::array<long, 4> extents{0, 0, 0, 0};
    // Announced extents come first and already have the order left, right, top, bottom; a list
    // with fewer than four values is treated as not announced.
    if (const auto values = cardinals(window, "_NET_FRAME_EXTENTS"); values && values->size() >= 4) {
        for (int i = 0; i < 4; ++i) {
            extents[static_cast<std::size_t>(i)] = static_cast<long>(values->at(i));
        }
        return extents;
    }
    // Some window managers (i3) draw decorations without announcing them: the frame they put the client in shows
    // them, as the space between the frame's edges and the client's.
    const auto frame = topLevelAncestor(window);
    if (!frame) {
        return extents;
    }
    ErrorTrap trap(m_display);
    XWindowAttributes client{};
    XWindowAttributes outer{};
    int clientX = 0;
    int clientY = 0;
    Window child = None;
    // A window's own x and y are relative to its parent, so the client's corner is translated to
    // the root. The frame is a child of the root, so its x and y can be used as they are.
    if (!XGetWindowAttributes(m_display, window, &client) || !XGetWindowAttributes(m_display, *frame, &outer) ||
        !XTranslateCoordinates(m_display, window, client.root, 0, 0, &clientX, &clientY, &child) || trap.sync()) {
        return extents;
    }
    XWindowAttributes rootAttributes{};
    if (!XGetWindowAttributes(m_display, client.root, &rootAttributes) || trap.sync()) {
        return extents;
    }
    return extentsFromFrame(QRect(clientX, clientY, client.width, client.height),
                            WindowGeometry{QRect(outer.x, outer.y, outer.width, outer.height), outer.border_width},
                            QSize(rootAttributes.width, rootAttributes.height));
}

std::optional<SizeSteps> WindowProperties::sizeSteps(WindowId window) {
    ErrorTrap trap(m_display);
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(m_display, window, &hints, &supplied) || trap.sync()) {
        return std::nullopt;
    }
    // Steps of one pixel or less in both directions do not restrict resizing, so they count as no
    // steps.
    if (!(hints.flags & PResizeInc) || (hints.width_inc <= 1 && hints.height_inc <= 1)) {
        return std::nullopt;
    }
    SizeSteps steps;
    // One direction may still lack a usable step: increments of 0 and 16 become 1 and 16, so that
    // no caller divides by zero or steps backwards.
    steps.increment = QSize(std::max(1, hints.width_inc), std::max(1, hints.height_inc));
    // ICCCM: without a base size, the minimum size stands in for it.
    if (hints.flags & PBaseSize) {
        steps.base = QSize(std::max(0, hints.base_width), std::max(0, hints.base_height));
    } else if (hints.flags & PMinSize) {
        steps.base = QSize(std::max(0, hints.min_width), std::max(0, hints.min_height));
    }
    return steps;
}

// Gives the window's rectangle in root coordinates with its decorations included. The attributes
// supply the size and the root, the translation supplies the position, and frameExtents then
// widens the result; when it finds no extents, the client rectangle comes back unchanged.
std::optional<QRect> WindowProperties::frameInRoot(WindowId window) {
    ErrorTrap trap(m_display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes) || trap.sync()) {
        return std::nullopt;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    if (!XTranslateCoordinates(m_display, window, attributes.root, 0, 0, &rootX, &rootY, &child) || trap.sync()) {
        return std::nullopt;
    }
    return frameAround(QRect(rootX, rootY, attributes.width, attributes.height), frameExtents(window));
}

} // namespace x11support
