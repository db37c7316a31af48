/*
 * Checks what the permissions window is made of: the list of permissions with their texts and
 * symbols, and the configuration that the dashboard view is run with. The texts come from a lookup
 * filled from the factory's own entries, and the permission store and checker are fakes that
 * record what is asked of them. That record shows which of the two the view turns to when it
 * appears and when it is refreshed.
 */
#include "shell/permissions_window_factory.h"

#include "features/services/testing/in_memory_stores.h"
#include "foundation/manual_scheduler.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

struct PermissionsWindowFactoryTest : ::testing::Test {
    // Filled by a lambda that runs as the fixture is built. The prefixes "Title of " and "About "
    // occur only in this table, so a text that begins with one was looked up and is not a bare key
    // or a default.
    std::shared_ptr<sorvel::testing::TableStringLookup> strings = [] {
        auto lookup = std::make_shared<sorvel::testing::TableStringLookup>();
        for (const auto &entry : PermissionsWindowFactory::dashboardEntries()) {
            lookup->set(entry.titleKey, QStringLiteral("Title of ") + entry.titleKey);
            lookup->set(entry.descriptionKey, QStringLiteral("About ") + entry.descriptionKey);
        }
        return lookup;
    }();
    std::shared_ptr<features::testing::FakeSystemPermissionsStore> store =
        std::make_shared<features::testing::FakeSystemPermissionsStore>();
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker =
        std::make_shared<grantel::doubles::FixedPermissionChecker>();
};

TEST_F(PermissionsWindowFactoryTest, ListsTheFivePermissionsWithTheProgramsTextsAndSymbols) {
    const auto items = PermissionsWindowFactory::dashboardItems(strings);
    using grantel::PermissionType;
    const QList<PermissionType> order{PermissionType::accessibility(), PermissionType::screenRecording(),
                                      PermissionType::notifications(), PermissionType::inputMonitoring(),
                                      PermissionType::automation()};
    // Stops the test on a wrong count, because the loop below indexes five items.
    ASSERT_EQ(items.size(), 5);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(items[index].id, order[index]);
        EXPECT_TRUE(items[index].title.text().startsWith(u"Title of shared.permissions."));
        ASSERT_TRUE(items[index].description);
        EXPECT_TRUE(items[index].description->text().startsWith(u"About shared.permissions."));
        EXPECT_EQ(items[index].requirement, displayMetadata(order[index]).defaultRequirement);
    }
    // Items 1 and 4 have symbols chosen by the program, while the other three take the one from
    // the permission's own metadata.
    EXPECT_EQ(items[1].systemImage, QStringLiteral("display"));
    EXPECT_EQ(items[4].systemImage, QStringLiteral("gearshape.2"));
    EXPECT_EQ(items[0].systemImage, displayMetadata(order[0]).systemImageName);
    EXPECT_EQ(items[2].systemImage, displayMetadata(order[2]).systemImageName);
    EXPECT_EQ(items[3].systemImage, displayMetadata(order[3]).systemImageName);
}

TEST_F(PermissionsWindowFactoryTest, GroupsByRequirementReadsOnAppearAndRefreshesTheProgramsStore) {
    const auto configuration = PermissionsWindowFactory::dashboardConfiguration(store, strings, checker);
    EXPECT_EQ(configuration.grouping, PermissionsDashboardView::Grouping::byRequirement);
    EXPECT_EQ(configuration.refreshPolicy, PermissionsDashboardView::RefreshPolicy::onAppear());
    EXPECT_TRUE(configuration.showsHeader && configuration.showsRefreshRow);
    EXPECT_EQ(configuration.table, u"Shared");
    EXPECT_FALSE(configuration.itemGroups.has_value());

    // Declared before the view that gets its address, so that it outlives the view.
    foundation::ManualScheduler scheduler;
    PermissionsDashboardView::Services services;
    services.scheduler = &scheduler;
    PermissionsDashboardView view(configuration, services);
    view.show();
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(store->refreshes, 0) << "reading the statuses when shown leaves the program's store alone";
    // The statuses were read all the same, through the checker.
    EXPECT_FALSE(checker->statusRequests.isEmpty());

    // An explicit refresh does reach the program's store, and exactly once; the earlier check for
    // 0 shows that the call comes from here.
    view.refreshAll();
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(store->refreshes, 1);
}

} // namespace
} // namespace sorvel::shell
