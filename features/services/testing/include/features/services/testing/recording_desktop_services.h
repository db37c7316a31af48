/*
 * Lets a test see what would have been opened without opening anything: each of the four overrides
 * appends its argument to a list of its own and returns the shared `answer`.
 */
#pragma once

#include "runtime/application_opening.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace sorvel::features::testing {

// Records what the screens ask the desktop to open; answers `answer`.
class RecordingApplicationOpener final : public runtime::ApplicationOpening {
public:
    bool openURL(const QUrl &url) override {
        openedURLs.append(url);
        return answer;
    }
    bool openFile(const QUrl &url) override {
        openedFiles.append(url);
        return answer;
    }
    bool openApp(const QString &bundleIdentifier) override {
        openedApps.append(bundleIdentifier);
        return answer;
    }
    bool openAppAt(const QUrl &applicationURL) override {
        openedAppURLs.append(applicationURL);
        return answer;
    }
    using runtime::ApplicationOpening::openAppOutcome;
    using runtime::ApplicationOpening::openAppOutcomeAt;
    using runtime::ApplicationOpening::openFileOutcome;
    using runtime::ApplicationOpening::openOutcome;

    // Read after the request is recorded, so a test that sets it to false simulates a refusal and
    // still finds the refused request in the list.
    bool answer = true;
    QList<QUrl> openedURLs;
    QList<QUrl> openedFiles;
    QStringList openedApps;
    QList<QUrl> openedAppURLs;
};

} // namespace sorvel::features::testing
