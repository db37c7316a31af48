/*
 * Checks how desktop facts become permission answers, using a fake in place of the display and the
 * bus. The tests share the fake with the checker and change it after construction, so they also
 * show that answers are read afresh at each call. The last test covers the raw status value, an
 * identifier and the hash.
 */
#include "grantel/permission_checker.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace grantel;

// The switches start off but the hint list starts full, so turning automation on is enough for a
// granted answer; tests of partial support replace the list.
struct FakeFacts final : DesktopPermissionFacts {
    bool inputControl = false;
    bool inputMonitoring = false;
    bool automation = false;
    bool notifications = false;
    QList<QByteArray> supported{"_NET_SHOWING_DESKTOP", "_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS"};
    bool hasInputControl() override { return inputControl; }
    bool hasInputMonitoring() override { return inputMonitoring; }
    bool hasDesktopAutomation() override { return automation; }
    bool windowManagerSupports(const char *hint) override { return supported.contains(QByteArray(hint)); }
    void hasNotificationService(std::function<void(bool)> callback) override { callback(notifications); }
};

// Returns what the callback delivered, or an empty optional if it did not run. This relies on the
// answer coming inside status(): the callback writes to a local variable, which a later answer
// would no longer find.
std::optional<PermissionStatusResult> statusOf(PermissionChecker &checker, const PermissionType &type) {
    std::optional<PermissionStatusResult> answer;
    checker.status(type, [&](const PermissionStatusResult &result) { answer = result; });
    return answer;
}

TEST(PermissionChecker, reportsWhatTheDesktopOffers) {
    auto facts = std::make_shared<FakeFacts>();
    PermissionChecker checker(facts);
    const auto denied = PermissionStatusResult::success(PermissionStatus::denied);
    const auto granted = PermissionStatusResult::success(PermissionStatus::granted);

    EXPECT_EQ(statusOf(checker, PermissionType::accessibility()), denied);
    EXPECT_EQ(statusOf(checker, PermissionType::inputMonitoring()), denied);
    EXPECT_EQ(statusOf(checker, PermissionType::automation()), denied);
    EXPECT_EQ(statusOf(checker, PermissionType::notifications()), denied);
    // Granted although every switch is still off, because this answer does not consult the facts.
    EXPECT_EQ(statusOf(checker, PermissionType::screenRecording()), granted);

    // The checker holds the same object, so the next checks see the change without a new checker.
    facts->inputControl = facts->inputMonitoring = facts->automation = facts->notifications = true;
    EXPECT_EQ(statusOf(checker, PermissionType::accessibility()), granted);
    EXPECT_EQ(statusOf(checker, PermissionType::inputMonitoring()), granted);
    EXPECT_EQ(statusOf(checker, PermissionType::automation()), granted);
    EXPECT_EQ(statusOf(checker, PermissionType::notifications()), granted);
}

// Automation is what the window manager carries out of the desktop functions, as it lists them in _NET_SUPPORTED.
TEST(PermissionChecker, automationCountsOnlyTheDesktopFunctionsTheWindowManagerLists) {
    // Each row is a window manager's presence, the hints it lists and the status that follows.
    // With only the two workspace hints, show-desktop is false and workspaces is true, so the
    // status is restricted. The last row lists every hint but has no window manager, and is denied
    // before the hints are looked at.
    const struct {
        const char *name;
        bool windowManager;
        QList<QByteArray> supported;
        PermissionStatus expected;
    } cases[] = {
        {"openbox",
         true,
         {"_NET_SHOWING_DESKTOP", "_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS"},
         PermissionStatus::granted},
        {"i3 or fluxbox: workspaces only",
         true,
         {"_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS"},
         PermissionStatus::restricted},
        {"show desktop only", true, {"_NET_SHOWING_DESKTOP"}, PermissionStatus::restricted},
        {"a current workspace without a count is no workspaces",
         true,
         {"_NET_CURRENT_DESKTOP"},
         PermissionStatus::denied},
        {"no desktop functions", true, {"_NET_ACTIVE_WINDOW"}, PermissionStatus::denied},
        {"no window manager",
         false,
         {"_NET_SHOWING_DESKTOP", "_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS"},
         PermissionStatus::denied},
    };
    for (const auto &test : cases) {
        // Adds the row's name to a failure message, since all rows share one expectation.
        SCOPED_TRACE(test.name);
        auto facts = std::make_shared<FakeFacts>();
        facts->automation = test.windowManager;
        facts->supported = test.supported;
        PermissionChecker checker(facts);
        EXPECT_EQ(statusOf(checker, PermissionType::automation()), PermissionStatusResult::success(test.expected));
    }
}

// Camera has an empty capability, so status() falls to its default case and openSettings() refuses
// because no status check is supported. Accessibility supports the check and gets an explanation
// instead of a settings page.
TEST(PermissionChecker, permissionsWithoutMeaningHereAreUnsupported) {
    PermissionChecker checker(std::make_shared<FakeFacts>());
    const auto camera = statusOf(checker, PermissionType(PermissionType::Kind::camera));
    // Stops the test here if no answer came, because the next line dereferences it.
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->isUnsupported());
    EXPECT_TRUE(checker.openSettings(PermissionType::Kind::camera).isUnsupported());
    EXPECT_EQ(*checker.openSettings(PermissionType::accessibility()).value(), PermissionOpenSettingsOutcome::explained);
}

// The fact changes between construction and request, so a granted answer shows that request()
// reads it anew. The prompting options make no difference to the result.
TEST(PermissionChecker, requestLooksAgain) {
    auto facts = std::make_shared<FakeFacts>();
    PermissionChecker checker(facts);
    facts->inputControl = true;
    std::optional<PermissionStatusResult> answer;
    checker.request(PermissionType::accessibility(), PermissionRequestOptions::prompting(),
                    [&](const PermissionStatusResult &result) { answer = result; });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(isGranted(*answer));
}

TEST(PermissionType, grantedIsRawValueZeroAndIdentifiersAreStable) {
    // Pins the number itself, so reordering the enumerators without explicit values would be
    // noticed.
    EXPECT_EQ(static_cast<int>(PermissionStatus::granted), 0);
    EXPECT_EQ(PermissionType::screenRecording().stableIdentifier(), QStringLiteral("screen-recording"));
    // Both have an empty custom identifier and the same default seed, so only the kinds, 0 and 14,
    // can make the hashes differ.
    EXPECT_NE(qHash(PermissionType::accessibility()), qHash(PermissionType::automation()));
}

} // namespace
