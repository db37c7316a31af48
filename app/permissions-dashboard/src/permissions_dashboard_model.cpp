/*
 * Holds the permission statuses, the requests in progress and the current error, and runs the
 * readings that keep them up to date. The data lives in a State owned by the model; pending
 * callbacks hold it weakly and so drop their answers once the model is gone, while sharing
 * ownership of the constant configuration. Readings of all items go through a Pass, one item after
 * another, started by refreshAll(), by showing the dashboard, by a trigger or by the interval
 * loop. Each stored answer notifies the observers.
 */
#include "permissions_dashboard/permissions_dashboard_model.h"

#include <QHash>
#include <QSet>

namespace sorvel {

using grantel::PermissionError;
using grantel::PermissionRequestOptions;
using grantel::PermissionType;
using Configuration = PermissionsDashboardModel::Configuration;
using Result = PermissionsDashboardModel::Result;

// Kept apart from the model so that callbacks can test whether it still exists without holding a
// pointer to the model itself. Code that alters a field calls changed() afterwards, or the
// dashboard would not learn of it.
struct PermissionsDashboardModel::State {
    QHash<PermissionType, Result> statuses;
    QSet<PermissionType> requesting;
    std::optional<PermissionError> alertError;
    foundation::ObserverList<> observers;

    void changed() const { observers.notify(); }
};

// The interval loop kept while the dashboard is shown; cancelling it lets a running pass finish and schedules
// nothing more.
struct PermissionsDashboardModel::Loop {
    // Looked at twice per round, after a pass ends and again when the delay is over, since the
    // dashboard may be hidden at either moment.
    bool cancelled = false;
    foundation::ScheduledTask pending;
};

namespace {

using State = PermissionsDashboardModel::State;
using ConfigurationPointer = std::shared_ptr<const Configuration>;

// The provider is asked again for every reading, so its options may differ from one pass to the
// next. requestOptions() does the same for requests.
PermissionRequestOptions statusOptions(const Configuration &configuration, const PermissionsDashboardItem &item) {
    return configuration.statusOptionsProvider ? configuration.statusOptionsProvider(item)
                                               : PermissionRequestOptions::standard();
}

PermissionRequestOptions requestOptions(const Configuration &configuration, const PermissionsDashboardItem &item) {
    return configuration.requestOptionsProvider ? configuration.requestOptionsProvider(item)
                                                : PermissionRequestOptions::standard();
}

// A checker that answered twice must not advance a pass twice.
template <typename Callback> auto once(Callback callback) {
    // The flag is shared so that copies of this callback count as one. On the first answer
    // exchange() returns false and the callback runs; on a second it returns true and the answer
    // is dropped.
    return [answered = std::make_shared<bool>(false), callback = std::move(callback)](const Result &result) {
        if (std::exchange(*answered, true)) {
            return;
        }
        callback(result);
    };
}

// Reads one status, stores it, notifies the observers and then calls done. If the State is gone,
// done is not called, which also ends the pass or loop waiting on it.
void fetchStatus(const ConfigurationPointer &configuration, const std::weak_ptr<State> &weakState,
                 const PermissionsDashboardItem &item, std::function<void()> done) {
    if (weakState.expired()) {
        return;
    }
    const auto type = item.id;
    configuration->checker->status(type, statusOptions(*configuration, item),
                                   once([weakState, type, done = std::move(done)](const Result &result) {
                                       // The strong reference keeps the State alive until the end
                                       // of the callback, even if an observer destroys the model
                                       // on the way.
                                       auto state = weakState.lock();
                                       if (!state) {
                                           return;
                                       }
                                       state->statuses.insert(type, result);
                                       state->changed();
                                       if (done) {
                                           done();
                                       }
                                   }));
}

// Reads the configured items strictly in turn. The callback given to the checker owns the pass, so
// nothing else has to keep it. With three items the index runs 0, 1, 2, and at 3 done is called;
// an empty list calls done immediately.
struct Pass : std::enable_shared_from_this<Pass> {
    ConfigurationPointer configuration;
    std::weak_ptr<State> state;
    qsizetype index = 0;
    std::function<void()> done;

    void step() {
        const auto &items = configuration->items;
        if (index >= items.size()) {
            if (done) {
                done();
            }
            return;
        }
        const auto item = items.at(index);
        fetchStatus(configuration, state, item, [self = shared_from_this()] {
            ++self->index;
            self->step();
        });
    }
};

void runPass(const ConfigurationPointer &configuration, const std::weak_ptr<State> &state, std::function<void()> done) {
    auto pass = std::make_shared<Pass>();
    pass->configuration = configuration;
    pass->state = state;
    pass->done = std::move(done);
    pass->step();
}

// A configured onError takes the error over completely: alertError stays as it was and no alert
// appears. Otherwise the newest error replaces the one before.
void report(const Configuration &configuration, State &state, const PermissionType &type, PermissionError error) {
    if (configuration.onError) {
        configuration.onError(type, error);
        return;
    }
    state.alertError = error;
    state.changed();
}

void openSettingsFor(const Configuration &configuration, State &state, const PermissionType &type) {
    const auto result = configuration.checker->openSettings(type);
    // A type without a settings page is reported as urlUnavailable; a successful call changes
    // nothing in the State.
    if (result.isUnsupported()) {
        report(configuration, state, type, PermissionError::urlUnavailable);
    } else if (const auto *error = result.error()) {
        report(configuration, state, type, *error);
    }
}

// Runs a pass, waits, and starts over. The delay is counted from the end of a pass, so passes of
// one loop do not overlap: with a delay of 30 seconds and a pass of 2, starts are 32 seconds
// apart.
void runLoop(const ConfigurationPointer &configuration, const std::weak_ptr<State> &state,
             const std::weak_ptr<PermissionsDashboardModel::Loop> &weakLoop, foundation::Scheduler &scheduler,
             foundation::Duration every) {
    runPass(configuration, state, [configuration, state, weakLoop, &scheduler, every] {
        auto loop = weakLoop.lock();
        if (!loop || loop->cancelled) {
            return;
        }
        // The scheduled closure refers to the loop weakly because the loop owns this very task; a
        // strong reference would keep both alive in a cycle.
        loop->pending = scheduler.schedule(every, [configuration, state, weakLoop, &scheduler, every] {
            auto alive = weakLoop.lock();
            if (alive && !alive->cancelled) {
                runLoop(configuration, state, weakLoop, scheduler, every);
            }
        });
    });
}

} // namespace

PermissionsDashboardModel::PermissionsDashboardModel(Configuration configuration, foundation::Scheduler &scheduler)
    : m_configuration(std::make_shared<const Configuration>(std::move(configuration))),
      m_state(std::make_shared<State>()), m_scheduler(scheduler) {}

PermissionsDashboardModel::~PermissionsDashboardModel() {
    stopRefreshing();
}

// Before the first reading, a type that can be checked counts as unknown and any other as
// unsupported, so rows have something to show from the start.
Result PermissionsDashboardModel::currentStatus(const Item &item) const {
    if (const auto it = m_state->statuses.constFind(item.id); it != m_state->statuses.cend()) {
        return *it;
    }
    if (item.id.supportsStatusCheck()) {
        return Result::success(grantel::PermissionStatus::unknown);
    }
    return Result::unsupported(item.id.capability());
}

// Unlike currentStatus(), this tells a type that has not been read yet, which gives no value, from
// one whose reading was unknown.
std::optional<Result> PermissionsDashboardModel::storedStatus(const PermissionType &type) const {
    if (const auto it = m_state->statuses.constFind(type); it != m_state->statuses.cend()) {
        return *it;
    }
    return std::nullopt;
}

bool PermissionsDashboardModel::isRequesting(const PermissionType &type) const {
    return m_state->requesting.contains(type);
}

// Item groups from the configuration are used as given and override the grouping setting. In both
// branches showsItem sees the current status, so an item can appear or vanish when an answer comes
// in.
QList<PermissionsDashboardModel::ItemGroup> PermissionsDashboardModel::visibleGroups() const {
    const auto &configuration = *m_configuration;
    const auto shows = [&](const Item &item) {
        return !configuration.showsItem || configuration.showsItem(item, currentStatus(item));
    };
    QList<ItemGroup> groups;
    if (configuration.itemGroups) {
        for (const auto &given : *configuration.itemGroups) {
            ItemGroup group{given.id, given.title, {}};
            for (const auto &item : given.items) {
                if (shows(item)) {
                    group.items.append(item);
                }
            }
            groups.append(std::move(group));
        }
    } else {
        QList<Item> listed;
        for (const auto &item : configuration.items) {
            if (shows(item)) {
                listed.append(item);
            }
        }
        groups = ItemGroup::groups(listed, configuration.grouping, configuration.copy, configuration.localization);
    }
    // Needed for both branches: showsItem may have emptied a given group, and grouping by
    // requirement returns its sections even without items.
    groups.removeIf([](const ItemGroup &group) { return group.items.isEmpty(); });
    return groups;
}

std::optional<PermissionError> PermissionsDashboardModel::alertError() const {
    return m_state->alertError;
}

std::optional<LocalizedResource> PermissionsDashboardModel::alertMessage() const {
    if (!m_state->alertError) {
        return std::nullopt;
    }
    const auto &copy = m_configuration->copy;
    switch (*m_state->alertError) {
    case PermissionError::urlUnavailable:
        return copy.errorUrlUnavailable;
    case PermissionError::openFailed:
        return copy.errorOpenFailed;
    case PermissionError::apiUnavailable:
        return copy.errorApiUnavailable;
    }
    return std::nullopt;
}

void PermissionsDashboardModel::dismissAlert() {
    // Without an error there is nothing to announce, so a repeated dismissal does not wake the
    // observers.
    if (!m_state->alertError) {
        return;
    }
    m_state->alertError.reset();
    m_state->changed();
}

// The done callback runs after the last item has answered, and not at all if the model is
// destroyed first.
void PermissionsDashboardModel::refreshAll(std::function<void()> done) {
    runPass(m_configuration, m_state, std::move(done));
}

void PermissionsDashboardModel::refreshStatus(const Item &item, std::function<void()> done) {
    fetchStatus(m_configuration, m_state, item, std::move(done));
}

// Marks the type as requesting, asks the checker on a later turn, deals with the answer and then
// reads the status again. The mark is set before the task is posted, so a second click on the same
// type does nothing until that reading is in, while other types can be requested meanwhile.
void PermissionsDashboardModel::request(const Item &item) {
    if (m_state->requesting.contains(item.id)) {
        return;
    }
    m_state->requesting.insert(item.id);
    m_state->changed();

    std::weak_ptr<State> weakState = m_state;
    auto task = m_scheduler.post([configuration = m_configuration, weakState, item] {
        if (weakState.expired()) {
            return;
        }
        configuration->checker->request(item.id, requestOptions(*configuration, item),
                                        once([configuration, weakState, item](const Result &answer) {
                                            auto state = weakState.lock();
                                            if (!state) {
                                                return;
                                            }
                                            if (answer.isUnsupported()) {
                                                // Where the system offers no request, the user is
                                                // taken to the settings instead. In this case, as
                                                // after an error, the status is still read below.
                                                openSettingsFor(*configuration, *state, item.id);
                                            } else if (const auto *error = answer.error()) {
                                                report(*configuration, *state, item.id, *error);
                                            }
                                            // What is stored always comes from a fresh reading, never from the
                                            // request's own answer.
                                            fetchStatus(configuration, weakState, item, [weakState, type = item.id] {
                                                if (auto alive = weakState.lock()) {
                                                    // Removed only after the new status is stored, so
                                                    // the row does not become clickable again while it
                                                    // still shows the old one.
                                                    alive->requesting.remove(type);
                                                    alive->changed();
                                                }
                                            });
                                        }));
    });
    // No handle is kept, so stopRefreshing() does not reach a request that the user has already
    // made.
    task.detach();
}

void PermissionsDashboardModel::openSettings(const PermissionType &type) {
    openSettingsFor(*m_configuration, *m_state, type);
}

// Begins a shown period. An earlier loop is cancelled first, so calling this twice leaves one loop
// running.
void PermissionsDashboardModel::startRefreshing() {
    if (m_loop) {
        m_loop->cancelled = true;
        m_loop.reset();
    }
    m_shown = true;
    // Comes before the policy is looked at, so a trigger set while hidden leads to a pass even
    // when the policy is manual. The trigger is not cleared and takes effect again at the next
    // start.
    restartTriggerTask();

    const auto &policy = m_configuration->refreshPolicy;
    switch (policy.kind()) {
    case PermissionsDashboardRefreshPolicy::Kind::manual:
        return;
    case PermissionsDashboardRefreshPolicy::Kind::onAppear: {
        // Runs to its end even if the dashboard disappears meanwhile.
        auto task = m_scheduler.post([configuration = m_configuration, state = std::weak_ptr<State>(m_state)] {
            runPass(configuration, state, {});
        });
        task.detach();
        return;
    }
    case PermissionsDashboardRefreshPolicy::Kind::interval: {
        // Intervals below the minimum are raised to it, which keeps a tiny or zero value from
        // reading without pause.
        const auto every = std::max(policy.every(), minimumRefreshInterval);
        m_loop = std::make_shared<Loop>();
        std::weak_ptr<Loop> weakLoop = m_loop;
        // The first pass is posted without delay; the interval applies only between passes.
        m_loop->pending = m_scheduler.post([configuration = m_configuration, state = std::weak_ptr<State>(m_state),
                                            weakLoop, &scheduler = m_scheduler,
                                            every] { runLoop(configuration, state, weakLoop, scheduler, every); });
        return;
    }
    }
}

// Ends the shown period and may be called repeatedly, as happens when both the dashboard and the
// model are destroyed. Statuses already stored are kept for the next time.
void PermissionsDashboardModel::stopRefreshing() {
    if (m_loop) {
        m_loop->cancelled = true;
        m_loop.reset();
    }
    m_triggerTask.cancel();
    m_shown = false;
}

// Asks for one pass per new value. An equal value is ignored, and while hidden the value is only
// stored until startRefreshing(). An empty trigger withdraws a pass that has not started.
void PermissionsDashboardModel::setRefreshTrigger(std::optional<QUuid> trigger) {
    if (trigger == m_refreshTrigger) {
        return;
    }
    m_refreshTrigger = trigger;
    if (m_shown) {
        restartTriggerTask();
    }
}

void PermissionsDashboardModel::restartTriggerTask() {
    m_triggerTask.cancel();
    if (!m_refreshTrigger) {
        return;
    }
    m_triggerTask = m_scheduler.post([configuration = m_configuration, state = std::weak_ptr<State>(m_state)] {
        runPass(configuration, state, {});
    });
}

// Observers receive no details of the change and read what they need from the accessors.
foundation::ObservationToken PermissionsDashboardModel::observeChanges(std::function<void()> observer) {
    return m_state->observers.observe([observer = std::move(observer)] { observer(); });
}

} // namespace sorvel
