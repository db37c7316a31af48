#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace sorvel::shell {

// The program's identity on this desktop: its desktop-entry id, which also names its single-instance channel.
inline const QString bundleIdentifier = QStringLiteral("com.brenlowe.Sorvel");

// The program's own notification names.
namespace ShellNotificationNames {
// Sent by a second copy to the running one, with the bundle identifier as object.
inline const QString activateExistingInstance = QStringLiteral("com.brenlowe.Sorvel.activateExistingInstance");
inline const QString openPermissionsWindow = QStringLiteral("com.brenlowe.Sorvel.openPermissionsWindow");
} // namespace ShellNotificationNames

namespace EnvironmentVariables {
// Present (whatever its value, even empty): the process runs under a test host.
inline const QString testConfiguration = QStringLiteral("XCTestConfigurationFilePath");
inline const QString crashReportingDSN = QStringLiteral("SORVEL_CRASH_REPORTING_DSN");
inline const QString crashReportingEnvironment = QStringLiteral("SORVEL_CRASH_REPORTING_ENVIRONMENT");
} // namespace EnvironmentVariables

// Decided anew wherever it matters: only the presence of the variable counts.
inline bool isTestMode(const QProcessEnvironment &environment) {
    return environment.contains(EnvironmentVariables::testConfiguration);
}

// What the build states about itself (the values of the program's information list).
struct BuildInformation {
    QString bundleIdentifier;
    QString shortVersion;
    QString buildNumber;
    // Empty: crash reporting is off unless the environment names a data-source name.
    QString crashReportingDSN;
    // Empty: no update checks.
    QString updateFeedURL;
    // Empty: the support page offers no Contact Support and no Website button.
    QString supportURL = {};
    QString websiteURL = {};

    // The values this build was configured with.
    static BuildInformation current();
};

} // namespace sorvel::shell
