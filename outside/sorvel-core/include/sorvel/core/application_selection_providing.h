#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/async_result.h"

#include <optional>

namespace sorvel {

// Asks the user to pick an application; the completion gets none when the user cancels.
class ApplicationSelectionProviding {
public:
    virtual ~ApplicationSelectionProviding() = default;
    virtual void selectApplication(Completion<std::optional<AppInfo>> completion) = 0;
};

} // namespace sorvel
