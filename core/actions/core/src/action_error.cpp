/*
 * Names the reasons for skipping an action and builds the errors an action can end with. Static
 * factories fill in one shared constructor, so that a code comes with the details belonging to it,
 * such as the permission that was denied or the path and status of a command. The description is
 * also encoded to UTF-8 once, at construction, and kept beside the text.
 */
#include "ordane/action_error.h"

#include "ordane/text_equality.h"

namespace ordane {

QString rawValue(ActionSkipReason reason) {
    switch (reason) {
    case ActionSkipReason::noFrontmostApplication:
        return QStringLiteral("noFrontmostApplication");
    case ActionSkipReason::noFocusedWindow:
        return QStringLiteral("noFocusedWindow");
    }
    return {};
}

QString rawValue(ActionErrorCode code) {
    switch (code) {
    case ActionErrorCode::invalidInput:
        return QStringLiteral("invalidInput");
    case ActionErrorCode::permissionDenied:
        return QStringLiteral("permissionDenied");
    case ActionErrorCode::notFound:
        return QStringLiteral("notFound");
    case ActionErrorCode::openFailed:
        return QStringLiteral("openFailed");
    case ActionErrorCode::appleScriptFailed:
        return QStringLiteral("appleScriptFailed");
    case ActionErrorCode::commandFailed:
        return QStringLiteral("commandFailed");
    case ActionErrorCode::internalError:
        return QStringLiteral("internalError");
    case ActionErrorCode::unavailable:
        return QStringLiteral("unavailable");
    }
    return {};
}

ActionError::ActionError(ActionErrorCode code, QString debugDescription, std::optional<ActionPermission> permission,
                         std::optional<QString> path, std::optional<std::int32_t> status,
                         std::optional<std::int64_t> appleScriptErrorNumber)
    : m_code(code), m_debugDescription(std::move(debugDescription)), m_permission(permission), m_path(std::move(path)),
      m_status(status), m_appleScriptErrorNumber(appleScriptErrorNumber), m_utf8(m_debugDescription.toUtf8()) {}

ActionError ActionError::invalidInput(const QString &message) {
    return {ActionErrorCode::invalidInput, message, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// The permission is stored as a field as well as in the text, so callers need not parse
// "Permission denied: accessibility". A missing error number stays empty and is distinct from 0.
ActionError ActionError::permissionDenied(ActionPermission permission, std::optional<std::int64_t> errorNumber) {
    return {ActionErrorCode::permissionDenied,
            QStringLiteral("Permission denied: ") + rawValue(permission),
            permission,
            std::nullopt,
            std::nullopt,
            errorNumber};
}

ActionError ActionError::notFound(const QString &message) {
    return {ActionErrorCode::notFound, message, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

ActionError ActionError::openFailed(const QString &message) {
    return {ActionErrorCode::openFailed, message, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

ActionError ActionError::launchFailed(ApplicationLaunchProblem problem, const QString &message) {
    // Starting from openFailed() gives it the same code as other failures to open, so callers that
    // look at the code alone treat them alike. The launch problem is set afterwards because the
    // constructor does not take it.
    ActionError error = openFailed(message);
    error.m_launchProblem = problem;
    return error;
}

ActionError ActionError::appleScriptFailed(const QString &message, std::optional<std::int64_t> errorNumber) {
    return {ActionErrorCode::appleScriptFailed, message, std::nullopt, std::nullopt, std::nullopt, errorNumber};
}

ActionError ActionError::commandFailed(const QString &path, std::int32_t status) {
    // Status 1 and path /usr/bin/loginctl give "Command failed (1): /usr/bin/loginctl". The path
    // is put in last, so a "%1" inside it is not taken for a placeholder.
    return {ActionErrorCode::commandFailed,
            QStringLiteral("Command failed (%1): %2").arg(status).arg(path),
            std::nullopt,
            path,
            status,
            std::nullopt};
}

ActionError ActionError::internalError(const QString &message) {
    return {ActionErrorCode::internalError, message, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

ActionError ActionError::unavailable(const QString &message) {
    return {ActionErrorCode::unavailable, message, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// Texts are compared through canonicallyEqual() and the other details exactly. m_utf8 is left out,
// since it is derived from the description.
bool operator==(const ActionError &left, const ActionError &right) {
    // Two missing paths are equal, and a missing one differs from a present one. Presence is
    // compared first, so both optionals hold a value by the time they are dereferenced.
    const bool pathsEqual = left.m_path.has_value() == right.m_path.has_value() &&
                            (!left.m_path || canonicallyEqual(*left.m_path, *right.m_path));
    return left.m_code == right.m_code && canonicallyEqual(left.m_debugDescription, right.m_debugDescription) &&
           left.m_permission == right.m_permission && pathsEqual && left.m_status == right.m_status &&
           left.m_appleScriptErrorNumber == right.m_appleScriptErrorNumber &&
           left.m_launchProblem == right.m_launchProblem;
}

} // namespace ordane
