/*
 * Stands in for the lock and the notification channel that decide which copy of the application
 * stays, without files or sockets. The lock gives a preset answer. The channel keeps posts and
 * observers in memory until a test calls deliver or completePosts, so the test chooses the moment
 * of each callback.
 */
#pragma once

#include "runtime/single_instance_services.h"

#include <QList>

#include <map>

namespace sorvel::runtime::testing {

class InMemoryInstanceLock final : public InstanceLocking {
public:
    explicit InMemoryInstanceLock(Result result = {Outcome::acquired, {}}) : result(std::move(result)) {}
    Result tryAcquire() override {
        ++attempts;
        return result;
    }
    Result result;
    int attempts = 0;
};

// Records posts and keeps observers; tests deliver notifications and finish posts by hand.
class RecordingNotificationCenter final : public SingleInstanceNotificationCentering {
public:
    struct Post {
        QString name;
        QString object;
        friend bool operator==(const Post &, const Post &) = default;
    };

    void post(const QString &name, const QString &object, PostCompletion completion) override {
        posts.append({name, object});
        pendingCompletions.append(std::move(completion));
    }
    foundation::ObservationToken addObserver(const QString &name, const QString &object, Handler handler) override {
        if (refuseObservers) {
            return {};
        }
        const int id = m_nextId++;
        m_observers.emplace(id, Observer{name, object, std::move(handler)});
        // The token captures this, so the center has to outlive the tokens it hands out; ending
        // one removes just the entry with its id.
        return foundation::ObservationToken([this, id] { m_observers.erase(id); });
    }
    QString problem() const override { return refuseObservers ? QStringLiteral("refused by the test") : QString(); }

    // Calls the handlers of every observer of (name, object), as the channel does when a later copy posts.
    void deliver(const QString &name, const QString &object) {
        // Walks a copy, since a handler may end its own or another observation, which erases from
        // m_observers during the loop.
        for (const auto &[id, observer] : std::map<int, Observer>(m_observers)) {
            if (observer.name == name && observer.object == object) {
                observer.handler();
            }
        }
    }
    std::size_t observerCount() const { return m_observers.size(); }
    void completePosts(bool delivered) {
        // Empties the list before the first call, so a post made from inside a completion waits
        // for the next completePosts.
        for (auto &completion : std::exchange(pendingCompletions, {})) {
            completion(delivered);
        }
    }

    QList<Post> posts;
    QList<PostCompletion> pendingCompletions;
    bool refuseObservers = false;

private:
    struct Observer {
        QString name;
        QString object;
        Handler handler;
    };
    std::map<int, Observer> m_observers;
    int m_nextId = 0;
};

} // namespace sorvel::runtime::testing
