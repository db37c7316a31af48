#pragma once

#include "runtime/application_info.h"
#include "runtime/workspace.h"

#include "foundation/scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace sorvel::runtime {

// A single-consumer stream of one kind of workspace event. It observes the workspace from the moment it is made
// until it is finished or destroyed, and keeps every event until the consumer takes it (the buffer is unbounded:
// a consumer that never takes keeps them all in memory).
//
// The consumer either takes events itself (takeNext) or sets a handler, which is then called for each event in
// order, buffered ones first, on a later turn of the scheduler: never inside the workspace's own event handling.
class ApplicationEventStream {
public:
    using Handler = std::function<void(const ApplicationInfo &)>;

    ApplicationEventStream(Workspace &workspace, Workspace::Event event, foundation::Scheduler &scheduler);
    ~ApplicationEventStream();
    ApplicationEventStream(const ApplicationEventStream &) = delete;
    ApplicationEventStream &operator=(const ApplicationEventStream &) = delete;

    std::optional<ApplicationInfo> takeNext();
    std::size_t bufferedCount() const { return m_buffer.size(); }

    void setHandler(Handler handler);
    // Ends the stream: the observation is removed and buffered events are dropped. The handler may call this.
    void finish();
    bool isFinished() const { return m_finished; }

private:
    void receive(const ApplicationInfo &application);
    void scheduleDrain();
    void drain();

    foundation::Scheduler &m_scheduler;
    foundation::ObservationToken m_observation;
    std::deque<ApplicationInfo> m_buffer;
    Handler m_handler;
    foundation::ScheduledTask m_drain;
    bool m_finished = false;
    // Lets a drain notice that the handler destroyed the stream.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sorvel::runtime
