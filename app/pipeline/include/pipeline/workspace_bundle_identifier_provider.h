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
    // The application the desktop lists for that window, else the one of the process.
    std::optional<QString> bundleIdentifierOfWindow(qint32 processIdentifier, std::optional<quint32> window) const;

private:
    const runtime::ApplicationQuerying *m_applications;
};

// The window list's bundle identifiers: the owner of a window is named through the running applications, by the
// window itself where the desktop lists it.
class WorkspaceBundleIdentifierProvider final : public tavlo::BundleIdentifierProvider {
public:
    explicit WorkspaceBundleIdentifierProvider(WorkspaceProcessBundleIdentifierResolver resolver)
        : m_resolver(resolver) {}

    std::optional<QString> bundleIdentifier(qint32 processIdentifier) const override {
        return m_resolver.bundleIdentifier(processIdentifier);
    }
    std::optional<QString> bundleIdentifierOfWindow(qint32 processIdentifier,
                                                    std::optional<quint32> windowNumber) const override {
        return m_resolver.bundleIdentifierOfWindow(processIdentifier, windowNumber);
    }

private:
    WorkspaceProcessBundleIdentifierResolver m_resolver;
};

} // namespace sorvel
