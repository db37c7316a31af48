/*
 * Pins down the JSON form of gestures and exports, the errors for malformed input, and how an
 * import preview is redirected to another application. Most tests build a gesture with the shared
 * sample, then encode and decode it or alter the JSON by one detail. Equality of gestures is by
 * identifier alone, so tests that care about content use isIdenticalTo or isEquivalentTo.
 */
#include "sorvel/core/decoding_error.h"
#include "sorvel/core/gesture_export.h"
#include "sorvel/core/gesture_import_preview.h"
#include "sorvel/core/gesture_info.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace sorvel;
using pellum::GestureDirection;

namespace {
// Text that is not valid JSON gives an empty object rather than an error, so a typing mistake in a
// literal reaches the decoder as missing fields.
QJsonObject parse(const char *text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Runs a decoder and hands back the DecodingError it throws, or nothing when it succeeds.
// Exceptions of other types pass through and fail the test.
std::optional<DecodingError> failure(const std::function<void()> &decode) {
    try {
        decode();
    } catch (const DecodingError &error) {
        return error;
    }
    return std::nullopt;
}

// Two calls give gestures with the same content but different identifiers, which the export test
// relies on.
GestureInfo sample(GestureScope scope = GestureScope::global()) {
    return GestureInfo::make(QStringLiteral("Next tab"), {GestureDirection::up, GestureDirection::right},
                             {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘⇧]"))),
                              GestureAction::custom(QStringLiteral("openMainWindow"))},
                             std::move(scope));
}
} // namespace

TEST(GestureModel, GesturesRoundTripWithUpperCaseIdentifiersAndCompareById) {
    const auto gesture = sample(GestureScope::app(QStringLiteral("firefox-esr")));
    const auto json = gesture.toJson();
    const auto idText = json.value(QStringLiteral("id")).toString();
    // Comparing with its own upper-case form checks the spelling without knowing the generated
    // identifier.
    EXPECT_EQ(idText, idText.toUpper());
    EXPECT_TRUE(GestureInfo::fromJson(json).isIdenticalTo(gesture));

    // A copy keeps the identifier, so it stays equal after a rename while isIdenticalTo sees the
    // difference. Equal gestures must also hash alike, or lookups in hashed containers would miss
    // them.
    auto renamed = gesture;
    renamed.name = QStringLiteral("other");
    EXPECT_EQ(renamed, gesture);
    EXPECT_FALSE(renamed.isIdenticalTo(gesture));
    EXPECT_EQ(qHash(renamed), qHash(gesture));
}

TEST(GestureModel, ActionsDescribeTheirKindAndNeverTheirPayload) {
    // The address must not appear in the description, which shows the kind of action only.
    EXPECT_EQ(GestureAction::core(ordane::Action::openURL(QStringLiteral("https://private.example"))).description(),
              QStringLiteral("core(openURL)"));
    EXPECT_EQ(GestureAction::custom(QStringLiteral("openMainWindow")).description(),
              QStringLiteral("custom(openMainWindow)"));
    EXPECT_NE(GestureAction::custom(QStringLiteral("a")), GestureAction::custom(QStringLiteral("b")));
}

TEST(GestureModel, MalformedGesturesAndActionsFailWithTheirKindAndPath) {
    using Kind = DecodingError::Kind;
    // The coding path must name the field at fault, here "id", whose text is not a UUID.
    const auto badId = failure([] {
        GestureInfo::fromJson(
            parse(R"({"id": "nope", "name": "", "pattern": [], "actions": [], "scope": {"global": {}}})"));
    });
    ASSERT_TRUE(badId);
    EXPECT_EQ(badId->kind(), Kind::dataCorrupted);
    EXPECT_EQ(badId->codingPath(), QStringLiteral("id"));

    // The identifier is well formed here, so the direction is what fails: "Up" with a capital is
    // not accepted.
    const auto badDirection = failure([] {
        GestureInfo::fromJson(parse(
            R"({"id": "6E1E3F8A-6A52-4C1B-9B1E-1D2E3F4A5B6C", "name": "", "pattern": ["Up"], "actions": [], "scope": {"global": {}}})"));
    });
    ASSERT_TRUE(badDirection);
    EXPECT_EQ(badDirection->kind(), Kind::dataCorrupted);

    // The path given by the caller is the prefix of the reported one, so an error deep in a list
    // can be traced to its element.
    const auto badAction = failure([] {
        GestureAction::fromJson(QJsonValue(parse(R"({"core": {"_0": {"type": "OpenURL", "value": "x"}}})")),
                                QStringLiteral("actions[0]"));
    });
    ASSERT_TRUE(badAction);
    EXPECT_EQ(badAction->kind(), Kind::dataCorrupted);
    EXPECT_TRUE(badAction->codingPath().startsWith(QStringLiteral("actions[0].core._0")));

    // An action is an object with a single case as its key; two keys are ambiguous and count as a
    // wrong type, not as corrupted data.
    const auto twoCases =
        failure([] { GestureAction::fromJson(QJsonValue(parse(R"({"core": {}, "custom": {"_0": "x"}})"))); });
    ASSERT_TRUE(twoCases);
    EXPECT_EQ(twoCases->kind(), Kind::typeMismatch);
}

TEST(GestureModel, ExportsCarryNoIdentifiersAndReadBackIntoTheirScope) {
    GestureExport exported;
    // Two gestures with equal content, so that only their identifiers can tell them apart after
    // decoding.
    exported.gestures = {sample(), sample()};
    exported.appInfo = AppInfo{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), true, {}};
    // A fixed time in UTC keeps the expected text the same in every time zone: 1714564800 seconds
    // is noon on 1 May 2024.
    exported.exportedAt = QDateTime::fromSecsSinceEpoch(1'714'564'800, Qt::UTC);
    const auto json = exported.toJson();
    EXPECT_EQ(json.value(QStringLiteral("version")).toInt(), 1);
    EXPECT_EQ(json.value(QStringLiteral("exportedAt")).toString(), QStringLiteral("2024-05-01T12:00:00Z"));
    const auto gestureJson = json.value(QStringLiteral("gestures")).toArray().at(0).toObject();
    // The keys come back sorted. Neither an identifier nor a scope is among them, so both have to
    // be supplied on reading.
    EXPECT_EQ(gestureJson.keys(),
              (QStringList{QStringLiteral("actions"), QStringLiteral("name"), QStringLiteral("pattern")}));
    EXPECT_FALSE(json.contains(QStringLiteral("globalRequiredModifierKeys")));

    const auto decoded = GestureExport::fromJson(json);
    EXPECT_TRUE(decoded.isEquivalentTo(exported));
    // The samples were global; the scope read back comes from the application named in the export.
    EXPECT_EQ(decoded.gestures.at(0).scope, GestureScope::app(QStringLiteral("org.gnome.Nautilus")));
    // Each gesture gets an identifier of its own on reading; a shared one would make the two
    // compare equal.
    EXPECT_NE(decoded.gestures.at(0).id, decoded.gestures.at(1).id);

    auto newer = json;
    // Only the version differs from the JSON that was just read successfully, so the refusal is
    // due to it.
    newer.insert(QStringLiteral("version"), 3);
    const auto error = failure([&] { GestureExport::fromJson(newer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_TRUE(error->debugDescription().toLower().contains(QStringLiteral("unsupported export version")));

    auto badDate = json;
    badDate.insert(QStringLiteral("exportedAt"), QStringLiteral("yesterday"));
    EXPECT_EQ(failure([&] { GestureExport::fromJson(badDate); })->kind(), DecodingError::Kind::dataCorrupted);
}

TEST(GestureModel, APreviewRedirectedToOneApplicationTargetsItsScope) {
    GestureImportPreview preview = GestureImportPreview::empty();
    EXPECT_FALSE(preview.containsContent());
    GestureImportPreview::ScopeEntry entry;
    // Source and target start out the same, which is what makes the assignment original.
    entry.sourceScope = entry.targetScope = GestureScope::global();
    entry.gestures.append(GestureImportPreview::GestureEntry{
        QUuid::createUuid(), sample(), QStringLiteral("Next tab"), std::nullopt, std::nullopt, true, {}});
    preview.entries.append(entry);
    EXPECT_TRUE(preview.containsContent());
    EXPECT_EQ(preview.totalGestures(), 1);
    EXPECT_TRUE(preview.entries.at(0).isOriginalAssignment());

    const AppInfo target{QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), true, {}};
    // Redirecting has to reach the gestures inside the entry as well as the entry itself, or they
    // would be imported into their old global scope. The checks below compare both, along with the
    // name shown.
    const auto scoped = preview.scoped(target);
    const auto &redirected = scoped.entries.at(0);
    EXPECT_FALSE(redirected.isOriginalAssignment());
    EXPECT_EQ(redirected.scope(), GestureScope::app(QStringLiteral("org.kde.kate")));
    EXPECT_EQ(redirected.gestures.at(0).gesture.scope, redirected.scope());
    EXPECT_EQ(redirected.displayNameOverride, QStringLiteral("Kate"));
    EXPECT_EQ(redirected.app()->bundleIdentifier, QStringLiteral("org.kde.kate"));
    // The original is unchanged.
    EXPECT_TRUE(preview.entries.at(0).isOriginalAssignment());
}
