#pragma once

#include "foundation/observation.h"

#include <functional>

namespace sorvel {

// A store that announces its changes: `willChange` observers run before the store's state is assigned (they still
// read the old state), `didChange` observers after the state and its indexes are up to date.
class ObservableStore {
public:
    virtual ~ObservableStore() = default;
    [[nodiscard]] virtual foundation::ObservationToken observeWillChange(std::function<void()> observer) = 0;
    [[nodiscard]] virtual foundation::ObservationToken observeDidChange(std::function<void()> observer) = 0;
};

// The two observer lists a store keeps.
class StoreChangeNotifier {
public:
    foundation::ObservationToken observeWillChange(std::function<void()> observer) {
        return m_willChange.observe(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) {
        return m_didChange.observe(std::move(observer));
    }
    void notifyWillChange() const { m_willChange.notify(); }
    void notifyDidChange() const { m_didChange.notify(); }

private:
    foundation::ObserverList<> m_willChange;
    foundation::ObserverList<> m_didChange;
};

} // namespace sorvel
