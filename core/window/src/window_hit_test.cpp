/*
 * Finds the window under a point by walking a window list and keeping the entries whose layer is
 * allowed and whose bounds contain the transformed point. The entry reader turns each list entry
 * into a snapshot or a reason for rejecting it, and a replaceable selection function then picks
 * from the survivors. The result carries either a snapshot or a failure, and the failures tell an
 * unavailable list, an empty hit and a hit without an owner apart.
 */
#include "tavlo/window_hit_test.h"

#include "tavlo/window_list_entry_reader.h"
#include "tavlo/x11/system_window_list_provider.h"

namespace tavlo {

QString rawValue(WindowHitTestFailure failure) {
    switch (failure) {
    case WindowHitTestFailure::listUnavailable:
        return QStringLiteral("listUnavailable");
    case WindowHitTestFailure::noWindowAtPoint:
        return QStringLiteral("noWindowAtPoint");
    case WindowHitTestFailure::missingOwnerProcessIdentifier:
        return QStringLiteral("missingOwnerProcessIdentifier");
    }
    // Reached only for a value outside the enumerators, which then has an empty raw value.
    return {};
}

std::optional<WindowHitTestFailure> windowHitTestFailureFromRawValue(const QString &text) {
    // Inverts rawValue by comparing against its output, so the spellings live in one place. A new
    // failure must be added to this list too, or its text will not be recognised.
    for (const auto failure : {WindowHitTestFailure::listUnavailable, WindowHitTestFailure::noWindowAtPoint,
                               WindowHitTestFailure::missingOwnerProcessIdentifier}) {
        if (rawValue(failure) == text) {
            return failure;
        }
    }
    return std::nullopt;
}

WindowHitTestResult WindowHitTestResult::found(const WindowSnapshot &snapshot) {
    WindowHitTestResult result;
    result.m_snapshot = snapshot;
    return result;
}

WindowHitTestResult WindowHitTestResult::notFound(WindowHitTestFailure failure) {
    WindowHitTestResult result;
    result.m_failure = failure;
    return result;
}

std::optional<WindowHitTestFailure> WindowHitTestResult::failure() const {
    // A snapshot takes precedence, so the failure member of a found result is never exposed.
    return m_snapshot ? std::nullopt : std::optional(m_failure);
}

bool operator==(const WindowHitTestResult &a, const WindowHitTestResult &b) {
    // Comparing through the accessors keeps that unused failure member out of the equality of two
    // found results.
    return a.snapshot() == b.snapshot() && a.failure() == b.failure();
}

WindowListHitTestProvider::WindowListHitTestProvider(
    WindowListOptions options, QSet<qint64> allowedLayers, std::shared_ptr<const WindowListProvider> listProvider,
    PointTransform pointTransform, Selection selection,
    std::shared_ptr<const BundleIdentifierProvider> bundleIdentifierProvider, WindowQueryFilter filter)
    : m_options(options), m_allowedLayers(std::move(allowedLayers)), m_listProvider(std::move(listProvider)),
      m_pointTransform(std::move(pointTransform)), m_selection(std::move(selection)),
      m_bundleIdentifierProvider(std::move(bundleIdentifierProvider)), m_filter(std::move(filter)) {}

std::optional<WindowSnapshot> WindowListHitTestProvider::firstWindow(const QList<WindowSnapshot> &candidates) {
    return candidates.isEmpty() ? std::nullopt : std::optional(candidates.first());
}

WindowHitTestResult WindowListHitTestProvider::hitTest(Point at) const {
    // The point is transformed once, before any test, so all bounds are compared in the same
    // coordinates.
    const Point point = m_pointTransform(at);
    const auto entries = m_listProvider->list(m_options, 0);
    if (!entries) {
        return WindowHitTestResult::notFound(WindowHitTestFailure::listUnavailable);
    }
    const auto admits = [this, point](qint64 layer, const Rect &bounds) {
        return m_allowedLayers.contains(layer) && bounds.contains(point);
    };
    QList<WindowSnapshot> candidates;
    bool missingOwner = false;
    for (const auto &entry : *entries) {
        WindowEntryReading reading = readWindowEntry(entry, admits, *m_bundleIdentifierProvider, m_filter);
        // The reader checks the owner only after admits has accepted the entry, so this flag means
        // a window really was under the point. The walk goes on, as a later entry may still be
        // usable.
        if (reading.outcome == WindowEntryOutcome::missingOwner) {
            missingOwner = true;
        } else if (reading.snapshot) {
            candidates.append(std::move(*reading.snapshot));
        }
    }
    // Cut before the selection runs, so a custom selection sees at most the first candidate in
    // list order.
    if (m_filter.prefersFrontmost && candidates.size() > 1) {
        candidates.resize(1);
    }
    if (auto chosen = m_selection(candidates)) {
        return WindowHitTestResult::found(*chosen);
    }
    // The missing owner is reported only when no usable window was hit. If there were candidates
    // but the selection declined them all, the answer is noWindowAtPoint.
    if (candidates.isEmpty() && missingOwner) {
        return WindowHitTestResult::notFound(WindowHitTestFailure::missingOwnerProcessIdentifier);
    }
    return WindowHitTestResult::notFound(WindowHitTestFailure::noWindowAtPoint);
}

// By default only on-screen windows of the normal layer count, desktop elements are left out, the
// point is used unchanged and the first hit in list order wins.
WindowHitTester::WindowHitTester()
    : hitTester(std::make_shared<WindowListHitTestProvider>(
          WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements, QSet<qint64>{WindowLayer::normal},
          std::make_shared<SystemWindowListProvider>(), [](Point point) { return point; },
          &WindowListHitTestProvider::firstWindow, std::make_shared<NullBundleIdentifierProvider>(),
          WindowQueryFilter{})) {}

WindowHitTester::WindowHitTester(std::shared_ptr<const WindowHitTestProvider> provider)
    : hitTester(std::move(provider)) {}

} // namespace tavlo
