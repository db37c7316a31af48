/*
 * Assembles a rule context from fake system sources and checks which window it reports as focused
 * and what it holds when a source has no answer. Desktop keeps the fakes in shared pointers, so a
 * test sets their fields, calls context(), and may change them and call it again. The window named
 * by the focus source wins if it belongs to the frontmost application; otherwise that
 * application's largest window is taken.
 */
#include "tavlo/testing/window_list_doubles.h"
#include "tavlo/window_rule_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavlo;
using tavlo::testing::FakeWindowListProvider;
using tavlo::testing::WindowEntrySpec;

namespace {

struct FixedFrontmost final : WindowFrontmostApplicationProvider {
    std::optional<WindowFrontmostApplicationInfo> info;
    std::optional<WindowFrontmostApplicationInfo> frontmostApplication() const override { return info; }
};

struct FixedScreens final : WindowScreenProvider {
    QList<WindowScreen> list;
    QList<WindowScreen> screens() const override { return list; }
};

// fails takes precedence over state. Throwing stands for a source that breaks, as opposed to an
// empty state, which is an ordinary answer.
struct FixedState final : WindowFocusedStateController {
    std::optional<WindowFocusedState> state;
    bool fails = false;
    std::optional<WindowFocusedState> focusedState() const override {
        if (fails) {
            throw std::runtime_error("no state");
        }
        return state;
    }
};

struct FixedFocus final : WindowFocusedWindowProvider {
    std::optional<quint32> id;
    std::optional<quint32> focusedWindowID() const override { return id; }
};

WindowListEntry window(qint32 pid, quint32 number, const Rect &bounds) {
    WindowEntrySpec spec;
    spec.bounds = bounds;
    spec.ownerPID = pid;
    spec.number = number;
    return spec.entry();
}

struct Desktop {
    std::shared_ptr<FixedFrontmost> frontmost = std::make_shared<FixedFrontmost>();
    std::shared_ptr<FixedScreens> screens = std::make_shared<FixedScreens>();
    std::shared_ptr<FixedState> state = std::make_shared<FixedState>();
    // Stays null unless a test sets it, so the context provider has to cope without a focus
    // source.
    std::shared_ptr<FixedFocus> focus;
    QList<WindowListEntry> entries;

    WindowRuleContext context() const {
        // Built anew on each call, so changes to entries reach the next context.
        const WindowQuery query{0,
                                {0},
                                std::make_shared<FakeWindowListProvider>(entries),
                                std::make_shared<NullBundleIdentifierProvider>(),
                                {}};
        return SystemWindowRuleContextProvider(frontmost, query, screens, state, focus).context();
    }
};

} // namespace

TEST(SystemWindowRuleContextProvider, FallsBackToTheLargestWindowOfTheFrontmostApplication) {
    Desktop setup;
    setup.frontmost->info = WindowFrontmostApplicationInfo{10, QStringLiteral("app"), QStringLiteral("App")};
    // Window 1 is the largest but belongs to process 20. Windows 3 and 4 tie at 300 * 300 = 90000,
    // and 3 is listed first.
    setup.entries = {window(20, 1, Rect(0, 0, 2000, 2000)), window(10, 2, Rect(0, 0, 100, 100)),
                     window(10, 3, Rect(0, 0, 300, 300)), window(10, 4, Rect(300, 300, -300, -300))};
    setup.state->state = WindowFocusedState{false, std::nullopt};
    setup.screens->list = {WindowScreen{std::nullopt, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), true}};
    const auto context = setup.context();
    // Equal areas keep list order; negative sizes count with their absolute value.
    EXPECT_EQ(context.focusedSnapshot->id, 3u);
    EXPECT_EQ(context.focusedState, (WindowFocusedState{false, std::nullopt}));
    EXPECT_EQ(context.screens, setup.screens->list);
}

TEST(SystemWindowRuleContextProvider, PrefersTheWindowThatReallyHasTheFocus) {
    Desktop setup;
    setup.frontmost->info = WindowFrontmostApplicationInfo{10, std::nullopt, std::nullopt};
    setup.entries = {window(10, 2, Rect(0, 0, 100, 100)), window(10, 3, Rect(0, 0, 300, 300)),
                     window(20, 5, Rect(0, 0, 50, 50))};
    setup.focus = std::make_shared<FixedFocus>();
    // Window 2 covers 10000 against 90000 for window 3, so it can win by focus alone.
    setup.focus->id = 2;
    EXPECT_EQ(setup.context().focusedSnapshot->id, 2u);
    // A focused window of another process, or one not listed, leaves the size rule in charge.
    setup.focus->id = 5;
    EXPECT_EQ(setup.context().focusedSnapshot->id, 3u);
    setup.focus->id = std::nullopt;
    EXPECT_EQ(setup.context().focusedSnapshot->id, 3u);
}

TEST(SystemWindowRuleContextProvider, MissingPartsStayMissing) {
    Desktop setup;
    setup.entries = {window(10, 2, Rect(0, 0, 100, 100))};
    // The exception from the state source must not escape context(); it turns into an empty
    // focusedState while the context is still returned.
    setup.state->fails = true;
    auto context = setup.context();
    EXPECT_FALSE(context.frontmostApplication);
    // Without a frontmost application there is no process to look for, so the listed window is not
    // picked.
    EXPECT_FALSE(context.focusedSnapshot);
    EXPECT_FALSE(context.focusedState);

    // Process 99 owns no listed window: the application is known while the snapshot stays empty.
    setup.frontmost->info = WindowFrontmostApplicationInfo{99, std::nullopt, std::nullopt};
    setup.state->fails = false;
    setup.state->state = WindowFocusedState{true, true};
    context = setup.context();
    EXPECT_TRUE(context.frontmostApplication);
    EXPECT_FALSE(context.focusedSnapshot);
    EXPECT_TRUE(context.focusedState);
}
