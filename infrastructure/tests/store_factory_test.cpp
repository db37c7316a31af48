/*
 * Checks that stores made by one factory share a settings file and a debounced save. Changes stay
 * in a store's memory until a hand-driven scheduler passes the delay, a flush is asked for, or the
 * application announces that it is quitting. Each test reads the settings back directly, so what
 * was written is told apart from what a store merely holds.
 */
#include "sorvel/infrastructure/store_factory.h"

#include "sorvel/infrastructure/flush_saves_on_quit.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/defaults_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;

TEST(StoreFactory, BuildsStoresOverTheUserDefaultsWithAHalfSecondDebounce) {
    QTemporaryDir directory;
    foundation::ManualScheduler scheduler;
    auto defaults = SettingsUserDefaults::iniFile(directory.filePath(QStringLiteral("d.ini")));
    const StoreFactory factory(*defaults, scheduler, std::make_shared<KeyStringLookup>());

    auto gestures = factory.makeGesturesStore();
    auto apps = factory.makeRegisteredAppsStore(gestures);
    apps->ensureDefaultApps();
    EXPECT_EQ(gestures->allGestures().size(), 13);
    EXPECT_TRUE(gestures->hasPendingSave());
    // At 499 ms nothing may be stored yet; the single millisecond after it completes the 500 ms
    // delay and triggers the write.
    scheduler.advance(499ms);
    EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
    scheduler.advance(1ms);
    EXPECT_EQ(QJsonDocument::fromJson(*defaults->get(DefaultsKeys::Stores::registeredGestures)).array().size(), 13);

    // A second store loads what is stored at the moment it is made, independently of the first.
    gestures->remove(gestures->allGestures().at(0));
    // The removal above is still waiting, so the settings hold 13 gestures while the first store
    // holds 12.
    auto second = factory.makeGesturesStore();
    EXPECT_EQ(second->allGestures().size(), 13);
    EXPECT_EQ(gestures->allGestures().size(), 12);

    // Quitting flushes what is still waiting.
    EXPECT_TRUE(gestures->flushPendingSave());
    EXPECT_EQ(QJsonDocument::fromJson(*defaults->get(DefaultsKeys::Stores::registeredGestures)).array().size(), 12);
}

TEST(StoreFactory, PendingSavesAreWrittenWhenTheApplicationQuits) {
    QTemporaryDir directory;
    foundation::ManualScheduler scheduler;
    auto defaults = SettingsUserDefaults::iniFile(directory.filePath(QStringLiteral("d.ini")));
    const StoreFactory factory(*defaults, scheduler, std::make_shared<KeyStringLookup>());
    auto gestures = factory.makeGesturesStore();
    auto apps = factory.makeRegisteredAppsStore(gestures);
    apps->add(AppInfo{QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), true, {}});
    // The scheduler is never advanced in this test, which leaves the quit signal as the one thing
    // that can cause the write.
    ASSERT_TRUE(apps->hasPendingSave());

    const auto connection = flushSavesWhenQuitting(*QCoreApplication::instance(), gestures, apps, defaults.get());
    // The signal is private to Qt's class and cannot be emitted from here, so it is invoked by
    // name; the direct connection runs it before the call returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The application object outlives this test, so the connection must go before the local stores
    // and settings do.
    QObject::disconnect(connection);
    EXPECT_FALSE(apps->hasPendingSave());
    EXPECT_FALSE(gestures->hasPendingSave());
    EXPECT_EQ(DefaultsRegisteredAppsPersistence(*defaults).load().size(), 1);
    // The test adds no gesture itself; the three expected here come from the stores.
    EXPECT_EQ(DefaultsGesturePersistence(*defaults).load().size(), 3);
}
