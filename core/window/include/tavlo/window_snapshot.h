#pragma once

#include "tavlo/geometry.h"
#include "tavlo/json_coding.h"

#include <QString>

#include <optional>

namespace tavlo {

// One window of the window list, captured as a value. `bounds` stay in the window list's space: the root's, origin
// at the top-left corner of the desktop, y growing downward (the space of pointer locations).
struct WindowSnapshot {
    qint32 ownerPID = 0;
    std::optional<quint32> id;
    std::optional<QString> ownerName;
    // Never read from the list: asked of a BundleIdentifierProvider for the owner (the desktop-entry id here).
    std::optional<QString> ownerBundleID;
    std::optional<QString> title;
    Rect bounds;
    // Ordinary application windows are at layer 0.
    qint64 layer = 0;

    QJsonObject toJson() const;
};

// Texts compare by canonical equivalence; an absent value differs from an empty or zero one.
bool operator==(const WindowSnapshot &a, const WindowSnapshot &b);

// Names the window an operation is meant for. This library only carries targets; it never resolves one.
class WindowTarget {
public:
    enum class Kind { focused, id, snapshot };

    static WindowTarget focused() { return {}; }
    static WindowTarget id(quint32 windowNumber);
    static WindowTarget snapshot(const WindowSnapshot &snapshot);

    WindowTarget() = default;

    Kind kind() const { return m_kind; }
    std::optional<quint32> asId() const;
    std::optional<WindowSnapshot> asSnapshot() const;

    QJsonObject toJson() const;

private:
    Kind m_kind = Kind::focused;
    quint32 m_id = 0;
    WindowSnapshot m_snapshot;
};

bool operator==(const WindowTarget &a, const WindowTarget &b);

template <> WindowSnapshot fromJson<WindowSnapshot>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowTarget fromJson<WindowTarget>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo
