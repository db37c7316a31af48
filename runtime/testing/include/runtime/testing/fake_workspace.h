#pragma once

#include "runtime/workspace.h"

#include <QHash>

#include <utility>

namespace sorvel::runtime::testing {

// An in-memory desktop. The launch/terminate/activate calls change what it lists and then tell observers
// synchronously, as the live workspace does from inside its event handling.
class FakeWorkspace final : public Workspace {
public:
    QList<ApplicationInfo> runningApplications() const override { return m_running; }
    std::optional<ApplicationInfo> frontmostApplication() const override { return m_frontmost; }
    std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const override {
        if (const auto it = m_urls.constFind(bundleIdentifier); it != m_urls.cend()) {
            return *it;
        }
        return std::nullopt;
    }

    std::optional<ApplicationInfo> applicationOfWindow(quint64 window) const override {
        if (const auto it = m_windows.constFind(window); it != m_windows.cend()) {
            return *it;
        }
        return std::nullopt;
    }

    // Counts the calls; a window renamed since is named anew.
    bool refreshApplicationOfWindow(quint64 window) override {
        m_refreshed.append(window);
        const auto renamed = m_renamed.constFind(window);
        if (renamed == m_renamed.cend()) {
            return false;
        }
        m_windows.insert(window, *renamed);
        m_renamed.erase(renamed);
        return true;
    }

    void setRunningApplications(QList<ApplicationInfo> applications) { m_running = std::move(applications); }
    // The window's client names another application from now on; the workspace learns it when asked again.
    void renameWindow(quint64 window, const ApplicationInfo &application) { m_renamed.insert(window, application); }
    // The windows asked about again, in order.
    const QList<quint64> &refreshedWindows() const { return m_refreshed; }
    void setWindowApplication(quint64 window, const ApplicationInfo &application) {
        m_windows.insert(window, application);
    }
    void setApplicationURL(const QString &bundleIdentifier, const QUrl &url) { m_urls.insert(bundleIdentifier, url); }

    void launch(const ApplicationInfo &application) {
        m_running.append(application);
        deliver(Event::didLaunchApplication, application);
    }
    void terminate(const ApplicationInfo &application) {
        m_running.removeAll(application);
        ApplicationInfo ended = application;
        ended.isTerminated = true;
        deliver(Event::didTerminateApplication, ended);
    }
    void activate(const ApplicationInfo &application) {
        m_frontmost = application;
        deliver(Event::didActivateApplication, application);
    }
    // Tells observers without changing anything, to look at what happens inside the delivery.
    void deliverEvent(Event event, const ApplicationInfo &application) { deliver(event, application); }
    // Each time an event got its first observer (true) or lost its last (false), in order.
    const QList<std::pair<Event, bool>> &observedChanges() const { return m_observedChanges; }

protected:
    void observersChanged(Event event, bool observed) override { m_observedChanges.append({event, observed}); }

private:
    QList<std::pair<Event, bool>> m_observedChanges;
    QList<ApplicationInfo> m_running;
    std::optional<ApplicationInfo> m_frontmost;
    QHash<QString, QUrl> m_urls;
    QHash<quint64, ApplicationInfo> m_windows;
    QHash<quint64, ApplicationInfo> m_renamed;
    QList<quint64> m_refreshed;
};

inline ApplicationInfo makeApplication(std::int32_t pid, std::optional<QString> bundleIdentifier,
                                       std::optional<QString> name = std::nullopt) {
    return ApplicationInfo{pid, std::move(bundleIdentifier), std::move(name), false,
                           ApplicationActivationPolicy::regular};
}

} // namespace sorvel::runtime::testing
