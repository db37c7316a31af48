#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class QObject;

namespace x11support {

class DisplayConnection;
class RootPropertyMonitorAttachment;
class RootPropertySubscription;

// Follows properties of the root window on a thread and a connection of its own, and tells each subscriber, on its
// own thread, of those whose value changed. A window manager may write a root property again with the same value
// many times: openbox writes the stacking list at every click, as it raises the window clicked. Only this thread
// wakes for those; the program's other threads sleep on.
class RootPropertyMonitor : public std::enable_shared_from_this<RootPropertyMonitor> {
public:
    struct Change {
        unsigned long property = 0;
        // The server time of the change; CurrentTime in a subscription's first report.
        unsigned long time = 0;
        // The property is gone.
        bool deleted = false;
        friend bool operator==(const Change &, const Change &) = default;
    };
    struct Report {
        QList<Change> changes;
        // The subscription's first report: every property it names, as first read. Nothing may have changed.
        bool first = false;
        // The connection was lost: no report follows.
        bool lost = false;
    };
    using Handler = std::function<void(const Report &)>;
    struct Value {
        unsigned long type = 0;
        int format = 0;
        // As Xlib hands it back: 32-bit items as longs.
        QByteArray data;
        friend bool operator==(const Value &, const Value &) = default;
    };

    // How long the thread lets the rest of a burst come before it reads again. A window manager answers one request
    // (a focus change, a window mapped) in a few parts a millisecond or two apart, for this connection and the
    // attached ones: the thread wakes for the part that shows the burst (one on an attached connection, or the
    // second within this time) and once more for the rest, where it would wake for each. What comes meanwhile is read
    // at once by catchUp() or settle().
    static constexpr std::chrono::milliseconds defaultBurstHoldOff{10};

    // Connects to `displayName` ($DISPLAY when empty) and starts the thread; null when no server answers.
    static std::shared_ptr<RootPropertyMonitor> start(const QByteArray &displayName = {},
                                                      std::chrono::milliseconds burstHoldOff = defaultBurstHoldOff);
    ~RootPropertyMonitor();
    RootPropertyMonitor(const RootPropertyMonitor &) = delete;
    RootPropertyMonitor &operator=(const RootPropertyMonitor &) = delete;

    // Calls `handler` in `context`'s thread: first once the properties (atoms) have been read, then with each batch
    // of changes of their values since the reading its last report was made from. Calls stop when the subscription
    // is gone; it must go before the context.
    [[nodiscard]] std::unique_ptr<RootPropertySubscription> subscribe(QObject *context, QList<unsigned long> properties,
                                                                      Handler handler);

    // Root property changes handed to another client of the server as the events it would have had with the root's
    // property changes selected: sent from the monitor's thread and connection to `window`, a window that client
    // made, with no event mask, so that the server gives them to that client alone. They reach it while its own
    // thread is busy, or waits for one of them.
    struct Forwarding {
        unsigned long window = 0;
        // Handed on when their values change, as subscribe() reports them.
        QList<unsigned long> changes;
        // Handed on at every write, changed or not (not when deleted), and never read: a client that learns the
        // server's time from a zero-length append to a root property waits for exactly that event.
        QList<unsigned long> writes;
    };
    // Forwards as `forwarding` says. `handler` is called in `context`'s thread with the first report, once the
    // changes are followed from the reading it was made from, and when the connection is lost; never with changes.
    [[nodiscard]] std::unique_ptr<RootPropertySubscription> forward(QObject *context, Forwarding forwarding,
                                                                    Handler handler);

    // Reads another connection to the server on the monitor's thread, beside the monitor's own. A window manager
    // answers one request (a focus change, a window mapped) with events for both connections, a few at a time and
    // written out together; one thread that sleeps on both wakes about once for each part, where two would each wake
    // for theirs. `read` is called on the monitor's thread at first, whenever `descriptor` has something to read, and
    // after each wake() of the attachment; it reads what its connection holds without waiting for more, and returns
    // false once that connection is lost, after which it is not called again. No call begins, and none is still
    // running, once the attachment is gone; it must go before what `read` uses, and not inside `read`. The thread
    // waits for `read`: it must not wait for the thread in turn (settle()), nor may a caller of settle() hold what
    // `read` takes.
    [[nodiscard]] std::unique_ptr<RootPropertyMonitorAttachment> attach(int descriptor, std::function<bool()> read);

    // The value of a subscribed property as last read, nullopt while it is unread or gone. The thread reads a change
    // as it arrives (inside a burst, once the burst is over), before its report reaches any subscriber.
    std::optional<Value> latest(unsigned long property) const;
    // How many times the thread has seen `property` written (or deleted) so far, followed or not, without reading
    // it: a caller that reads the property itself only when this moved since its last reading pays no round trip
    // for the writes of others in between. A write whose event the thread has not read yet is not counted: call
    // catchUp() first.
    std::uint64_t writeCount(unsigned long property) const;
    // Waits until the thread has read every event that reached this connection before the call, with no round trip;
    // at once when the thread sleeps with nothing to read. Not from the thread, nor holding what an attachment's
    // reader takes.
    void catchUp();
    // Waits until the thread has read every change the server made before this call, and the values it changed;
    // from any thread. The thread makes one round trip for all the calls waiting.
    void settle();
    bool isBroken() const { return m_broken; }

    // The events read from the server so far.
    std::uint64_t eventsRead() const { return m_eventsRead; }

private:
    friend class RootPropertySubscription;
    friend class RootPropertyMonitorAttachment;
    struct SubscriptionState;
    struct AttachmentState;
    RootPropertyMonitor(std::unique_ptr<DisplayConnection> connection, int wakeDescriptor,
                        std::chrono::milliseconds burstHoldOff);
    void run();
    // Waits out the rest of a burst, or until woken.
    void holdOff();
    void wake();
    std::unique_ptr<RootPropertySubscription> add(std::shared_ptr<SubscriptionState> state);
    void unsubscribe(const std::shared_ptr<SubscriptionState> &state);
    void detach(const std::shared_ptr<AttachmentState> &state);
    // Calls the readers of the attachments that are due: readable, woken, or new.
    void readAttached();
    // Reads the property and keeps its value; a value that differs from the one kept before gets a new version.
    void read(unsigned long property);
    void post(const std::shared_ptr<SubscriptionState> &state, Report report);
    // Sends the event of a change to a forwarding's window. Holds m_mutex.
    void send(const SubscriptionState &state, const Change &change);
    // Tells each subscription what changed since its last report. Holds m_mutex.
    void report();

    std::unique_ptr<DisplayConnection> m_connection;
    int m_wakeDescriptor = -1;
    std::chrono::milliseconds m_burstHoldOff;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_broken{false};
    std::atomic<std::uint64_t> m_eventsRead{0};

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SubscriptionState>> m_subscriptions;
    // Subscriptions the thread has not yet read the properties of.
    std::vector<std::shared_ptr<SubscriptionState>> m_newSubscriptions;
    // Calls of settle() so far, and how many of them the thread has answered; it has ended once it answers no more.
    std::uint64_t m_settleRequests = 0;
    std::uint64_t m_settled = 0;
    // The same for catchUp().
    std::uint64_t m_catchUpRequests = 0;
    std::uint64_t m_caughtUp = 0;
    bool m_ended = false;
    // The thread sleeps until the server or a caller wakes it, with nothing read and left unhandled.
    bool m_idle = false;
    std::condition_variable m_turnEnded;
    // Values as last read; a property that is gone has no entry.
    std::unordered_map<unsigned long, Value> m_values;
    // Counts the changes of each property's value read so far. A subscription is told of a property whose count has
    // moved past the one of its last report, whoever's reading found the change: the reading made for a new
    // subscription may take in a change whose event is still queued, and the event, read afterwards, then finds the
    // value it brings already kept.
    std::unordered_map<unsigned long, std::uint64_t> m_versions;
    // Every root property's writes seen so far.
    std::unordered_map<unsigned long, std::uint64_t> m_writeCounts;
    // The server time of each property's latest event.
    std::unordered_map<unsigned long, unsigned long> m_times;
    // Whether an event was sent to a forwarding's window since the last flush.
    bool m_sent = false;
    std::vector<std::shared_ptr<AttachmentState>> m_attachments;
    // Held by the thread from the moment it takes the attachments to call until the calls are over: an attachment
    // that goes waits for a call already begun.
    std::mutex m_attachmentCalls;
};

// Ends an attachment of another connection to the monitor's thread. wake() has the thread call its reader again, for
// events a caller's reading on that connection left queued (the socket does not announce those again).
class RootPropertyMonitorAttachment {
public:
    ~RootPropertyMonitorAttachment();
    RootPropertyMonitorAttachment(const RootPropertyMonitorAttachment &) = delete;
    RootPropertyMonitorAttachment &operator=(const RootPropertyMonitorAttachment &) = delete;
    void wake();

private:
    friend class RootPropertyMonitor;
    RootPropertyMonitorAttachment(std::weak_ptr<RootPropertyMonitor> monitor,
                                  std::shared_ptr<RootPropertyMonitor::AttachmentState> state);
    std::weak_ptr<RootPropertyMonitor> m_monitor;
    std::shared_ptr<RootPropertyMonitor::AttachmentState> m_state;
};

// Ends a subscription to the monitor: no handler call begins after it is gone. Dropped in the subscriber's thread,
// before the subscription's context.
class RootPropertySubscription {
public:
    ~RootPropertySubscription();
    RootPropertySubscription(const RootPropertySubscription &) = delete;
    RootPropertySubscription &operator=(const RootPropertySubscription &) = delete;

private:
    friend class RootPropertyMonitor;
    RootPropertySubscription(std::weak_ptr<RootPropertyMonitor> monitor,
                             std::shared_ptr<RootPropertyMonitor::SubscriptionState> state);
    std::weak_ptr<RootPropertyMonitor> m_monitor;
    std::shared_ptr<RootPropertyMonitor::SubscriptionState> m_state;
};

} // namespace x11support
