#include "sorvel/infrastructure/application_launch_reason.h"

#include "foundation/outside_text.h"
#include "foundation/shortened_text.h"

namespace sorvel {

bool applicationLaunchReasonNamesApplication(const ordane::ActionError &error) {
    // The executor finds no installed entry for the id: the application was removed since the gesture was made.
    return error.code() == ordane::ActionErrorCode::notFound;
}

std::optional<QString> applicationLaunchReason(const ordane::ActionError &error, const QString &applicationName,
                                               const StringLookup &strings) {
    const auto text = [&](const char *key) {
        return strings.string(QString::fromLatin1(key), QStringLiteral("Gestures"));
    };
    if (applicationLaunchReasonNamesApplication(error)) {
        // A registered name may have come with an import: shown as every outside text is, and not without end.
        constexpr qsizetype longest = 200;
        const QString name = foundation::shortenedText(foundation::cleanedOutsideText(applicationName), longest);
        return text("gestures.run.failed.reason.application.gone").arg(name);
    }
    const auto problem = error.launchProblem();
    if (!problem) {
        return std::nullopt;
    }
    using Problem = ordane::ApplicationLaunchProblem;
    switch (*problem) {
    case Problem::programMissing:
        return text("gestures.run.failed.reason.launch.missing");
    case Problem::programNotExecutable:
        return text("gestures.run.failed.reason.launch.not.executable");
    case Problem::permissionDenied:
        return text("gestures.run.failed.reason.launch.permission");
    case Problem::noProgram:
        return text("gestures.run.failed.reason.launch.no.program");
    case Problem::other:
        break;
    }
    // Only the system's own words tell more ("execv: Exec format error"): the report shows them.
    return std::nullopt;
}

} // namespace sorvel
