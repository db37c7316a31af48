#pragma once

#include "x11support/window_properties.h"
#include "x11support/xcb_connection.h"
#include "x11support/xcb_reply_bell.h"

#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace x11support {

// What the root holds for a window list: its children bottom to top (the frames, as the server stacks them) and the
// manager's client lists. Each none when it cannot be read or is not set.
struct RootListing {
    std::optional<QList<WindowId>> childrenBottomToTop;
    std::optional<QList<WindowId>> clientListStacking;
    std::optional<QList<WindowId>> clientList;
};

// What a window list says of one client, read by the same rules as WindowProperties' reads.
struct ListedWindow {
    // _NET_WM_STATE and _NET_WM_WINDOW_TYPE; none when unset.
    std::optional<QList<unsigned long>> states;
    std::optional<QList<unsigned long>> types;
    bool viewable = false;
    // As WindowProperties::frameInRoot.
    QRect frameInRoot;
    // The child of the root that holds the window (the window itself when it is one), and how many levels up it is;
    // none when the window lies deeper than a frame would.
    std::optional<WindowId> topLevel;
    int levelsToTopLevel = 0;
    std::optional<qint64> processId;
    std::optional<std::pair<QString, QString>> windowClass;
    QString title;
};

// Reads the root's lists and what a window list needs of every client in a few round trips in all, however many
// clients: Xlib waits for each reply in turn, some nine times per window, and a press that waits for the list holds
// the pointer's moves back all that while. Each round sends every window's requests before the first reply is
// awaited and is followed by a bell (XcbReplyBell), so the caller wakes once per round. On a connection of its own,
// which selects no events.
class WindowListReader {
public:
    // Connects to `displayName` ($DISPLAY when empty); null when no server answers.
    static std::unique_ptr<WindowListReader> open(const QByteArray &displayName = {});
    ~WindowListReader();
    WindowListReader(const WindowListReader &) = delete;
    WindowListReader &operator=(const WindowListReader &) = delete;

    // None when the server no longer answers.
    std::optional<RootListing> readRoot();
    // Each window's facts, in the order given; none for a window gone while reading. None when the server no longer
    // answers.
    std::optional<QList<std::optional<ListedWindow>>> read(const QList<WindowId> &windows);

    // Batches of requests awaited so far: each costs its caller one wait for the server, whatever it holds.
    std::uint64_t roundTrips() const { return m_roundTrips; }

private:
    struct Atoms {
        unsigned int state = 0;
        unsigned int windowType = 0;
        unsigned int frameExtents = 0;
        unsigned int processId = 0;
        unsigned int name = 0;
        unsigned int utf8String = 0;
        unsigned int clientListStacking = 0;
        unsigned int clientList = 0;
        unsigned int bell = 0;
    };
    WindowListReader(XcbConnection connection, unsigned int root, const Atoms &atoms, const QByteArray &displayName);
    // Waits for the server to have answered every request sent so far: by the bell, once, where it rings.
    void awaitReplies();

    XcbConnection m_connection;
    unsigned int m_root = 0;
    Atoms m_atoms;
    XcbReplyBell m_bell;
    std::uint64_t m_roundTrips = 0;
};

} // namespace x11support
