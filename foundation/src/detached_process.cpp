/*
 * Starts a program detached from this process, with its standard streams tied to the null device,
 * and on failure works out a reason. After a failed start, explainStartFailure looks for the file
 * that would have run and sorts the failure by what it finds on disk, passing the system's text
 * along unchanged. The search path is handed in as an argument, so the sorting itself does not
 * read the environment.
 */
#include "foundation/detached_process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace foundation {

namespace {

QStringList searchPathFromEnvironment() {
    return qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
}

} // namespace

bool startDetachedQuietly(const QString &program, const QStringList &arguments, const QString &workingDirectory) {
    // The explained start returns nothing on success, hence the negation.
    return !startDetachedExplained(program, arguments, workingDirectory);
}

std::optional<ProgramStartFailure> startDetachedExplained(const QString &program, const QStringList &arguments,
                                                          const QString &workingDirectory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached()) {
        return std::nullopt;
    }
    return explainStartFailure(program, process.errorString(), searchPathFromEnvironment());
}

ProgramStartFailure explainStartFailure(const QString &program, const QString &systemDescription,
                                        const QStringList &searchPath) {
    // The file the start would have run: the path itself, or for a bare name the first file of that name on PATH.
    QString file;
    if (program.contains(u'/')) {
        file = program;
    } else {
        for (const QString &folder : searchPath) {
            const QString candidate = folder + QLatin1Char('/') + program;
            if (QFileInfo::exists(candidate)) {
                file = candidate;
                break;
            }
        }
    }
    const QFileInfo info(file);
    // A bare name found in no folder leaves the path empty. QFileInfo follows links, so a link
    // whose target is gone counts as missing too.
    if (file.isEmpty() || !info.exists()) {
        return {ProgramStartProblem::programMissing, systemDescription};
    }
    // Folders usually carry the execute bit as well, so that bit alone would not do.
    if (!info.isFile() || !info.isExecutable()) {
        return {ProgramStartProblem::notExecutable, systemDescription};
    }
    if (systemDescription.contains(QStringLiteral("Permission denied"), Qt::CaseInsensitive)) {
        return {ProgramStartProblem::permissionDenied, systemDescription};
    }
    return {ProgramStartProblem::other, systemDescription};
}

} // namespace foundation
