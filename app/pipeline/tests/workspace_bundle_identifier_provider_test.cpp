#include "pipeline/workspace_bundle_identifier_provider.h"

#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using runtime::testing::makeApplication;

TEST(WorkspaceBundleIdentifierProviderTest, NamesTheRunningApplicationOfAProcess) {
    runtime::testing::FakeWorkspace workspace;
    workspace.setRunningApplications({makeApplication(100, QStringLiteral("org.kde.kate")),
                                      makeApplication(200, std::nullopt, QStringLiteral("xterm"))});
    const runtime::WorkspaceApplicationQuery query(workspace);
    const WorkspaceBundleIdentifierProvider provider{WorkspaceProcessBundleIdentifierResolver(query)};

    EXPECT_EQ(provider.bundleIdentifier(100), QStringLiteral("org.kde.kate"));
    // A process without an id, and one that is not running (it exited after the hit test).
    EXPECT_EQ(provider.bundleIdentifier(200), std::nullopt);
    EXPECT_EQ(provider.bundleIdentifier(300), std::nullopt);
}

} // namespace
} // namespace sorvel
