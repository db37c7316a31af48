#include "runtime/application_opening.h"

namespace sorvel::runtime {

namespace {
ApplicationOpenOutcome fromAnswer(bool opened) {
    return opened ? ApplicationOpenOutcome::success()
                  : ApplicationOpenOutcome::failure(ApplicationOpenError::openFailed);
}
} // namespace

ApplicationOpenOutcome ApplicationOpening::openOutcome(const QUrl &url) {
    return fromAnswer(openURL(url));
}

ApplicationOpenOutcome ApplicationOpening::openFileOutcome(const QUrl &fileURL) {
    return fromAnswer(openFile(fileURL));
}

ApplicationOpenOutcome ApplicationOpening::openAppOutcome(const QString &bundleIdentifier) {
    return fromAnswer(openApp(bundleIdentifier));
}

ApplicationOpenOutcome ApplicationOpening::openAppOutcomeAt(const QUrl &applicationURL) {
    return fromAnswer(openAppAt(applicationURL));
}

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
