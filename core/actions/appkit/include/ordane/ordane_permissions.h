#pragma once

#include "ordane/action_executor_config.h"

#include "grantel/permission_checking.h"
#include "grantel/system_permission_coordinator.h"

#include <memory>

namespace ordane {

// A ready-made executor configuration bound to the permission coordinator: Accessibility and Automation are asked
// for as user-initiated requests, a refused automation shows its guidance (the error number is not used), a missing
// screen recording is told to the coordinator, and log messages are discarded. Without a coordinator, one over the
// given checker that shows no guidance is made for the configuration.
namespace OrdanePermissions {

ActionExecutorConfig defaultConfiguration(std::shared_ptr<grantel::PermissionChecking> permissions,
                                          std::shared_ptr<grantel::SystemPermissionCoordinator> coordinator);

} // namespace OrdanePermissions

} // namespace ordane
