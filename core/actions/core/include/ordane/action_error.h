#pragma once

#include "ordane/action_permission.h"
#include "ordane/application_launch_problem.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace ordane {

// Why a step did nothing without failing: there was nothing to act on.
enum class ActionSkipReason { noFrontmostApplication, noFocusedWindow };

QString rawValue(ActionSkipReason reason);

enum class ActionErrorCode {
    invalidInput,
    permissionDenied,
    notFound,
    openFailed,
    appleScriptFailed,
    commandFailed,
    internalError,
    // The desktop has no method for the action (no counterpart at all, or its window manager, logind or screen
    // saver cannot do it); nothing was posted in its place.
    unavailable,
};

QString rawValue(ActionErrorCode code);

// The failure of one step. A value like every other result; it can also be thrown where a caller prefers that.
class ActionError : public std::exception {
public:
    ActionError(ActionErrorCode code, QString debugDescription, std::optional<ActionPermission> permission,
                std::optional<QString> path, std::optional<std::int32_t> status,
                std::optional<std::int64_t> appleScriptErrorNumber);

    static ActionError invalidInput(const QString &message);
    static ActionError permissionDenied(ActionPermission permission,
                                        std::optional<std::int64_t> errorNumber = std::nullopt);
    static ActionError notFound(const QString &message);
    static ActionError openFailed(const QString &message);
    // An application that could not be started (code openFailed), with the reason.
    static ActionError launchFailed(ApplicationLaunchProblem problem, const QString &message);
    static ActionError appleScriptFailed(const QString &message, std::optional<std::int64_t> errorNumber);
    static ActionError commandFailed(const QString &path, std::int32_t status);
    static ActionError internalError(const QString &message);
    static ActionError unavailable(const QString &message);

    ActionErrorCode code() const { return m_code; }
    const QString &debugDescription() const { return m_debugDescription; }
    // The text form is the message itself.
    const QString &description() const { return m_debugDescription; }
    const std::optional<ActionPermission> &permission() const { return m_permission; }
    const std::optional<QString> &path() const { return m_path; }
    const std::optional<std::int32_t> &status() const { return m_status; }
    const std::optional<std::int64_t> &appleScriptErrorNumber() const { return m_appleScriptErrorNumber; }
    // Why an application did not start; none for every other failure.
    const std::optional<ApplicationLaunchProblem> &launchProblem() const { return m_launchProblem; }

    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const ActionError &left, const ActionError &right);

private:
    ActionErrorCode m_code;
    QString m_debugDescription;
    std::optional<ActionPermission> m_permission;
    std::optional<QString> m_path;
    std::optional<std::int32_t> m_status;
    std::optional<std::int64_t> m_appleScriptErrorNumber;
    std::optional<ApplicationLaunchProblem> m_launchProblem;
    QByteArray m_utf8;
};

} // namespace ordane
