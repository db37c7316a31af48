#pragma once

#include "ordane/action_error.h"
#include "sorvel/core/string_lookup.h"

#include <QString>

#include <optional>

namespace sorvel {

// Why an Open Application failed, as the user reads it: an application that is gone is named as the user knew it
// (`applicationName`, the registered display name where there is one) with "is no longer installed"; one that
// would not start says what is wrong with its program. None for a failure of another kind, or one that only the
// system's own words describe: the report words those itself.
std::optional<QString> applicationLaunchReason(const ordane::ActionError &error, const QString &applicationName,
                                               const StringLookup &strings);

// Whether the reason names the application itself, so that a line naming it again would only repeat it.
bool applicationLaunchReasonNamesApplication(const ordane::ActionError &error);

} // namespace sorvel
