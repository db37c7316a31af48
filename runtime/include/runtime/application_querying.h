/*
 * Narrow read-only interfaces for asking about running applications and the frontmost one, each
 * with an implementation backed by a Workspace. Code that depends on the interfaces can be given
 * another source of answers. A missing application is expressed as an empty optional or, for
 * lookups by bundle identifier, through the returned list.
 */
#pragma once

#include "runtime/application_info.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace sorvel::runtime {

// A declaration is enough here, since the header uses only references and pointers to it.
class Workspace;

class ApplicationQuerying {
public:
    virtual ~ApplicationQuerying() = default;
    virtual std::optional<ApplicationInfo> applicationInfo(std::int32_t processIdentifier) const = 0;
    virtual QList<ApplicationInfo> runningApplications(const QString &bundleIdentifier) const = 0;
    // The application's desktop entry file.
    virtual std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const = 0;
    // The application of a client window (see Workspace::applicationOfWindow).
    virtual std::optional<ApplicationInfo> applicationOfWindow(quint64 window) const {
        // Not pure, unlike its siblings: an implementation that cannot map windows to applications
        // inherits the answer "none".
        Q_UNUSED(window);
        return std::nullopt;
    }
};

// Asks the workspace afresh on every call; keeps nothing.
class WorkspaceApplicationQuery final : public ApplicationQuerying {
public:
    // Keeps only the address, so the workspace must outlive the query.
    explicit WorkspaceApplicationQuery(const Workspace &workspace) : m_workspace(&workspace) {}

    std::optional<ApplicationInfo> applicationInfo(std::int32_t processIdentifier) const override;
    // Exact comparison of the identifier: no trimming, no case folding.
    QList<ApplicationInfo> runningApplications(const QString &bundleIdentifier) const override;
    std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const override;
    std::optional<ApplicationInfo> applicationOfWindow(quint64 window) const override;

private:
    const Workspace *m_workspace;
};

class FrontmostApplicationQuerying {
public:
    virtual ~FrontmostApplicationQuerying() = default;
    virtual std::optional<ApplicationInfo> frontmostApplication() const = 0;
};

class WorkspaceFrontmostApplicationQuery final : public FrontmostApplicationQuerying {
public:
    explicit WorkspaceFrontmostApplicationQuery(const Workspace &workspace) : m_workspace(&workspace) {}
    std::optional<ApplicationInfo> frontmostApplication() const override;

private:
    // Not owned; copies of the query share the same workspace.
    const Workspace *m_workspace;
};

} // namespace sorvel::runtime
