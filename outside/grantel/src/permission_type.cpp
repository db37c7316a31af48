/*
 * Answers what can be derived from a permission's kind alone: its capability, its identifier, its
 * default options and its hash. Custom permissions are the exception, since they bring their own
 * capability and identifier.
 */
#include "grantel/permission_type.h"

#include <QHash>

namespace grantel {

PermissionType PermissionType::custom(CustomPermission permission) {
    PermissionType type(Kind::custom);
    // The plain constructor leaves m_custom empty even for Kind::custom, so the readers below test
    // it before use.
    type.m_custom = std::move(permission);
    return type;
}

PermissionCapability PermissionType::capability() const {
    switch (m_kind) {
    case Kind::accessibility:
    case Kind::inputMonitoring:
    case Kind::screenRecording:
    case Kind::notifications:
    case Kind::automation:
        // Read from the display and the session; "requesting" checks again, since an X11 session has nothing to
        // grant per program.
        return {true, true, std::nullopt, false};
    case Kind::custom:
        return m_custom ? m_custom->capability : PermissionCapability{};
    default:
        // The desktop has no per-program switch for these.
        return {};
    }
}

QString PermissionType::stableIdentifier() const {
    switch (m_kind) {
    case Kind::accessibility:
        return QStringLiteral("accessibility");
    case Kind::inputMonitoring:
        return QStringLiteral("input-monitoring");
    case Kind::screenRecording:
        return QStringLiteral("screen-recording");
    case Kind::camera:
        return QStringLiteral("camera");
    case Kind::microphone:
        return QStringLiteral("microphone");
    case Kind::contacts:
        return QStringLiteral("contacts");
    case Kind::calendars:
        return QStringLiteral("calendars");
    case Kind::reminders:
        return QStringLiteral("reminders");
    case Kind::photos:
        return QStringLiteral("photos");
    case Kind::speechRecognition:
        return QStringLiteral("speech-recognition");
    case Kind::notifications:
        return QStringLiteral("notifications");
    case Kind::location:
        return QStringLiteral("location");
    case Kind::bluetooth:
        return QStringLiteral("bluetooth");
    case Kind::fullDiskAccess:
        return QStringLiteral("full-disk-access");
    case Kind::automation:
        return QStringLiteral("automation");
    case Kind::custom:
        // An identifier of "MyTool" gives "custom-mytool"; identifiers that differ only in case
        // give the same string.
        return QStringLiteral("custom-") + (m_custom ? m_custom->identifier.toLower() : QString());
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new kind is missing above.
    return {};
}

PermissionRequestOptions PermissionType::defaultRequestOptions() const {
    return PermissionRequestOptions::standard();
}

// Leaves the custom capability out although equality compares it. Equal types still hash alike,
// and two custom types with one identifier but different capabilities collide yet stay separate
// keys.
size_t qHash(const PermissionType &type, size_t seed) {
    return qHashMulti(seed, static_cast<int>(type.kind()),
                      type.customPermission() ? type.customPermission()->identifier : QString());
}

} // namespace grantel
