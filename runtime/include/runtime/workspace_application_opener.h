#pragma once

#include "runtime/application_opening.h"
#include "runtime/application_querying.h"
#include "runtime/process_launching.h"

#include "foundation/scheduler.h"

namespace sorvel::runtime {

// Opens through the desktop: URLs and files with the desktop's opener program (xdg-open), applications by
// launching their desktop entry's Exec line (inside the desktop's terminal when the entry asks for one). Everything
// runs as an argument list; a URL or path is always one argument, and one that could pass for an option is refused.
class WorkspaceApplicationOpener final : public ApplicationOpening {
public:
    WorkspaceApplicationOpener(const ApplicationQuerying &applications, ProcessLaunching &launcher,
                               foundation::Scheduler &scheduler, QString urlOpener = QStringLiteral("xdg-open"),
                               QString terminal = QStringLiteral("x-terminal-emulator"));

    bool openURL(const QUrl &url) override;
    bool openFile(const QUrl &url) override;
    bool openApp(const QString &bundleIdentifier) override;
    bool openAppAt(const QUrl &applicationURL) override;

    ApplicationOpenOutcome openOutcome(const QUrl &url) override;
    ApplicationOpenOutcome openFileOutcome(const QUrl &fileURL) override;
    ApplicationOpenOutcome openAppOutcome(const QString &bundleIdentifier) override;
    ApplicationOpenOutcome openAppOutcomeAt(const QUrl &applicationURL) override;

    void openOutcome(const QUrl &url, Completion completion) override;
    void openFileOutcome(const QUrl &fileURL, Completion completion) override;
    void openAppOutcome(const QString &bundleIdentifier, Completion completion) override;
    void openAppOutcomeAt(const QUrl &applicationURL, Completion completion) override;

private:
    bool openWithDesktop(const QUrl &url);
    bool launchEntry(const QString &filePath);
    void completeLater(Completion completion, const ApplicationOpenOutcome &outcome);

    const ApplicationQuerying &m_applications;
    ProcessLaunching &m_launcher;
    foundation::Scheduler &m_scheduler;
    QString m_urlOpener;
    QString m_terminal;
};

} // namespace sorvel::runtime
