/*
 * Lists the running regular applications in name order and tells observers when the list changes,
 * all on the GUI thread. Launches and terminations are watched only while someone observes: the
 * first observer starts the watching and fills the cached list, and the end of the last one stops
 * it and clears the list. In between, each event asks m_refreshRequest for a refresh, which
 * rebuilds the list and notifies. Without observers, runningApps() builds a new list on every
 * call.
 */
#include "sorvel/infrastructure/running_apps_store.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace sorvel {

namespace {
void assertOnGuiThread() {
    const auto *application = QCoreApplication::instance();
    Q_ASSERT_X(!application || QThread::currentThread() == application->thread(), "RunningAppsStore",
               "used off the GUI thread");
    // The assertion checks nothing in release builds, where the variable could otherwise count as
    // unused.
    Q_UNUSED(application);
}
} // namespace

std::optional<AppInfo> appInfoFromApplicationInfo(const runtime::ApplicationInfo &application) {
    if (!application.bundleIdentifier || !application.localizedName) {
        return std::nullopt;
    }
    return AppInfo{*application.bundleIdentifier, *application.localizedName, true, RequiredModifierKeys::none()};
}

RunningAppsStore::RunningAppsStore(std::shared_ptr<runtime::RunningApplicationCenter> applicationCenter,
                                   foundation::Scheduler &scheduler, qint64 ownProcessIdentifier)
    : m_applicationCenter(std::move(applicationCenter)), m_ownProcessIdentifier(ownProcessIdentifier),
      m_refreshRequest(scheduler,
                       [this] {
                           // A refresh asked for by a launch just before the last observer went would tell nobody.
                           if (isFollowing()) {
                               refresh();
                           }
                       }),
      m_self(std::make_shared<RunningAppsStore *>(this)) {
    assertOnGuiThread();
}

RunningAppsStore::~RunningAppsStore() {
    assertOnGuiThread();
    stopObserving();
}

QList<AppInfo> RunningAppsStore::runningApps() const {
    return isFollowing() ? m_runningApps : build();
}

foundation::ObservationToken RunningAppsStore::observeWillChange(std::function<void()> observer) {
    return followed(m_changes.observeWillChange(std::move(observer)));
}

foundation::ObservationToken RunningAppsStore::observeDidChange(std::function<void()> observer) {
    return followed(m_changes.observeDidChange(std::move(observer)));
}

foundation::ObservationToken
RunningAppsStore::observeRunningApps(std::function<void(const QList<AppInfo> &)> observer) {
    return followed(m_listObservers.observe(std::move(observer)));
}

foundation::ObservationToken RunningAppsStore::followed(foundation::ObservationToken observation) {
    assertOnGuiThread();
    // Watching starts before the list is built, so an application launched in between still asks
    // for a refresh.
    if (m_followers++ == 0) {
        // The new observer is not told of the list it starts from: it reads it.
        startObserving();
        m_runningApps = build();
    }
    auto inner = std::make_shared<foundation::ObservationToken>(std::move(observation));
    // A token may outlive the store. The weak pointer lets its callback notice that and leave the
    // counter of a destroyed object alone.
    std::weak_ptr<RunningAppsStore *> self = m_self;
    // With two followers, ending one takes the count from 2 to 1 and changes nothing else; ending
    // the other reaches 0, stops the watching and drops the list. The count stays right only if
    // this runs once per token.
    return foundation::ObservationToken([inner, self] {
        inner->cancel();
        if (const auto alive = self.lock(); alive && --(*alive)->m_followers == 0) {
            (*alive)->stopObserving();
            (*alive)->m_runningApps.clear();
        }
    });
}

void RunningAppsStore::refresh() {
    assertOnGuiThread();
    // The new list is built before the first notice, so observers called there can still read the
    // old one.
    auto apps = build();
    m_changes.notifyWillChange();
    m_runningApps = std::move(apps);
    m_changes.notifyDidChange();
    m_listObservers.notify(m_runningApps);
}

QList<AppInfo> RunningAppsStore::build() const {
    assertOnGuiThread();
    struct Entry {
        // The sort key is the name's code points in composed form, so an accented letter sorts
        // alike whether stored as one character or two. Case counts: "Zed" (90) comes before
        // "apple" (97).
        QList<uint> key;
        AppInfo app;
    };
    QList<Entry> entries;
    for (const auto &application : m_applicationCenter->listRunningApplications()) {
        if (application.activationPolicy != runtime::ApplicationActivationPolicy::regular ||
            application.processIdentifier == m_ownProcessIdentifier) {
            continue;
        }
        if (auto app = appInfoFromApplicationInfo(application)) {
            // Braced initializers are evaluated from left to right, so the key is read from the
            // name before the app is moved away.
            entries.append(Entry{app->displayName.normalized(QString::NormalizationForm_C).toUcs4(), std::move(*app)});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    QList<AppInfo> apps;
    apps.reserve(entries.size());
    for (auto &entry : entries) {
        apps.append(std::move(entry.app));
    }
    return apps;
}

void RunningAppsStore::startObserving() {
    std::vector<foundation::ObservationToken> tokens;
    // The callbacks hold a bare pointer to this store, so they must be removed before it goes; the
    // destructor does so through stopObserving().
    tokens.push_back(m_applicationCenter->observeLaunch([this] { m_refreshRequest.request(); }));
    tokens.push_back(m_applicationCenter->observeTermination([this] { m_refreshRequest.request(); }));
    m_observers = std::move(tokens);
}

void RunningAppsStore::stopObserving() {
    for (auto &token : m_observers) {
        m_applicationCenter->removeObservation(token);
    }
    m_observers.clear();
}

// Unlike the list, this filters out neither this process nor other activation policies; only a
// missing identifier or name gives no result.
std::optional<AppInfo> DefaultFrontmostApplicationProvider::frontmostApp() const {
    const auto frontmost = m_query->frontmostApplication();
    return frontmost ? appInfoFromApplicationInfo(*frontmost) : std::nullopt;
}

} // namespace sorvel
