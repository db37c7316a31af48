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
