#include "x11support/root_property_monitor.h"

#include "x11support/deferred_error_check.h"
#include "x11support/display_connection.h"

#include <QMetaObject>
#include <QObject>

#include <X11/Xlib.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace x11support {

namespace {
// Long-count limit of one read (in 32-bit units), as for any property the program reads.
constexpr long maximumPropertyLength = 1 << 20;
} // namespace

struct RootPropertyMonitor::SubscriptionState {
    QObject *context = nullptr;
    QList<unsigned long> properties;
    // Called in the context's thread only.
    Handler handler;
    // Cleared, in the context's thread, as the subscription goes: a report already posted is then dropped.
    std::shared_ptr<std::atomic<bool>> active = std::make_shared<std::atomic<bool>>(true);
    // Where changes are sent instead of reported; none for a subscription.
    unsigned long window = 0;
    QList<unsigned long> writes;
    // Set once its properties have been read for it and its first report made.
    bool introduced = false;
    // The version of each of `properties` as of the reading its last report was made from.
    std::vector<std::uint64_t> versions;
};

struct RootPropertyMonitor::AttachmentState {
    int descriptor = -1;
    std::function<bool()> read;
    // Guarded by the monitor's m_mutex. Due: called on the thread's next turn, readable or not (at first, and after
    // a wake()).
    bool due = true;
    // Its reader said its connection is lost.
    bool ended = false;
};

RootPropertyMonitorAttachment::RootPropertyMonitorAttachment(
    std::weak_ptr<RootPropertyMonitor> monitor, std::shared_ptr<RootPropertyMonitor::AttachmentState> state)
    : m_monitor(std::move(monitor)), m_state(std::move(state)) {}

RootPropertyMonitorAttachment::~RootPropertyMonitorAttachment() {
    if (const auto monitor = m_monitor.lock()) {
        monitor->detach(m_state);
    }
}

void RootPropertyMonitorAttachment::wake() {
    if (const auto monitor = m_monitor.lock()) {
        {
            const std::lock_guard lock(monitor->m_mutex);
            m_state->due = true;
        }
        monitor->wake();
    }
}

RootPropertySubscription::RootPropertySubscription(std::weak_ptr<RootPropertyMonitor> monitor,
                                                   std::shared_ptr<RootPropertyMonitor::SubscriptionState> state)
    : m_monitor(std::move(monitor)), m_state(std::move(state)) {}

RootPropertySubscription::~RootPropertySubscription() {
    *m_state->active = false;
    if (const auto monitor = m_monitor.lock()) {
        monitor->unsubscribe(m_state);
    }
}

std::shared_ptr<RootPropertyMonitor> RootPropertyMonitor::start(const QByteArray &displayName,
                                                                std::chrono::milliseconds burstHoldOff) {
    auto connection = DisplayConnection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    const int wakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeDescriptor < 0) {
        return nullptr;
    }
    // Our own event mask on the root: other clients' masks are not affected.
    XSelectInput(connection->display(), connection->rootWindow(), PropertyChangeMask);
    connection->flush();
    std::shared_ptr<RootPropertyMonitor> monitor(
        new RootPropertyMonitor(std::move(connection), wakeDescriptor, burstHoldOff));
    monitor->m_thread = std::thread([raw = monitor.get()] { raw->run(); });
    return monitor;
}

RootPropertyMonitor::RootPropertyMonitor(std::unique_ptr<DisplayConnection> connection, int wakeDescriptor,
                                         std::chrono::milliseconds burstHoldOff)
    : m_connection(std::move(connection)), m_wakeDescriptor(wakeDescriptor), m_burstHoldOff(burstHoldOff) {}

RootPropertyMonitor::~RootPropertyMonitor() {
    m_stopping = true;
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    close(m_wakeDescriptor);
}

std::unique_ptr<RootPropertySubscription>
RootPropertyMonitor::subscribe(QObject *context, QList<unsigned long> properties, Handler handler) {
    auto state = std::make_shared<SubscriptionState>();
    state->context = context;
    state->properties = std::move(properties);
    state->handler = std::move(handler);
    return add(std::move(state));
}

std::unique_ptr<RootPropertySubscription> RootPropertyMonitor::forward(QObject *context, Forwarding forwarding,
                                                                       Handler handler) {
    auto state = std::make_shared<SubscriptionState>();
    state->context = context;
    state->properties = std::move(forwarding.changes);
    state->handler = std::move(handler);
    state->window = forwarding.window;
    state->writes = std::move(forwarding.writes);
    return add(std::move(state));
}

std::unique_ptr<RootPropertySubscription> RootPropertyMonitor::add(std::shared_ptr<SubscriptionState> state) {
    {
        const std::lock_guard lock(m_mutex);
        m_subscriptions.push_back(state);
        m_newSubscriptions.push_back(state);
    }
    wake();
    return std::unique_ptr<RootPropertySubscription>(new RootPropertySubscription(weak_from_this(), std::move(state)));
}

void RootPropertyMonitor::unsubscribe(const std::shared_ptr<SubscriptionState> &state) {
    const std::lock_guard lock(m_mutex);
    std::erase(m_subscriptions, state);
    std::erase(m_newSubscriptions, state);
}

std::unique_ptr<RootPropertyMonitorAttachment> RootPropertyMonitor::attach(int descriptor, std::function<bool()> read) {
    auto state = std::make_shared<AttachmentState>();
    state->descriptor = descriptor;
    state->read = std::move(read);
    {
        const std::lock_guard lock(m_mutex);
        m_attachments.push_back(state);
    }
    wake();
    return std::unique_ptr<RootPropertyMonitorAttachment>(
        new RootPropertyMonitorAttachment(weak_from_this(), std::move(state)));
}

void RootPropertyMonitor::detach(const std::shared_ptr<AttachmentState> &state) {
    {
        const std::lock_guard lock(m_mutex);
        std::erase(m_attachments, state);
    }
    // The thread takes this before it picks the attachments to call, and keeps it until their calls are over: once
    // it is free here, a call of this one has ended, or will never begin.
    const std::lock_guard calls(m_attachmentCalls);
}

void RootPropertyMonitor::readAttached() {
    const std::lock_guard calls(m_attachmentCalls);
    std::vector<std::shared_ptr<AttachmentState>> due;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &state : m_attachments) {
            if (state->due && !state->ended) {
                state->due = false;
                due.push_back(state);
            }
        }
    }
    for (const auto &state : due) {
        if (!state->read()) {
            const std::lock_guard lock(m_mutex);
            state->ended = true;
        }
    }
}

std::optional<RootPropertyMonitor::Value> RootPropertyMonitor::latest(unsigned long property) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(property);
    return found == m_values.end() ? std::nullopt : std::optional(found->second);
}

std::uint64_t RootPropertyMonitor::writeCount(unsigned long property) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_writeCounts.find(property);
    return found == m_writeCounts.end() ? 0 : found->second;
}

void RootPropertyMonitor::settle() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t request = ++m_settleRequests;
    wake();
    m_turnEnded.wait(lock, [&] { return m_ended || m_settled >= request; });
}

void RootPropertyMonitor::catchUp() {
    if (std::this_thread::get_id() == m_thread.get_id()) {
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_ended) {
        return;
    }
    if (m_idle) {
        // The thread has read all Xlib had taken in: what is not on the socket now has not reached the program.
        pollfd descriptor{m_connection->fileDescriptor(), POLLIN, 0};
        if (poll(&descriptor, 1, 0) == 0) {
            return;
        }
    }
    const std::uint64_t request = ++m_catchUpRequests;
    wake();
    m_turnEnded.wait(lock, [&] { return m_ended || m_caughtUp >= request; });
}

void RootPropertyMonitor::holdOff() {
    pollfd descriptor{m_wakeDescriptor, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(m_burstHoldOff.count())) > 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto taken = ::read(m_wakeDescriptor, &count, sizeof count);
    }
    // Whatever reached the attached connections meanwhile is read on the next turn, with the monitor's own.
    const std::lock_guard lock(m_mutex);
    std::vector<pollfd> attached;
    for (const auto &state : m_attachments) {
        attached.push_back({state->descriptor, POLLIN, 0});
    }
    if (poll(attached.data(), attached.size(), 0) > 0) {
        for (std::size_t index = 0; index < attached.size(); ++index) {
            if (attached[index].revents != 0) {
                m_attachments[index]->due = true;
            }
        }
    }
}

void RootPropertyMonitor::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(m_wakeDescriptor, &one, sizeof one);
}

void RootPropertyMonitor::read(unsigned long property) {
    Display *display = m_connection->display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // No error trap: the root always exists and the atoms were interned, and a failed read (a lost connection)
    // reads as a property that is gone.
    const int status = XGetWindowProperty(display, m_connection->rootWindow(), property, 0, maximumPropertyLength,
                                          False, AnyPropertyType, &type, &format, &count, &remaining, &data);
    std::optional<Value> value;
    if (status == Success && type != None) {
        // Xlib hands 32-bit items back as longs. The type counts too: a list written again with another type is
        // another value.
        const int itemSize = format == 32 ? static_cast<int>(sizeof(long)) : format / 8;
        value = Value{type, format, QByteArray()};
        if (data && count > 0) {
            value->data = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count) * itemSize);
        }
    }
    if (data) {
        XFree(data);
    }
    const std::lock_guard lock(m_mutex);
    const auto known = m_values.find(property);
    if (!value) {
        if (known == m_values.end()) {
            return;
        }
        m_values.erase(known);
    } else if (known != m_values.end() && known->second == *value) {
        return;
    } else {
        m_values[property] = std::move(*value);
    }
    ++m_versions[property];
}

void RootPropertyMonitor::post(const std::shared_ptr<SubscriptionState> &state, Report report) {
    // Under m_mutex: a subscription still listed has a context that is still there.
    QMetaObject::invokeMethod(
        state->context,
        [active = state->active, state, report = std::move(report)] {
            if (*active) {
                state->handler(report);
            }
        },
        Qt::QueuedConnection);
}

void RootPropertyMonitor::send(const SubscriptionState &state, const Change &change) {
    Display *display = m_connection->display();
    XEvent event{};
    event.xproperty.type = PropertyNotify;
    event.xproperty.display = display;
    // The client reads the root from the event, as in the server's own.
    event.xproperty.window = m_connection->rootWindow();
    event.xproperty.atom = change.property;
    event.xproperty.time = change.time;
    event.xproperty.state = change.deleted ? PropertyDelete : PropertyNewValue;
    // The window goes with its client, at any moment: the error that then comes is no fault of ours. Nobody waits
    // for it.
    DeferredErrorCheck::send(display, [&] { XSendEvent(display, state.window, False, NoEventMask, &event); });
    m_sent = true;
}

void RootPropertyMonitor::report() {
    for (const auto &state : m_subscriptions) {
        // One made since this turn began is read, and introduced, on the next.
        if (std::find(m_newSubscriptions.begin(), m_newSubscriptions.end(), state) != m_newSubscriptions.end()) {
            continue;
        }
        const bool first = !state->introduced;
        state->introduced = true;
        state->versions.resize(static_cast<std::size_t>(state->properties.size()));
        Report report;
        report.first = first;
        for (qsizetype index = 0; index < state->properties.size(); ++index) {
            const unsigned long property = state->properties[index];
            const auto version = m_versions.find(property);
            const std::uint64_t now = version == m_versions.end() ? 0 : version->second;
            std::uint64_t &told = state->versions[static_cast<std::size_t>(index)];
            if (!first && told == now) {
                continue;
            }
            told = now;
            const auto time = m_times.find(property);
            const Change change{property, first || time == m_times.end() ? CurrentTime : time->second,
                                !m_values.contains(property)};
            report.changes.append(change);
            if (state->window != 0 && !first) {
                send(*state, change);
            }
        }
        if (first || (state->window == 0 && !report.changes.isEmpty())) {
            post(state, std::move(report));
        }
    }
}

void RootPropertyMonitor::run() {
    // Named, so that profiles and the process benchmark can tell its wake-ups from the GUI thread's.
    // Fifteen characters at most, or the name is refused.
    pthread_setname_np(pthread_self(), "sorvel-rootprop");
    Display *display = m_connection->display();
    const unsigned long root = m_connection->rootWindow();
    // The attachments handed to the last poll, after the monitor's own two descriptors.
    std::vector<std::shared_ptr<AttachmentState>> polled;
    std::vector<pollfd> descriptors;
    // The last sleep was ended by a burst of the server's: the rest of it is on its way.
    bool inBurst = false;
    std::optional<std::chrono::steady_clock::time_point> lastWokenByServer;
    while (!m_stopping && !m_connection->isBroken()) {
        std::vector<std::shared_ptr<SubscriptionState>> fresh;
        std::uint64_t settleRequests = 0;
        std::uint64_t catchUpRequests = 0;
        bool settling = false;
        {
            const std::lock_guard lock(m_mutex);
            fresh.swap(m_newSubscriptions);
            settleRequests = m_settleRequests;
            catchUpRequests = m_catchUpRequests;
            settling = m_settled < settleRequests;
        }
        if (settling) {
            // The server does not write to its clients in the order it made their events: a caller may have heard
            // of a change before this connection's event of it has even been sent. The server answers this
            // round trip only after everything it did before, and this connection's events come before the
            // answer, so the calls counted above see all of it below.
            XSync(display, False);
        }
        // Read before the queued events: the events of changes the server made before these readings come before
        // their answers, and are taken in below as changes whose value is already kept.
        for (const auto &state : fresh) {
            for (const unsigned long property : state->properties) {
                read(property);
            }
        }

        // Several writes of one property since the last look are one read; the latest time is kept.
        std::vector<unsigned long> touched;
        while (!m_connection->isBroken() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            ++m_eventsRead;
            if (event.type != PropertyNotify || event.xproperty.window != root) {
                continue;
            }
            const unsigned long property = event.xproperty.atom;
            const std::lock_guard lock(m_mutex);
            ++m_writeCounts[property];
            for (const auto &state : m_subscriptions) {
                if (event.xproperty.state == PropertyNewValue && state->writes.contains(property)) {
                    send(*state, {property, event.xproperty.time, false});
                }
            }
            // Only the properties somebody follows are read.
            if (std::none_of(m_subscriptions.begin(), m_subscriptions.end(),
                             [&](const auto &state) { return state->properties.contains(property); })) {
                continue;
            }
            m_times[property] = event.xproperty.time;
            if (std::find(touched.begin(), touched.end(), property) == touched.end()) {
                touched.push_back(property);
            }
        }
        for (const unsigned long property : touched) {
            read(property);
        }
        {
            const std::lock_guard lock(m_mutex);
            report();
            if (m_sent) {
                // Out before a subscription that goes after this can take its window with it.
                m_connection->flush();
                m_sent = false;
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_settled = settleRequests;
            m_caughtUp = catchUpRequests;
        }
        m_turnEnded.notify_all();
        if (m_connection->isBroken() || m_stopping) {
            break;
        }
        // After the monitor's own: a client waiting for a forwarded event waits for nothing else.
        readAttached();
        // The reads above may have queued events that the socket will not announce again.
        if (XEventsQueued(display, QueuedAlready) > 0) {
            continue;
        }
        if (std::exchange(inBurst, false)) {
            holdOff();
            continue;
        }
        descriptors.assign({{m_connection->fileDescriptor(), POLLIN, 0}, {m_wakeDescriptor, POLLIN, 0}});
        polled.clear();
        {
            const std::lock_guard lock(m_mutex);
            m_idle = true;
            for (const auto &state : m_attachments) {
                if (!state->ended) {
                    polled.push_back(state);
                    descriptors.push_back({state->descriptor, POLLIN, 0});
                }
            }
        }
        if (poll(descriptors.data(), descriptors.size(), -1) < 0) {
            // Interrupted: nothing is known to be readable, and the next turn finds out.
            for (auto &descriptor : descriptors) {
                descriptor.revents = 0;
            }
        }
        if (descriptors[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto taken = ::read(m_wakeDescriptor, &count, sizeof count);
        }
        bool attachedReadable = false;
        {
            const std::lock_guard lock(m_mutex);
            m_idle = false;
            for (std::size_t index = 0; index < polled.size(); ++index) {
                // A hang-up or an error too: its reader finds the connection lost.
                if (descriptors[index + 2].revents != 0) {
                    polled[index]->due = true;
                    attachedReadable = true;
                }
            }
        }
        // A burst is let come once it shows: a window's structure changed (the window manager's writes follow), or
        // a second part came right after the first. A lone write, as openbox rewrites the stacking list at each
        // click, is read as it comes, at one wake.
        const bool fromServer = descriptors[0].revents != 0;
        if (fromServer || attachedReadable) {
            const auto now = std::chrono::steady_clock::now();
            inBurst = attachedReadable || (lastWokenByServer && now - *lastWokenByServer < m_burstHoldOff);
            lastWokenByServer = now;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_turnEnded.notify_all();
    if (m_connection->isBroken()) {
        m_broken = true;
        const std::lock_guard lock(m_mutex);
        for (const auto &state : m_subscriptions) {
            Report report;
            report.lost = true;
            post(state, std::move(report));
        }
    }
}

} // namespace x11support
