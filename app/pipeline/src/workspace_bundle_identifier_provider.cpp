#include "pipeline/workspace_bundle_identifier_provider.h"

#include "runtime/application_querying.h"

namespace sorvel {

std::optional<QString> WorkspaceProcessBundleIdentifierResolver::bundleIdentifier(qint32 processIdentifier) const {
    const auto application = m_applications->applicationInfo(processIdentifier);
    return application ? application->bundleIdentifier : std::nullopt;
}

} // namespace sorvel
