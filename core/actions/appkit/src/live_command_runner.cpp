#include "live_command_runner.h"

#include <QProcess>

#include <memory>

namespace ordane {

void LiveCommandRunner::run(const QString &path, const QStringList &arguments,
                            std::function<void(std::optional<CommandFailure>)> reply) {
    auto *process = new QProcess();
    // Only the exit status is an answer; what the command prints would otherwise land in our own log.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    const auto answer = [reply, answered, process](std::optional<CommandFailure> failure) {
        if (*answered) {
            return;
        }
        *answered = true;
        process->deleteLater();
        reply(std::move(failure));
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [answer, path, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            answer(
                CommandFailure{path, std::nullopt, QStringLiteral("Failed to run command: ") + process->errorString()});
        }
    });
    QObject::connect(process, &QProcess::finished, process, [answer, path](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit) {
            answer(CommandFailure{path, -1, QStringLiteral("Command exited with status -1")});
        } else if (exitCode != 0) {
            answer(CommandFailure{path, exitCode, QStringLiteral("Command exited with status %1").arg(exitCode)});
        } else {
            answer(std::nullopt);
        }
    });
    process->start(path, arguments);
}

} // namespace ordane
