#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace grantel {

// What the desktop offers for a permission: whether its status can be read, whether it can be asked for, where
// its settings live and whether a grant needs a restart of the program.
struct PermissionCapability {
    bool supportsStatusCheck = false;
    bool supportsRequest = false;
    std::optional<QUrl> systemSettingsURL;
    bool requiresRelaunch = false;

    friend bool operator==(const PermissionCapability &, const PermissionCapability &) = default;
};

struct CustomPermission {
    QString identifier;
    PermissionCapability capability;

    friend bool operator==(const CustomPermission &, const CustomPermission &) = default;
};

// Options of a status check or request. `standard` checks without prompting; `prompting` may ask the user.
struct PermissionRequestOptions {
    bool prompts = false;

    static PermissionRequestOptions standard() { return {}; }
    static PermissionRequestOptions prompting() { return {true}; }

    friend bool operator==(const PermissionRequestOptions &, const PermissionRequestOptions &) = default;
};

class PermissionType {
public:
    enum class Kind {
        accessibility,
        inputMonitoring,
        screenRecording,
        camera,
        microphone,
        contacts,
        calendars,
        reminders,
        photos,
        speechRecognition,
        notifications,
        location,
        bluetooth,
        fullDiskAccess,
        automation,
        custom,
    };

    PermissionType(Kind kind) : m_kind(kind) {} // NOLINT: the plain cases convert implicitly, as enumerators do
    static PermissionType custom(CustomPermission permission);

    static PermissionType accessibility() { return Kind::accessibility; }
    static PermissionType inputMonitoring() { return Kind::inputMonitoring; }
    static PermissionType screenRecording() { return Kind::screenRecording; }
    static PermissionType notifications() { return Kind::notifications; }
    static PermissionType automation() { return Kind::automation; }

    Kind kind() const { return m_kind; }
    const std::optional<CustomPermission> &customPermission() const { return m_custom; }

    PermissionCapability capability() const;
    bool supportsStatusCheck() const { return capability().supportsStatusCheck; }
    bool supportsRequest() const { return capability().supportsRequest; }
    std::optional<QUrl> systemSettingsURL() const { return capability().systemSettingsURL; }
    // Lower-case, hyphenated; used in accessibility identifiers.
    QString stableIdentifier() const;
    PermissionRequestOptions defaultRequestOptions() const;

    friend bool operator==(const PermissionType &, const PermissionType &) = default;

private:
    Kind m_kind;
    std::optional<CustomPermission> m_custom;
};

size_t qHash(const PermissionType &type, size_t seed = 0);

} // namespace grantel
