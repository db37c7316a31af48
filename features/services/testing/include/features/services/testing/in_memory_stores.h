/*
 * In-memory doubles of the stores for gestures, registered apps, running apps and system
 * permissions, which let a test set the state and see how it is used. The gesture and
 * registered-app stores build a changed copy and hand it to assign(), the one place where the
 * state is swapped between the two notices; a refused change returns before that and announces
 * nothing. The running-app store replaces its whole list at once, and the permission store sets
 * one flag at a time. Public counters and records show how often state was read and what was asked
 * for.
 */
#pragma once

#include "grantel/system_permissions_store.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "sorvel/core/running_apps_store_protocol.h"

#include <algorithm>

#include <QHash>
#include <QSet>

namespace sorvel::features::testing {

// Stores kept in memory that announce every change as the real ones do (will-change before, did-change after the
// state is assigned) and count how often their collection was read.
class InMemoryGesturesStore final : public GesturesStoreProtocol {
public:
    // Only reads of the whole set are counted. The other queries use m_gestures directly, so the
    // store's own checks do not disturb the counter.
    GestureSet allGestures() const override {
        ++reads;
        return m_gestures;
    }
    // Keeps the order of the set; the positions in this list are the offsets that move() works
    // with.
    QList<GestureInfo> gestures(const GestureScope &scope) const override {
        QList<GestureInfo> result;
        for (const auto &gesture : m_gestures) {
            if (gesture.scope == scope) {
                result.append(gesture);
            }
        }
        return result;
    }
    std::optional<GestureInfo> gesture(const QUuid &id) const override {
        if (const auto *found = m_gestures.find(id)) {
            return *found;
        }
        return std::nullopt;
    }
    // The excluded id lets update() pass over the gesture being changed, which would otherwise
    // count as its own duplicate when its pattern stays the same.
    std::optional<GestureInfo> findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                             const std::optional<QUuid> &excluding) const override {
        for (const auto &gesture : gestures(scope)) {
            if (gesture.pattern == pattern && (!excluding || gesture.id != *excluding)) {
                return gesture;
            }
        }
        return std::nullopt;
    }
    // When set, store-wide bounds on the number of gestures and on the actions of all gestures, as the real
    // store keeps them.
    std::optional<qsizetype> maximumGestures;
    std::optional<qsizetype> maximumActions;
    // Judges the state as it would be after the changes. Counts are kept by id, so a changed
    // gesture replaces its old count: with A at 2 actions and B at 3, changing A to 4 gives two
    // gestures and 7 actions. A limit of 7 allows that, a limit of 6 does not. The gesture bound
    // is checked before the action bound.
    std::optional<StorageBoundExceeded> exceededBound(const QList<GestureInfo> &changes) const override {
        QHash<QUuid, qsizetype> actions;
        for (const auto &gesture : m_gestures) {
            actions.insert(gesture.id, gesture.actions.size());
        }
        for (const auto &gesture : changes) {
            actions.insert(gesture.id, gesture.actions.size());
        }
        qsizetype total = 0;
        for (const auto count : std::as_const(actions)) {
            total += count;
        }
        if (maximumGestures && actions.size() > *maximumGestures) {
            return StorageBoundExceeded{StorageBoundExceeded::Bound::gestures, *maximumGestures};
        }
        if (maximumActions && total > *maximumActions) {
            return StorageBoundExceeded{StorageBoundExceeded::Bound::actions, *maximumActions};
        }
        return std::nullopt;
    }
    // Refuses a gesture the set already contains, one whose pattern is taken in its scope, and one
    // that would pass a bound.
    bool add(const GestureInfo &gesture) override {
        if (m_gestures.contains(gesture) || findDuplicate(gesture.pattern, gesture.scope, std::nullopt) ||
            exceededBound({gesture})) {
            return false;
        }
        auto next = m_gestures;
        next.append(gesture);
        assign(next);
        return true;
    }
    // In one change, as the real store does; what add() would refuse is left out.
    qsizetype addAll(const QList<GestureInfo> &gestures) override {
        // The bound is checked for the batch as a whole, before duplicates are dropped, so a batch
        // over the limit adds nothing at all.
        if (exceededBound(gestures)) {
            return 0;
        }
        // The stored set does not change during the loop, so findDuplicate() would miss two equal
        // patterns within the batch. Recording each accepted pattern here catches the second one.
        QHash<GestureScope, QSet<GesturePattern>> patterns;
        for (const auto &gesture : m_gestures) {
            patterns[gesture.scope].insert(gesture.pattern);
        }
        auto next = m_gestures;
        qsizetype added = 0;
        for (const auto &gesture : gestures) {
            auto &scopePatterns = patterns[gesture.scope];
            if (next.contains(gesture) || scopePatterns.contains(gesture.pattern)) {
                continue;
            }
            scopePatterns.insert(gesture.pattern);
            next.append(gesture);
            ++added;
        }
        // A batch that adds nothing stays silent, so observers are not woken for an unchanged set.
        if (added > 0) {
            assign(next);
        }
        return added;
    }
    void remove(const GestureInfo &gesture) override {
        auto next = m_gestures;
        // Taking out an unknown id fails, and then no change is announced.
        if (next.remove(gesture.id)) {
            assign(next);
        }
    }
    // The gesture is replaced in place and keeps its position. An unknown id, a pattern held by
    // another gesture in the scope, or a passed bound leaves the set as it was.
    bool update(const GestureInfo &gesture) override {
        const auto index = m_gestures.indexOf(gesture.id);
        if (!index || findDuplicate(gesture.pattern, gesture.scope, gesture.id) || exceededBound({gesture})) {
            return false;
        }
        auto next = m_gestures;
        next.replace(*index, gesture);
        assign(next);
        return true;
    }
    // Records the move it is asked for and makes it as the real store does: the gestures at the offsets of the
    // scope's list go, in their order, before the gesture that stood at the destination (the end for its size).
    void move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) override {
        // Recorded before the destination is clamped, so a test sees the arguments just as they
        // were passed.
        moves.append({scope, offsets, destination});
        const auto list = gestures(scope);
        destination = std::clamp<qsizetype>(destination, 0, list.size());
        QList<GestureInfo> moved;
        QList<GestureInfo> before;
        QList<GestureInfo> after;
        // The destination counts positions in the old list, moved gestures included. For A, B, C,
        // D with offsets 0 and 2 and destination 3, A and C are moved, B stands before and D
        // after, which gives B, A, C, D.
        for (qsizetype position = 0; position < list.size(); ++position) {
            if (offsets.contains(position)) {
                moved.append(list.at(position));
            } else {
                (position < destination ? before : after).append(list.at(position));
            }
        }
        // Gestures of other scopes go first in their old order and this scope's list follows at
        // the end. The order within each scope is what counts; the order between scopes may
        // change.
        GestureSet next;
        for (const auto &gesture : m_gestures) {
            if (gesture.scope != scope) {
                next.append(gesture);
            }
        }
        for (const auto &part : {before, moved, after}) {
            for (const auto &gesture : part) {
                next.append(gesture);
            }
        }
        // Announced even when the order comes out the same, for example with no offsets.
        assign(next);
    }
    // Puts no defaults in place: the set stays as it is and only the two notices go out.
    void resetGlobalGesturesToDefaults() override { assign(m_gestures); }

    // Announces a change without changing anything.
    void touch() { assign(m_gestures); }

    // One call of move() with its arguments; the comparison lets a test check the record against
    // the calls it expects.
    struct Move {
        GestureScope scope;
        std::set<qsizetype> offsets;
        qsizetype destination = 0;
        friend bool operator==(const Move &, const Move &) = default;
    };
    QList<Move> moves;

    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return m_notifier.observeWillChange(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return m_notifier.observeDidChange(std::move(observer));
    }

    // Mutable because the const allGestures() raises it.
    mutable int reads = 0;

private:
    // A will-change observer still reads the old set, a did-change observer the new one. The
    // argument can be m_gestures itself, as in touch(), so the assignment must cope with that.
    void assign(const GestureSet &next) {
        m_notifier.notifyWillChange();
        m_gestures = next;
        m_notifier.notifyDidChange();
    }

    GestureSet m_gestures;
    StoreChangeNotifier m_notifier;
};

// Holds registered apps, looked up by bundle identifier. Changes are made on a copy that goes
// through assign(), as in the gesture store.
class InMemoryRegisteredAppsStore final : public RegisteredAppsStoreProtocol {
public:
    // Counts reads of the whole set; app() and contains() leave the counter alone.
    AppInfoSet apps() const override {
        ++reads;
        return m_apps;
    }
    std::optional<AppInfo> app(const QString &bundleIdentifier) const override {
        if (const auto *found = m_apps.find(bundleIdentifier)) {
            return *found;
        }
        return std::nullopt;
    }
    // When set, a store-wide bound on the number of applications, as the real store keeps one.
    std::optional<qsizetype> maximumApplications;
    // Apps already stored add nothing to the count. With three stored, a batch of one known and
    // two new apps comes to 5, which a limit of 5 allows and a limit of 4 refuses.
    std::optional<StorageBoundExceeded> exceededBound(const QList<AppInfo> &apps) const override {
        qsizetype count = m_apps.size();
        for (const auto &app : apps) {
            count += m_apps.contains(app) ? 0 : 1;
        }
        if (maximumApplications && count > *maximumApplications) {
            return StorageBoundExceeded{StorageBoundExceeded::Bound::applications, *maximumApplications};
        }
        return std::nullopt;
    }
    bool add(const AppInfo &app) override {
        if (m_apps.contains(app) || exceededBound({app})) {
            return false;
        }
        auto next = m_apps;
        next.append(app);
        assign(next);
        return true;
    }
    // One change for the whole batch, as the real store announces it.
    qsizetype addAll(const QList<AppInfo> &apps) override {
        if (exceededBound(apps)) {
            return 0;
        }
        auto next = m_apps;
        qsizetype added = 0;
        for (const auto &app : apps) {
            // Looks in the growing copy rather than in m_apps, so an app listed twice in the batch
            // is added once.
            if (!next.contains(app)) {
                next.append(app);
                ++added;
            }
        }
        // One pair of notices covers the batch, and none goes out when every app was already
        // there.
        if (added > 0) {
            assign(next);
        }
        return added;
    }
    void remove(const AppInfo &app) override {
        auto next = m_apps;
        if (next.remove(app.bundleIdentifier)) {
            assign(next);
        }
    }
    // Adds nothing and announces nothing, so a test starts with just the apps it adds itself.
    void ensureDefaultApps() override {}
    // The passed app serves only to find the entry by bundle identifier; its other fields are
    // ignored and the stored ones are kept. A known app is announced as changed even if it already
    // had this value, while an unknown one returns false in silence.
    bool setEnabled(bool enabled, const AppInfo &app) override {
        const auto index = m_apps.indexOf(app.bundleIdentifier);
        if (!index) {
            return false;
        }
        auto next = m_apps;
        auto changed = next.at(*index);
        changed.isEnabled = enabled;
        next.replace(*index, changed);
        assign(next);
        return true;
    }
    // Works like setEnabled(), except that the caller is not told when the app is unknown.
    void setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) override {
        const auto index = m_apps.indexOf(app.bundleIdentifier);
        if (!index) {
            return;
        }
        auto next = m_apps;
        auto changed = next.at(*index);
        changed.requiredModifierKeys = keys;
        next.replace(*index, changed);
        assign(next);
    }
    bool contains(const QString &bundleIdentifier) const override { return m_apps.containsKey(bundleIdentifier); }

    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return m_notifier.observeWillChange(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return m_notifier.observeDidChange(std::move(observer));
    }

    mutable int reads = 0;

private:
    // The set is swapped between the notices, so observers can read the old state in the first and
    // the new one in the second.
    void assign(const AppInfoSet &next) {
        m_notifier.notifyWillChange();
        m_apps = next;
        m_notifier.notifyDidChange();
    }

    AppInfoSet m_apps;
    StoreChangeNotifier m_notifier;
};

// Holds a list of running apps that the test replaces as a whole. The count of live observations
// shows whether a follower such as RunningAppsStoreBox attaches and lets go when it should.
class InMemoryRunningAppsStore final : public RunningAppsStoreProtocol {
public:
    QList<AppInfo> runningApps() const override {
        ++reads;
        return m_apps;
    }
    // Each call announces a change, even when the new list equals the old one.
    void setRunningApps(QList<AppInfo> apps) {
        m_notifier.notifyWillChange();
        m_apps = std::move(apps);
        m_notifier.notifyDidChange();
    }

    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return counted(m_notifier.observeWillChange(std::move(observer)));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return counted(m_notifier.observeDidChange(std::move(observer)));
    }
    // Observations alive now: whoever observes the store follows it.
    int observers() const { return *m_observers; }

    mutable int reads = 0;

private:
    // Raises the count at once and wraps the observation so that its cancelling lowers the count
    // again. The number is shared with the token, so a token that outlives the store still has a
    // valid counter to lower.
    foundation::ObservationToken counted(foundation::ObservationToken observation) {
        ++*m_observers;
        auto inner = std::make_shared<foundation::ObservationToken>(std::move(observation));
        return foundation::ObservationToken([inner, count = m_observers] {
            inner->cancel();
            --*count;
        });
    }

    QList<AppInfo> m_apps;
    StoreChangeNotifier m_notifier;
    std::shared_ptr<int> m_observers = std::make_shared<int>(0);
};

// Flags set by the test; requests and refreshes are counted.
class FakeSystemPermissionsStore final : public grantel::SystemPermissionsStoreProtocol {
public:
    // The numbers passed to read() here must match the flag order that setFlag() uses.
    bool accessibilityGranted() const override { return read(0); }
    bool automationGranted() const override { return read(1); }
    bool screenRecordingGranted() const override { return read(2); }
    bool notificationsGranted() const override { return read(3); }
    bool inputMonitoringGranted() const override { return read(4); }

    // Only counted: no flag moves and no notice goes out, so a test plays the store's answer
    // itself with setFlag().
    void refreshAll() override { ++refreshes; }
    // Requests are noted by name in the order they arrive, and the matching flag stays as it is.
    void requestInputMonitoringPermission() override { requests.append(QStringLiteral("inputMonitoring")); }
    void requestAccessibilityPermission() override { requests.append(QStringLiteral("accessibility")); }
    void requestAutomationPermission() override { requests.append(QStringLiteral("automation")); }
    void requestScreenRecordingPermission() override { requests.append(QStringLiteral("screenRecording")); }
    void requestNotificationPermission() override { requests.append(QStringLiteral("notifications")); }

    foundation::ObservationToken observeChanges(std::function<void()> observer) override {
        return m_observers.observe(std::move(observer));
    }

    // Flag order: accessibility, automation, screen recording, notifications, input monitoring.
    void setFlag(int index, bool granted) {
        // Set before the notice, so an observer that reads the flag finds the new value. The index
        // must lie between 0 and 4, and the notice goes out even when the value is unchanged.
        flags[index] = granted;
        m_observers.notify();
    }

    // Writing here directly gives a test its starting flags without an announcement; setFlag() is
    // the way to announce one.
    bool flags[5] = {false, false, false, false, false};
    // Counted per flag, so a test can tell whether each of the five was read again after a notice.
    mutable int flagReads[5] = {0, 0, 0, 0, 0};
    int refreshes = 0;
    QStringList requests;

private:
    bool read(int index) const {
        ++flagReads[index];
        return flags[index];
    }
    foundation::ObserverList<> m_observers;
};

} // namespace sorvel::features::testing
