#pragma once

#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/registered_apps_persistence.h"

#include <QList>

#include <functional>
#include <stdexcept>

namespace sorvel::testing {

// A persistence that keeps its list in memory, counts saves, and fails on demand.
template <typename Element, typename Interface> class InMemoryPersistence final : public Interface {
public:
    explicit InMemoryPersistence(QList<Element> stored = {}) : m_stored(std::move(stored)) {}

    QList<Element> load() override {
        ++loadCount;
        if (loadFailure) {
            std::rethrow_exception(loadFailure);
        }
        return m_stored;
    }
    void save(const QList<Element> &elements) override {
        ++saveAttempts;
        if (failSaves) {
            throw std::runtime_error("disk full");
        }
        m_stored = elements;
        savedSnapshots.append(elements);
    }

    const QList<Element> &stored() const { return m_stored; }

    int loadCount = 0;
    int saveAttempts = 0;
    bool failSaves = false;
    std::exception_ptr loadFailure;
    QList<QList<Element>> savedSnapshots;

private:
    QList<Element> m_stored;
};

using InMemoryGesturePersistence = InMemoryPersistence<GestureInfo, GesturePersistence>;
using InMemoryRegisteredAppsPersistence = InMemoryPersistence<AppInfo, RegisteredAppsPersistence>;

} // namespace sorvel::testing
