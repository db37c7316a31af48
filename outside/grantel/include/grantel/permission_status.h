#pragma once

#include "grantel/permission_type.h"

#include <QString>

#include <cstdint>
#include <variant>

namespace grantel {

// Stored in eight bits; granted is 0.
enum class PermissionStatus : std::uint8_t { granted = 0, denied = 1, restricted = 2, unknown = 3, notDetermined = 4 };

enum class PermissionError { urlUnavailable, openFailed, apiUnavailable };

// What opening a permission's settings did: a settings page opened, or the desktop has none and the user was told
// why nothing is needed.
enum class PermissionOpenSettingsOutcome { opened, explained };

// The answer of a permission operation: the value, "this desktop cannot do that" with its capability, or an error.
template <typename Value> class PermissionOperationResult {
public:
    static PermissionOperationResult success(Value value) { return PermissionOperationResult(std::move(value)); }
    static PermissionOperationResult unsupported(PermissionCapability capability) {
        return PermissionOperationResult(std::move(capability));
    }
    static PermissionOperationResult failure(PermissionError error) { return PermissionOperationResult(error); }

    bool isSuccess() const { return std::holds_alternative<Value>(m_value); }
    bool isUnsupported() const { return std::holds_alternative<PermissionCapability>(m_value); }
    bool isFailure() const { return std::holds_alternative<PermissionError>(m_value); }
    const Value *value() const { return std::get_if<Value>(&m_value); }
    const PermissionCapability *capability() const { return std::get_if<PermissionCapability>(&m_value); }
    const PermissionError *error() const { return std::get_if<PermissionError>(&m_value); }

    friend bool operator==(const PermissionOperationResult &, const PermissionOperationResult &) = default;

private:
    template <typename Payload> explicit PermissionOperationResult(Payload payload) : m_value(std::move(payload)) {}

    std::variant<Value, PermissionCapability, PermissionError> m_value;
};

using PermissionStatusResult = PermissionOperationResult<PermissionStatus>;

inline bool isGranted(const PermissionStatusResult &result) {
    return result.value() && *result.value() == PermissionStatus::granted;
}

} // namespace grantel
