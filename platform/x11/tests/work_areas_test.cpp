#include "x11support/work_areas.h"

#include <gtest/gtest.h>

namespace {

using x11support::DockStrut;
using x11support::monitorWorkAreas;

DockStrut partial(std::initializer_list<unsigned long> values) {
    return DockStrut::fromPartial(QList<unsigned long>(values)).value();
}

struct WorkAreaCase {
    const char *name;
    QList<QRect> monitors;
    std::optional<QRect> netWorkArea;
    QList<DockStrut> struts;
    QList<QRect> expected;
};

// Two monitors side by side on one 2560 × 1024 root, as on the test desktop, unless a case says otherwise.
const QRect left(0, 0, 1280, 1024);
const QRect right(1280, 0, 1280, 1024);
const QSize root(2560, 1024);

class MonitorWorkAreas : public ::testing::TestWithParam<WorkAreaCase> {};

TEST_P(MonitorWorkAreas, leaveWhatTheDocksKeep) {
    const auto &c = GetParam();
    EXPECT_EQ(monitorWorkAreas(c.monitors, root, c.netWorkArea, c.struts), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorWorkAreas,
    ::testing::Values(
        WorkAreaCase{"noDocks", {left, right}, std::nullopt, {}, {left, right}},
        // A bar along the top of the left monitor only, as i3bar keeps it: the right monitor keeps its top.
        WorkAreaCase{"barOnTheLeftMonitor",
                     {left, right},
                     std::nullopt,
                     {partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0})},
                     {QRect(0, 30, 1280, 994), right}},
        WorkAreaCase{
            "panelAtTheBottomOfTheRightMonitorAndBarOnTheLeft",
            {left, right},
            std::nullopt,
            {partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}), partial({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 2559})},
            {QRect(0, 30, 1280, 994), QRect(1280, 0, 1280, 984)}},
        WorkAreaCase{
            "docksOnBothSidesOfOneMonitor",
            {left, right},
            std::nullopt,
            {partial({48, 0, 0, 0, 0, 1023, 0, 0, 0, 0, 0, 0}), partial({0, 64, 0, 0, 0, 0, 0, 1023, 0, 0, 0, 0})},
            {QRect(48, 0, 1232, 1024), QRect(1280, 0, 1216, 1024)}},
        // Struts count from the root's edges: a panel at the bottom of a shorter monitor keeps the root's bottom
        // strip below it too.
        WorkAreaCase{"panelOnAShorterMonitor",
                     {left, QRect(1280, 0, 1280, 768)},
                     std::nullopt,
                     {partial({0, 0, 0, 286, 0, 0, 0, 0, 0, 0, 1280, 2559})},
                     {left, QRect(1280, 0, 1280, 738)}},
        // The window manager's own answer wins: it may know of space the struts do not show.
        WorkAreaCase{"netWorkAreaWins",
                     {left, right},
                     QRect(0, 20, 2560, 1004),
                     {partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0})},
                     {QRect(0, 20, 1280, 1004), QRect(1280, 20, 1280, 1004)}},
        WorkAreaCase{"aStrutThatWouldLeaveNothingIsIgnored",
                     {left, right},
                     std::nullopt,
                     {partial({0, 0, 1024, 0, 0, 0, 0, 0, 0, 1279, 0, 0})},
                     {left, right}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DockStrut, readsBothFormsAndRefusesShortOnes) {
    const auto full = DockStrut::fromFull({50, 0, 0, 0}, root);
    ASSERT_TRUE(full);
    // The older form keeps its edge whole: here the left 50 pixels of the root, from top to bottom.
    EXPECT_EQ(full->kept(root).left, QRect(0, 0, 50, 1024));
    EXPECT_FALSE(full->kept(root).top);
    EXPECT_EQ(monitorWorkAreas({left, right}, root, std::nullopt, {*full}),
              (QList<QRect>{QRect(50, 0, 1230, 1024), right}));

    EXPECT_FALSE(DockStrut::fromFull({1, 2, 3}, root));
    EXPECT_FALSE(DockStrut::fromPartial({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0}));
}

} // namespace
