#pragma once

#include "tavlo/window_list_provider.h"
#include "tavlo/window_query_filter.h"
#include "tavlo/window_snapshot.h"

#include <QList>
#include <QSet>

#include <memory>

namespace tavlo {

// Lists the windows of the window list, front to back, filtered by layer and a query filter. The same reading as
// hit testing, without a point.
struct WindowQuery {
    WindowListOptions options = WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements;
    QSet<qint64> allowedLayers;
    std::shared_ptr<const WindowListProvider> listProvider;
    std::shared_ptr<const BundleIdentifierProvider> bundleIdentifierProvider;
    WindowQueryFilter filter;

    // Never fails: an unavailable list gives an empty result.
    QList<WindowSnapshot> windows() const;
};

} // namespace tavlo
