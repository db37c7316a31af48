#pragma once

#include "tavlo/window_list_provider.h"
#include "tavlo/window_query_filter.h"
#include "tavlo/window_snapshot.h"

#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace tavlo {

enum class WindowHitTestFailure { listUnavailable, noWindowAtPoint, missingOwnerProcessIdentifier };

QString rawValue(WindowHitTestFailure failure);
// Exactly the three raw values, case-sensitive; none for anything else.
std::optional<WindowHitTestFailure> windowHitTestFailureFromRawValue(const QString &rawValue);

class WindowHitTestResult {
public:
    static WindowHitTestResult found(const WindowSnapshot &snapshot);
    static WindowHitTestResult notFound(WindowHitTestFailure failure);

    bool isFound() const { return m_snapshot.has_value(); }
    const std::optional<WindowSnapshot> &snapshot() const { return m_snapshot; }
    // The failure of a `notFound` result.
    std::optional<WindowHitTestFailure> failure() const;

private:
    std::optional<WindowSnapshot> m_snapshot;
    WindowHitTestFailure m_failure = WindowHitTestFailure::noWindowAtPoint;
};

bool operator==(const WindowHitTestResult &a, const WindowHitTestResult &b);

// Finds the window at a point of the window list's space (top-left origin of the main display, y downward).
class WindowHitTestProvider {
public:
    virtual ~WindowHitTestProvider() = default;
    virtual WindowHitTestResult hitTest(Point at) const = 0;
};

// Hit testing over a window list. Immutable after construction; any thread may use it as far as its providers
// and functions allow (the delivered ones do).
class WindowListHitTestProvider final : public WindowHitTestProvider {
public:
    using PointTransform = std::function<Point(Point)>;
    using Selection = std::function<std::optional<WindowSnapshot>(const QList<WindowSnapshot> &)>;

    WindowListHitTestProvider(WindowListOptions options, QSet<qint64> allowedLayers,
                              std::shared_ptr<const WindowListProvider> listProvider, PointTransform pointTransform,
                              Selection selection,
                              std::shared_ptr<const BundleIdentifierProvider> bundleIdentifierProvider,
                              WindowQueryFilter filter);

    WindowHitTestResult hitTest(Point at) const override;

    WindowListOptions options() const { return m_options; }
    const QSet<qint64> &allowedLayers() const { return m_allowedLayers; }
    const WindowQueryFilter &filter() const { return m_filter; }

    // The first window of the list, none for an empty list.
    static std::optional<WindowSnapshot> firstWindow(const QList<WindowSnapshot> &candidates);

private:
    const WindowListOptions m_options;
    const QSet<qint64> m_allowedLayers;
    const std::shared_ptr<const WindowListProvider> m_listProvider;
    const PointTransform m_pointTransform;
    const Selection m_selection;
    const std::shared_ptr<const BundleIdentifierProvider> m_bundleIdentifierProvider;
    const WindowQueryFilter m_filter;
};

// A small convenience over a hit-test provider.
struct WindowHitTester {
    // The live default: on-screen windows without desktop elements, layer 0, the system list, the first window
    // under the point, no bundle identifiers, no exclusions.
    WindowHitTester();
    explicit WindowHitTester(std::shared_ptr<const WindowHitTestProvider> hitTester);

    WindowHitTestResult hitTest(Point at) const { return hitTester->hitTest(at); }
    // The found window, or none whatever the failure.
    std::optional<WindowSnapshot> frontmost(Point at) const { return hitTest(at).snapshot(); }

    std::shared_ptr<const WindowHitTestProvider> hitTester;
};

} // namespace tavlo
