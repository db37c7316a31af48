#pragma once

#include "foundation/scheduler.h"

#include <QtGlobal>

#include <functional>

namespace foundation {

// Gives the system back the heap pages the allocator holds free (glibc keeps what a large piece of work freed for
// the process's later use, so the resident set stays as high as the work's peak). Answers whether this allocator
// can; elsewhere it does nothing.
bool releaseFreedHeap();

// Has every block of `largeBlockBytes` or more taken from the system on its own and given back when freed, from
// now on, for the whole process. glibc otherwise raises that size to the largest block freed so far: after an
// import has read and parsed a document of some megabytes, its later buffers of that size come from the heap, where
// what remains in use between them keeps the pages from going back. Answers whether this allocator can; elsewhere
// it does nothing. Called once, as the program starts.
inline constexpr int largeBlockBytes = 128 * 1024;
bool keepLargeBlocksOutOfTheHeap();

// After a large change (an import, many gestures or applications applied or removed), gives the freed heap back on
// a later turn, once its transient work is gone. Requests made before that turn come to one release. It runs only
// when asked, with no timer of its own: an idle program is never woken for it. GUI thread only.
class FreedMemoryHandBack {
public:
    // A change of at least this many items is large.
    static constexpr qsizetype largeChange = 256;

    explicit FreedMemoryHandBack(Scheduler &scheduler, std::function<void()> release = [] { releaseFreedHeap(); });
    FreedMemoryHandBack(const FreedMemoryHandBack &) = delete;
    FreedMemoryHandBack &operator=(const FreedMemoryHandBack &) = delete;

    // Asks for a release on a later turn.
    void request();
    // Asks for one when `itemsChanged` makes a large change; smaller changes leave too little to give back.
    void afterChangeOf(qsizetype itemsChanged);
    bool isPending() const { return m_pending.isPending(); }

private:
    Scheduler &m_scheduler;
    std::function<void()> m_release;
    ScheduledTask m_pending;
};

} // namespace foundation
