#pragma once

#include "grantel/system_permission_coordinator.h"

#include <functional>

namespace grantel::doubles {

// Shows nothing: each guidance is counted and dismissed at once.
class ImmediateGuidancePresenter final : public PermissionGuidancePresenting {
public:
    int presented = 0;

    void present(const QString &, const QString &, const QString &, std::function<void()> done) override {
        ++presented;
        if (done) {
            done();
        }
    }
};

} // namespace grantel::doubles
