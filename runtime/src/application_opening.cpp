/*
 * Wraps the plain open calls so that their answer comes back as an ApplicationOpenOutcome, either
 * returned or handed to a completion. The overloads with a completion call the returning overload
 * of the same name first, so they take as long as it does.
 */
#include "runtime/application_opening.h"

namespace sorvel::runtime {

ApplicationOpenOutcome ApplicationOpening::openOutcome(const QUrl &url) {
    return ApplicationOpenOutcome::fromAnswer(openURL(url));
}

ApplicationOpenOutcome ApplicationOpening::openFileOutcome(const QUrl &fileURL) {
    return ApplicationOpenOutcome::fromAnswer(openFile(fileURL));
}

ApplicationOpenOutcome ApplicationOpening::openAppOutcome(const QString &bundleIdentifier) {
    return ApplicationOpenOutcome::fromAnswer(openApp(bundleIdentifier));
}

ApplicationOpenOutcome ApplicationOpening::openAppOutcomeAt(const QUrl &applicationURL) {
    return ApplicationOpenOutcome::fromAnswer(openAppAt(applicationURL));
}

// The completion runs before this call returns, on the caller's thread. It is called without a
// check, so pass one that can be called.
void ApplicationOpening::openOutcome(const QUrl &url, Completion completion) {
    completion(openOutcome(url));
}

void ApplicationOpening::openFileOutcome(const QUrl &fileURL, Completion completion) {
    completion(openFileOutcome(fileURL));
}

void ApplicationOpening::openAppOutcome(const QString &bundleIdentifier, Completion completion) {
    completion(openAppOutcome(bundleIdentifier));
}

void ApplicationOpening::openAppOutcomeAt(const QUrl &applicationURL, Completion completion) {
    completion(openAppOutcomeAt(applicationURL));
}

} // namespace sorvel::runtime
