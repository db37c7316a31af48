#pragma once

#include "tavlo/window_list_provider.h"

#include <QMutex>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvel {

// The window list as it was last read, read again only when asked for after the desktop has told us that windows
// changed.
//
// Reading the list costs several round trips per window. Other programs change their windows all day long (a
// window raised at every click, a menu, a dialog, a clipboard owner's hidden window), and the list is wanted only
// when the user presses the right button: a change merely marks the lists stale, and the next call reads them. A
// desktop that changes a hundred times between two presses costs one read, and one that does not change costs
// none. Until someone reports changes (startTrusting()), the cache is never trusted and every call reads the
// source.
class WindowListCache final : public tavlo::WindowListProvider {
public:
    // `catchUp`, when given, is called at the start of every call, outside the cache's lock: there whoever reports
    // changes tells the ones it knows of and has not told yet (windowsChanged()), so that every reader, at a press
    // or not, gets a list that shows them.
    explicit WindowListCache(std::shared_ptr<const tavlo::WindowListProvider> source,
                             std::function<void()> catchUp = {});

    std::optional<QList<tavlo::WindowListEntry>> list(tavlo::WindowListOptions options, quint32 id) const override;

    // From now on the cached lists are trusted until the next windowsChanged().
    void startTrusting();
    // Nobody reports changes any more: every call reads the source again.
    void stopTrusting();
    // Some window appeared, went, moved, changed its stacking or state: the next call reads the source.
    void windowsChanged();

private:
    struct Entry {
        tavlo::WindowListOptions options;
        quint32 id;
        std::optional<QList<tavlo::WindowListEntry>> list;
        bool fresh = false;
    };

    std::shared_ptr<const tavlo::WindowListProvider> m_source;
    std::function<void()> m_catchUp;
    mutable QMutex m_mutex;
    mutable std::vector<Entry> m_entries;
    bool m_trusted = false;
};

} // namespace sorvel
