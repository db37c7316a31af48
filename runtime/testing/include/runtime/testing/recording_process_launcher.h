/*
 * Takes the place of starting programs: calls are stored in order and the caller gets the preset
 * answer.
 */
#pragma once

#include "runtime/process_launching.h"

#include <QList>

namespace sorvel::runtime::testing {

// Records every start instead of starting anything, and answers as told.
class RecordingProcessLauncher final : public ProcessLaunching {
public:
    struct Launch {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        friend bool operator==(const Launch &, const Launch &) = default;
    };

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory = {}) override {
        // Recorded before answering, so an attempt answered with false is in the list too.
        launches.append({program, arguments, workingDirectory});
        return answer;
    }

    QList<Launch> launches;
    bool answer = true;
};

} // namespace sorvel::runtime::testing
