#include "foundation/detached_process.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs `start` with our standard error turned into a pipe and answers everything that reaches the pipe. The read
// ends when the last writer closes its end: at once when the started program was not handed our standard error,
// when it exits otherwise. So the test waits on the program, never on a clock.
template <typename Start> std::string stderrReaching(Start start) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const int savedStderr = dup(STDERR_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO); // Without O_CLOEXEC: a child inherits it as its standard error.
    close(pipeEnds[1]);
    const bool started = start();
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    EXPECT_TRUE(started);

    std::string received;
    char buffer[256];
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<size_t>(count));
    }
    close(pipeEnds[0]);
    return received;
}

TEST(DetachedProcess, WhatTheProgramPrintsNeverReachesOurStandardError) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ls"));
    ASSERT_FALSE(program.isEmpty());
    const QStringList arguments{QStringLiteral("/no/such/folder/for/sorvel")};

    // The fixture shows the fault it guards against: handed our standard error, the program writes into it.
    EXPECT_FALSE(stderrReaching([&] {
                     QProcess process;
                     process.setProgram(program);
                     process.setArguments(arguments);
                     return process.startDetached();
                 }).empty());
    EXPECT_EQ(stderrReaching([&] { return foundation::startDetachedQuietly(program, arguments); }), "");
}

TEST(DetachedProcess, AProgramThatCannotStartIsReported) {
    EXPECT_FALSE(foundation::startDetachedQuietly(QStringLiteral("/no/such/program/for/sorvel"), {}));
}

// Why a start failed is told from the file it would have run: the user hears what to mend.
TEST(DetachedProcess, AFailedStartSaysWhy) {
    using foundation::ProgramStartProblem;
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain"));
    QFile(plain).open(QIODevice::WriteOnly);
    const QString runnable = folder.filePath(QStringLiteral("runnable"));
    {
        QFile file(runnable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a program\n");
    }
    QFile::setPermissions(runnable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList path{folder.path()};
    struct Case {
        QString program;
        QString systemDescription;
        ProgramStartProblem problem;
    };
    const Case cases[] = {
        {QStringLiteral("/no/such/program"), QStringLiteral("execv: No such file or directory"),
         ProgramStartProblem::programMissing},
        {QStringLiteral("nosuchprogram"), QStringLiteral("execv: No such file or directory"),
         ProgramStartProblem::programMissing},
        {plain, QStringLiteral("execv: Permission denied"), ProgramStartProblem::notExecutable},
        {QStringLiteral("plain"), QStringLiteral("execv: Permission denied"), ProgramStartProblem::notExecutable},
        {folder.path(), QStringLiteral("execv: Permission denied"), ProgramStartProblem::notExecutable},
        {runnable, QStringLiteral("execv: Permission denied"), ProgramStartProblem::permissionDenied},
        {runnable, QStringLiteral("execv: Exec format error"), ProgramStartProblem::other},
    };
    for (const auto &c : cases) {
        const auto failure = foundation::explainStartFailure(c.program, c.systemDescription, path);
        EXPECT_EQ(failure.problem, c.problem) << c.program.toStdString() << " " << c.systemDescription.toStdString();
        EXPECT_EQ(failure.description, c.systemDescription);
    }

    const auto missing = foundation::startDetachedExplained(QStringLiteral("/no/such/program/for/sorvel"), {});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->problem, ProgramStartProblem::programMissing);
    const auto refused = foundation::startDetachedExplained(plain, {});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->problem, ProgramStartProblem::notExecutable);
}

} // namespace
