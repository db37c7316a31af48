#pragma once

#include "foundation/scheduler.h"

namespace sorvel {

// When the dashboard reads every status by itself: on each appearance and then every interval while shown, once on
// each appearance, or never (only on a refresh trigger and after requests).
class PermissionsDashboardRefreshPolicy {
public:
    enum class Kind { interval, onAppear, manual };

    static PermissionsDashboardRefreshPolicy interval(foundation::Duration every) { return {Kind::interval, every}; }
    static PermissionsDashboardRefreshPolicy onAppear() { return {Kind::onAppear, {}}; }
    static PermissionsDashboardRefreshPolicy manual() { return {Kind::manual, {}}; }

    Kind kind() const { return m_kind; }
    // Zero unless the kind is interval.
    foundation::Duration every() const { return m_every; }

    friend bool operator==(const PermissionsDashboardRefreshPolicy &,
                           const PermissionsDashboardRefreshPolicy &) = default;

private:
    PermissionsDashboardRefreshPolicy(Kind kind, foundation::Duration every) : m_kind(kind), m_every(every) {}

    Kind m_kind;
    foundation::Duration m_every;
};

} // namespace sorvel
