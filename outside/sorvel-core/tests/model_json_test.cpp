/*
 * Checks the JSON forms of the core model types: values that must survive a round trip, and
 * malformed input that must be refused with a particular kind of DecodingError. The refusals go
 * through parse, which makes a JSON value from text, and failureKind, which turns the thrown error
 * into a value to compare.
 */
#include "sorvel/core/app_info.h"
#include "sorvel/core/decoding_error.h"
#include "sorvel/core/gesture_scope.h"
#include "sorvel/core/required_modifier_keys.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace sorvel;

namespace {
// The value sits under a key because QJsonDocument::fromJson takes an object or an array at the
// top, not a bare number such as -1.
QJsonValue parse(const char *text) {
    return QJsonDocument::fromJson(QByteArray(text)).object().value(QStringLiteral("v"));
}
// When nothing is thrown, dataCorrupted is returned just because some value is needed: a case that
// expects dataCorrupted then fails by the recorded failure, not by its comparison.
DecodingError::Kind failureKind(const std::function<void()> &decode) {
    try {
        decode();
    } catch (const DecodingError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "decoding succeeded";
    return DecodingError::Kind::dataCorrupted;
}
} // namespace

TEST(RequiredModifierKeys, ListsKeysInFixedOrderAndMapsToTheOneModifierMapping) {
    const RequiredModifierKeys keys{RequiredModifierKeys::Key::shift, RequiredModifierKeys::Key::command};
    EXPECT_EQ(keys.rawValue(), 9u);
    // The keys are given as shift, command and listed as command, shift: the order does not come
    // from the caller.
    EXPECT_EQ(keys.keys(),
              (QList<RequiredModifierKeys::Key>{RequiredModifierKeys::Key::command, RequiredModifierKeys::Key::shift}));
    EXPECT_TRUE(RequiredModifierKeys::none().keys().isEmpty());
    const auto set = keys.toModifierKeySet();
    EXPECT_TRUE(foundation::contains(set, foundation::ModifierKey::command));
    EXPECT_TRUE(foundation::contains(set, foundation::ModifierKey::shift));
    EXPECT_EQ(RequiredModifierKeys::fromModifierKeySet(set), keys);
}

TEST(ModelJson, RoundTripsAppsAndScopes) {
    const AppInfo app{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), false,
                      RequiredModifierKeys::option() | RequiredModifierKeys::control()};
    const auto decoded = AppInfo::fromJson(app.toJson());
    EXPECT_TRUE(decoded.isIdenticalTo(app));

    for (const auto &scope : {GestureScope::global(), GestureScope::app(QStringLiteral("firefox-esr"))}) {
        EXPECT_EQ(GestureScope::fromJson(scope.toJson()), scope);
    }
    EXPECT_EQ(GestureScope::app(QStringLiteral("x")).description(), QStringLiteral("app(x)"));
    EXPECT_NE(qHash(GestureScope::global()), qHash(GestureScope::app(QString())));
}

TEST(ModelJson, RefusesMalformedValuesWithTheRightKind) {
    using Kind = DecodingError::Kind;
    // A missing key, a wrong type and an explicit null are told apart: keyNotFound here, then
    // typeMismatch for the number 3 and valueNotFound for null.
    EXPECT_EQ(failureKind([] { AppInfo::fromJson(parse(R"({"v": {"displayName": "x"}})")); }), Kind::keyNotFound);
    EXPECT_EQ(
        failureKind([] {
            AppInfo::fromJson(parse(
                R"({"v": {"bundleIdentifier": 3, "displayName": "", "isEnabled": true, "requiredModifierKeys": 0}})"));
        }),
        Kind::typeMismatch);
    EXPECT_EQ(
        failureKind([] {
            AppInfo::fromJson(parse(
                R"({"v": {"bundleIdentifier": null, "displayName": "", "isEnabled": true, "requiredModifierKeys": 0}})"));
        }),
        Kind::valueNotFound);
    // -1 and 1.5 are JSON numbers, so it is the value and not the type that is refused.
    EXPECT_EQ(failureKind([] { RequiredModifierKeys::fromJson(parse(R"({"v": -1})")); }), Kind::dataCorrupted);
    EXPECT_EQ(failureKind([] { RequiredModifierKeys::fromJson(parse(R"({"v": 1.5})")); }), Kind::dataCorrupted);
    // A scope is exactly one case: two at once are refused, and so is the object with none below.
    EXPECT_EQ(failureKind([] { GestureScope::fromJson(parse(R"({"v": {"global": {}, "app": {"_0": "x"}}})")); }),
              Kind::typeMismatch);
    EXPECT_EQ(failureKind([] { GestureScope::fromJson(parse(R"({"v": {}})")); }), Kind::typeMismatch);
}
