#include "x11support/root_property_monitor.h"

#include "x11support/display_connection.h"

#include <QMetaObject>
#include <QObject>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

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
};

RootPropertySubscription::RootPropertySubscription(std::weak_ptr<RootPropertyMonitor> monitor,
                                                   std::shared_ptr<RootPropertyMonitor::SubscriptionState> state)
    : m_monitor(std::move(monitor)), m_state(std::move(state)) {}

RootPropertySubscription::~RootPropertySubscription() {
    *m_state->active = false;
    if (const auto monitor = m_monitor.lock()) {
        monitor->unsubscribe(m_state);
    }
}

std::shared_ptr<RootPropertyMonitor> RootPropertyMonitor::start(const QByteArray &displayName) {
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
    std::shared_ptr<RootPropertyMonitor> monitor(new RootPropertyMonitor(std::move(connection), wakeDescriptor));
    monitor->m_thread = std::thread([raw = monitor.get()] { raw->run(); });
    return monitor;
}

RootPropertyMonitor::RootPropertyMonitor(std::unique_ptr<DisplayConnection> connection, int wakeDescriptor)
    : m_connection(std::move(connection)), m_wakeDescriptor(wakeDescriptor) {}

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

std::optional<RootPropertyMonitor::Value> RootPropertyMonitor::latest(unsigned long property) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(property);
    return found == m_values.end() ? std::nullopt : std::optional(found->second);
}

void RootPropertyMonitor::settle() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t request = ++m_settleRequests;
    wake();
    m_settledChanged.wait(lock, [&] { return m_ended || m_settled >= request; });
}

void RootPropertyMonitor::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(m_wakeDescriptor, &one, sizeof one);
}

bool RootPropertyMonitor::read(unsigned long property) {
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
            return false;
        }
        m_values.erase(known);
        return true;
    }
    if (known != m_values.end() && known->second == *value) {
        return false;
    }
    m_values[property] = std::move(*value);
    return true;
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

void RootPropertyMonitor::run() {
    // Named, so that profiles and the process benchmark can tell its wake-ups from the GUI thread's.
    pthread_setname_np(pthread_self(), "sorvel-rootprops");
    Display *display = m_connection->display();
    const unsigned long root = m_connection->rootWindow();
    while (!m_stopping && !m_connection->isBroken()) {
        std::vector<std::shared_ptr<SubscriptionState>> fresh;
        std::uint64_t settleRequests = 0;
        bool settling = false;
        {
            const std::lock_guard lock(m_mutex);
            fresh.swap(m_newSubscriptions);
            settleRequests = m_settleRequests;
            settling = m_settled < settleRequests;
        }
        if (settling) {
            // The server does not write to its clients in the order it made their events: a caller may have heard
            // of a change before this connection's event of it has even been sent. The server answers this
            // round trip only after everything it did before, and this connection's events come before the
            // answer, so the calls counted above see all of it below.
            XSync(display, False);
        }
        for (const auto &state : fresh) {
            for (const unsigned long property : state->properties) {
                read(property);
            }
        }
        if (!fresh.empty()) {
            const std::lock_guard lock(m_mutex);
            for (const auto &state : fresh) {
                if (std::find(m_subscriptions.begin(), m_subscriptions.end(), state) == m_subscriptions.end()) {
                    continue;
                }
                Report report;
                report.first = true;
                for (const unsigned long property : state->properties) {
                    report.changes.append({property, CurrentTime, !m_values.contains(property)});
                }
                post(state, std::move(report));
            }
        }

        // Several writes of one property since the last look are one read; the latest time is kept.
        std::vector<Change> touched;
        while (!m_connection->isBroken() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            ++m_eventsRead;
            if (event.type != PropertyNotify || event.xproperty.window != root) {
                continue;
            }
            const auto same = std::find_if(touched.begin(), touched.end(), [&](const Change &change) {
                return change.property == event.xproperty.atom;
            });
            if (same != touched.end()) {
                same->time = event.xproperty.time;
            } else {
                touched.push_back({event.xproperty.atom, event.xproperty.time, false});
            }
        }
        {
            // Only the properties somebody follows are read.
            const std::lock_guard lock(m_mutex);
            std::erase_if(touched, [this](const Change &change) {
                return std::none_of(m_subscriptions.begin(), m_subscriptions.end(),
                                    [&](const auto &state) { return state->properties.contains(change.property); });
            });
        }
        std::erase_if(touched, [this](const Change &change) { return !read(change.property); });
        if (!touched.empty()) {
            const std::lock_guard lock(m_mutex);
            for (auto &change : touched) {
                change.deleted = !m_values.contains(change.property);
            }
            for (const auto &state : m_subscriptions) {
                Report report;
                for (const auto &change : touched) {
                    if (state->properties.contains(change.property)) {
                        report.changes.append(change);
                    }
                }
                if (!report.changes.isEmpty()) {
                    post(state, std::move(report));
                }
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_settled = settleRequests;
        }
        m_settledChanged.notify_all();
        if (m_connection->isBroken() || m_stopping) {
            break;
        }
        // The reads above may have queued events that the socket will not announce again.
        if (XEventsQueued(display, QueuedAlready) > 0) {
            continue;
        }
        std::array<pollfd, 2> descriptors{{{m_connection->fileDescriptor(), POLLIN, 0}, {m_wakeDescriptor, POLLIN, 0}}};
        const int ready = poll(descriptors.data(), descriptors.size(), -1);
        if (ready < 0) {
            continue;
        }
        if (descriptors[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto taken = ::read(m_wakeDescriptor, &count, sizeof count);
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_settledChanged.notify_all();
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
