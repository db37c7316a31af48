/*
 * Passes captured input to one handler and returns its verdict to the source, keeping two records
 * beside it: the synthetic events expected back, which must go past the handler, and the last
 * right press the handler consumed. An event meets the suppression queue first, then the press
 * observer, the handler and the tracking of the kept press. A click whose press was consumed but
 * whose release was let through is posted again, and its press goes through that same queue.
 * Stopping or losing the capture empties both records.
 */
#include "pipeline/gesture_event_tap_manager.h"

#include <algorithm>
#include <cmath>

namespace sorvel {

namespace {

using Tag = pellum::GestureInputEvent::Kind::Tag;
using pellum::GestureEventDisposition;

// Synthetic events land on whole pixels.
constexpr double locationTolerance = 1.0;

// The larger of the two axis distances: from (10, 10) to (13, 14) it is 4, where a straight line
// would give 5.
double chebyshevDistance(pellum::GesturePoint a, pellum::GesturePoint b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

} // namespace

GestureEventTapManager::GestureEventTapManager(std::shared_ptr<InputEventSource> source)
    : m_source(std::move(source)), m_clickSlop([] { return defaultClickSlop; }) {
    m_source->setCaptureLostHandler([this] { onCaptureLost(); });
}

GestureEventTapManager::~GestureEventTapManager() {
    // The source is shared and may outlive this object, so the callback holding `this` is taken
    // off it first.
    m_source->setCaptureLostHandler({});
    if (isCapturing()) {
        m_source->stop();
    }
}

bool GestureEventTapManager::startCapture(pellum::GestureEventHandler handler) {
    stopCapture();
    // An empty handler still starts the source: handle() then lets the events through. The handler
    // is stored before the start, so the first event already finds it.
    if (handler) {
        m_handler = std::make_shared<const pellum::GestureEventHandler>(std::move(handler));
    }
    if (!m_source->start([this](const pellum::GestureInputEvent &event) { return handle(event); })) {
        m_handler = {};
        return false;
    }
    return true;
}

void GestureEventTapManager::stopCapture() {
    m_source->stop();
    m_handler = {};
    m_tapDisableDepth = 0;
    m_suppressedSyntheticEvents.clear();
    m_keptPress.reset();
    m_source->setPaused(false);
}

void GestureEventTapManager::withEventTapDisabled(const std::function<void()> &body) {
    if (!isCapturing()) {
        body();
        return;
    }
    if (m_tapDisableDepth == 0) {
        m_source->setPaused(true);
    }
    ++m_tapDisableDepth;
    // Undone in a destructor, so the source resumes even when the body throws. Nested calls pause
    // it once, and only the outermost resumes it. A body that calls stopCapture() has already
    // zeroed the depth, and the clamp keeps it from reaching -1.
    struct Resume {
        GestureEventTapManager &manager;
        ~Resume() {
            manager.m_tapDisableDepth = std::max(0, manager.m_tapDisableDepth - 1);
            if (manager.m_tapDisableDepth == 0) {
                manager.m_source->setPaused(false);
            }
        }
    } resume{*this};
    body();
}

void GestureEventTapManager::suppressSyntheticEvents(const QList<SyntheticEvent> &events) {
    for (const auto &event : events) {
        // Tagged with the number the next replay will take: replayRightClick() queues its entry
        // before raising m_postings, so with m_postings at 4 the entry and its posting are both 5.
        m_suppressedSyntheticEvents.push_back({event, m_postings + 1});
    }
}

void GestureEventTapManager::replayRightClick(pellum::GesturePoint location) {
    suppressSyntheticEvents({SyntheticEvent{Tag::rightMouseDown, location}});
    const auto posting = ++m_postings;
    // The callback may run once this object is gone; the weak pointer is checked before `this` is
    // used.
    m_source->postRightClick(location, replayedClickHold, [this, alive = std::weak_ptr<char>(m_alive), posting] {
        if (!alive.expired()) {
            settleReplay(posting);
        }
    });
}

void GestureEventTapManager::settleReplay(std::uint64_t posting) {
    // Drops what this posting and earlier ones queued but never saw come back: left at the head,
    // such an entry would swallow a real press at the same place or hold up the entries behind it.
    // Later postings keep theirs.
    std::erase_if(m_suppressedSyntheticEvents,
                  [posting](const QueuedSyntheticEvent &entry) { return entry.posting <= posting; });
}

void GestureEventTapManager::postRightMouseRelease(pellum::GesturePoint location) {
    m_source->postRightButtonRelease(location);
}

void GestureEventTapManager::setCaptureLostHandler(std::function<void()> handler) {
    m_captureLostHandler = std::move(handler);
}

void GestureEventTapManager::setPressObserver(std::function<void(const pellum::GesturePoint &)> observer) {
    m_pressObserver = std::move(observer);
}

void GestureEventTapManager::setReleaseModifiersObserver(std::shared_ptr<foundation::ObservedModifierKeys> observer) {
    m_releaseModifiers = std::move(observer);
}

void GestureEventTapManager::setClickSlopProvider(std::function<double()> provider) {
    m_clickSlop = provider ? std::move(provider) : [] { return defaultClickSlop; };
}

bool GestureEventTapManager::consumeSuppression(const pellum::GestureInputEvent &event) {
    if (m_suppressedSyntheticEvents.empty()) {
        return false;
    }
    // Only the oldest entry is compared, so synthetic events must arrive in the order they were
    // queued. One queued at (100, 100) matches an event of its kind at (101, 99) but not at (102,
    // 100); a mismatch leaves the queue as it is.
    const auto &head = m_suppressedSyntheticEvents.front().event;
    if (head.kind != event.kind.tag() || chebyshevDistance(head.location, event.location) > locationTolerance) {
        return false;
    }
    m_suppressedSyntheticEvents.pop_front();
    return true;
}

GestureEventDisposition GestureEventTapManager::handle(const pellum::GestureInputEvent &event) {
    // Observed before the suppression check and the handler, so whatever the handler runs on this
    // release can already see its modifiers.
    if (event.kind.tag() == Tag::rightMouseUp && m_releaseModifiers) {
        m_releaseModifiers->observe(event.modifiers.toModifierKeys());
    }
    if (consumeSuppression(event) || !m_handler) {
        return GestureEventDisposition::passThrough;
    }
    if (event.kind.tag() == Tag::rightMouseDown && m_pressObserver) {
        m_pressObserver(event.location);
    }
    // The handler may stop capture or start it again: keep it alive for the call. Shared, not copied: a copy of
    // the function would allocate on every move.
    const auto handler = m_handler;
    const auto disposition = (*handler)(event);
    trackKeptPress(event, disposition);
    return disposition;
}

void GestureEventTapManager::trackKeptPress(const pellum::GestureInputEvent &event,
                                            GestureEventDisposition disposition) {
    switch (event.kind.tag()) {
    case Tag::rightMouseDown:
        if (disposition == GestureEventDisposition::consume) {
            m_keptPress = event.location;
            m_keptPressTravel = 0;
        } else {
            m_keptPress.reset();
        }
        break;
    case Tag::rightMouseDragged:
        if (m_keptPress) {
            // The farthest reach counts, not the last position: a stroke that goes 40 away and
            // returns to its start keeps 40, and so is not mistaken for a click when the slop is
            // smaller.
            m_keptPressTravel = std::max(m_keptPressTravel, chebyshevDistance(*m_keptPress, event.location));
        }
        break;
    case Tag::rightMouseUp: {
        const auto press = m_keptPress;
        m_keptPress.reset();
        // A kept press whose release is let through never reached its window. When the pointer did not travel,
        // the user clicked (and the recogniser dropped the press, say because the stored gestures changed or
        // recognition was switched off meanwhile): give the click back rather than lose it. A drawn stroke that
        // matched nothing is not a click and gets nothing.
        if (press && disposition == GestureEventDisposition::passThrough && isCapturing() &&
            std::max(m_keptPressTravel, chebyshevDistance(*press, event.location)) <= m_clickSlop()) {
            replayRightClick(*press);
        }
        break;
    }
    case Tag::keyDown:
        break;
    }
}

void GestureEventTapManager::onCaptureLost() {
    // The state is cleared before the handler is told, so a handler that starts the capture again
    // does not have its new state wiped on return.
    m_handler = {};
    m_tapDisableDepth = 0;
    m_suppressedSyntheticEvents.clear();
    m_keptPress.reset();
    if (m_captureLostHandler) {
        m_captureLostHandler();
    }
}

} // namespace sorvel
