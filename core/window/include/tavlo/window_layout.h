#pragma once

#include "tavlo/json_coding.h"
#include "tavlo/window_placement.h"
#include "tavlo/window_screen.h"
#include "tavlo/window_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <optional>

namespace tavlo {

// Which window goes where: a target, a placement on a screen's full or visible frame, and an inset.
struct WindowLayoutItem {
    WindowTarget target;
    WindowPlacement placement;
    WindowScreenRef screen;
    WindowScreenBounds bounds = WindowScreenBounds::visible;
    double inset = 0;

    QJsonObject toJson() const;
    friend bool operator==(const WindowLayoutItem &, const WindowLayoutItem &) = default;
};

struct WindowLayout {
    std::optional<QString> name;
    QList<WindowLayoutItem> items;

    QJsonObject toJson() const;
};

bool operator==(const WindowLayout &a, const WindowLayout &b);

// A stored layout. The store never sets `updatedAt`; the caller does.
struct WindowLayoutPreset {
    QUuid id;
    WindowLayout layout;
    QDateTime updatedAt;

    QJsonObject toJson() const;
    friend bool operator==(const WindowLayoutPreset &, const WindowLayoutPreset &) = default;
};

template <> WindowLayoutItem fromJson<WindowLayoutItem>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowLayout fromJson<WindowLayout>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowLayoutPreset fromJson<WindowLayoutPreset>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo
