#pragma once

#include "tavlo/window_list_provider.h"

#include <QString>

#include <optional>

namespace sorvel {

namespace runtime {
class ApplicationQuerying;
}

// Names the application running as a process.
class ProcessBundleIdentifierResolving {
public:
    virtual ~ProcessBundleIdentifierResolving() = default;
    virtual std::optional<QString> bundleIdentifier(qint32 processIdentifier) const = 0;
};

// Asks the running applications: the id of the application with that process (its desktop-entry id, or its
// window class when it has no entry); none when no running application has that process.
class WorkspaceProcessBundleIdentifierResolver final : public ProcessBundleIdentifierResolving {
public:
    explicit WorkspaceProcessBundleIdentifierResolver(const runtime::ApplicationQuerying &applications)
        : m_applications(&applications) {}

    std::optional<QString> bundleIdentifier(qint32 processIdentifier) const override;

private:
    const runtime::ApplicationQuerying *m_applications;
};

// The window list's bundle identifiers: the owner of a window is named through the running applications.
class WorkspaceBundleIdentifierProvider final : public tavlo::BundleIdentifierProvider {
public:
    explicit WorkspaceBundleIdentifierProvider(WorkspaceProcessBundleIdentifierResolver resolver)
        : m_resolver(resolver) {}

    std::optional<QString> bundleIdentifier(qint32 processIdentifier) const override {
        return m_resolver.bundleIdentifier(processIdentifier);
    }

private:
    WorkspaceProcessBundleIdentifierResolver m_resolver;
};

} // namespace sorvel
