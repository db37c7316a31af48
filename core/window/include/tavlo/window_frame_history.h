#pragma once

#include "tavlo/geometry.h"
#include "tavlo/json_array_file.h"
#include "tavlo/json_coding.h"

#include <QHash>
#include <QList>

#include <optional>

namespace tavlo {

// Whose frame history: the focused window's, one window's (by number) or all windows of one process.
class WindowFrameHistoryKey {
public:
    enum class Kind { focused, id, ownerPID };

    static WindowFrameHistoryKey focused() { return {}; }
    static WindowFrameHistoryKey id(quint32 windowNumber);
    static WindowFrameHistoryKey ownerPID(qint32 processIdentifier);

    WindowFrameHistoryKey() = default;

    Kind kind() const { return m_kind; }
    std::optional<quint32> asId() const;
    std::optional<qint32> asOwnerPID() const;

    QJsonObject toJson() const;

    friend bool operator==(const WindowFrameHistoryKey &, const WindowFrameHistoryKey &) = default;

private:
    Kind m_kind = Kind::focused;
    qint64 m_value = 0;
};

size_t qHash(const WindowFrameHistoryKey &key, size_t seed = 0);

template <>
WindowFrameHistoryKey fromJson<WindowFrameHistoryKey>(const QJsonValue &value, const json::CodingPath &path);

// A stack of earlier frames per key: push before changing a window, pop to step back. Frames are stored as given,
// in whatever space the caller uses.
class WindowFrameHistoryStore {
public:
    virtual ~WindowFrameHistoryStore() = default;
    // Appends; with a depth of 1 or more the oldest frames beyond it are dropped. None, 0 or less: unbounded.
    virtual void push(const Rect &frame, const WindowFrameHistoryKey &key, std::optional<int> maxDepth) = 0;
    virtual std::optional<Rect> pop(const WindowFrameHistoryKey &key) = 0;
    virtual std::optional<Rect> peek(const WindowFrameHistoryKey &key) const = 0;
    virtual void clear(const WindowFrameHistoryKey &key) = 0;
    virtual void clearAll() = 0;
};

// Never fails.
class InMemoryWindowFrameHistoryStore final : public WindowFrameHistoryStore {
public:
    void push(const Rect &frame, const WindowFrameHistoryKey &key, std::optional<int> maxDepth) override;
    std::optional<Rect> pop(const WindowFrameHistoryKey &key) override;
    std::optional<Rect> peek(const WindowFrameHistoryKey &key) const override;
    void clear(const WindowFrameHistoryKey &key) override;
    void clearAll() override;

    // Oldest first.
    const QHash<WindowFrameHistoryKey, QList<Rect>> &stacks() const { return m_stacks; }

private:
    QHash<WindowFrameHistoryKey, QList<Rect>> m_stacks;
};

// The histories in one JSON file: an array of {"frames": [...], "key": {...}} in the order keys were first
// pushed. Every operation reads the file; every change rewrites it whole. pop() with nothing to pop and peek()
// never write; clear() always writes; clearAll() writes without reading.
class JSONWindowFrameHistoryStore final : public WindowFrameHistoryStore {
public:
    explicit JSONWindowFrameHistoryStore(QString path) : m_file(std::move(path)) {}

    const QString &path() const { return m_file.path(); }

    void push(const Rect &frame, const WindowFrameHistoryKey &key, std::optional<int> maxDepth) override;
    std::optional<Rect> pop(const WindowFrameHistoryKey &key) override;
    std::optional<Rect> peek(const WindowFrameHistoryKey &key) const override;
    void clear(const WindowFrameHistoryKey &key) override;
    void clearAll() override;

private:
    struct Entry {
        WindowFrameHistoryKey key;
        QList<Rect> frames;
    };
    QList<Entry> load() const;
    void save(const QList<Entry> &entries) const;

    JsonArrayFile m_file;
};

} // namespace tavlo
