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

TEST(WorkspaceBundleIdentifierProviderTest, AListedWindowIsNamedByItsOwnApplication) {
    runtime::testing::FakeWorkspace workspace;
    // One process showing the windows of two applications, and a client that never said its process.
    workspace.setRunningApplications({makeApplication(100, QStringLiteral("org.kde.kate")),
                                      makeApplication(100, QStringLiteral("org.kde.konsole")),
                                      makeApplication(0, QStringLiteral("XTerm"))});
    workspace.setWindowApplication(11, makeApplication(100, QStringLiteral("org.kde.konsole")));
    workspace.setWindowApplication(12, makeApplication(0, QStringLiteral("XTerm")));
    const runtime::WorkspaceApplicationQuery query(workspace);
    const WorkspaceBundleIdentifierProvider provider{WorkspaceProcessBundleIdentifierResolver(query)};
    const tavlo::BundleIdentifierProvider &asProvider = provider;

    EXPECT_EQ(asProvider.bundleIdentifierOfWindow(100, 11u), QStringLiteral("org.kde.konsole"));
    EXPECT_EQ(asProvider.bundleIdentifierOfWindow(0, 12u), QStringLiteral("XTerm"));
    // Not listed yet: the process decides, and process 0 names nothing.
    EXPECT_EQ(asProvider.bundleIdentifierOfWindow(100, 13u), QStringLiteral("org.kde.kate"));
    EXPECT_EQ(asProvider.bundleIdentifierOfWindow(0, 14u), std::nullopt);
    EXPECT_EQ(asProvider.bundleIdentifierOfWindow(0, std::nullopt), std::nullopt);
}

} // namespace
} // namespace sorvel
