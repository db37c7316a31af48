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

    // At most this many reports are written by one run of the program, and at most this many are kept in the folder
    // (the oldest make room for new ones).
    static constexpr int maximumReportsPerRun = 3;
    static constexpr int maximumStoredReports = 20;

    // Writes one event through the hook; answers the file written, or an empty text (also once this run has written
    // its maximum).
    QString capture(CrashEvent event);

    const CrashReporterOptions &options() const { return m_options; }
    const QString &reportsFolder() const { return m_folder; }

    // $XDG_STATE_HOME/sorvel/crash-reports (default ~/.local/state/...).
    static QString defaultReportsFolder();

private:
    LocalCrashReporter(CrashReporterOptions options, QString folder);
    void installSignalHandlers();
    void pruneOldReports() const;

    CrashReporterOptions m_options;
    QString m_folder;
    int m_reportsWritten = 0;
};

} // namespace sorvel::shell
