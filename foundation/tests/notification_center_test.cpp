/*
 * Checks that an observer hears only its own name, and only while its token is active: of three
 * posts just "a" arrives, since "b" has another name and "c" follows the cancel.
 */
#include "foundation/notification_center.h"

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversByNameUntilTheTokenEnds) {
    foundation::NotificationCenter center;
    QStringList received;
    auto token = center.observe(QStringLiteral("open"), [&](const foundation::Notification &notification) {
        received << notification.object.toString();
    });
    center.post(QStringLiteral("open"), QStringLiteral("a"));
    center.post(QStringLiteral("other"), QStringLiteral("b"));
    token.cancel();
    center.post(QStringLiteral("open"), QStringLiteral("c"));
    EXPECT_EQ(received, QStringList{QStringLiteral("a")});
}
