/*
 * Describes how an action is carried out as plain values: a plan lists steps in order, and a step
 * pairs one method with the permissions it needs and a fallback mark. A method is a kind plus a
 * variant payload, built through static factories; a reader looks at the kind first and then takes
 * the payload through the matching pointer accessor. Nothing here runs a step.
 */
#pragma once

#include "ordane/action_modifiers.h"
#include "ordane/action_permission.h"
#include "ordane/window_requests.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace ordane {

// One concrete way of carrying an action out.
class ActionMethod {
public:
    // The kind, not the payload type, decides what a method means: five kinds carry a QString, and
    // the two application control kinds carry nothing.
    enum class Kind {
        keyEvent,
        keyEventFromKeyboardShortcut,
        appleScript,
        command,
        workspaceOpenURLString,
        workspaceOpenFolderPath,
        workspaceLaunchApplication,
        workspaceRunShortcut,
        screenCapture,
        windowing,
        applicationControlHideFrontmost,
        applicationControlTerminateFrontmost,
    };

    // A script text for the desktop bridge; `requiresSystemEvents` makes sure the bridge runs first.
    struct Script {
        QString source;
        bool requiresSystemEvents = false;
        friend bool operator==(const Script &, const Script &) = default;
    };
    struct Command {
        QString path;
        QStringList arguments;
        friend bool operator==(const Command &, const Command &) = default;
    };

    static ActionMethod keyEvent(ActionKeyStroke stroke) { return {Kind::keyEvent, stroke}; }
    static ActionMethod keyEvent(quint16 keyCode, ActionModifiers modifiers) {
        return keyEvent(ActionKeyStroke{keyCode, modifiers});
    }
    // The text is stored unparsed, so one that the shortcut parser cannot read is still accepted
    // here.
    static ActionMethod keyEventFromKeyboardShortcut(QString text) {
        return {Kind::keyEventFromKeyboardShortcut, std::move(text)};
    }
    static ActionMethod appleScript(QString source, bool requiresSystemEvents) {
        return {Kind::appleScript, Script{std::move(source), requiresSystemEvents}};
    }
    static ActionMethod command(QString path, QStringList arguments) {
        return {Kind::command, Command{std::move(path), std::move(arguments)}};
    }
    static ActionMethod workspaceOpenURLString(QString url) { return {Kind::workspaceOpenURLString, std::move(url)}; }
    static ActionMethod workspaceOpenFolderPath(QString path) {
        return {Kind::workspaceOpenFolderPath, std::move(path)};
    }
    static ActionMethod workspaceLaunchApplication(QString identifier) {
        return {Kind::workspaceLaunchApplication, std::move(identifier)};
    }
    static ActionMethod workspaceRunShortcut(QString name) { return {Kind::workspaceRunShortcut, std::move(name)}; }
    static ActionMethod screenCapture(QStringList arguments) { return {Kind::screenCapture, std::move(arguments)}; }
    static ActionMethod windowing(WindowingExecution execution) { return {Kind::windowing, std::move(execution)}; }
    // The empty braces select std::monostate, so every payload accessor of such a method answers
    // null.
    static ActionMethod applicationControlHideFrontmost() { return {Kind::applicationControlHideFrontmost, {}}; }
    static ActionMethod applicationControlTerminateFrontmost() {
        return {Kind::applicationControlTerminateFrontmost, {}};
    }

    Kind kind() const { return m_kind; }
    // Null when the payload has another type, as for keyEventFromKeyboardShortcut, which holds
    // text. The pointer, like those of the accessors below, leads into this object and must not
    // outlive it.
    const ActionKeyStroke *keyStroke() const { return std::get_if<ActionKeyStroke>(&m_payload); }
    // The text of keyEventFromKeyboardShortcut and the four workspace methods.
    const QString *text() const { return std::get_if<QString>(&m_payload); }
    const Script *script() const { return std::get_if<Script>(&m_payload); }
    const Command *commandLine() const { return std::get_if<Command>(&m_payload); }
    // The arguments of screenCapture.
    const QStringList *captureArguments() const { return std::get_if<QStringList>(&m_payload); }
    const WindowingExecution *windowingExecution() const { return std::get_if<WindowingExecution>(&m_payload); }

    // Kind and payload both count: a URL and a folder path with the same text are different
    // methods.
    friend bool operator==(const ActionMethod &, const ActionMethod &) = default;

private:
    using Payload =
        std::variant<std::monostate, ActionKeyStroke, QString, Script, Command, QStringList, WindowingExecution>;
    // Private, so that only the factories can pair a kind with a payload; the variant alone would
    // accept a Command under Kind::keyEvent. It is not explicit because the factories return
    // braced lists.
    ActionMethod(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    Payload m_payload;
};

// A method with the permissions it needs and whether it only stands in for the steps before it.
struct ActionStep {
    ActionMethod method;
    ActionPermissions requiredPermissions;
    // Decides whether the step's permissions count as primary or fallback in the plan's
    // requirements.
    bool isFallback = false;

    friend bool operator==(const ActionStep &, const ActionStep &) = default;
};

// The ordered ways of carrying one action out; the executor stops at the first that succeeds.
struct ActionPlan {
    // Order carries meaning: a fallback belongs after the steps it stands in for.
    QList<ActionStep> steps;

    // primary: what the non-fallback steps need; fallback: what the fallback steps need.
    ActionPermissionSet permissionRequirements() const;
    ActionPermissions requiredPermissions() const { return permissionRequirements().required(); }
    // Leaves out what a primary step already needs: with primary {accessibility} and fallback
    // {accessibility, automation}, the answer is {automation}.
    ActionPermissions optionalPermissions() const { return permissionRequirements().optional(); }

    friend bool operator==(const ActionPlan &, const ActionPlan &) = default;
};

} // namespace ordane
