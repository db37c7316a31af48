/*
 * Keeps stacks of window frames, one per key, with the newest frame last, in memory or in a JSON
 * file. A key is a kind plus a number, and its JSON form, its hash and the reader all depend on
 * that kind. The in-memory store changes a hash of lists in place. The JSON store holds no stacks
 * between calls: a push, pop or keyed clear loads the whole list, edits it and writes it back.
 * Both stores share the same depth trimming.
 */
#include "tavlo/window_frame_history.h"

#include <algorithm>

namespace tavlo {

WindowFrameHistoryKey WindowFrameHistoryKey::id(quint32 windowNumber) {
    WindowFrameHistoryKey key;
    key.m_kind = Kind::id;
    key.m_value = windowNumber;
    return key;
}

WindowFrameHistoryKey WindowFrameHistoryKey::ownerPID(qint32 processIdentifier) {
    WindowFrameHistoryKey key;
    key.m_kind = Kind::ownerPID;
    key.m_value = processIdentifier;
    return key;
}

// The kind decides whether the stored number may be read this way, so a process key never yields a
// window number even when the digits are equal.
std::optional<quint32> WindowFrameHistoryKey::asId() const {
    return m_kind == Kind::id ? std::optional(static_cast<quint32>(m_value)) : std::nullopt;
}

std::optional<qint32> WindowFrameHistoryKey::asOwnerPID() const {
    return m_kind == Kind::ownerPID ? std::optional(static_cast<qint32>(m_value)) : std::nullopt;
}

namespace {
// The order must follow the Kind enumerators. toJson indexes this list by kind and fromJson casts
// the found index back to a kind, so a reordered name would turn one kind of key into another.
const QStringList &keyCaseNames() {
    static const QStringList names{QStringLiteral("focused"), QStringLiteral("id"), QStringLiteral("ownerPID")};
    return names;
}

// Drops the oldest frames from the front: with 5 frames and a depth of 3, the first 2 go. No
// depth, or one below 1, means no limit, so the frame just pushed is never lost.
void trim(QList<Rect> &frames, std::optional<int> maxDepth) {
    if (maxDepth && *maxDepth >= 1 && frames.size() > *maxDepth) {
        frames.remove(0, frames.size() - *maxDepth);
    }
}
} // namespace

QJsonObject WindowFrameHistoryKey::toJson() const {
    const QString name = keyCaseNames().at(static_cast<qsizetype>(m_kind));
    if (m_kind == Kind::focused) {
        return json::caseObject(name);
    }
    // The payload key must stay the same as the one fromJson requires, or stored keys stop
    // loading.
    return json::caseObject(name, {{QStringLiteral("_0"), m_value}});
}

size_t qHash(const WindowFrameHistoryKey &key, size_t seed) {
    // The kind goes in first so that window 7 and process 7 start from different values. A focused
    // key has no number and hashes by kind alone.
    size_t hash = ::qHash(static_cast<int>(key.kind()), seed);
    if (const auto id = key.asId()) {
        hash = hashCombine(hash, ::qHash(*id));
    } else if (const auto pid = key.asOwnerPID()) {
        hash = hashCombine(hash, ::qHash(*pid));
    }
    return hash;
}

template <>
WindowFrameHistoryKey fromJson<WindowFrameHistoryKey>(const QJsonValue &value, const json::CodingPath &path) {
    const json::CaseReader found = json::readCase(value, path, keyCaseNames());
    const QString key = QStringLiteral("_0");
    switch (static_cast<WindowFrameHistoryKey::Kind>(found.index)) {
    case WindowFrameHistoryKey::Kind::id:
        return WindowFrameHistoryKey::id(json::readUInt32(found.payload.require(key), found.payload.pathOf(key)));
    case WindowFrameHistoryKey::Kind::ownerPID:
        return WindowFrameHistoryKey::ownerPID(json::readInt32(found.payload.require(key), found.payload.pathOf(key)));
    // This case carries no payload, so nothing more is read and the focused key is returned below.
    case WindowFrameHistoryKey::Kind::focused:
        break;
    }
    return WindowFrameHistoryKey::focused();
}

void InMemoryWindowFrameHistoryStore::push(const Rect &frame, const WindowFrameHistoryKey &key,
                                           std::optional<int> maxDepth) {
    // Indexing creates an empty stack the first time a key is used, so no separate insert is
    // needed.
    QList<Rect> &frames = m_stacks[key];
    frames.append(frame);
    trim(frames, maxDepth);
}

std::optional<Rect> InMemoryWindowFrameHistoryStore::pop(const WindowFrameHistoryKey &key) {
    const auto it = m_stacks.find(key);
    // A key can be present with an empty stack, after its last frame was popped or after clear, so
    // both conditions mean there is no history. takeLast must not run on an empty list.
    if (it == m_stacks.end() || it->isEmpty()) {
        return std::nullopt;
    }
    return it->takeLast();
}

std::optional<Rect> InMemoryWindowFrameHistoryStore::peek(const WindowFrameHistoryKey &key) const {
    const auto it = m_stacks.constFind(key);
    if (it == m_stacks.constEnd() || it->isEmpty()) {
        return std::nullopt;
    }
    return it->last();
}

void InMemoryWindowFrameHistoryStore::clear(const WindowFrameHistoryKey &key) {
    // Empties the stack but leaves the key in the hash, where pop and peek treat it like an absent
    // one.
    m_stacks[key].clear();
}

void InMemoryWindowFrameHistoryStore::clearAll() {
    m_stacks.clear();
}

// Rebuilds the entries in file order. When the file gives no array the history is simply empty,
// whereas a malformed entry is reported with its index path, such as entry 2, frames, element 0.
QList<JSONWindowFrameHistoryStore::Entry> JSONWindowFrameHistoryStore::load() const {
    QList<Entry> entries;
    const auto array = m_file.read();
    if (!array) {
        return entries;
    }
    for (qsizetype i = 0; i < array->size(); ++i) {
        const json::CodingPath path = json::appendedIndex({}, i);
        const json::ObjectReader object(array->at(i), path);
        Entry entry;
        entry.key = object.decode<WindowFrameHistoryKey>(QStringLiteral("key"));
        const QJsonValue frames = object.require(QStringLiteral("frames"));
        const json::CodingPath framesPath = object.pathOf(QStringLiteral("frames"));
        // Checked by hand because toArray turns a non-array value into an empty list, which would
        // hide the bad data as an empty history.
        if (!frames.isArray()) {
            json::throwTypeMismatch(framesPath, QStringLiteral("an array"), frames);
        }
        const QJsonArray list = frames.toArray();
        for (qsizetype j = 0; j < list.size(); ++j) {
            entry.frames.append(json::readRect(list.at(j), json::appendedIndex(framesPath, j)));
        }
        entries.append(entry);
    }
    return entries;
}

void JSONWindowFrameHistoryStore::save(const QList<Entry> &entries) const {
    m_file.write(json::array(entries, [](const Entry &entry) {
        return QJsonObject{
            {QStringLiteral("frames"), json::array(entry.frames, [](const Rect &frame) { return json::rect(frame); })},
            {QStringLiteral("key"), entry.key.toJson()},
        };
    }));
}

void JSONWindowFrameHistoryStore::push(const Rect &frame, const WindowFrameHistoryKey &key,
                                       std::optional<int> maxDepth) {
    QList<Entry> entries = load();
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&key](const Entry &entry) { return entry.key == key; });
    if (it != entries.end()) {
        it->frames.append(frame);
        trim(it->frames, maxDepth);
    } else {
        // A new entry needs no trimming: the smallest depth that takes effect is 1, and it holds
        // exactly one frame.
        entries.append(Entry{key, {frame}});
    }
    save(entries);
}

std::optional<Rect> JSONWindowFrameHistoryStore::pop(const WindowFrameHistoryKey &key) {
    QList<Entry> entries = load();
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&key](const Entry &entry) { return entry.key == key; });
    // Returning before save means a pop that finds nothing leaves the file unwritten.
    if (it == entries.end() || it->frames.isEmpty()) {
        return std::nullopt;
    }
    const Rect frame = it->frames.takeLast();
    // The shortened list is written before the frame is handed back. If the write throws, the
    // caller gets no frame.
    save(entries);
    return frame;
}

std::optional<Rect> JSONWindowFrameHistoryStore::peek(const WindowFrameHistoryKey &key) const {
    for (const auto &entry : load()) {
        if (entry.key == key) {
            // The first entry with the key settles the answer, even when its stack is empty. push,
            // pop and peek all take the first match, so they agree on the entry.
            return entry.frames.isEmpty() ? std::nullopt : std::optional(entry.frames.last());
        }
    }
    return std::nullopt;
}

void JSONWindowFrameHistoryStore::clear(const WindowFrameHistoryKey &key) {
    QList<Entry> entries = load();
    // Removes the whole entry, not just its frames, along with any duplicates of the key. The list
    // is written back even if nothing matched.
    entries.removeIf([&key](const Entry &entry) { return entry.key == key; });
    save(entries);
}

void JSONWindowFrameHistoryStore::clearAll() {
    // Nothing is loaded first, so the old contents need not be parseable.
    save({});
}

} // namespace tavlo
