/*
 * Decides whether and how crash reports are made, and strips personal data from each event.
 * configureCrashReporter fills the options and installs scrubEvent as the beforeSend hook; the
 * reporter has to call that hook before an event leaves the process or is stored. scrubEvent drops
 * whole fields that may identify someone and passes the remaining free text through
 * scrubSensitiveText.
 */
#include "shell/crash_reporting.h"

#include <QDir>
#include <QRegularExpression>

namespace sorvel::shell {

std::optional<QString> crashReporterDSN(const QProcessEnvironment &environment, const BuildInformation &build) {
    // A variable that is set wins even when it is blank: it then yields no DSN, which switches off
    // the one built in.
    const QString raw = environment.contains(EnvironmentVariables::crashReportingDSN)
                            ? environment.value(EnvironmentVariables::crashReportingDSN)
                            : build.crashReportingDSN;
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<QString> telemetryReleaseName(const BuildInformation &build) {
    if (build.bundleIdentifier.isEmpty() || build.shortVersion.isEmpty() || build.buildNumber.isEmpty()) {
        return std::nullopt;
    }
    return build.bundleIdentifier + u'@' + build.shortVersion + u'+' + build.buildNumber;
}

void configureCrashReporter(CrashReporterOptions &options, const QString &dsn, const QProcessEnvironment &environment,
                            const BuildInformation &build) {
    options.dsn = dsn;
    const QString environmentName = environment.value(EnvironmentVariables::crashReportingEnvironment).trimmed();
    options.environment = environmentName.isEmpty() ? defaultCrashReportingEnvironment : environmentName;
    options.releaseName = telemetryReleaseName(build);
    options.sendDefaultPii = false;
    options.captureLogs = false;
    options.tracesSampleRate = 0;
    options.automaticPerformanceTracing = false;
    options.networkTracking = false;
    options.networkBreadcrumbs = false;
    options.automaticBreadcrumbs = false;
    options.appHangTracking = false;
    options.captureFailedRequests = false;
    options.attachAllThreads = false;
    // The home folder as this process sees it: it may lie anywhere (/root, /var/lib/someone, a network mount).
    const QString homeFolder = environment.value(QStringLiteral("HOME"));
    // The folder is captured by value, so the hook does not depend on the environment object
    // outliving this call.
    options.beforeSend = [homeFolder](CrashEvent event) { return scrubEvent(std::move(event), homeFolder); };
}

namespace {

const QRegularExpression &credentialPattern() {
    // The value ends at "&" or white space, so "token=abc&page=2" becomes
    // "token=[Filtered]&page=2". The name is captured to be put back.
    static const QRegularExpression pattern(
        QStringLiteral("(?i)(api[_-]?key|access[_-]?token|auth[_-]?token|refresh[_-]?token|client[_-]?secret|"
                       "password|passwd|pwd|secret|token|dsn)=([^&\\s]+)"));
    return pattern;
}

const QRegularExpression &emailPattern() {
    static const QRegularExpression pattern(QStringLiteral("(?i)[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}"));
    return pattern;
}

// The desktop's home folders; the user's name is the first component below them.
const QRegularExpression &homeFolderPattern() {
    // Runs past the user's name to the next colon or line end, spaces included: "/home/ann/my
    // file.txt: denied" becomes "/home/[Filtered]: denied".
    static const QRegularExpression pattern(QStringLiteral("/(Users|home)/[^:\\n\\r]+"));
    return pattern;
}

} // namespace

QString scrubSensitiveText(const QString &text, const QString &homeFolder) {
    QString result = text;
    result.replace(credentialPattern(), QStringLiteral("\\1=[Filtered]"));
    result.replace(emailPattern(), QStringLiteral("[Filtered email]"));
    // Cleaning removes a trailing slash, without which "/root/" would fail the look-ahead below.
    // With "/root" as home, "/root/a.txt: denied" becomes "[Filtered home]: denied", while
    // "/rootfs" stays.
    const QString home = QDir::cleanPath(homeFolder);
    // "/" would match every path; a relative text is no folder at all.
    if (home.size() > 1 && QDir::isAbsolutePath(home)) {
        // The folder itself, only as a whole path component, and what follows it up to the error text.
        const QRegularExpression ownHome(QRegularExpression::escape(home) + QStringLiteral("(?=$|[/:\\s])[^:\\n\\r]*"));
        result.replace(ownHome, QStringLiteral("[Filtered home]"));
    }
    // Comes after the process's own home, and catches other users' folders named in the text.
    result.replace(homeFolderPattern(), QStringLiteral("/\\1/[Filtered]"));
    return result;
}

CrashEvent scrubEvent(CrashEvent event, const QString &homeFolder) {
    event.user.reset();
    event.request.reset();
    event.serverName.reset();
    event.extra.clear();
    event.tags.clear();
    event.breadcrumbs.clear();
    if (event.message) {
        event.message = scrubSensitiveText(*event.message, homeFolder);
        event.messageParameters.clear();
    }
    for (auto &exception : event.exceptions) {
        if (exception.value) {
            exception.value = scrubSensitiveText(*exception.value, homeFolder);
        }
    }
    return event;
}

} // namespace sorvel::shell
