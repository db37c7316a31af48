#pragma once

#include "shell/shell_environment.h"

#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvel::shell {

// One exception of a crash event: its type and, when known, the text that came with it.
struct CrashException {
    QString type;
    std::optional<QString> value;

    friend bool operator==(const CrashException &, const CrashException &) = default;
};

// One report as the reporter keeps it before it is written. Everything that could name the user or the machine
// (user, request, server, extra data, tags, breadcrumbs) is dropped by the before-send hook.
struct CrashEvent {
    QString level;
    std::optional<QString> user;
    std::optional<QString> request;
    std::optional<QString> serverName;
    QMap<QString, QString> extra;
    QMap<QString, QString> tags;
    QStringList breadcrumbs;
    // The formatted message; its parameters are only kept until the hook runs.
    std::optional<QString> message;
    QStringList messageParameters;
    QList<CrashException> exceptions;

    friend bool operator==(const CrashEvent &, const CrashEvent &) = default;
};

// What the reporter starts with. Every collection of personal or ambient data is off, and stays off.
struct CrashReporterOptions {
    QString dsn;
    QString environment;
    std::optional<QString> releaseName;
    bool sendDefaultPii = true;
    bool captureLogs = true;
    double tracesSampleRate = 1.0;
    bool automaticPerformanceTracing = true;
    bool networkTracking = true;
    bool networkBreadcrumbs = true;
    bool automaticBreadcrumbs = true;
    bool appHangTracking = true;
    bool captureFailedRequests = true;
    bool attachAllThreads = true;
    std::function<CrashEvent(CrashEvent)> beforeSend;
};

inline const QString defaultCrashReportingEnvironment = QStringLiteral("production");

// The data-source name: the environment's variable when present (even blank), else the build's value; trimmed;
// blank means none.
std::optional<QString> crashReporterDSN(const QProcessEnvironment &environment, const BuildInformation &build);

void configureCrashReporter(CrashReporterOptions &options, const QString &dsn, const QProcessEnvironment &environment,
                            const BuildInformation &build);

// "<bundle identifier>@<short version>+<build number>", or none when a part is missing.
std::optional<QString> telemetryReleaseName(const BuildInformation &build);

// Masks credential values in query-like text, e-mail addresses, paths inside `homeFolder` (the user's own home,
// wherever it is) and the part of any /home or /Users path that names a user.
QString scrubSensitiveText(const QString &text, const QString &homeFolder = {});

// The before-send hook: never drops an event, only strips it.
CrashEvent scrubEvent(CrashEvent event, const QString &homeFolder = {});

} // namespace sorvel::shell
