#include "runtime/application_event_stream.h"

#include "gui_thread.h"

namespace sorvel::runtime {

ApplicationEventStream::ApplicationEventStream(Workspace &workspace, Workspace::Event event,
                                               foundation::Scheduler &scheduler)
    : m_scheduler(scheduler) {
    detail::assertOnGuiThread();
    m_observation = workspace.observe(event, [this](const ApplicationInfo &application) { receive(application); });
}

ApplicationEventStream::~ApplicationEventStream() {
    *m_alive = false;
}

// GCC 12 at -O2 takes the moved-from optional<QString> members of the front entry for uninitialised when the move
// is inlined into the optional's constructor; they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::optional<ApplicationInfo> ApplicationEventStream::takeNext() {
    if (m_buffer.empty()) {
        return std::nullopt;
    }
    auto next = std::move(m_buffer.front());
    m_buffer.pop_front();
    return next;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void ApplicationEventStream::setHandler(Handler handler) {
    m_handler = std::move(handler);
    scheduleDrain();
}

void ApplicationEventStream::finish() {
    m_finished = true;
    m_observation.cancel();
    m_buffer.clear();
    m_handler = nullptr;
    m_drain.cancel();
}

void ApplicationEventStream::receive(const ApplicationInfo &application) {
    if (m_finished) {
        return;
    }
    m_buffer.push_back(application);
    scheduleDrain();
}

void ApplicationEventStream::scheduleDrain() {
    if (!m_handler || m_buffer.empty() || m_drain.isPending()) {
        return;
    }
    m_drain = m_scheduler.post([this] { drain(); });
}

void ApplicationEventStream::drain() {
    const auto alive = m_alive;
    while (*alive && !m_finished && m_handler && !m_buffer.empty()) {
        const auto application = std::move(m_buffer.front());
        m_buffer.pop_front();
        // A copy: the handler may replace itself, finish the stream or destroy it.
        const auto handler = m_handler;
        handler(application);
    }
}

} // namespace sorvel::runtime
