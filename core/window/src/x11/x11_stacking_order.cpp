#include "x11_stacking_order.h"

#include "x11support/error_trap.h"

#include <QHash>

#include <X11/Xlib.h>

#include <algorithm>

namespace tavlo {

namespace {

using x11support::WindowId;

// How deep a manager nests a client inside its frame, at most, for this search.
constexpr int maximumFrameDepth = 8;

// A window's parent and its children, bottom to top; none when the window is gone.
struct TreeNode {
    WindowId parent = 0;
    QList<WindowId> childrenBottomToTop;
};

std::optional<TreeNode> treeNodeOf(Display *display, WindowId window) {
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    x11support::ErrorTrap trap(display);
    if (!XQueryTree(display, window, &root, &parent, &children, &count) || trap.sync()) {
        return std::nullopt;
    }
    TreeNode node{parent, QList<WindowId>(children, children + count)};
    if (children) {
        XFree(children);
    }
    return node;
}

std::optional<QList<WindowId>> childrenBottomToTop(Display *display, WindowId window) {
    auto node = treeNodeOf(display, window);
    return node ? std::optional(std::move(node->childrenBottomToTop)) : std::nullopt;
}

bool bypassesManager(Display *display, WindowId window) {
    x11support::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    return !XGetWindowAttributes(display, window, &attributes) || trap.sync() || attributes.override_redirect;
}

// The client inside a frame: the first window, depth first, that the manager marked with WM_STATE.
std::optional<WindowId> clientInside(Display *display, WindowId frame, x11support::WindowProperties &properties,
                                     int depth = 0) {
    if (properties.cardinals(frame, "WM_STATE", "WM_STATE")) {
        return frame;
    }
    if (depth >= maximumFrameDepth) {
        return std::nullopt;
    }
    const auto children = childrenBottomToTop(display, frame).value_or(QList<WindowId>{});
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (const auto client = clientInside(display, *it, properties, depth + 1)) {
            return client;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QList<WindowId>> stackedClientWindows(Display *display, x11support::WindowProperties &properties,
                                                    const std::optional<QList<WindowId>> &frames,
                                                    const std::optional<QList<WindowId>> &listed,
                                                    const std::function<std::optional<FramePlace>(WindowId)> &frameOf) {
    if (!frames) {
        return listed;
    }
    if (!listed) {
        QList<WindowId> clients;
        for (const auto frame : *frames) {
            // A frame may bypass the manager itself (i3 makes its frames override-redirect): what counts is the
            // client it holds. A window that bypasses the manager and holds none is a menu or a tooltip.
            if (const auto client = clientInside(display, frame, properties)) {
                clients.append(*client);
            } else if (!bypassesManager(display, frame)) {
                clients.append(frame);
            }
        }
        return clients;
    }
    QHash<WindowId, qsizetype> position;
    for (qsizetype index = 0; index < frames->size(); ++index) {
        position.insert(frames->at(index), index);
    }
    struct Placed {
        WindowId client;
        qsizetype frame;
    };
    QList<Placed> placed;
    placed.reserve(listed->size());
    for (const auto client : *listed) {
        const auto frame = frameOf(client);
        if (!frame || frame->levels >= maximumFrameDepth) {
            // Gone meanwhile (the next reading will not list it either), or deeper than a frame would be.
            continue;
        }
        const auto found = position.constFind(frame->frame);
        if (found == position.cend()) {
            return listed;
        }
        placed.append({client, *found});
    }
    // Stable: clients in one frame keep the manager's order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.frame < b.frame; });
    QList<WindowId> clients;
    clients.reserve(placed.size());
    for (const auto &entry : placed) {
        clients.append(entry.client);
    }
    return clients;
}

} // namespace tavlo
