#pragma once

#include "ordane/desktop_services.h"

namespace ordane {

// Runs programs with QProcess and an argument list; the GUI thread only waits for the finished signal. Output is
// passed through unread.
class LiveCommandRunner final : public CommandRunning {
public:
    void run(const QString &path, const QStringList &arguments,
             std::function<void(std::optional<CommandFailure>)> reply) override;
};

// Nothing to launch: the desktop bridge runs inside this process.
class LiveSystemEventsLauncher final : public SystemEventsLaunching {
public:
    void ensureRunning(std::function<void()> reply) override { reply(); }
};

// Every X11 client may read the screen.
class LiveScreenCaptureAccessChecker final : public ScreenCaptureAccessChecking {
public:
    bool hasScreenCaptureAccess() override { return true; }
};

} // namespace ordane
