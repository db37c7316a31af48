/*
 * Checks the values the permissions dashboard displays, without creating a widget: items, their
 * sorting and grouping, button rules, labels, tints and summary counts. The fixture holds two
 * in-memory string tables that answer the key for any text they lack, so most expectations compare
 * keys or whole resources instead of translated text. Items are built through the fixture's
 * localization and then handed, often with its copy, to the function under test. The button rules
 * run as a parameterised suite on the same fixture, with one row per pair of capability and
 * result.
 */
#include "permissions_dashboard/dashboard_presentation.h"
#include "permissions_dashboard/permission_button_rules.h"
#include "permissions_dashboard/permissions_dashboard_grouping.h"
#include "permissions_dashboard/testing/dashboard_doubles.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using grantel::PermissionCapability;
using grantel::PermissionError;
using grantel::PermissionStatus;
using grantel::PermissionStatusResult;
using grantel::PermissionType;
using Kind = PermissionType::Kind;
using Item = PermissionsDashboardItem;

// GoogleTest builds a new fixture for each test, so texts that one test inserts are not seen by
// the next.
class DashboardValuesTest : public ::testing::Test {
protected:
    // The order of these four members matters: they are initialized from top to bottom, the
    // localization needs both tables and the copy needs the localization.
    std::shared_ptr<doubles::MapStringLookup> host = std::make_shared<doubles::MapStringLookup>();
    std::shared_ptr<doubles::MapStringLookup> module = std::make_shared<doubles::MapStringLookup>();
    DashboardLocalization localization{host, QStringLiteral("Shared"), module};
    // Built before any test body runs, so while both tables are still empty. Tests compare results
    // with these resources, not with fixed words.
    PermissionsDashboardCopy copy = PermissionsDashboardCopy::makeDefaultCopy(localization);

    // Passes no overrides, so description, symbol and requirement come from the metadata of the
    // type.
    Item item(PermissionType type) { return Item::fromKeys(std::move(type), localization); }
    // Reduces items to their types, so that one expectation covers both which items are there and
    // their order.
    static QList<PermissionType> ids(const QList<Item> &items) {
        QList<PermissionType> result;
        for (const auto &item : items) {
            result.append(item.id);
        }
        return result;
    }
};

TEST_F(DashboardValuesTest, itemFromKeysTakesWhatIsGivenAndFillsTheRestFromMetadata) {
    // Must be inserted before the item is made: the host table is chosen only if it already holds
    // a text that differs from the key.
    host->insert(QStringLiteral("Shared"), QStringLiteral("shared.permissions.screenrecording.title"),
                 QStringLiteral("Screen Recording"));
    // Only the two keys and the symbol are given. Requirement and category are left out, so they
    // come from the metadata as recommended and capture.
    const auto screen =
        Item::fromKeys(Kind::screenRecording, localization,
                       {.titleKey = QStringLiteral("shared.permissions.screenrecording.title"),
                        .descriptionKey = QStringLiteral("shared.permissions.screenrecording.description"),
                        .systemImage = QStringLiteral("display")});
    EXPECT_EQ(screen.title.text(), u"Screen Recording");
    EXPECT_EQ(screen.title.table(), u"Shared");
    ASSERT_TRUE(screen.description);
    // No table holds a text for this key, so the key itself is checked.
    EXPECT_EQ(screen.description->key(), u"shared.permissions.screenrecording.description");
    EXPECT_EQ(screen.systemImage, u"display");
    EXPECT_EQ(screen.requirement, PermissionRequirement::recommended);
    EXPECT_EQ(screen.category, PermissionCategory::capture);

    const auto accessibility = item(Kind::accessibility);
    EXPECT_EQ(accessibility.title.key(), u"permissions.type.accessibility.title");
    EXPECT_EQ(accessibility.description->key(), u"permissions.type.accessibility.description");
    EXPECT_EQ(accessibility.systemImage, u"accessibility");
    EXPECT_TRUE(accessibility.isRequired());
}

TEST_F(DashboardValuesTest, switchesOffTheDefaultsOneByOne) {
    // Each flag turns off one default and leaves nothing in its place for the description and the
    // symbol. The requirement cannot be empty, so accessibility, required by its metadata, becomes
    // optional here.
    const auto plain =
        Item::fromKeys(Kind::accessibility, localization,
                       {.usesDefaultDescription = false, .usesDefaultSymbol = false, .usesDefaultRequirement = false});
    EXPECT_FALSE(plain.description);
    EXPECT_FALSE(plain.systemImage);
    EXPECT_TRUE(plain.isOptional()) << "without the default requirement an item is optional, whatever its kind";
    EXPECT_EQ(plain.category, PermissionCategory::input) << "the category always falls back to the metadata";

    // The identifier goes into the title key: "sync" gives permissions.custom.sync.title.
    const auto custom = item(PermissionType::custom({QStringLiteral("sync"), {}}));
    EXPECT_FALSE(custom.description) << "custom permissions have no default description";
    EXPECT_EQ(custom.systemImage, u"questionmark.circle");
    EXPECT_EQ(custom.title.key(), u"permissions.custom.sync.title");
}

TEST_F(DashboardValuesTest, itemsForTypesAreSortedThenFiltered) {
    // Camera comes first here but fourth in the result. Requirement sorts first: accessibility is
    // required, input monitoring and screen recording are recommended, camera and location are
    // optional. Within one requirement the sort order of the metadata decides.
    const QList<PermissionType> types = {Kind::camera, Kind::accessibility, Kind::inputMonitoring, Kind::location,
                                         Kind::screenRecording};
    // With both flags true the items carry their default description and symbol; with both false,
    // as below, they carry neither.
    const auto all = Item::items(types, localization, true, true);
    EXPECT_EQ(ids(all), (QList<PermissionType>{Kind::accessibility, Kind::inputMonitoring, Kind::screenRecording,
                                               Kind::camera, Kind::location}));
    EXPECT_TRUE(all.first().description);
    EXPECT_EQ(all.first().systemImage, u"accessibility");

    // The filter removes accessibility alone, and the other four keep their sorted order.
    const auto bare = Item::items(types, localization, false, false, RequirementFilter::nonRequired);
    EXPECT_EQ(ids(bare),
              (QList<PermissionType>{Kind::inputMonitoring, Kind::screenRecording, Kind::camera, Kind::location}));
    EXPECT_FALSE(bare.first().description);
    EXPECT_FALSE(bare.first().systemImage);

    EXPECT_EQ(ids(Item::items(types, localization, false, false, RequirementFilter::requiredOnly)),
              QList<PermissionType>{Kind::accessibility});
    // Input monitoring and screen recording are the two recommended ones, camera and location the
    // two optional ones. With the single required item that accounts for all five.
    EXPECT_EQ(Item::items(types, localization, false, false, RequirementFilter::recommendedOnly).size(), 2);
    EXPECT_EQ(Item::items(types, localization, false, false, RequirementFilter::optionalOnly).size(), 2);
}

TEST_F(DashboardValuesTest, groupsByRequirementAlwaysThreeInOrderKeepingInputOrder) {
    // One required item, none recommended and two optional, so the groups must hold 1, 0 and 2
    // items.
    const QList<Item> items = {item(Kind::notifications), item(Kind::accessibility), item(Kind::automation)};
    const auto groups =
        PermissionsDashboardItemGroup::groups(items, PermissionsDashboardGrouping::byRequirement, copy, localization);
    // An assertion that stops the test, because the lines below index the list and a shorter one
    // would be read out of range.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, u"required");
    EXPECT_EQ(groups[0].title, copy.requiredSectionTitle);
    EXPECT_EQ(ids(groups[0].items), QList<PermissionType>{Kind::accessibility});
    EXPECT_EQ(groups[1].id, u"recommended");
    // An empty requirement group is still returned, so callers can rely on the positions 0, 1 and
    // 2.
    EXPECT_TRUE(groups[1].items.isEmpty());
    EXPECT_EQ(groups[2].id, u"optional");
    EXPECT_EQ(ids(groups[2].items), (QList<PermissionType>{Kind::notifications, Kind::automation}));
}

TEST_F(DashboardValuesTest, groupsByCategoryOnlyWhereThereAreItems) {
    // Automation comes first in the input but last in the groups: the groups follow the order of
    // the categories, and only the items inside a group keep the input order, as photos and
    // contacts do.
    const QList<Item> items = {item(Kind::automation), item(Kind::photos), item(Kind::accessibility),
                               item(Kind::contacts)};
    const auto groups =
        PermissionsDashboardItemGroup::groups(items, PermissionsDashboardGrouping::byCategory, copy, localization);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, u"input");
    EXPECT_EQ(groups[1].id, u"personal_data");
    EXPECT_EQ(groups[1].title->key(), u"permissions.category.personal_data.title");
    EXPECT_EQ(ids(groups[1].items), (QList<PermissionType>{Kind::photos, Kind::contacts}));
    EXPECT_EQ(groups[2].id, u"automation");

    // Without items the groupings differ: by category there is no group at all, while no grouping
    // still gives one untitled group named "all" with an empty list.
    EXPECT_TRUE(PermissionsDashboardItemGroup::groups({}, PermissionsDashboardGrouping::byCategory, copy, localization)
                    .isEmpty());
    const auto none = PermissionsDashboardItemGroup::groups({}, PermissionsDashboardGrouping::none, copy, localization);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].id, u"all");
    EXPECT_FALSE(none[0].title);
    EXPECT_TRUE(none[0].items.isEmpty());
}

// One row of the button table. The capability belongs to the permission itself, while an
// unsupported status carries a second one of its own, and the two may disagree.
struct ButtonCase {
    // Becomes part of the test name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char *name;
    PermissionCapability capability;
    PermissionStatusResult status;
    bool showsRequest;
    bool showsOpenSettings;
    // GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the
    // raw bytes of the struct.
    friend void PrintTo(const ButtonCase &value, std::ostream *out) { *out << value.name; }
};

// Extends the fixture so that item() is available, and adds the parameter that TEST_P needs. The
// base class stays free of it and still works with TEST_F.
class ButtonRulesTest : public DashboardValuesTest, public ::testing::WithParamInterface<ButtonCase> {};

// Defined above the capabilities that are built from it, since globals in one file are initialized
// in the order they are written.
const QUrl settingsPage(QStringLiteral("settings://privacy"));
// These four differ only in the second field, whether access can be requested, and in the third,
// the settings page.
const PermissionCapability withPage{true, true, settingsPage, false};
const PermissionCapability withPageNoRequest{true, false, settingsPage, false};
const PermissionCapability noPage{true, true, std::nullopt, false};
const PermissionCapability noPageNoRequest{true, false, std::nullopt, false};

// The request button appears exactly when the status is notDetermined, even if the capability has
// no request. Opening settings needs a page and a status of denied, restricted, unknown or
// failure; notDetermined shows it only when access cannot be requested, and granted does not show
// it. For an unsupported result the page carried by the result counts, not the one of the
// permission: noPage with unsupported(withPage) shows the button, and the reverse does not.
INSTANTIATE_TEST_SUITE_P(
    AllResults, ButtonRulesTest,
    ::testing::Values(
        ButtonCase{"undecidedRequestable", withPage, PermissionStatusResult::success(PermissionStatus::notDetermined),
                   true, false},
        ButtonCase{"undecidedOnlyInSettings", withPageNoRequest,
                   PermissionStatusResult::success(PermissionStatus::notDetermined), true, true},
        ButtonCase{"grantedWithoutRequest", noPageNoRequest, PermissionStatusResult::success(PermissionStatus::granted),
                   false, false},
        ButtonCase{"grantedWithPage", withPage, PermissionStatusResult::success(PermissionStatus::granted), false,
                   false},
        ButtonCase{"deniedWithPage", withPage, PermissionStatusResult::success(PermissionStatus::denied), false, true},
        ButtonCase{"deniedWithoutPage", noPage, PermissionStatusResult::success(PermissionStatus::denied), false,
                   false},
        ButtonCase{"restrictedWithPage", withPage, PermissionStatusResult::success(PermissionStatus::restricted), false,
                   true},
        ButtonCase{"unknownWithPage", withPage, PermissionStatusResult::success(PermissionStatus::unknown), false,
                   true},
        ButtonCase{"unsupportedCarryingAPage", noPage, PermissionStatusResult::unsupported(withPage), false, true},
        ButtonCase{"unsupportedWithoutPage", withPage, PermissionStatusResult::unsupported(noPage), false, false},
        ButtonCase{"failureWithPage", withPage, PermissionStatusResult::failure(PermissionError::apiUnavailable), false,
                   true},
        ButtonCase{"failureWithoutPage", noPage, PermissionStatusResult::failure(PermissionError::apiUnavailable),
                   false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(ButtonRulesTest, decidesFromTheResultAndThePermissionsSettingsPage) {
    const auto &param = GetParam();
    // A custom permission takes its capability from the row, which a built-in kind could not do.
    const auto subject = item(PermissionType::custom({QStringLiteral("probe"), param.capability}));
    EXPECT_EQ(defaultShowsRequestButton(subject, param.status), param.showsRequest);
    // The overload without an item must agree with the one above, because the request button
    // depends on the status alone.
    EXPECT_EQ(defaultShowsRequestButton(param.status), param.showsRequest);
    EXPECT_EQ(defaultShowsOpenSettingsButton(subject, param.status), param.showsOpenSettings);
}

TEST_F(DashboardValuesTest, statusLabelsAndTintsFollowTheResult) {
    const auto accessibility = item(Kind::accessibility);
    const auto automation = item(Kind::automation);
    const auto label = [&](const Item &subject, const PermissionStatusResult &status) {
        return statusLabel(subject, status, copy, localization);
    };
    EXPECT_EQ(label(accessibility, PermissionStatusResult::success(PermissionStatus::granted)), copy.statusGranted);
    EXPECT_EQ(label(accessibility, PermissionStatusResult::success(PermissionStatus::denied)), copy.statusDenied);
    EXPECT_EQ(label(accessibility, PermissionStatusResult::success(PermissionStatus::restricted)),
              copy.statusRestricted);
    EXPECT_EQ(label(accessibility, PermissionStatusResult::success(PermissionStatus::notDetermined)),
              copy.statusNotDetermined);
    // A failed check is shown as an unknown status; the error itself does not reach the label.
    EXPECT_EQ(label(accessibility, PermissionStatusResult::failure(PermissionError::openFailed)), copy.statusUnknown);
    EXPECT_EQ(label(accessibility, PermissionStatusResult::unsupported({})), copy.statusUnsupported);
    // Automation gets the settings-only text where accessibility gets the unsupported one. That
    // text is not a member of the copy used here, so it is compared by key.
    EXPECT_EQ(label(automation, PermissionStatusResult::unsupported({})).key(), u"permissions.status.settings_only");
    // A custom permission is settings-only by its own capability, not by the one the answer carries.
    const auto settingsOnly = item(PermissionType::custom({QStringLiteral("x"), {false, false, std::nullopt, false}}));
    // The answer carries a capability whose first field is true, but the first field of the
    // permission is false, and that one decides.
    EXPECT_EQ(label(settingsOnly, PermissionStatusResult::unsupported(withPage)).key(),
              u"permissions.status.settings_only");
    // Differs from the permission above in the first field only, which is enough to turn the label
    // back to unsupported.
    const auto checkable = item(PermissionType::custom({QStringLiteral("y"), {true, false, std::nullopt, false}}));
    EXPECT_EQ(label(checkable, PermissionStatusResult::unsupported({})), copy.statusUnsupported);

    EXPECT_EQ(statusTint(PermissionStatusResult::success(PermissionStatus::granted)),
              (DashboardTintStyle{DashboardTint::green, 0.6}));
    EXPECT_EQ(statusTint(PermissionStatusResult::success(PermissionStatus::denied)),
              (DashboardTintStyle{DashboardTint::red, 0.6}));
    EXPECT_EQ(statusTint(PermissionStatusResult::success(PermissionStatus::restricted)),
              (DashboardTintStyle{DashboardTint::orange, 0.6}));
    // A failure and an unknown status share the neutral tint, in line with the shared label for
    // unknown.
    EXPECT_EQ(statusTint(PermissionStatusResult::failure(PermissionError::openFailed)).tint, DashboardTint::secondary);
    EXPECT_EQ(statusTint(PermissionStatusResult::success(PermissionStatus::unknown)).tint, DashboardTint::secondary);
}

TEST_F(DashboardValuesTest, rowDetailsDependOnTheTypeOnly) {
    // The relaunch line shows where a relaunch is needed, and nothing built in needs one on this desktop.
    for (const auto kind : {Kind::accessibility, Kind::inputMonitoring, Kind::screenRecording, Kind::notifications,
                            Kind::automation, Kind::fullDiskAccess}) {
        EXPECT_FALSE(showsRelaunchHint(kind)) << PermissionType(kind).stableIdentifier().toStdString();
    }
    // The fourth field alone decides: it is true here with the others unset, and false in the next
    // line although the first two are true.
    EXPECT_TRUE(showsRelaunchHint(PermissionType::custom({QStringLiteral("r"), {false, false, std::nullopt, true}})));
    EXPECT_FALSE(showsRelaunchHint(PermissionType::custom({QStringLiteral("n"), {true, true, std::nullopt, false}})));

    // Not const, because the symbol is removed below to reach the fallback.
    auto custom = item(PermissionType::custom({QStringLiteral("z"), {}}));
    EXPECT_EQ(rowSymbolName(custom), u"questionmark.circle");
    custom.systemImage.reset();
    EXPECT_EQ(rowSymbolName(custom), u"questionmark.circle") << "falls back to the metadata";
    auto own = item(Kind::automation);
    // A symbol set on the item wins over the one in the metadata.
    own.systemImage = QStringLiteral("gearshape.2");
    EXPECT_EQ(rowSymbolName(own), u"gearshape.2");

    // The identifier is a fixed prefix plus the type in lower case with hyphens, so
    // screenRecording ends in screen-recording.
    EXPECT_EQ(requestButtonIdentifier(Kind::screenRecording), u"permission-request-screen-recording");
    EXPECT_EQ(openSettingsButtonIdentifier(Kind::accessibility), u"permission-settings-accessibility");
    EXPECT_EQ(requirementTint(PermissionRequirement::required), DashboardTint::red);
    EXPECT_EQ(requirementTint(PermissionRequirement::recommended), DashboardTint::orange);
    EXPECT_EQ(requirementTint(PermissionRequirement::optional), DashboardTint::secondary);
}

TEST_F(DashboardValuesTest, summaryCountsEveryItemByRequirementIncludingZeroes) {
    // Gives the counts 1, 0 and 2. The zero for recommended must still appear as a metric of its
    // own.
    const QList<Item> items = {item(Kind::accessibility), item(Kind::notifications), item(Kind::automation)};
    const auto metrics = summaryMetrics(items, copy);
    ASSERT_EQ(metrics.size(), 3);
    // Compares the whole value, so id, count, title and tint are all covered for the required
    // metric.
    EXPECT_EQ(metrics[0], (PermissionsDashboardSummaryMetric{QStringLiteral("required"), 1, copy.requiredSectionTitle,
                                                             DashboardTint::red}));
    EXPECT_EQ(metrics[1].id, u"recommended");
    EXPECT_EQ(metrics[1].count, 0);
    EXPECT_EQ(metrics[2].count, 2);
    EXPECT_EQ(metrics[2].tint, DashboardTint::secondary);
}

} // namespace
} // namespace sorvel
