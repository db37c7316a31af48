#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvel::runtime {

enum class ApplicationActivationPolicy : int {
    regular = 0,
    accessory = 1,
    prohibited = 2,
    unknown = 3,
};

// Only 0 to 3 name a policy.
std::optional<ApplicationActivationPolicy> applicationActivationPolicyFromRawValue(int rawValue);
// The policy a desktop reports as a number: 0, 1 and 2 are known, anything else is `unknown`.
ApplicationActivationPolicy applicationActivationPolicyFromPlatform(long value);

// One running application as seen at one moment; it never updates afterwards. On this desktop the bundle
// identifier is the application's desktop-entry id.
struct ApplicationInfo {
    std::int32_t processIdentifier = 0;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    bool isTerminated = false;
    ApplicationActivationPolicy activationPolicy = ApplicationActivationPolicy::unknown;

    friend bool operator==(const ApplicationInfo &, const ApplicationInfo &) = default;
};

} // namespace sorvel::runtime
