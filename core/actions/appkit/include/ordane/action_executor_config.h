#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ordane {

enum class ActionLogLevel { debug, info, warning, error };

QString rawValue(ActionLogLevel level);

// The hooks the owner of an executor hands it: permission prompts, guidance and logging. The executor never asks
// for a permission or writes a log by itself. Every hook is called on the GUI thread and answers through its
// reply, which it may call before returning or later (after a dialog, say); it must call it exactly once.
struct ActionExecutorConfig {
    template <class... Args> using Reply = std::function<void(Args...)>;

    // Before every key stroke and every window step; false means not granted.
    std::function<void(Reply<bool>)> ensureAccessibilityPermission;
    // Before every desktop-bridge script; false means not granted.
    std::function<void(Reply<bool>)> ensureAutomationPermission;
    // At most once per execution, after the last step, when automation was refused. The argument is the error
    // number the bridge reported, when the last failure carried one.
    std::function<void(std::optional<std::int64_t>, Reply<>)> onAutomationDenied;
    // When a capture step finds no screen-recording access.
    std::function<void(Reply<>)> onScreenRecordingRequired;
    // Messages name the action by its English title (logTitle), never its payload (URLs, paths, names, texts).
    std::function<void(ActionLogLevel, const QString &)> log;
};

} // namespace ordane
