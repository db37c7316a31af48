/*
 * Fills in-memory stores with gestures whose patterns are computed from their index, so equal
 * arguments give equal patterns. The gestures store is made first because the applications store
 * is handed it, and both use the fixture's scheduler, which is declared before them and so
 * outlives them.
 */
#include "store_fixture.h"

#include "sorvel/infrastructure/testing/in_memory_persistence.h"

namespace sorvel::bench {

// The lowest digit comes first: 7 is 13 in base 4, so it gives right (3), then down (1). The index
// must not be negative, as it selects an array element.
GesturePattern patternFor(int index) {
    static constexpr pellum::GestureDirection cardinal[] = {
        pellum::GestureDirection::up, pellum::GestureDirection::down, pellum::GestureDirection::left,
        pellum::GestureDirection::right};
    GesturePattern pattern{cardinal[index % 4]};
    for (int rest = index / 4; rest > 0; rest /= 4) {
        pattern.append(cardinal[rest % 4]);
    }
    return pattern;
}

StoreFixture::StoreFixture(int appGestures, int globalGestures) : strings(std::make_shared<KeyStringLookup>()) {
    QList<GestureInfo> stored;
    const auto action = GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘T")));
    for (int index = 0; index < appGestures; ++index) {
        stored.append(GestureInfo::make(QStringLiteral("app %1").arg(index), patternFor(index), {action},
                                        GestureScope::app(appBundleIdentifier())));
    }
    for (int index = 0; index < globalGestures; ++index) {
        // The shift by 7 makes the two scopes overlap without lining up: global gesture 0 has the
        // pattern of application gesture 7.
        stored.append(GestureInfo::make(QStringLiteral("global %1").arg(index), patternFor(index + 7), {action},
                                        GestureScope::global()));
    }
    gestures = std::make_shared<GesturesStore>(std::make_shared<testing::InMemoryGesturePersistence>(stored), scheduler,
                                               foundation::Duration::zero(), LogChannel::disabled(), strings);
    apps = std::make_shared<RegisteredAppsStore>(
        std::make_shared<testing::InMemoryRegisteredAppsPersistence>(
            QList<AppInfo>{AppInfo{appBundleIdentifier(), QStringLiteral("Firefox"), true, {}}}),
        gestures, defaults, scheduler, foundation::Duration::zero(), LogChannel::disabled(), strings);
}

} // namespace sorvel::bench
