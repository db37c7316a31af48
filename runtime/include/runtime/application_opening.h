#pragma once

#include "runtime/application_open_outcome.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace sorvel::runtime {

// Opening URLs, files and applications. Each kind of target has a plain form that answers yes or no, an outcome
// form that validates first and says why it failed, and an asynchronous outcome form that reports through a
// completion. Forms that take an application's location end in "At"; an application is its desktop entry.
class ApplicationOpening {
public:
    using Completion = std::function<void(const ApplicationOpenOutcome &)>;

    virtual ~ApplicationOpening() = default;

    virtual bool openURL(const QUrl &url) = 0;
    virtual bool openFile(const QUrl &url) = 0;
    virtual bool openApp(const QString &bundleIdentifier) = 0;
    virtual bool openAppAt(const QUrl &applicationURL) = 0;

    // Without validation by default: yes is success, no is openFailed.
    virtual ApplicationOpenOutcome openOutcome(const QUrl &url);
    virtual ApplicationOpenOutcome openFileOutcome(const QUrl &fileURL);
    virtual ApplicationOpenOutcome openAppOutcome(const QString &bundleIdentifier);
    virtual ApplicationOpenOutcome openAppOutcomeAt(const QUrl &applicationURL);

    // By default these run the outcome forms and complete at once; the workspace opener completes on a later turn.
    virtual void openOutcome(const QUrl &url, Completion completion);
    virtual void openFileOutcome(const QUrl &fileURL, Completion completion);
    virtual void openAppOutcome(const QString &bundleIdentifier, Completion completion);
    virtual void openAppOutcomeAt(const QUrl &applicationURL, Completion completion);
};

} // namespace sorvel::runtime
