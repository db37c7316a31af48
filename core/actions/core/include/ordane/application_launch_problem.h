#pragma once

#include <QString>

namespace ordane {

// Why an application could not be started, as the user is told: what there is to mend.
enum class ApplicationLaunchProblem {
    // The program file its desktop entry runs is not there (the application was removed, its entry left behind).
    programMissing,
    // The program file is a folder or may not be run.
    programNotExecutable,
    // The system refused to run it although the file may be run.
    permissionDenied,
    // The desktop entry names no program, or its command line cannot be read.
    noProgram,
    other,
};

// The start of an application that failed: the problem and the desktop's own description, which names no file.
struct ApplicationLaunchFailure {
    ApplicationLaunchProblem problem = ApplicationLaunchProblem::other;
    QString description;

    friend bool operator==(const ApplicationLaunchFailure &, const ApplicationLaunchFailure &) = default;
};

} // namespace ordane
