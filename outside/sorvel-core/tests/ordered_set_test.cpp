#include "sorvel/core/app_info.h"

#include <gtest/gtest.h>

using sorvel::AppInfo;
using sorvel::AppInfoSet;

namespace {
AppInfo app(const char *identifier, const char *name = "") {
    return AppInfo{QString::fromUtf8(identifier), QString::fromUtf8(name), true, {}};
}
QStringList identifiers(const AppInfoSet &set) {
    QStringList result;
    for (const auto &element : set) {
        result.append(element.bundleIdentifier);
    }
    return result;
}
} // namespace

TEST(OrderedSet, KeepsFirstOfEqualKeysAndOrderOnRemoval) {
    AppInfoSet set({app("a", "first"), app("b"), app("a", "second"), app("c"), app("d")});
    EXPECT_EQ(identifiers(set),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(set.find(QStringLiteral("a"))->displayName, QStringLiteral("first"));

    EXPECT_FALSE(set.append(app("c")));
    const auto removed = set.remove(QStringLiteral("b"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->bundleIdentifier, QStringLiteral("b"));
    EXPECT_FALSE(set.remove(QStringLiteral("b")));
    // Positions after the removed element are still found.
    EXPECT_EQ(set.indexOf(QStringLiteral("d")), 2);
    EXPECT_EQ(identifiers(set), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));

    set.replace(1, app("c", "renamed"));
    EXPECT_EQ(set.at(1).displayName, QStringLiteral("renamed"));
}

// Small sets look their keys up without a table and large ones with it; a set that grows past the size where the
// table starts, or shrinks back below it, finds every element at its place all along.
TEST(OrderedSet, FindsEveryElementAcrossTheSizeWhereItsTableStarts) {
    constexpr qsizetype largest = 2 * AppInfoSet::indexedAbove + 3;
    const auto key = [](qsizetype index) { return QStringLiteral("app%1").arg(index); };
    const auto expectConsistent = [&](const AppInfoSet &set, const QStringList &expected) {
        ASSERT_EQ(identifiers(set), expected);
        for (qsizetype index = 0; index < expected.size(); ++index) {
            EXPECT_EQ(set.indexOf(expected.at(index)), index) << expected.at(index).toStdString();
            EXPECT_TRUE(set.containsKey(expected.at(index)));
        }
        EXPECT_FALSE(set.containsKey(QStringLiteral("absent")));
        EXPECT_FALSE(set.indexOf(QStringLiteral("absent")));
    };

    AppInfoSet set;
    QStringList expected;
    for (qsizetype index = 0; index < largest; ++index) {
        const QByteArray name = key(index).toUtf8();
        ASSERT_TRUE(set.append(app(name.constData())));
        EXPECT_FALSE(set.append(app(name.constData(), "again"))) << "a key already present, at every size";
        expected.append(key(index));
        expectConsistent(set, expected);
    }
    // Removed from the front, so every later position moves, down through the size where the table goes.
    while (!expected.isEmpty()) {
        ASSERT_TRUE(set.remove(expected.takeFirst()));
        expectConsistent(set, expected);
    }
    // Grown again after it shrank: the table is rebuilt from the elements it holds then.
    for (qsizetype index = 0; index < largest; ++index) {
        set.append(app(key(index).toUtf8().constData()));
        expected.append(key(index));
    }
    set.squeeze();
    expectConsistent(set, expected);

    const AppInfoSet copied(expected.isEmpty() ? QList<AppInfo>() : set.elements());
    expectConsistent(copied, expected);
}
