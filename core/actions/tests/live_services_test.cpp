#include "live_workspace.h"
#include "x11/live_desktop_bridge.h"

#include "ordane/action_preflight.h"
#include "ordane/testing/recording_desktop_services.h"

#include <gtest/gtest.h>

namespace {

using namespace ordane;
using doubles::RecordingCommandRunner;

std::optional<AppleScriptFailure> runScript(LiveDesktopBridge &bridge, const QString &source) {
    std::optional<std::optional<AppleScriptFailure>> answer;
    bridge.execute(source, [&](std::optional<AppleScriptFailure> failure) { answer = failure; });
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(std::nullopt);
}

TEST(LiveDesktopBridge, reportsScriptsWithoutACounterpartSoThePlanFallsBack) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    for (const auto &source :
         {DesktopScripts::missionControl(), DesktopScripts::keyCode(125, true), DesktopScripts::toggleAppearance(),
          DesktopScripts::showNotificationCenter(), QStringLiteral("do shell script \"rm -rf ~\"")}) {
        const auto failure = runScript(bridge, source);
        ASSERT_TRUE(failure);
        EXPECT_FALSE(failure->errorNumber);
    }
    EXPECT_TRUE(runner->runs.isEmpty());
}

TEST(LiveDesktopBridge, locksThroughLogindThenTheScreensaver) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    EXPECT_FALSE(runScript(bridge, DesktopScripts::lockScreen()));
    ASSERT_EQ(runner->runs.size(), 1);
    EXPECT_EQ(runner->runs[0].first, QStringLiteral("loginctl"));
    EXPECT_EQ(runner->runs[0].second, QStringList{QStringLiteral("lock-session")});

    runner->failure = CommandFailure{QStringLiteral("loginctl"), 1, QStringLiteral("x")};
    EXPECT_TRUE(runScript(bridge, DesktopScripts::lockScreen()));
    ASSERT_EQ(runner->runs.size(), 3);
    EXPECT_EQ(runner->runs[2].first, QStringLiteral("xdg-screensaver"));
    EXPECT_EQ(runner->runs[2].second, QStringList{QStringLiteral("lock")});
}

TEST(LiveDesktopBridge, sleepsThroughSystemdAndNeedsADisplayForTheRest) {
    auto runner = std::make_shared<RecordingCommandRunner>();
    LiveDesktopBridge bridge(nullptr, runner);
    EXPECT_FALSE(runScript(bridge, DesktopScripts::sleep()));
    EXPECT_EQ(runner->runs.last().first, QStringLiteral("systemctl"));
    EXPECT_EQ(runner->runs.last().second, QStringList{QStringLiteral("suspend")});
    EXPECT_TRUE(runScript(bridge, DesktopScripts::keyCode(103, false)));
    EXPECT_TRUE(runScript(bridge, DesktopScripts::keyCode(124, true)));
}

TEST(LiveWorkspace, hasNoShortcutsApp) {
    LiveWorkspace workspace(nullptr, QStringLiteral("/nonexistent/opener"));
    std::optional<bool> opened;
    workspace.open(QUrl(QStringLiteral("shortcuts://run-shortcut?name=Morning")), [&](bool ok) { opened = ok; });
    EXPECT_EQ(opened, false);
    EXPECT_FALSE(workspace.hideFrontmostApplication());
    EXPECT_FALSE(workspace.terminateFrontmostApplication());
}

} // namespace
