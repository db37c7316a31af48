#include "foundation/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace foundation {

bool releaseFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

bool keepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
    // A fixed threshold also stops glibc moving the trim threshold with it, so freed space at the heap's top goes
    // back as soon as it passes the default.
    return mallopt(M_MMAP_THRESHOLD, largeBlockBytes) == 1;
#else
    return false;
#endif
}

FreedMemoryHandBack::FreedMemoryHandBack(Scheduler &scheduler, std::function<void()> release)
    : m_scheduler(scheduler), m_release(std::move(release)) {}

void FreedMemoryHandBack::request() {
    if (m_pending.isPending()) {
        return;
    }
    m_pending = m_scheduler.post([this] { m_release(); });
}

void FreedMemoryHandBack::afterChangeOf(qsizetype itemsChanged) {
    if (itemsChanged >= largeChange) {
        request();
    }
}

} // namespace foundation
