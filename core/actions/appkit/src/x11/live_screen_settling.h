#pragma once

#include "ordane/desktop_services.h"

#include "foundation/scheduler.h"

#include <memory>

namespace ordane {

// Tells when the screen has stopped changing, from the X server's own reports of what was drawn on the root window
// and the windows in it (DAMAGE), read on a connection of its own once a frame: no picture is read to compare.
// Null without a display or without the extension.
std::shared_ptr<ScreenSettling> makeLiveScreenSettling(foundation::Scheduler &scheduler);

} // namespace ordane
