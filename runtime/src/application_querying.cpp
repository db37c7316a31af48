/*
 * Answers questions about applications by asking the workspace anew on each call; no result is
 * kept here. Lookups by process or bundle identifier scan the running applications, the others
 * forward directly.
 */
#include "runtime/application_querying.h"
#include "runtime/workspace.h"

namespace sorvel::runtime {

// The first match in the workspace's order wins.
std::optional<ApplicationInfo> WorkspaceApplicationQuery::applicationInfo(std::int32_t processIdentifier) const {
    for (const auto &application : m_workspace->runningApplications()) {
        if (application.processIdentifier == processIdentifier) {
            return application;
        }
    }
    return std::nullopt;
}

// Several running copies can share a bundle identifier, so every match is kept, in the workspace's
// order. No match gives an empty list.
QList<ApplicationInfo> WorkspaceApplicationQuery::runningApplications(const QString &bundleIdentifier) const {
    QList<ApplicationInfo> result;
    for (const auto &application : m_workspace->runningApplications()) {
        if (application.bundleIdentifier == bundleIdentifier) {
            result.append(application);
        }
    }
    return result;
}

std::optional<QUrl> WorkspaceApplicationQuery::applicationURL(const QString &bundleIdentifier) const {
    return m_workspace->applicationURL(bundleIdentifier);
}

std::optional<ApplicationInfo> WorkspaceApplicationQuery::applicationOfWindow(quint64 window) const {
    return m_workspace->applicationOfWindow(window);
}

std::optional<ApplicationInfo> WorkspaceFrontmostApplicationQuery::frontmostApplication() const {
    return m_workspace->frontmostApplication();
}

} // namespace sorvel::runtime
