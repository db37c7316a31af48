/*
 * Takes a snapshot of the windows on a display over an XCB connection of its own: readRoot() gets
 * the lists kept on the root, and read() describes the windows it is given. Both work in rounds:
 * all requests of a round are sent, awaitReplies() is called once, and then the replies are taken,
 * so the cost grows with the number of rounds and not of windows. A lost connection makes the
 * whole result nullopt, while a window that has gone only empties its own entry. The reader keeps
 * no window data between calls.
 */
#include "x11support/window_list_reader.h"
#include "x11support/xcb_property.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace x11support {

namespace {

// As WindowProperties::topLevelAncestor: a window manager nests a client a few levels deep at most.
constexpr int maximumLevels = 16;

// The reply to `cookie`, null where the server answered with an error (a window gone).
template <typename Reply, typename Cookie>
XcbReply<Reply> take(xcb_connection_t *connection, Cookie cookie,
                     Reply *(*fetch)(xcb_connection_t *, Cookie, xcb_generic_error_t **)) {
    // The error is allocated by XCB and is the caller's to free. On a broken connection the reply
    // can be null with no error set, so callers test the connection separately.
    xcb_generic_error_t *error = nullptr;
    XcbReply<Reply> reply(fetch(connection, cookie, &error));
    if (error) {
        reply.reset();
        std::free(error);
    }
    return reply;
}

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// A list of 32-bit ids (windows, atoms) of the given type, unsigned as the server sent them; none when the property
// is unset or of another type.
std::optional<QList<unsigned long>> idList(const PropertyReply &reply, unsigned int type) {
    // A null reply is treated like an unset property.
    const auto items = reply ? xcbPropertyLongs(*reply, type) : std::nullopt;
    if (!items) {
        return std::nullopt;
    }
    QList<unsigned long> ids;
    ids.reserve(items->size());
    for (const auto item : *items) {
        // The cast drops a sign extension: an item held as -2 becomes 0xfffffffe, where a direct
        // conversion to a 64-bit unsigned long would set the upper half too.
        ids.append(static_cast<std::uint32_t>(item));
    }
    return ids;
}

} // namespace

// Null when the connection cannot be made or the atoms cannot be interned; a reader that exists
// therefore has both.
std::unique_ptr<WindowListReader> WindowListReader::open(const QByteArray &displayName) {
    XcbConnection connection = connectXcb(displayName);
    if (!connection) {
        return nullptr;
    }
    xcb_connection_t *c = connection.get();
    Atoms atoms;
    if (!internXcbAtoms(c, {{"_NET_WM_STATE", &atoms.state},
                            {"_NET_WM_WINDOW_TYPE", &atoms.windowType},
                            {"_NET_FRAME_EXTENTS", &atoms.frameExtents},
                            {"_NET_WM_PID", &atoms.processId},
                            {"_NET_WM_NAME", &atoms.name},
                            {"UTF8_STRING", &atoms.utf8String},
                            {"_NET_CLIENT_LIST_STACKING", &atoms.clientListStacking},
                            {"_NET_CLIENT_LIST", &atoms.clientList},
                            {"_SORVEL_WINDOW_LIST_BELL", &atoms.bell}})) {
        return nullptr;
    }
    // The iterator starts at the first screen of the setup data, and its root is the one the
    // reader uses from here on.
    const unsigned int root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    return std::unique_ptr<WindowListReader>(new WindowListReader(std::move(connection), root, atoms, displayName));
}

WindowListReader::WindowListReader(XcbConnection connection, unsigned int root, const Atoms &atoms,
                                   const QByteArray &displayName)
    : m_connection(std::move(connection)), m_root(root), m_atoms(atoms), m_bell(displayName, atoms.bell) {}

WindowListReader::~WindowListReader() = default;

// Belongs between the last request of a round and its first take(). It counts one round trip,
// however many requests the round holds.
void WindowListReader::awaitReplies() {
    // Without the bell (or when a reply is still on its way) each reply is waited for as it is taken.
    m_bell.ringAfter(m_connection.get());
    ++m_roundTrips;
}

// The three requests share one round, but the server may serve other clients between them, so the
// lists can disagree about a window that is just opening or closing.
std::optional<RootListing> WindowListReader::readRoot() {
    xcb_connection_t *c = m_connection.get();
    if (xcb_connection_has_error(c)) {
        return std::nullopt;
    }
    const auto tree = xcb_query_tree(c, m_root);
    const auto stacking = xcb_get_property(c, 0, m_root, m_atoms.clientListStacking, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                           maximumXcbPropertyLength);
    const auto clients =
        xcb_get_property(c, 0, m_root, m_atoms.clientList, XCB_GET_PROPERTY_TYPE_ANY, 0, maximumXcbPropertyLength);
    awaitReplies();
    RootListing listing;
    if (const auto reply = take(c, tree, xcb_query_tree_reply)) {
        const xcb_window_t *children = xcb_query_tree_children(reply.get());
        // The children lie inside the reply, in the server's bottom-to-top order, and are copied
        // before it is freed. If the query failed, the list stays empty.
        listing.childrenBottomToTop = QList<WindowId>(children, children + xcb_query_tree_children_length(reply.get()));
    }
    listing.clientListStacking = idList(take(c, stacking, xcb_get_property_reply), XCB_ATOM_WINDOW);
    listing.clientList = idList(take(c, clients, xcb_get_property_reply), XCB_ATOM_WINDOW);
    // Tested again after the replies: a connection lost midway gives null replies, which would
    // otherwise look like a root with unset properties.
    if (xcb_connection_has_error(c)) {
        return std::nullopt;
    }
    return listing;
}

// The result runs parallel to `windows`: entry i describes windows[i], or is nullopt if that
// window could not be described. Lookups by index below rely on this.
std::optional<QList<std::optional<ListedWindow>>> WindowListReader::read(const QList<WindowId> &windows) {
    xcb_connection_t *c = m_connection.get();
    if (xcb_connection_has_error(c)) {
        return std::nullopt;
    }
    // Asks for any type and leaves the property in place; the type is checked when the reply is
    // decoded.
    const auto property = [c](WindowId window, unsigned int atom) {
        return xcb_get_property(c, 0, static_cast<xcb_window_t>(window), atom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                maximumXcbPropertyLength);
    };
    struct Asked {
        xcb_get_property_cookie_t states, types, extents, processId, windowClass, netName, wmName;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_query_tree_cookie_t tree;
    };
    // The first round: everything a window holds itself, for every window before the first reply is awaited.
    std::vector<Asked> asked;
    asked.reserve(static_cast<std::size_t>(windows.size()));
    for (const auto window : windows) {
        const auto id = static_cast<xcb_window_t>(window);
        // The order must match the members of Asked. The first seven share one cookie type, so two
        // swapped entries would compile and put one property's value in place of another's.
        asked.push_back({property(window, m_atoms.state), property(window, m_atoms.windowType),
                         property(window, m_atoms.frameExtents), property(window, m_atoms.processId),
                         property(window, XCB_ATOM_WM_CLASS), property(window, m_atoms.name),
                         property(window, XCB_ATOM_WM_NAME), xcb_get_window_attributes(c, id), xcb_get_geometry(c, id),
                         xcb_translate_coordinates(c, id, m_root, 0, 0), xcb_query_tree(c, id)});
    }
    awaitReplies();

    // Each entry starts as nullopt and is filled only once its window proves to be there.
    QList<std::optional<ListedWindow>> result(windows.size());
    // Where each window's walk up to its frame stands: the window it reached and that window's parent.
    struct Walk {
        // The position in `windows` and `result`, kept because walks drop out and their own order
        // no longer tells it.
        qsizetype index;
        WindowId current;
        WindowId parent;
        WindowId root;
    };
    std::vector<Walk> walks;
    // The decorations each window announces; none where it announces none.
    std::vector<std::optional<std::array<long, 4>>> announced(static_cast<std::size_t>(windows.size()));
    for (qsizetype index = 0; index < windows.size(); ++index) {
        const Asked &ask = asked[static_cast<std::size_t>(index)];
        // Every reply is taken, even for a window found gone, so that none is left waiting on the connection.
        const auto states = take(c, ask.states, xcb_get_property_reply);
        const auto types = take(c, ask.types, xcb_get_property_reply);
        const auto extents = take(c, ask.extents, xcb_get_property_reply);
        const auto processId = take(c, ask.processId, xcb_get_property_reply);
        const auto windowClass = take(c, ask.windowClass, xcb_get_property_reply);
        const auto netName = take(c, ask.netName, xcb_get_property_reply);
        const auto wmName = take(c, ask.wmName, xcb_get_property_reply);
        const auto attributes = take(c, ask.attributes, xcb_get_window_attributes_reply);
        const auto geometry = take(c, ask.geometry, xcb_get_geometry_reply);
        const auto position = take(c, ask.position, xcb_translate_coordinates_reply);
        const auto tree = take(c, ask.tree, xcb_query_tree_reply);
        // These three replies are indispensable; a missing property merely leaves its field unset.
        // A skipped window gets no walk either, so each walk has a filled entry in `result`.
        if (!attributes || !geometry || !position || !position->same_screen) {
            continue;
        }
        ListedWindow listed;
        listed.states = idList(states, XCB_ATOM_ATOM);
        listed.types = idList(types, XCB_ATOM_ATOM);
        listed.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // For now this is the client's own rectangle, its origin translated to root coordinates.
        // The decorations are added in the last loop, after the frame extents have been worked out
        // from it.
        listed.frameInRoot = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
        // Fewer than four items count as not announced, and the extents are then derived from the
        // frame if there is one.
        if (const auto items = extents ? xcbPropertyLongs(*extents, XCB_ATOM_CARDINAL) : std::nullopt;
            items && items->size() >= 4) {
            announced[static_cast<std::size_t>(index)] =
                std::array<long, 4>{items->at(0), items->at(1), items->at(2), items->at(3)};
        }
        if (const auto items = processId ? xcbPropertyLongs(*processId, XCB_ATOM_CARDINAL) : std::nullopt;
            items && !items->isEmpty()) {
            listed.processId = processIdFromItem(items->first());
        }
        if (const auto items = windowClass ? xcbPropertyItems(*windowClass, XCB_ATOM_STRING, 8) : std::nullopt) {
            listed.windowClass = windowClassFromItems(*items);
        }
        std::optional<QByteArray> wmNameItems;
        // The property's own type is passed on, so a name in any 8-bit encoding type is accepted
        // here, unlike the UTF-8 name below, which must have its one type.
        if (wmName && wmName->type != XCB_ATOM_NONE && wmName->format == 8) {
            wmNameItems = xcbPropertyItems(*wmName, wmName->type, 8);
        }
        listed.title =
            titleFromItems(netName ? xcbPropertyItems(*netName, m_atoms.utf8String, 8) : std::nullopt, wmNameItems);
        result[index] = std::move(listed);
        // Without a tree reply the window is still listed, but with no top level.
        if (tree) {
            walks.push_back({index, windows.at(index), tree->parent, tree->root});
        }
    }

    // Up the tree to each window's frame, one level of every window per round.
    while (!walks.empty()) {
        std::vector<Walk> climbing;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (Walk &walk : walks) {
            ListedWindow &listed = *result[walk.index];
            // Only a root window has no parent: it was itself in the list, and it gets no top
            // level.
            if (walk.parent == 0) {
                continue;
            }
            // A client 0x20 in a frame 0x10 under the root first climbs to 0x10 with level 1, and
            // in the next round ends here with top level 0x10. A window directly under the root
            // ends here at once, as its own top level with level 0.
            if (walk.parent == walk.root) {
                listed.topLevel = walk.current;
                continue;
            }
            // Bounds the number of rounds. The sixteenth step up is not taken, and the window is
            // left without a top level.
            if (++listed.levelsToTopLevel >= maximumLevels) {
                continue;
            }
            walk.current = walk.parent;
            // Pushed together with its cookie, so that climbing[i] and trees[i] belong to the same
            // walk when the replies are taken.
            climbing.push_back(walk);
            trees.push_back(xcb_query_tree(c, static_cast<xcb_window_t>(walk.current)));
        }
        if (climbing.empty()) {
            break;
        }
        awaitReplies();
        walks.clear();
        for (std::size_t index = 0; index < climbing.size(); ++index) {
            // An ancestor that went in the meantime ends the walk; the window keeps its entry but
            // has no top level.
            if (const auto tree = take(c, trees[index], xcb_query_tree_reply)) {
                walks.push_back({climbing[index].index, climbing[index].current, tree->parent, tree->root});
            }
        }
    }

    // The decorations a manager does not announce (i3) are the space between the client and the frame it was put in.
    std::vector<std::pair<qsizetype, xcb_get_geometry_cookie_t>> frames;
    for (qsizetype index = 0; index < windows.size(); ++index) {
        const auto &listed = result[index];
        // At level 0 the window is its own top level, so there is no surrounding frame to measure.
        if (listed && !announced[static_cast<std::size_t>(index)] && listed->topLevel && listed->levelsToTopLevel > 0) {
            frames.emplace_back(index, xcb_get_geometry(c, static_cast<xcb_window_t>(*listed->topLevel)));
        }
    }
    if (!frames.empty()) {
        // The root's size is needed for the extents too, and asking for it here adds no round.
        const auto rootCookie = xcb_get_geometry(c, m_root);
        awaitReplies();
        const auto root = take(c, rootCookie, xcb_get_geometry_reply);
        for (const auto &[index, cookie] : frames) {
            const auto frame = take(c, cookie, xcb_get_geometry_reply);
            // If either reply is missing, the extents stay unset and count as zero below.
            if (frame && root) {
                announced[static_cast<std::size_t>(index)] = extentsFromFrame(
                    result[index]->frameInRoot,
                    WindowGeometry{QRect(frame->x, frame->y, frame->width, frame->height), frame->border_width},
                    QSize(root->width, root->height));
            }
        }
    }
    for (qsizetype index = 0; index < windows.size(); ++index) {
        if (auto &listed = result[index]) {
            // Has to come after the extents are derived, since that step needs the client's
            // rectangle without decorations. With no extents known, four zeros are passed.
            listed->frameInRoot =
                frameAround(listed->frameInRoot,
                            announced[static_cast<std::size_t>(index)].value_or(std::array<long, 4>{0, 0, 0, 0}));
        }
    }
    // A connection lost during the rounds makes windows look gone or unframed, so the partial
    // result is dropped as a whole.
    if (xcb_connection_has_error(c)) {
        return std::nullopt;
    }
    return result;
}

} // namespace x11support
