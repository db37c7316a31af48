/*
 * Finds the bundle identifier of a process or of a window, preferring the application the window
 * itself belongs to over the process identifier given with it.
 */
#include "pipeline/workspace_bundle_identifier_provider.h"

#include "runtime/application_querying.h"

namespace sorvel {

std::optional<QString> WorkspaceProcessBundleIdentifierResolver::bundleIdentifier(qint32 processIdentifier) const {
    const auto application = m_applications->applicationInfo(processIdentifier);
    return application ? application->bundleIdentifier : std::nullopt;
}

std::optional<QString>
WorkspaceProcessBundleIdentifierResolver::bundleIdentifierOfWindow(qint32 processIdentifier,
                                                                   std::optional<quint32> window) const {
    if (window) {
        // Once the window's application is found its answer is final: if it has no bundle
        // identifier, nullopt is returned and the process is not tried.
        if (const auto application = m_applications->applicationOfWindow(*window)) {
            return application->bundleIdentifier;
        }
    }
    // Process 0 is no process: a window that did not say its own.
    return processIdentifier > 0 ? bundleIdentifier(processIdentifier) : std::nullopt;
}

} // namespace sorvel
