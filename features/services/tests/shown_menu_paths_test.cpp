#include "features/services/testing/shipped_texts.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using sorvel::features::testing::shippedTexts;

// A text that sends the user to a menu ("Help ▸ Permissions…") names a menu of the menu bar and an item of the
// program's menus, as they read: a place this desktop does not have ("Settings › Permissions") leaves the user
// looking for it.
TEST(ShownMenuPaths, EveryMenuPathATextNamesIsOneThisProgramHas) {
    const auto texts = shippedTexts();
    QStringList menus;
    QStringList items;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QString key = it.key().section(u' ', 1);
        const QString shown = QString(it.value()).remove(u'&');
        if (key.startsWith(u"shared.menu.")) {
            items.append(shown);
        }
        if (key == u"shared.menu.app" || key.startsWith(u"shared.menu.bar.") || key == u"shared.menu.edit" ||
            key == u"shared.menu.gestures" || key == u"shared.menu.window") {
            menus.append(shown);
        }
    }
    ASSERT_TRUE(menus.contains(QStringLiteral("Help")));
    ASSERT_TRUE(items.contains(QStringLiteral("Permissions…")));

    const QRegularExpression path(QStringLiteral("(\\w+) [›▸] "));
    int paths = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        auto matches = path.globalMatch(it.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            ++paths;
            const QString rest = it.value().mid(match.capturedEnd());
            const bool namesAnItem =
                std::any_of(items.cbegin(), items.cend(), [&](const QString &item) { return rest.startsWith(item); });
            EXPECT_TRUE(menus.contains(match.captured(1)) && namesAnItem)
                << it.key().toStdString() << ": " << it.value().toStdString();
        }
    }
    EXPECT_GT(paths, 0) << "the recording hints send the user to the permissions window";
}
