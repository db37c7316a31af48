#include "x11support/root_property_monitor.h"

#include <QCoreApplication>
#include <QObject>

// After Qt's headers: it brings in Xlib's.
#include "live_display_test.h"
#include "testing/thread_sleeps.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <list>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace x11support;

namespace {

using Report = RootPropertyMonitor::Report;
using Change = RootPropertyMonitor::Change;

void fcntlNonBlocking(int descriptor) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

bool spinUntil(const std::function<bool()> &condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// Properties of the test's own on the root: the window manager writes none of them.
class RootPropertyMonitorLive : public x11support_test::LiveDisplayTest {
protected:
    void SetUp() override {
        LiveDisplayTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        followed = XInternAtom(display, "_SORVEL_TEST_FOLLOWED", False);
        other = XInternAtom(display, "_SORVEL_TEST_OTHER", False);
        write(followed, {1, 2, 3});
        XDeleteProperty(display, DefaultRootWindow(display), other);
        XSync(display, False);
        monitor = RootPropertyMonitor::start();
        ASSERT_TRUE(monitor);
    }
    void TearDown() override {
        if (display) {
            XDeleteProperty(display, DefaultRootWindow(display), followed);
            XDeleteProperty(display, DefaultRootWindow(display), other);
            XSync(display, False);
        }
    }

    void write(Atom property, const std::vector<long> &values, Atom type = XA_CARDINAL) {
        XChangeProperty(display, DefaultRootWindow(display), property, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(values.data()), static_cast<int>(values.size()));
        XSync(display, False);
    }

    std::unique_ptr<RootPropertySubscription> subscribe(QList<Report> &reports) {
        auto subscription =
            monitor->subscribe(&context, {followed}, [&reports](const Report &report) { reports.append(report); });
        EXPECT_TRUE(spinUntil([&] { return !reports.isEmpty(); }));
        return subscription;
    }

    Atom followed = 0;
    Atom other = 0;
    QObject context;
    std::shared_ptr<RootPropertyMonitor> monitor;
};

// A subscriber hears of the values its properties take, never of a property written again with the value it has,
// nor of properties it does not follow; the monitor alone reads those.
TEST_F(RootPropertyMonitorLive, ReportsOnlyChangesOfValue) {
    QList<Report> reports;
    const auto subscription = subscribe(reports);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].first);
    EXPECT_EQ(reports[0].changes, (QList<Change>{{followed, CurrentTime, false}}));
    const auto latest = monitor->latest(followed);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->type, XA_CARDINAL);
    EXPECT_EQ(latest->format, 32);
    EXPECT_EQ(latest->data.size(), static_cast<qsizetype>(3 * sizeof(long)));

    struct Step {
        const char *name;
        std::function<void()> act;
        // Whether the followed property's value changes: reported, and only then.
        bool changes;
        bool deleted;
    };
    const std::vector<Step> steps{
        {"written again as it is, many times",
         [&] {
             for (int again = 0; again < 100; ++again) {
                 write(followed, {1, 2, 3});
             }
         },
         false, false},
        {"another property written", [&] { write(other, {7}); }, false, false},
        {"a zero-length append",
         [&] {
             XChangeProperty(display, DefaultRootWindow(display), followed, XA_CARDINAL, 32, PropModeAppend, nullptr,
                             0);
         },
         false, false},
        {"a new value",
         [&] {
             write(followed, {1, 2, 4});
         },
         true, false},
        {"the same items with another type",
         [&] {
             write(followed, {1, 2, 4}, XA_WINDOW);
         },
         true, false},
        {"deleted", [&] { XDeleteProperty(display, DefaultRootWindow(display), followed); }, true, true},
        {"back", [&] { write(followed, {5}); }, true, false},
    };
    for (const auto &step : steps) {
        reports.clear();
        const std::uint64_t eventsBefore = monitor->eventsRead();
        step.act();
        XSync(display, False);
        monitor->settle();
        QCoreApplication::processEvents();
        EXPECT_GT(monitor->eventsRead(), eventsBefore) << step.name;
        if (step.changes) {
            ASSERT_EQ(reports.size(), 1) << step.name;
            ASSERT_EQ(reports[0].changes.size(), 1) << step.name;
            EXPECT_EQ(reports[0].changes[0].property, followed) << step.name;
            EXPECT_EQ(reports[0].changes[0].deleted, step.deleted) << step.name;
            EXPECT_NE(reports[0].changes[0].time, static_cast<unsigned long>(CurrentTime)) << step.name;
            EXPECT_EQ(monitor->latest(followed).has_value(), !step.deleted) << step.name;
        } else {
            EXPECT_TRUE(reports.isEmpty()) << step.name;
        }
    }
}

// settle() answers once every change the server made before it has been read: the value is the new one without the
// event loop having run, although the server may not yet have sent the monitor its event when the writer's round
// trip ends.
TEST_F(RootPropertyMonitorLive, SettleSeesAChangeTheServerHasMade) {
    QList<Report> reports;
    const auto subscription = subscribe(reports);
    for (long value = 10; value < 30; ++value) {
        write(followed, {value});
        monitor->settle();
        const auto latest = monitor->latest(followed);
        ASSERT_TRUE(latest);
        ASSERT_EQ(latest->data.size(), static_cast<qsizetype>(sizeof(long)));
        EXPECT_EQ(*reinterpret_cast<const long *>(latest->data.constData()), value);
    }
}

// Every write of a root property is counted, followed or not, the same value again included, and none is read: the
// monitor makes no round trip for a property nobody follows.
TEST_F(RootPropertyMonitorLive, CountsEveryWriteOfAPropertyWithoutReadingIt) {
    monitor->settle();
    const std::uint64_t before = monitor->writeCount(other);
    for (int round = 0; round < 3; ++round) {
        write(other, {7});
    }
    XDeleteProperty(display, DefaultRootWindow(display), other);
    XSync(display, False);
    monitor->settle();
    EXPECT_EQ(monitor->writeCount(other) - before, 4u);
    EXPECT_FALSE(monitor->latest(other)) << "a property nobody follows is never read";
}

// A window manager answers one request in a few parts: the thread lets the rest come once a burst shows, and a
// caller that asks takes in at once whatever came meanwhile. The monitor here waits an hour for the rest: it sleeps
// at the first two writes (the second shows the burst), until the caller wakes it, and after its turns. Read one by
// one, each of the writes would wake it.
TEST_F(RootPropertyMonitorLive, TheThreadLetsABurstOfWritesComeAndACallerTakesInWhatCameMeanwhile) {
    constexpr int writes = 12;
    monitor.reset();
    monitor = RootPropertyMonitor::start({}, std::chrono::hours(1));
    ASSERT_TRUE(monitor);
    monitor->settle();
    const std::uint64_t before = monitor->writeCount(other);
    const long sleepsBefore = testing_support::sleepsOfThreadNamed("sorvel-rootprop");
    ASSERT_GE(sleepsBefore, 0);
    for (int index = 0; index < writes; ++index) {
        // Each on its own: the server has sent the monitor its event before the next is written.
        write(other, {index});
    }
    monitor->catchUp();
    EXPECT_EQ(monitor->writeCount(other) - before, static_cast<std::uint64_t>(writes));
    // Asleep before the writes, after the first, for the rest of the burst, after the caller's turn, and one more
    // for a lock the caller held a moment.
    EXPECT_LE(testing_support::sleepsOfThreadNamed("sorvel-rootprop") - sleepsBefore, 5);
}

// A subscription dropped hears nothing more, not even a report already on its way; another one still does.
TEST_F(RootPropertyMonitorLive, ADroppedSubscriptionHearsNothingMore) {
    QList<Report> dropped;
    auto subscription = subscribe(dropped);
    QList<Report> kept;
    const auto keptSubscription = subscribe(kept);
    dropped.clear();
    kept.clear();
    write(followed, {42});
    monitor->settle();
    // Posted to this thread by now, and dropped with the subscription.
    subscription.reset();
    ASSERT_TRUE(spinUntil([&] { return !kept.isEmpty(); }));
    write(followed, {43});
    ASSERT_TRUE(spinUntil([&] { return kept.size() == 2; }));
    EXPECT_TRUE(dropped.isEmpty());
}

// A change the server makes while a new subscription's properties are being read reaches the subscriptions already
// there, and the newcomer's first reading holds it. The server is grabbed by another connection while the newcomer
// subscribes and the value changes, so that the change's event is queued on the monitor's connection before the
// answer to the reading made for the newcomer.
TEST_F(RootPropertyMonitorLive, ANewSubscriptionTakesNoChangeFromTheOthers) {
    auto grabber = DisplayConnection::open();
    ASSERT_TRUE(grabber);
    Display *grabbing = grabber->display();
    // Each subscriber's reports; the earlier newcomers stay on as subscribers already there.
    std::list<QList<Report>> reports(1);
    std::vector<std::unique_ptr<RootPropertySubscription>> subscriptions;
    subscriptions.push_back(subscribe(reports.front()));
    for (long round = 0; round < 10; ++round) {
        for (auto &each : reports) {
            each.clear();
        }
        QList<Report> &newcomer = reports.emplace_back();
        XGrabServer(grabbing);
        XSync(grabbing, False);
        subscriptions.push_back(monitor->subscribe(&context, {other, followed},
                                                   [&newcomer](const Report &report) { newcomer.append(report); }));
        const long value = 100 + round;
        XChangeProperty(grabbing, DefaultRootWindow(grabbing), followed, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        XUngrabServer(grabbing);
        XSync(grabbing, False);
        monitor->settle();
        QCoreApplication::processEvents();

        for (auto each = reports.begin(); each != std::prev(reports.end()); ++each) {
            ASSERT_EQ(each->size(), 1) << "round " << round << ": a subscriber already there missed the change";
            EXPECT_FALSE(each->at(0).first);
            ASSERT_EQ(each->at(0).changes.size(), 1);
            EXPECT_EQ(each->at(0).changes[0].property, followed);
            EXPECT_FALSE(each->at(0).changes[0].deleted);
        }
        ASSERT_EQ(newcomer.size(), 1) << "round " << round;
        EXPECT_TRUE(newcomer[0].first);
        const auto latest = monitor->latest(followed);
        ASSERT_TRUE(latest);
        EXPECT_EQ(*reinterpret_cast<const long *>(latest->data.constData()), value);

        // From its first reading on, the newcomer hears of changes as the others do, each once.
        for (auto &each : reports) {
            each.clear();
        }
        write(followed, {value, value});
        monitor->settle();
        QCoreApplication::processEvents();
        for (const auto &each : reports) {
            ASSERT_EQ(each.size(), 1) << "round " << round;
            EXPECT_FALSE(each[0].first);
            ASSERT_EQ(each[0].changes.size(), 1);
            EXPECT_EQ(each[0].changes[0].property, followed);
        }
    }
}

// Another connection's descriptor is read on the monitor's thread while it is attached: when it has something to
// read, and when woken; not after its reader says its connection is lost, nor once the attachment is gone. A second
// attachment, woken after each step, tells when the thread has had its turn: readers due together are called in one.
TEST_F(RootPropertyMonitorLive, ReadsAnAttachedDescriptorUntilItEndsOrGoes) {
    struct Attached {
        int descriptors[2] = {-1, -1};
        std::atomic<int> calls{0};
        // What the reader answers: its connection is still there.
        std::atomic<bool> open{true};
        std::thread::id thread;
        std::unique_ptr<RootPropertyMonitorAttachment> attachment;
    };
    Attached watched;
    Attached sentinel;
    for (Attached *each : {&watched, &sentinel}) {
        ASSERT_EQ(pipe(each->descriptors), 0);
        fcntlNonBlocking(each->descriptors[0]);
        each->attachment = monitor->attach(each->descriptors[0], [each] {
            char byte = 0;
            while (::read(each->descriptors[0], &byte, 1) == 1) {
            }
            each->thread = std::this_thread::get_id();
            ++each->calls;
            return each->open.load();
        });
    }
    // Called once at first.
    ASSERT_TRUE(spinUntil([&] { return watched.calls == 1 && sentinel.calls == 1; }));
    EXPECT_NE(watched.thread, std::this_thread::get_id());
    const auto turn = [&] {
        const int before = sentinel.calls;
        sentinel.attachment->wake();
        return spinUntil([&] { return sentinel.calls > before; });
    };

    ASSERT_EQ(::write(watched.descriptors[1], "x", 1), 1);
    ASSERT_TRUE(spinUntil([&] { return watched.calls == 2; })) << "readable";
    watched.attachment->wake();
    ASSERT_TRUE(spinUntil([&] { return watched.calls == 3; })) << "woken";
    ASSERT_TRUE(turn());
    EXPECT_EQ(watched.calls, 3) << "called with nothing to read and unwoken";

    watched.open = false;
    watched.attachment->wake();
    ASSERT_TRUE(spinUntil([&] { return watched.calls == 4; }));
    ASSERT_EQ(::write(watched.descriptors[1], "x", 1), 1);
    watched.attachment->wake();
    ASSERT_TRUE(turn());
    EXPECT_EQ(watched.calls, 4) << "called after its connection was lost";

    Attached gone;
    ASSERT_EQ(pipe(gone.descriptors), 0);
    fcntlNonBlocking(gone.descriptors[0]);
    gone.attachment = monitor->attach(gone.descriptors[0], [&gone] {
        ++gone.calls;
        return true;
    });
    ASSERT_TRUE(spinUntil([&] { return gone.calls == 1; }));
    gone.attachment.reset();
    ASSERT_EQ(::write(gone.descriptors[1], "x", 1), 1);
    ASSERT_TRUE(turn());
    EXPECT_EQ(gone.calls, 1) << "called once gone";

    for (Attached *each : {&watched, &sentinel, &gone}) {
        each->attachment.reset();
        close(each->descriptors[0]);
        close(each->descriptors[1]);
    }
}

} // namespace
