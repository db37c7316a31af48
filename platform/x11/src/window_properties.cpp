#include "x11support/window_properties.h"
#include "x11support/error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace x11support {

namespace {
// Long-count limit of one property read (in 32-bit units): generous for window lists and titles.
constexpr long maximumPropertyLength = 1 << 20;
} // namespace

std::optional<QByteArray> WindowProperties::raw(WindowId window, unsigned long property, unsigned long type,
                                                int &format, unsigned long &count) {
    ErrorTrap trap(m_display);
    Atom actualType = None;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(m_display, window, property, 0, maximumPropertyLength, False, type,
                                          &actualType, &format, &count, &remaining, &data);
    const bool failed = trap.sync() || status != Success || actualType == None;
    if (failed || (type != AnyPropertyType && actualType != type)) {
        if (data) {
            XFree(data);
        }
        return std::nullopt;
    }
    // Xlib hands 32-bit items back as longs.
    const int itemSize = format == 32 ? static_cast<int>(sizeof(long)) : format / 8;
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count) * itemSize);
    XFree(data);
    return bytes;
}

std::optional<QList<unsigned long>> WindowProperties::cardinals(WindowId window, const char *property,
                                                                const char *type) {
    int format = 0;
    unsigned long count = 0;
    const auto bytes = raw(window, m_atoms[property], m_atoms[type], format, count);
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
    if (auto name = utf8(window, "_NET_WM_NAME")) {
        return *name;
    }
    int format = 0;
    unsigned long count = 0;
    if (auto bytes = raw(window, XA_WM_NAME, AnyPropertyType, format, count); bytes && format == 8) {
        return QString::fromLatin1(*bytes);
    }
    return {};
}

std::optional<std::pair<QString, QString>> WindowProperties::windowClass(WindowId window) {
    int format = 0;
    unsigned long count = 0;
    const auto bytes = raw(window, XA_WM_CLASS, XA_STRING, format, count);
    if (!bytes || format != 8) {
        return std::nullopt;
    }
    const auto parts = bytes->split('\0');
    if (parts.size() < 2) {
        return std::nullopt;
    }
    return std::pair{QString::fromLatin1(parts.at(0)), QString::fromLatin1(parts.at(1))};
}

std::optional<qint64> WindowProperties::processId(WindowId window) {
    const auto pid = cardinal(window, "_NET_WM_PID");
    if (!pid || *pid == 0) {
        return std::nullopt;
    }
    return static_cast<qint64>(*pid);
}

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
        if (char *name = XGetAtomName(m_display, atom)) {
            names << QByteArray(name);
            XFree(name);
        }
    }
    return names;
}

std::array<long, 4> WindowProperties::frameExtents(WindowId window) {
    std::array<long, 4> extents{0, 0, 0, 0};
    if (const auto values = cardinals(window, "_NET_FRAME_EXTENTS"); values && values->size() >= 4) {
        for (int i = 0; i < 4; ++i) {
            extents[static_cast<std::size_t>(i)] = static_cast<long>(values->at(i));
        }
    }
    return extents;
}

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
    const auto [left, right, top, bottom] = frameExtents(window);
    return QRect(rootX - static_cast<int>(left), rootY - static_cast<int>(top),
                 attributes.width + static_cast<int>(left + right), attributes.height + static_cast<int>(top + bottom));
}

} // namespace x11support
