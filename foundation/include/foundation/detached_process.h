#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace foundation {

// Starts a program that outlives us, with an argument list (never through a shell), reading nothing and writing
// nowhere: what it prints is its own business and must not end up in our terminal or our log, which a plain
// QProcess::startDetached() would do by handing it our standard output and error. An empty working directory keeps
// ours. False when the program could not be started.
bool startDetachedQuietly(const QString &program, const QStringList &arguments, const QString &workingDirectory = {});

// Why a program could not be started, told from its file after the start failed.
enum class ProgramStartProblem {
    // No file by that name (not on PATH for a bare name).
    programMissing,
    // A folder, or a file without the right to run it.
    notExecutable,
    // The file may be run, yet the system refused (a folder on the way that may not be entered, a file system
    // mounted without the right to run programs).
    permissionDenied,
    other,
};

struct ProgramStartFailure {
    ProgramStartProblem problem = ProgramStartProblem::other;
    // The system's own words ("execv: Exec format error"); they name no file.
    QString description;

    friend bool operator==(const ProgramStartFailure &, const ProgramStartFailure &) = default;
};

// As startDetachedQuietly(), saying why it failed; none when the program started.
std::optional<ProgramStartFailure> startDetachedExplained(const QString &program, const QStringList &arguments,
                                                          const QString &workingDirectory = {});

// What startDetachedExplained() makes of a failed start of `program`: `systemDescription` is the process error.
ProgramStartFailure explainStartFailure(const QString &program, const QString &systemDescription,
                                        const QStringList &searchPath);

} // namespace foundation
