/*
 * Checks the application value types, the queries built on a workspace and the dock icon helpers
 * against in-memory doubles. FakeWorkspace supplies the running applications, the URLs by
 * identifier and the frontmost application, and the queries read them from it.
 * RecordingApplicationPresentation keeps the calls the helpers make, so the results do not depend
 * on what runs on the desktop.
 */
#include "runtime/application_info.h"
#include "runtime/application_presentation.h"
#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"
#include "runtime/testing/recording_application_presentation.h"

#include <gtest/gtest.h>

using namespace sorvel::runtime;
using sorvel::runtime::testing::FakeWorkspace;
using sorvel::runtime::testing::makeApplication;

TEST(ApplicationActivationPolicy, RawValuesAndPlatformValues) {
    EXPECT_EQ(applicationActivationPolicyFromRawValue(0), ApplicationActivationPolicy::regular);
    EXPECT_EQ(applicationActivationPolicyFromRawValue(3), ApplicationActivationPolicy::unknown);
    // The raw values 4 and -1 give no policy at all, while the platform conversion below turns 3
    // and -7 into unknown instead of failing.
    EXPECT_FALSE(applicationActivationPolicyFromRawValue(4));
    EXPECT_FALSE(applicationActivationPolicyFromRawValue(-1));
    EXPECT_EQ(applicationActivationPolicyFromPlatform(2), ApplicationActivationPolicy::prohibited);
    EXPECT_EQ(applicationActivationPolicyFromPlatform(3), ApplicationActivationPolicy::unknown);
    EXPECT_EQ(applicationActivationPolicyFromPlatform(-7), ApplicationActivationPolicy::unknown);
}

TEST(ApplicationInfo, EqualityComparesEveryField) {
    const auto base = makeApplication(10, QStringLiteral("org.example.A"), QStringLiteral("A"));
    auto terminated = base;
    terminated.isTerminated = true;
    auto noIdentifier = base;
    noIdentifier.bundleIdentifier.reset();
    auto emptyIdentifier = base;
    emptyIdentifier.bundleIdentifier = QString();
    EXPECT_EQ(base, makeApplication(10, QStringLiteral("org.example.A"), QStringLiteral("A")));
    EXPECT_NE(base, terminated);
    EXPECT_NE(base, noIdentifier);
    // An absent identifier and an empty one are different values: bundleIdentifier is optional,
    // and an optional without a value never equals one that holds a string.
    EXPECT_NE(noIdentifier, emptyIdentifier);
}

TEST(WorkspaceApplicationQuery, AnswersFromTheWorkspaceWithExactIdentifiers) {
    FakeWorkspace workspace;
    const auto first = makeApplication(10, QStringLiteral("org.example.A"));
    const auto second = makeApplication(11, QStringLiteral("org.example.A"));
    const auto anonymous = makeApplication(12, std::nullopt);
    workspace.setRunningApplications({first, anonymous, second});
    workspace.setApplicationURL(QStringLiteral("org.example.A"), QUrl::fromLocalFile(QStringLiteral("/a.desktop")));
    const WorkspaceApplicationQuery query(workspace);

    EXPECT_EQ(query.applicationInfo(12), anonymous);
    EXPECT_FALSE(query.applicationInfo(99));
    // The two copies come back in list order, 10 then 11, and 12 is left out because it has no
    // identifier.
    EXPECT_EQ(query.runningApplications(QStringLiteral("org.example.A")), (QList{first, second}));
    EXPECT_TRUE(query.runningApplications(QStringLiteral("org.example.a")).isEmpty());
    EXPECT_TRUE(query.runningApplications(QStringLiteral(" org.example.A")).isEmpty());
    EXPECT_EQ(query.applicationURL(QStringLiteral("org.example.A")), QUrl::fromLocalFile(QStringLiteral("/a.desktop")));
    EXPECT_FALSE(query.applicationURL(QStringLiteral("org.example.missing")));

    // Nothing is frontmost until activate is called, even though three applications are running.
    EXPECT_FALSE(WorkspaceFrontmostApplicationQuery(workspace).frontmostApplication());
    workspace.activate(second);
    EXPECT_EQ(WorkspaceFrontmostApplicationQuery(workspace).frontmostApplication(), second);
}

TEST(DockIcon, VisibleIsRegularAndHiddenIsAccessory) {
    sorvel::runtime::testing::RecordingApplicationPresentation presentation;
    setDockIconVisible(presentation, false);
    setDockIconVisible(presentation, true);
    activateCurrentApp(presentation);
    // The list is compared rather than the current policy, since the recorder starts at regular
    // and would end there even if the first call did nothing.
    EXPECT_EQ(presentation.policies,
              (QList{ApplicationActivationPolicy::accessory, ApplicationActivationPolicy::regular}));
    EXPECT_EQ(presentation.activations, 1);
}
