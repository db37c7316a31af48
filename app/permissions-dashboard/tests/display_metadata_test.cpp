/*
 * Checks the metadata behind the permission types and the string tables that turn its keys into
 * text. plainTypes() supplies the built-in kinds to the tests for sort order, default requirement
 * and shipped texts, so a kind added before custom is covered by all three. The localization tests
 * use in-memory tables to fix how host and module tables are chosen between. The last tests read
 * the real table that is compiled into the library.
 */
#include "permissions_dashboard/bundled_string_table.h"
#include "permissions_dashboard/dashboard_localization.h"
#include "permissions_dashboard/dashboard_presentation.h"
#include "permissions_dashboard/permission_display_metadata.h"
#include "permissions_dashboard/permissions_dashboard_copy.h"
#include "permissions_dashboard/testing/dashboard_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvel {
namespace {

using grantel::PermissionType;
using Kind = PermissionType::Kind;

// Relies on the kinds being numbered from 0 without gaps and on custom being the last. A kind
// declared after custom would be missed. Custom is left out because it needs an identifier and a
// capability.
QList<PermissionType> plainTypes() {
    QList<PermissionType> types;
    for (int kind = 0; kind < static_cast<int>(Kind::custom); ++kind) {
        types.append(static_cast<Kind>(kind));
    }
    return types;
}

TEST(PermissionDisplayMetadata, sortsByRequirementThenOrderIntoTheDocumentedSequence) {
    auto types = plainTypes();
    // The pair compares the requirement first and the sort order second, so the enum must declare
    // required before recommended before optional.
    std::stable_sort(types.begin(), types.end(), [](const auto &a, const auto &b) {
        const auto left = displayMetadata(a);
        const auto right = displayMetadata(b);
        return std::pair(left.defaultRequirement, left.sortOrder) <
               std::pair(right.defaultRequirement, right.sortOrder);
    });
    // One required kind, two recommended ones, then twelve optional ones in sort order.
    const QList<PermissionType> expected = {
        Kind::accessibility,     Kind::inputMonitoring, Kind::screenRecording, Kind::camera,         Kind::microphone,
        Kind::speechRecognition, Kind::photos,          Kind::contacts,        Kind::calendars,      Kind::reminders,
        Kind::location,          Kind::notifications,   Kind::bluetooth,       Kind::fullDiskAccess, Kind::automation};
    EXPECT_EQ(types, expected);

    QList<int> orders;
    for (const auto &type : plainTypes()) {
        orders.append(displayMetadata(type).sortOrder);
    }
    // After sorting, each order must equal its index. A duplicate shows up as a mismatch: 0, 1, 1,
    // 3 fails at index 2.
    std::sort(orders.begin(), orders.end());
    for (int index = 0; index < orders.size(); ++index) {
        EXPECT_EQ(orders.at(index), index) << "sort orders must be unique and run 0 to 14";
    }
}

TEST(PermissionDisplayMetadata, onlyAccessibilityIsRequiredAndTwoAreRecommended) {
    for (const auto &type : plainTypes()) {
        const auto meta = displayMetadata(type);
        // Spelled out here instead of being read from the metadata, so a changed default fails
        // until this expression is changed too.
        const auto expected =
            type == PermissionType(Kind::accessibility) ? PermissionRequirement::required
            : (type == PermissionType(Kind::inputMonitoring) || type == PermissionType(Kind::screenRecording))
                ? PermissionRequirement::recommended
                : PermissionRequirement::optional;
        EXPECT_EQ(meta.defaultRequirement, expected) << type.stableIdentifier().toStdString();
        EXPECT_TRUE(meta.titleKey.startsWith(u"permissions.type.") && meta.titleKey.endsWith(u".title"));
        // Tests that the key is present before reading it. The shipped-text test below
        // dereferences the description key unchecked and depends on this.
        EXPECT_TRUE(meta.descriptionKey && meta.descriptionKey->endsWith(u".description"));
        EXPECT_TRUE(meta.systemImageName.has_value());
    }
    // Keys use underscores where the kind has a capital letter.
    EXPECT_EQ(displayMetadata(Kind::inputMonitoring).titleKey, u"permissions.type.input_monitoring.title");
    EXPECT_EQ(displayMetadata(Kind::photos).category, PermissionCategory::personalData);
}

TEST(PermissionDisplayMetadata, customPermissionKeepsItsIdentifierUnchangedInTheTitleKey) {
    // Mixed case, a dot and a hyphen: changing the case or replacing a character would show in the
    // title key.
    const auto type = PermissionType::custom({QStringLiteral("Cloud.Sync-Token"), {}});
    const auto meta = displayMetadata(type);
    // The order 999 puts a custom permission behind the built-in optional ones, which end at 14.
    EXPECT_EQ(meta, (PermissionDisplayMetadata{QStringLiteral("permissions.custom.Cloud.Sync-Token.title"),
                                               std::nullopt, QStringLiteral("questionmark.circle"), 999,
                                               PermissionRequirement::optional, PermissionCategory::system}));
}

TEST(PermissionDisplayMetadata, rawValuesRoundTripAndRejectOtherSpellings) {
    // Goes through each listed category, so two categories sharing one raw value would fail for at
    // least one of them.
    for (auto category : allPermissionCategories()) {
        EXPECT_EQ(permissionCategoryFromRawValue(rawValue(category)), category);
    }
    for (auto requirement : allPermissionRequirements()) {
        EXPECT_EQ(permissionRequirementFromRawValue(rawValue(requirement)), requirement);
    }
    EXPECT_EQ(permissionCategoryFromRawValue(QStringLiteral("personal_data")), PermissionCategory::personalData);
    // The raw value is personal_data; the spelling of the enumerator is refused, and matching is
    // case-sensitive, as the next line shows.
    EXPECT_FALSE(permissionCategoryFromRawValue(QStringLiteral("personalData")));
    EXPECT_FALSE(permissionRequirementFromRawValue(QStringLiteral("Required")));
    // The ends of the list are fixed because the order has a meaning: category groups are shown
    // with input first and automation last.
    EXPECT_EQ(allPermissionCategories().first(), PermissionCategory::input);
    EXPECT_EQ(allPermissionCategories().last(), PermissionCategory::automation);
}

// The host table starts empty and each test adds what it needs. The module table holds two texts,
// one of them under a key that the first test also gives to the host.
class DashboardLocalizationTest : public ::testing::Test {
protected:
    std::shared_ptr<doubles::MapStringLookup> host = std::make_shared<doubles::MapStringLookup>();
    std::shared_ptr<doubles::MapStringLookup> module = std::make_shared<doubles::MapStringLookup>(
        DashboardLocalization::moduleTableName(),
        QHash<QString, QString>{{QStringLiteral("permissions.request"), QStringLiteral("Request")},
                                {QStringLiteral("shared.permissions.accessibility.title"), QStringLiteral("Module")}});
    DashboardLocalization localization{host, QStringLiteral("Shared"), module};
};

TEST_F(DashboardLocalizationTest, prefersTheHostTableAndFallsBackToTheModuleTable) {
    // Both tables now hold this key with different texts, "Accessibility" and "Module", so the
    // result shows which one was used.
    host->insert(QStringLiteral("Shared"), QStringLiteral("shared.permissions.accessibility.title"),
                 QStringLiteral("Accessibility"));

    const auto hostText =
        localization.resolveLocalizedResource(QStringLiteral("shared.permissions.accessibility.title"));
    EXPECT_EQ(hostText.table(), u"Shared");
    // Compares the pointers: the resource must refer to the same lookup object, not to an equal
    // one.
    EXPECT_EQ(hostText.lookup(), host);
    EXPECT_EQ(hostText.text(), u"Accessibility");

    const auto moduleText = localization.resolveLocalizedResource(QStringLiteral("permissions.request"));
    EXPECT_EQ(moduleText.table(), DashboardLocalization::moduleTableName());
    EXPECT_EQ(moduleText.lookup(), module);
    EXPECT_EQ(moduleText.text(), u"Request");
}

TEST_F(DashboardLocalizationTest, aHostTextEqualToItsKeyCountsAsNoTranslation) {
    // A lookup answers the key when it has no text, so a text equal to its key looks the same as a
    // missing one and the module table is used.
    host->insert(QStringLiteral("Shared"), QStringLiteral("permissions.request"),
                 QStringLiteral("permissions.request"));
    EXPECT_EQ(localization.resolveLocalizedResource(QStringLiteral("permissions.request")).text(), u"Request");
}

TEST_F(DashboardLocalizationTest, aKeyNoTableHoldsShowsItself) {
    // The user sees the key and not an empty label, which keeps a missing text visible.
    EXPECT_EQ(localization.resolveLocalizedResource(QStringLiteral("permissions.nowhere")).text(),
              u"permissions.nowhere");
}

TEST_F(DashboardLocalizationTest, theChoiceIsMadeOnceButTheTextIsReadWhenShown) {
    host->insert(QStringLiteral("Shared"), QStringLiteral("permissions.request"), QStringLiteral("Ask"));
    const auto text = localization.resolveLocalizedResource(QStringLiteral("permissions.request"));
    // Replaces the text after the resource was made. The resource holds the table and the key, not
    // the text, so it returns the new one.
    host->insert(QStringLiteral("Shared"), QStringLiteral("permissions.request"), QStringLiteral("Ask Now"));
    EXPECT_EQ(text.text(), u"Ask Now");
}

TEST(DashboardModuleTable, theLibraryShipsATextForEveryKeyItUses) {
    const auto module = std::make_shared<BundledStringTable>(DashboardLocalization::moduleTableName());
    ASSERT_FALSE(module->isEmpty()) << "the dashboard's string table is not compiled in";
    // A host that translates nothing: every text must come from the dashboard's own table.
    DashboardLocalization localization(std::make_shared<KeyStringLookup>(), QStringLiteral("Shared"), module);

    // Collects the resources first, so that a single loop can apply the same three checks to them.
    QList<LocalizedResource> texts;
    for (const auto &copy : {PermissionsDashboardCopy::makeDefaultCopy(localization),
                             PermissionsDashboardCopy::makeOnboardingCopy(localization),
                             PermissionsDashboardCopy::makeMaintenanceCopy(localization)}) {
        // The members are listed by hand; a new text in the copy is covered only once it is added
        // here. The same holds for the presentation texts below.
        texts << copy.requestLabel << copy.openSettingsLabel << copy.statusGranted << copy.statusDenied
              << copy.statusRestricted << copy.statusNotDetermined << copy.statusUnknown << copy.statusUnsupported
              << copy.requiredBadgeLabel << copy.recommendedBadgeLabel << copy.requiredSectionTitle
              << copy.recommendedSectionTitle << copy.optionalSectionTitle << copy.relaunchHintLabel
              << copy.emptyStateTitle << copy.emptyStateDescription << copy.emptyStateHint << copy.errorTitle
              << copy.errorDismiss << copy.errorUrlUnavailable << copy.errorOpenFailed << copy.errorApiUnavailable;
    }
    for (const auto &presentation : {PermissionsDashboardPresentationCopy::standard(localization),
                                     PermissionsDashboardPresentationCopy::onboarding(localization),
                                     PermissionsDashboardPresentationCopy::maintenance(localization)}) {
        texts << presentation.title << presentation.description << presentation.refreshLabel
              << presentation.refreshHelp;
    }
    for (const auto &type : plainTypes()) {
        const auto meta = displayMetadata(type);
        texts << localization.resolveLocalizedResource(meta.titleKey)
              << localization.resolveLocalizedResource(*meta.descriptionKey);
    }
    for (auto category : allPermissionCategories()) {
        // Built from the raw value, so personalData asks for
        // permissions.category.personal_data.title.
        texts << localization.resolveLocalizedResource(QStringLiteral("permissions.category.") + rawValue(category) +
                                                       QStringLiteral(".title"));
    }
    // Added separately because statusLabel() uses this key for settings-only permissions and it is
    // not among the copy texts above.
    texts << localization.resolveLocalizedResource(QStringLiteral("permissions.status.settings_only"));

    for (const auto &text : texts) {
        EXPECT_EQ(text.table(), DashboardLocalization::moduleTableName());
        // A key without a text comes back as itself, so equality means that the entry is missing
        // from the table.
        EXPECT_NE(text.text(), text.key()) << "no text for " << text.key().toStdString();
        EXPECT_FALSE(text.text().isEmpty());
    }
    // The onboarding and maintenance empty states really differ from the default one.
    const auto standard = PermissionsDashboardCopy::makeDefaultCopy(localization);
    const auto onboarding = PermissionsDashboardCopy::makeOnboardingCopy(localization);
    // Compares the texts, since two different keys could still hold the same words.
    EXPECT_NE(standard.emptyStateTitle.text(), onboarding.emptyStateTitle.text());
    // The variants differ only in part: the request label is the same resource in both.
    EXPECT_EQ(standard.requestLabel, onboarding.requestLabel);
}

TEST(DashboardModuleTable, answersOnlyForItsOwnTable) {
    const BundledStringTable module(DashboardLocalization::moduleTableName());
    // The key exists in the module table, but under another table name the lookup answers the key,
    // as for a missing text.
    EXPECT_EQ(module.string(QStringLiteral("permissions.request"), QStringLiteral("Shared")), u"permissions.request");
    EXPECT_EQ(module.string(QStringLiteral("permissions.request"), DashboardLocalization::moduleTableName()),
              u"Request");
}

} // namespace
} // namespace sorvel
