/*
 * Runs a window query over a fixed list of entries and compares the process ids that remain, in
 * order. Entries come from a fake list provider and bundle ids from a table that knows just
 * process 2, so the expected results follow from the test's own data. Since owners keeps the order
 * of the result, the comparisons also show that filtering does not reorder windows.
 */
#include "tavlo/testing/window_list_doubles.h"
#include "tavlo/window_query.h"

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::testing::FakeWindowListProvider;
using tavlo::testing::TableBundleIdentifierProvider;
using tavlo::testing::WindowEntrySpec;

namespace {

WindowListEntry window(qint32 pid, std::optional<quint32> number, bool minimized = false, qint64 layer = 0) {
    WindowEntrySpec spec;
    spec.layer = layer;
    spec.bounds = Rect(0, 0, 100, 100);
    spec.ownerPID = pid;
    spec.number = number;
    spec.minimized = minimized;
    return spec.entry();
}

QList<qint32> owners(const QList<WindowSnapshot> &windows) {
    QList<qint32> result;
    for (const auto &snapshot : windows) {
        result.append(snapshot.ownerPID);
    }
    return result;
}

WindowQuery query(std::optional<QList<WindowListEntry>> entries, WindowQueryFilter filter = {},
                  QSet<qint64> layers = {0}) {
    return WindowQuery{
        17, std::move(layers), std::make_shared<FakeWindowListProvider>(std::move(entries)),
        std::make_shared<TableBundleIdentifierProvider>(QHash<qint32, QString>{{2, QStringLiteral("b")}}),
        std::move(filter)};
}

} // namespace

TEST(WindowQuery, ListsAdmittedOwnedWindowsFrontToBack) {
    WindowEntrySpec unowned;
    unowned.bounds = Rect(0, 0, 1, 1);
    // Processes 1 and 2 pass. The second entry has no owner, and the last one sits on layer 20,
    // outside the default layer set {0}.
    const QList<WindowListEntry> entries{window(1, 11), unowned.entry(), window(2, 12), window(3, 13, false, 20)};
    EXPECT_EQ(owners(query(entries).windows()), (QList<qint32>{1, 2}));
    EXPECT_EQ(query(entries).windows().at(1).ownerBundleID, QStringLiteral("b"));
    // A provider without a list gives an empty result, and an empty layer set admits no layer
    // rather than all of them.
    EXPECT_TRUE(query(std::nullopt).windows().isEmpty());
    EXPECT_TRUE(query(entries, {}, {}).windows().isEmpty());
}

TEST(WindowQuery, AppliesTheFilter) {
    const QList<WindowListEntry> entries{window(1, 11), window(2, 12), window(3, 13)};
    EXPECT_EQ(owners(query(entries, {{}, {2}, {}, false, false}).windows()), (QList<qint32>{1, 3}));
    // The last flag drops owners without a bundle id: 1 is excluded by process id and 3 is not in
    // the table, so 2 remains.
    EXPECT_EQ(owners(query(entries, {{}, {1}, {}, false, true}).windows()), (QList<qint32>{2}));
    EXPECT_EQ(owners(query(entries, {{QStringLiteral("b")}, {}, {}, false, false}).windows()), (QList<qint32>{1, 3}));

    const QList<WindowListEntry> mixed{window(1, std::nullopt), window(5, 15, true)};
    // A window without a number is not treated as number 0, so excluding 0 and 15 removes just the
    // second window.
    EXPECT_EQ(owners(query(mixed, {{QStringLiteral("x")}, {}, {0, 15}, false, false}).windows()), (QList<qint32>{1}));
    EXPECT_EQ(owners(query(mixed, {}).windows()), (QList<qint32>{1, 5}));
    EXPECT_EQ(owners(query(mixed, {{}, {}, {}, true, false}).windows()), (QList<qint32>{1}));
}
