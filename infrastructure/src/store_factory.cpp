#include "sorvel/infrastructure/store_factory.h"

namespace sorvel {

StoreFactory::StoreFactory(UserDefaults &defaults, foundation::Scheduler &scheduler,
                           std::shared_ptr<const StringLookup> strings,
                           std::function<DesktopApplicationDefaults()> desktopDefaults)
    : makeGesturesStore([&defaults, &scheduler, strings] {
          return std::make_shared<GesturesStore>(std::make_shared<DefaultsGesturePersistence>(defaults), scheduler,
                                                 saveDebounceDuration, SorvelLogger::storage(), strings,
                                                 StorageBounds{}, std::make_shared<ThreadPoolBackgroundExecutor>());
      }),
      makeRegisteredAppsStore([&defaults, &scheduler, strings, desktopDefaults = std::move(desktopDefaults)](
                                  std::shared_ptr<GesturesStore> gesturesStore) {
          return std::make_shared<RegisteredAppsStore>(
              std::make_shared<DefaultsRegisteredAppsPersistence>(defaults), std::move(gesturesStore), defaults,
              scheduler, saveDebounceDuration, SorvelLogger::storage(), strings, desktopDefaults);
      }) {}

} // namespace sorvel
