/*
 * Turns plain integers into activation policies: raw values 0 to 3 convert and others give
 * nullopt, while platform values convert from 0 to 2 and otherwise become unknown.
 */
#include "runtime/application_info.h"

namespace sorvel::runtime {

std::optional<ApplicationActivationPolicy> applicationActivationPolicyFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<ApplicationActivationPolicy>(rawValue);
}

ApplicationActivationPolicy applicationActivationPolicyFromPlatform(long value) {
    if (value < 0 || value > 2) {
        return ApplicationActivationPolicy::unknown;
    }
    return static_cast<ApplicationActivationPolicy>(value);
}

} // namespace sorvel::runtime
