#pragma once

#include "x11support/atoms.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <utility>

typedef struct _XDisplay Display;

namespace x11support {

using WindowId = unsigned long;

// The sizes a client accepts (WM_NORMAL_HINTS): base + n × increment, as a terminal counts in character cells.
struct SizeSteps {
    QSize base;
    QSize increment{1, 1};

    friend bool operator==(const SizeSteps &, const SizeSteps &) = default;
};

// The rules that turn what a window holds into values, one for every reader: these Xlib reads and the readers that
// ask for many windows at once over xcb must agree on whatever a client wrote.
// WM_CLASS's items as (instance, class); none without both parts.
std::optional<std::pair<QString, QString>> windowClassFromItems(const QByteArray &items);
// _NET_WM_PID's first item, signed as Xlib widens it; none for 0.
std::optional<qint64> processIdFromItem(long item);
// _NET_WM_NAME's UTF-8 items, else WM_NAME's 8-bit items as Latin-1, else empty.
QString titleFromItems(const std::optional<QByteArray> &netWmName, const std::optional<QByteArray> &wmName);

// Where a window sits in its parent, and its border.
struct WindowGeometry {
    QRect rect;
    int borderWidth = 0;
};
// The decorations (left, right, top, bottom) between a client at `clientInRoot` and the frame it was put in, a child
// of a root of `rootSize`; zeros when the frame does not enclose the client or is a desktop shell's virtual root.
std::array<long, 4> extentsFromFrame(const QRect &clientInRoot, const WindowGeometry &frame, const QSize &rootSize);
// The frame around a client at `clientInRoot`: the client grown by its decorations (left, right, top, bottom).
QRect frameAround(const QRect &clientInRoot, const std::array<long, 4> &extents);

// Typed reads of window properties. Every read runs inside an ErrorTrap: a window that disappeared reads as
// "absent", never as a crash.
class WindowProperties {
public:
    WindowProperties(Display *display, Atoms &atoms) : m_display(display), m_atoms(atoms) {}

    Atoms &atoms() { return m_atoms; }

    std::optional<QList<unsigned long>> cardinals(WindowId window, const char *property, const char *type = "CARDINAL");
    std::optional<unsigned long> cardinal(WindowId window, const char *property);
    std::optional<QList<WindowId>> windows(WindowId window, const char *property);
    // The property's items as they stand, of whatever type, behind a byte that gives their format (8, 16 or 32):
    // for telling whether it holds what it held before. None when the window has no such property.
    std::optional<QByteArray> contents(WindowId window, unsigned long property);
    std::optional<WindowId> window(WindowId window, const char *property);
    std::optional<QList<unsigned long>> atomList(WindowId window, const char *property);
    // UTF8_STRING property (EWMH names).
    std::optional<QString> utf8(WindowId window, const char *property);
    // _NET_WM_NAME, falling back to WM_NAME.
    QString title(WindowId window);
    // WM_CLASS as (instance, class).
    std::optional<std::pair<QString, QString>> windowClass(WindowId window);
    std::optional<qint64> processId(WindowId window);
    // _GTK_APPLICATION_ID: the desktop-entry id a GTK application gives its windows; none when unset or empty.
    std::optional<QString> gtkApplicationId(WindowId window);
    bool hasState(WindowId window, const char *stateAtom);
    // _NET_WM_WINDOW_TYPE atoms as names.
    QList<QByteArray> windowTypes(WindowId window);

    // The window's frame in root coordinates: its geometry translated to the root, grown by _NET_FRAME_EXTENTS
    // (left, right, top, bottom) when the window manager sets them.
    std::optional<QRect> frameInRoot(WindowId window);
    // The decorations around the client as left, right, top, bottom: _NET_FRAME_EXTENTS where the window manager
    // sets them, else the space between the client and the frame it was put in (zeros when nothing frames it).
    std::array<long, 4> frameExtents(WindowId window);
    // The window manager's frame around a client: its ancestor just below the root. None when the client is a child
    // of the root itself (nothing reparented it) or is gone.
    std::optional<WindowId> topLevelAncestor(WindowId window);
    // The client's size increments, when it asks for steps larger than a pixel.
    std::optional<SizeSteps> sizeSteps(WindowId window);

private:
    std::optional<QByteArray> raw(WindowId window, unsigned long property, unsigned long type, int &format,
                                  unsigned long &count);

    Display *m_display;
    Atoms &m_atoms;
};

} // namespace x11support
