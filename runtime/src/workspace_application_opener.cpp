/*
 * Opens URLs and files by passing them to the configured opener program, and applications by
 * reading their desktop entry and starting its command. Each kind comes in three forms: a plain
 * bool, an outcome that names the error, and an outcome handed to a completion. The outcome forms
 * check their input first and then end in the same openWithDesktop or launchEntry as the bool
 * forms. In the completion forms the opening has already been tried when the call returns; only
 * the answer is posted.
 */
#include "runtime/workspace_application_opener.h"

#include "desktopentries/desktop_entry.h"
#include "desktopentries/exec_command.h"

#include <QFileInfo>

namespace sorvel::runtime {

namespace {

QString trimmedIdentifier(const QString &bundleIdentifier) {
    return bundleIdentifier.trimmed();
}

} // namespace

WorkspaceApplicationOpener::WorkspaceApplicationOpener(const ApplicationQuerying &applications,
                                                       ProcessLaunching &launcher, foundation::Scheduler &scheduler,
                                                       QString urlOpener, QString terminal)
    : m_applications(applications), m_launcher(launcher), m_scheduler(scheduler), m_urlOpener(std::move(urlOpener)),
      m_terminal(std::move(terminal)) {}

bool WorkspaceApplicationOpener::openWithDesktop(const QUrl &url) {
    // Full encoding escapes spaces and the like: a file named "a b.txt" reaches the opener as
    // a%20b.txt.
    const QString argument = url.toString(QUrl::FullyEncoded);
    // The opener would read such an argument as one of its options.
    if (argument.isEmpty() || argument.startsWith(u'-')) {
        return false;
    }
    return m_launcher.startDetached(m_urlOpener, {argument});
}

bool WorkspaceApplicationOpener::launchEntry(const QString &filePath) {
    const auto read = desktopentries::readDesktopEntryFile(filePath, desktopentries::messagesLocaleFromEnvironment());
    const auto *entry = std::get_if<desktopentries::DesktopEntry>(&read);
    // A file that could not be read as an entry leaves the pointer null. That, a hidden entry, a
    // non-application and an empty exec all give the same false, so callers cannot tell them
    // apart.
    if (!entry || entry->hidden || !entry->isApplication() || entry->exec.isEmpty()) {
        return false;
    }
    desktopentries::ExecContext context;
    context.icon = entry->icon;
    context.name = entry->name;
    context.desktopFilePath = entry->filePath;
    const auto expanded = desktopentries::expandExec(entry->exec, context);
    const auto *commands = std::get_if<QList<desktopentries::ExecCommand>>(&expanded);
    if (!commands || commands->isEmpty()) {
        return false;
    }
    // Expansion yields a list of commands, of which only the first is started.
    const auto &command = commands->first();
    // For a program prog with the argument -v, the terminal receives -e, prog and -v, each as an
    // argument of its own.
    if (entry->terminal) {
        // The desktop's chosen terminal; Debian requires every one of them to take "-e program arguments...".
        return m_launcher.startDetached(
            m_terminal, QStringList{QStringLiteral("-e"), command.program} + command.arguments, entry->path);
    }
    return m_launcher.startDetached(command.program, command.arguments, entry->path);
}

bool WorkspaceApplicationOpener::openURL(const QUrl &url) {
    return openWithDesktop(url);
}

bool WorkspaceApplicationOpener::openFile(const QUrl &url) {
    return openWithDesktop(url);
}

bool WorkspaceApplicationOpener::openApp(const QString &bundleIdentifier) {
    // The identifier is looked up just as given, whereas openAppOutcome trims it first.
    const auto location = m_applications.applicationURL(bundleIdentifier);
    return location && openAppAt(*location);
}

bool WorkspaceApplicationOpener::openAppAt(const QUrl &applicationURL) {
    return applicationURL.isLocalFile() && launchEntry(applicationURL.toLocalFile());
}

ApplicationOpenOutcome WorkspaceApplicationOpener::openOutcome(const QUrl &url) {
    // An address such as example.org/page parses without a scheme and stops here as invalidURL,
    // while openURL would hand it to the opener.
    if (url.scheme().isEmpty()) {
        return ApplicationOpenOutcome::failure(ApplicationOpenError::invalidURL);
    }
    return ApplicationOpenOutcome::fromAnswer(openWithDesktop(url));
}

ApplicationOpenOutcome WorkspaceApplicationOpener::openFileOutcome(const QUrl &fileURL) {
    if (!fileURL.isLocalFile()) {
        return ApplicationOpenOutcome::failure(ApplicationOpenError::invalidURL);
    }
    return ApplicationOpenOutcome::fromAnswer(openWithDesktop(fileURL));
}

ApplicationOpenOutcome WorkspaceApplicationOpener::openAppOutcome(const QString &bundleIdentifier) {
    // Trimming comes before the check, so an identifier of nothing but spaces counts as invalid
    // rather than as not found.
    const QString identifier = trimmedIdentifier(bundleIdentifier);
    if (identifier.isEmpty()) {
        return ApplicationOpenOutcome::failure(ApplicationOpenError::invalidBundleIdentifier);
    }
    const auto location = m_applications.applicationURL(identifier);
    if (!location) {
        return ApplicationOpenOutcome::failure(ApplicationOpenError::applicationNotFound);
    }
    return ApplicationOpenOutcome::fromAnswer(openAppAt(*location));
}

ApplicationOpenOutcome WorkspaceApplicationOpener::openAppOutcomeAt(const QUrl &applicationURL) {
    if (!applicationURL.isLocalFile()) {
        return ApplicationOpenOutcome::failure(ApplicationOpenError::invalidURL);
    }
    // Checked here because launchEntry answers only with false: a missing file becomes
    // applicationNotFound, while one that exists but cannot be used goes through fromAnswer.
    if (!QFileInfo::exists(applicationURL.toLocalFile())) {
        return ApplicationOpenOutcome::failure(ApplicationOpenError::applicationNotFound);
    }
    return ApplicationOpenOutcome::fromAnswer(launchEntry(applicationURL.toLocalFile()));
}

// The outcome is copied into the task, since the reference given here is to a temporary that ends
// with the caller's statement. Detaching lets the task run without anyone keeping its handle.
void WorkspaceApplicationOpener::completeLater(Completion completion, const ApplicationOpenOutcome &outcome) {
    // Nothing of the opener is captured: the completion still arrives if the opener goes away meanwhile.
    m_scheduler.post([completion = std::move(completion), outcome] { completion(outcome); }).detach();
}

void WorkspaceApplicationOpener::openOutcome(const QUrl &url, Completion completion) {
    completeLater(std::move(completion), openOutcome(url));
}

void WorkspaceApplicationOpener::openFileOutcome(const QUrl &fileURL, Completion completion) {
    completeLater(std::move(completion), openFileOutcome(fileURL));
}

void WorkspaceApplicationOpener::openAppOutcome(const QString &bundleIdentifier, Completion completion) {
    completeLater(std::move(completion), openAppOutcome(bundleIdentifier));
}

void WorkspaceApplicationOpener::openAppOutcomeAt(const QUrl &applicationURL, Completion completion) {
    completeLater(std::move(completion), openAppOutcomeAt(applicationURL));
}

} // namespace sorvel::runtime
