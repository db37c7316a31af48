#pragma once

#include "tavlo/geometry.h"
#include "tavlo/json_coding.h"

#include <optional>

namespace tavlo {

// One display. Frames are in whatever space the provider reports (see the providers); all screens handed to one
// call share it.
struct WindowScreen {
    std::optional<quint32> displayIdentifier;
    Rect frame;
    // The part not covered by panels and docks (the work area).
    Rect visibleFrame;
    bool isMain = false;

    friend bool operator==(const WindowScreen &, const WindowScreen &) = default;
};

// The display identifier of the monitor with this name (its connector, "HDMI-1", or the name it was declared
// under). Every provider of screens names a monitor this way, so an identifier stored with a placement keeps
// naming the same monitor wherever the screens come from and across restarts.
quint32 displayIdentifierForMonitorName(const QString &name);

// Which screen a window request means.
class WindowScreenRef {
public:
    enum class Kind { main, focused, point, displayIdentifier, screenIndex };

    // The main screen.
    static WindowScreenRef main();
    // The screen holding the centre of the window being placed.
    static WindowScreenRef focused();
    // The screen whose frame contains the point.
    static WindowScreenRef point(Point point);
    static WindowScreenRef displayIdentifier(quint32 identifier);
    // The screen at this position of the screen list (clamped into the list).
    static WindowScreenRef screenIndex(qint64 index);

    WindowScreenRef() = default;

    Kind kind() const { return m_kind; }
    std::optional<Point> asPoint() const;
    std::optional<quint32> asDisplayIdentifier() const;
    std::optional<qint64> asScreenIndex() const;

    static QString caseName(Kind kind);
    QJsonObject toJson() const;

private:
    Kind m_kind = Kind::main;
    Point m_point;
    quint32 m_displayIdentifier = 0;
    qint64 m_screenIndex = 0;
};

bool operator==(const WindowScreenRef &a, const WindowScreenRef &b);
size_t qHash(const WindowScreenRef &reference, size_t seed = 0);

// Which rectangle of a screen a placement uses: the whole frame or the visible frame.
enum class WindowScreenBounds { full, visible };

// Direction of a move to another screen.
enum class WindowScreenCycle { next, previous };

QString caseName(WindowScreenBounds bounds);
QString caseName(WindowScreenCycle cycle);
QJsonObject toJson(WindowScreenBounds bounds);
QJsonObject toJson(WindowScreenCycle cycle);

template <> WindowScreenRef fromJson<WindowScreenRef>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowScreenBounds fromJson<WindowScreenBounds>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowScreenCycle fromJson<WindowScreenCycle>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo
