/*
 * Checks four boxes that stand between observers and a shared store: gestures, registered apps,
 * running apps and system permissions. Each test builds an in-memory store, wraps it in a box,
 * attaches observers, then makes changes through the box or directly on the store. The store's
 * counters show whether the box asked the store or answered from its own mirror. Order matters
 * throughout: what the store holds before the box is built is its starting mirror, and observers
 * attached late do not count earlier changes.
 */
#include "features/services/gestures_store_box.h"
#include "features/services/registered_apps_store_box.h"
#include "features/services/running_apps_store_box.h"
#include "features/services/system_permissions_store_box.h"
#include "features/services/testing/in_memory_stores.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;

namespace {

// The scope defaults to global, so two gestures made here with the same pattern clash whatever
// their names.
GestureInfo gesture(const QString &name, GesturePattern pattern, GestureScope scope = GestureScope::global()) {
    return GestureInfo::make(name, std::move(pattern), {}, std::move(scope));
}

AppInfo app(const QString &id) {
    return AppInfo{id, id, true, RequiredModifierKeys::none()};
}

} // namespace

TEST(GesturesStoreBoxTest, MirrorsTheStoreBeforeObserversAreToldOfAChange) {
    auto store = std::make_shared<InMemoryGesturesStore>();
    GesturesStoreBox box(store);
    // Building the box costs exactly one read, which fills the mirror.
    EXPECT_EQ(store->reads, 1);

    const auto first = gesture(QStringLiteral("Back"), {pellum::GestureDirection::left});
    QList<int> sizesSeenBySignal;
    // Reads the box inside the signal on purpose: if the signal came before the mirror was
    // updated, the list would be 0, 1 instead of 1, 2.
    QObject::connect(&box, &GesturesStoreBox::changed,
                     [&] { sizesSeenBySignal.append(int(box.allGestures().size())); });
    EXPECT_TRUE(box.add(first));
    // A change made on the store itself reaches the box the same way.
    EXPECT_TRUE(store->add(gesture(QStringLiteral("Up"), {pellum::GestureDirection::up})));

    EXPECT_EQ(sizesSeenBySignal, (QList<int>{1, 2}));
    EXPECT_EQ(box.allGestures(), store->allGestures());
    EXPECT_EQ(box.gesture(first.id)->name, QStringLiteral("Back"));
}

TEST(GesturesStoreBoxTest, RefusedAddAnswersFalseAndAnUnchangedAnnouncementStillRefreshes) {
    auto store = std::make_shared<InMemoryGesturesStore>();
    GesturesStoreBox box(store);
    ASSERT_TRUE(box.add(gesture(QStringLiteral("Back"), {pellum::GestureDirection::left})));
    int changes = 0;
    // Connected after the first add, so the count starts from zero for the refused one.
    QObject::connect(&box, &GesturesStoreBox::changed, [&] { ++changes; });

    // The name differs but pattern and scope match the stored gesture, which is enough for a
    // refusal; a refusal sends no signal.
    EXPECT_FALSE(box.add(gesture(QStringLiteral("Again"), {pellum::GestureDirection::left})));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.allGestures().size(), 1);

    // The store announces with its contents unaltered, and the box passes that on without
    // comparing old and new.
    store->touch();
    EXPECT_EQ(changes, 1);
}

TEST(GesturesStoreBoxTest, BoxAnnouncesWillChangeWithOldMirrorAndDidChangeWithNew) {
    auto store = std::make_shared<InMemoryGesturesStore>();
    GesturesStoreBox box(store);
    // No size can be -1, so a callback that never ran fails the checks below.
    qsizetype before = -1;
    qsizetype after = -1;
    auto willToken = box.observeWillChange([&] { before = box.allGestures().size(); });
    auto didToken = box.observeDidChange([&] { after = box.allGestures().size(); });
    box.add(gesture(QStringLiteral("Back"), {pellum::GestureDirection::left}));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

TEST(GesturesStoreBoxTest, AnnouncementsAfterTheBoxIsGoneDoNothing) {
    auto store = std::make_shared<InMemoryGesturesStore>();
    auto box = std::make_unique<GesturesStoreBox>(store);
    box.reset();
    EXPECT_TRUE(store->add(gesture(QStringLiteral("Back"), {pellum::GestureDirection::left})));
    // The one read is from construction; an observation left behind by the destroyed box could
    // read again or touch freed memory.
    EXPECT_EQ(store->reads, 1);
}

TEST(RegisteredAppsStoreBoxTest, AppsObserverGetsCurrentMirrorThenEveryWrite) {
    auto store = std::make_shared<InMemoryRegisteredAppsStore>();
    store->add(app(QStringLiteral("org.gnome.Nautilus")));
    RegisteredAppsStoreBox box(store);

    QList<qsizetype> delivered;
    auto token = box.observeApps([&](const AppInfoSet &apps) { delivered.append(apps.size()); });
    // Registering delivers the current mirror at once, before any write.
    EXPECT_EQ(delivered, (QList<qsizetype>{1}));

    box.remove(app(QStringLiteral("org.gnome.Nautilus")));
    EXPECT_TRUE(box.apps().isEmpty());
    EXPECT_EQ(delivered, (QList<qsizetype>{1, 0}));

    EXPECT_TRUE(box.add(app(QStringLiteral("firefox-esr"))));
    EXPECT_FALSE(box.add(app(QStringLiteral("firefox-esr"))));
    EXPECT_TRUE(box.setEnabled(false, app(QStringLiteral("firefox-esr"))));
    EXPECT_FALSE(box.setEnabled(false, app(QStringLiteral("unknown"))));
    // Index 0 is the second app, because the first was removed above.
    EXPECT_FALSE(box.apps().at(0).isEnabled);
    EXPECT_TRUE(box.contains(QStringLiteral("firefox-esr")));
}

// Following the store makes the desktop follow every other program's windows: only while a list is on screen.
TEST(RunningAppsStoreBoxTest, MirrorsTheStoreOnlyWhileObservedAndAsksItOtherwise) {
    auto store = std::make_shared<InMemoryRunningAppsStore>();
    auto box = std::make_unique<RunningAppsStoreBox>(store);
    EXPECT_EQ(box->wrapped().get(), store.get());
    int changes = 0;
    QObject::connect(box.get(), &RunningAppsStoreBox::changed, [&] { ++changes; });
    store->setRunningApps({app(QStringLiteral("a")), app(QStringLiteral("b"))});
    // Connecting to the box's signal does not count as observing it, so the store is still not
    // followed.
    EXPECT_EQ(store->observers(), 0);
    EXPECT_EQ(box->runningApps().size(), 2) << "asked afresh";
    EXPECT_EQ(changes, 0);

    int told = 0;
    auto shown = box->observeDidChange([&] { ++told; });
    auto alsoShown = box->observeWillChange([] {});
    EXPECT_EQ(store->observers(), 1) << "one observation of the store, however many of the box";
    store->setRunningApps({app(QStringLiteral("a"))});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(changes, 1);
    // Only the difference matters from here: a mirrored answer leaves the count as it is.
    const int reads = store->reads;
    EXPECT_EQ(box->runningApps().size(), 1);
    EXPECT_EQ(store->reads, reads) << "answered from the mirror";

    shown.cancel();
    EXPECT_EQ(store->observers(), 1) << "still observed";
    // Both tokens share one store observation, which ends with the last of them, in whichever
    // kind.
    alsoShown.cancel();
    EXPECT_EQ(store->observers(), 0);
    store->setRunningApps({});
    EXPECT_EQ(changes, 1);
    // The mirror last held one app, so an empty answer proves the store was asked again.
    EXPECT_TRUE(box->runningApps().isEmpty());

    // A token that outlives its box ends nothing more.
    auto late = box->observeDidChange([] {});
    box.reset();
    // Destroying the box ends its store observation even though a token is still held.
    EXPECT_EQ(store->observers(), 0);
    late.cancel();
}

TEST(SystemPermissionsStoreBoxTest, ReadsEachFlagOnceAtStartAndRewritesAllFiveOnEveryChange) {
    auto store = std::make_shared<FakeSystemPermissionsStore>();
    store->flags[2] = true;
    SystemPermissionsStoreBox box(store);
    for (int flag = 0; flag < 5; ++flag) {
        EXPECT_EQ(store->flagReads[flag], 1);
    }
    EXPECT_TRUE(box.screenRecordingGranted());

    int changes = 0;
    QObject::connect(&box, &SystemPermissionsStoreBox::changed, [&] { ++changes; });
    store->setFlag(0, true);
    for (int flag = 0; flag < 5; ++flag) {
        // One changed flag makes the box read all five again, 1 + 1 = 2 each, yet it signals once.
        EXPECT_EQ(store->flagReads[flag], 2);
    }
    EXPECT_TRUE(box.accessibilityGranted());
    EXPECT_FALSE(box.automationGranted());
    EXPECT_TRUE(box.screenRecordingGranted());
    EXPECT_EQ(changes, 1);

    box.refreshAll();
    box.requestAccessibilityPermission();
    box.requestNotificationPermission();
    EXPECT_EQ(store->refreshes, 1);
    EXPECT_EQ(store->requests, (QStringList{QStringLiteral("accessibility"), QStringLiteral("notifications")}));
}
