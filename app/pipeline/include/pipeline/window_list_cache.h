#pragma once

#include "foundation/scheduler.h"
#include "tavlo/window_list_provider.h"

#include <QMutex>

#include <memory>
#include <optional>
#include <vector>

namespace sorvel {

// The window list as it was last read, read again only after the desktop has told us that windows changed.
//
// A right-button press holds the pointer frozen until it is answered, and every motion event queued meanwhile is
// merged into one: the hit test that decides the press must not wait for the X server. Reading the list live costs
// several round trips per window; this cache answers from memory and does the reading when the desktop changes
// (on the next turn of the event loop, and at most once per refresh interval while changes keep coming, as when a
// window is dragged), off the press path. Until someone reports changes (windowsChanged()), the cache is never trusted
// and every call reads the source.
class WindowListCache final : public tavlo::WindowListProvider {
public:
    static constexpr std::chrono::milliseconds refreshInterval{100};

    WindowListCache(std::shared_ptr<const tavlo::WindowListProvider> source, foundation::Scheduler &scheduler);

    std::optional<QList<tavlo::WindowListEntry>> list(tavlo::WindowListOptions options, quint32 id) const override;

    // Names a list that the next refresh reads, so that the first call for it finds it ready.
    void keep(tavlo::WindowListOptions options, quint32 id);
    // From now on the cached lists are trusted until the next windowsChanged().
    void startTrusting();
    // Nobody reports changes any more: every call reads the source again.
    void stopTrusting();
    // Some window appeared, went, moved, changed its stacking or state: the lists are read again shortly, and
    // read live if asked for before then.
    void windowsChanged();

private:
    struct Entry {
        tavlo::WindowListOptions options;
        quint32 id;
        std::optional<QList<tavlo::WindowListEntry>> list;
        bool fresh = false;
    };
    void refresh();

    std::shared_ptr<const tavlo::WindowListProvider> m_source;
    foundation::Scheduler &m_scheduler;
    foundation::ScheduledTask m_refresh;
    std::optional<foundation::MonotonicTime> m_lastRefresh;
    mutable QMutex m_mutex;
    mutable std::vector<Entry> m_entries;
    bool m_trusted = false;
};

} // namespace sorvel
