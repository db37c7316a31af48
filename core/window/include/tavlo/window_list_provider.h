#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavlo {

// One window of the window list: text keys (WindowListKeys) to values. Numbers are numeric variants, texts
// QString, the bounds a map with "X", "Y", "Width" and "Height".
using WindowListEntry = QVariantMap;

// Which windows a list holds.
using WindowListOptions = quint32;
namespace WindowListOption {
// Every window, whether shown or not.
constexpr WindowListOptions all = 0;
// Only windows shown on the current desktop: minimized windows and windows of other workspaces are left out.
constexpr WindowListOptions onScreenOnly = 1;
// Only the window whose number is passed with the request.
constexpr WindowListOptions includingWindow = 8;
// Leaves out the desktop background and its icons.
constexpr WindowListOptions excludeDesktopElements = 16;
} // namespace WindowListOption

// The keys of a window entry.
namespace WindowListKeys {
inline QString layer() {
    return QStringLiteral("kCGWindowLayer");
}
inline QString bounds() {
    return QStringLiteral("kCGWindowBounds");
}
inline QString ownerPID() {
    return QStringLiteral("kCGWindowOwnerPID");
}
inline QString number() {
    return QStringLiteral("kCGWindowNumber");
}
inline QString ownerName() {
    return QStringLiteral("kCGWindowOwnerName");
}
inline QString name() {
    return QStringLiteral("kCGWindowName");
}
// Read from the entry but not kept in a snapshot; only the minimized exclusion of a query filter uses it.
inline QString isMinimized() {
    return QStringLiteral("kCGWindowIsMinimized");
}
} // namespace WindowListKeys

// The layers the live list reports. Ordinary application windows are at 0.
namespace WindowLayer {
constexpr qint64 desktop = -2147483623;
constexpr qint64 below = -1;
constexpr qint64 normal = 0;
constexpr qint64 floating = 3;
constexpr qint64 dock = 20;
} // namespace WindowLayer

// Source of the window list. Must be safe to call from any thread.
class WindowListProvider {
public:
    virtual ~WindowListProvider() = default;
    // The entries front to back, or none when the list is unavailable.
    virtual std::optional<QList<WindowListEntry>> list(WindowListOptions options, quint32 id) const = 0;
};

// Names the application that owns a process: on this desktop its desktop-entry id.
class BundleIdentifierProvider {
public:
    virtual ~BundleIdentifierProvider() = default;
    virtual std::optional<QString> bundleIdentifier(qint32 processIdentifier) const = 0;
    // The application of one window of that process (`windowNumber` when the list gives one). By default the
    // process decides; a provider that knows windows answers for a window whose process is unknown (0) as well.
    virtual std::optional<QString> bundleIdentifierOfWindow(qint32 processIdentifier,
                                                            std::optional<quint32> windowNumber) const {
        Q_UNUSED(windowNumber);
        return bundleIdentifier(processIdentifier);
    }
};

// Knows no application.
class NullBundleIdentifierProvider final : public BundleIdentifierProvider {
public:
    std::optional<QString> bundleIdentifier(qint32) const override { return std::nullopt; }
};

} // namespace tavlo
