#pragma once

#include "shell/crash_reporting.h"

#include <QString>

#include <memory>

namespace sorvel::shell {

// The crash reporter of this build: it never sends anything anywhere. Critical and fatal log messages become events
// that pass the before-send hook and are written as JSON files into the reports folder; a fatal signal writes a
// short fixed report (signal number and release) with only async-signal-safe calls. Started at most once per
// process, before any store exists; stopping restores the previous message handler.
class LocalCrashReporter {
public:
    ~LocalCrashReporter();
    LocalCrashReporter(const LocalCrashReporter &) = delete;
    LocalCrashReporter &operator=(const LocalCrashReporter &) = delete;

    // Null when the folder cannot be made or another reporter runs.
    static std::unique_ptr<LocalCrashReporter> start(CrashReporterOptions options, const QString &reportsFolder);

    // Writes one event through the hook; answers the file written, or an empty text.
    QString capture(CrashEvent event);

    const CrashReporterOptions &options() const { return m_options; }
    const QString &reportsFolder() const { return m_folder; }

    // $XDG_STATE_HOME/sorvel/crash-reports (default ~/.local/state/...).
    static QString defaultReportsFolder();

private:
    LocalCrashReporter(CrashReporterOptions options, QString folder);
    void installSignalHandlers();

    CrashReporterOptions m_options;
    QString m_folder;
};

} // namespace sorvel::shell
