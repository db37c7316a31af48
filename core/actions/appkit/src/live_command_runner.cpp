/*
 * Runs a command as a child process and turns its ending into a reply: nothing for exit status 0,
 * a CommandFailure otherwise. A failed start, an exit and the time-out all go through one shared
 * answer, which cancels the time-out and empties the stored reply, so the reply is called only
 * once. Answering and cleaning up are separate steps, since a time-out answers while the process
 * has still to end.
 */
#include "live_command_runner.h"

#include <QProcess>

#include <memory>

namespace ordane {

LiveCommandRunner::LiveCommandRunner(foundation::Scheduler &scheduler, foundation::Duration timeout)
    : m_scheduler(scheduler), m_timeout(timeout) {}

void LiveCommandRunner::run(const QString &path, const QStringList &arguments,
                            std::function<void(std::optional<CommandFailure>)> reply) {
    auto *process = new QProcess();
    // Only the exit status is an answer; what the command prints would otherwise land in our own log.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    struct Pending {
        std::function<void(std::optional<CommandFailure>)> reply;
        foundation::ScheduledTask timeout;
    };
    auto pending = std::make_shared<Pending>();
    pending->reply = std::move(reply);
    // The first of the three endings answers; the others find nothing left to answer.
    const auto answer = [pending](std::optional<CommandFailure> failure) {
        pending->timeout.cancel();
        if (auto reply = std::exchange(pending->reply, {})) {
            reply(std::move(failure));
        }
    };
    // The callbacks share the counter, so they can still lower it after the runner itself is gone.
    const auto running = m_running;
    ++*running;
    // The process object lives until the process has ended, also after a time-out answered for it.
    const auto ended = [process, running] {
        --*running;
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [answer, ended, path, process](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so it is cleaned
                         // up here. A crash does emit finished as well; cleaning up for both would
                         // lower the count twice.
                         if (error == QProcess::FailedToStart) {
                             answer(CommandFailure{path, std::nullopt,
                                                   QStringLiteral("Failed to run command: ") + process->errorString()});
                             ended();
                         }
                     });
    QObject::connect(
        process, &QProcess::finished, process, [answer, ended, path](int exitCode, QProcess::ExitStatus status) {
            if (status == QProcess::CrashExit) {
                answer(CommandFailure{path, -1, QStringLiteral("Command exited with status -1")});
            } else if (exitCode != 0) {
                answer(CommandFailure{path, exitCode, QStringLiteral("Command exited with status %1").arg(exitCode)});
            } else {
                answer(std::nullopt);
            }
            ended();
        });
    const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(m_timeout).count();
    // Set before start, because a failed start may be reported from within it and must find a
    // time-out to cancel. The kill leads to finished with CrashExit, where answer does nothing
    // more and ended frees the process.
    pending->timeout = m_scheduler.schedule(m_timeout, [answer, path, process, seconds] {
        answer(CommandFailure{path, std::nullopt,
                              QStringLiteral("The command did not finish within %1 s and was ended").arg(seconds),
                              true});
        process->kill();
    });
    process->start(path, arguments);
}

} // namespace ordane
