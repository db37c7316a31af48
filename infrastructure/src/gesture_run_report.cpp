/*
 * Puts a failed gesture action into words and tells the user about it in a desktop notification,
 * at most once per report object. The typed overloads of actionFailed translate their error
 * through reason() and pass the text to the overload that takes plain text, which alone holds the
 * once-only check and talks to the notifier. subject() prepares the optional line saying what the
 * action was aimed at; the caller passes it on to actionFailed.
 */
#include "sorvel/infrastructure/gesture_run_report.h"

#include "foundation/outside_text.h"
#include "foundation/shortened_text.h"
#include "ordane/shortcut_text_parser.h"

namespace sorvel {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");
}

// A null lookup is replaced here, which is why the other methods dereference m_strings unchecked.
// A null notifier is allowed and is checked before use.
GestureRunReport::GestureRunReport(QString gestureName, std::shared_ptr<runtime::DesktopNotifying> notifier,
                                   std::shared_ptr<const StringLookup> strings)
    : m_gestureName(std::move(gestureName)), m_notifier(std::move(notifier)),
      m_strings(strings ? std::move(strings) : std::make_shared<KeyStringLookup>()) {}

void GestureRunReport::actionFailed(const QString &actionTitle, const QString &reason,
                                    const std::optional<QString> &subject) {
    // If three actions of one gesture fail, only the first is reported; the later calls end here.
    if (m_toldUser) {
        return;
    }
    // Set before the notifier is checked, so the first failure uses up the report even when there
    // is nobody to tell.
    m_toldUser = true;
    if (!m_notifier) {
        return;
    }
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a gesture named "%2" would have its own name replaced by the action title.
    const QString summary =
        m_strings->string(QStringLiteral("gestures.run.failed.summary"), gesturesTable).arg(m_gestureName, actionTitle);
    m_notifier->notify({summary, subject ? *subject + QLatin1Char('\n') + reason : reason});
}

QString GestureRunReport::text(const QString &key) const {
    return m_strings->string(key, gesturesTable);
}

void GestureRunReport::actionFailed(const QString &actionTitle, const ordane::ActionError &error,
                                    const std::optional<QString> &subject) {
    actionFailed(actionTitle, reason(error, *m_strings), subject);
}

void GestureRunReport::actionFailed(const QString &actionTitle, GestureFocusProblem problem,
                                    const std::optional<QString> &subject) {
    actionFailed(actionTitle, reason(problem, *m_strings), subject);
}

QString GestureRunReport::reason(const ordane::ActionError &error, const StringLookup &strings) {
    using Code = ordane::ActionErrorCode;
    using Permission = ordane::ActionPermission;
    switch (error.code()) {
    case Code::permissionDenied:
        // A denial that names no permission is worded as a missing accessibility permission, as is
        // one naming a permission without its own case.
        switch (error.permission().value_or(Permission::accessibility)) {
        case Permission::automation:
            return strings.string(QStringLiteral("gestures.run.failed.reason.automation"), gesturesTable);
        case Permission::screenRecording:
            return strings.string(QStringLiteral("gestures.run.failed.reason.screen.recording"), gesturesTable);
        default:
            return strings.string(QStringLiteral("gestures.run.failed.reason.accessibility"), gesturesTable);
        }
    // A missing path leaves its place in the text empty, and a missing exit status is shown as -1.
    case Code::commandFailed:
        return strings.string(QStringLiteral("gestures.run.failed.reason.command"), gesturesTable)
            .arg(error.path().value_or(QString()), QString::number(error.status().value_or(-1)));
    default:
        // The desktop services describe the rest in this desktop's words ("Not available on this desktop: …",
        // "Folder does not exist", "The command did not finish within 5 s …"); they never carry a payload,
        // which the subject line names instead.
        return error.debugDescription();
    }
}

// Gives nothing for blank text and for action kinds without a case below; the notification then
// consists of the reason alone.
std::optional<QString>
GestureRunReport::subject(const ordane::Action &action,
                          const std::function<QString(const QString &applicationId)> &applicationName) const {
    using Kind = ordane::ActionKind;
    const QString value = action.text().trimmed();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    const auto line = [&](const char *key, const QString &thing) {
        constexpr qsizetype longest = 200;
        // Cleaned before it is shortened, so the limit of 200 applies to the text that will be
        // shown.
        const QString shown = foundation::shortenedText(foundation::cleanedOutsideText(thing), longest);
        return m_strings->string(QString::fromLatin1(key), gesturesTable).arg(shown);
    };
    switch (action.kind()) {
    case Kind::keyboardShortcut:
        return line("gestures.run.failed.subject.keys", ordane::shortcutDisplayText(value));
    case Kind::openURL:
        return line("gestures.run.failed.subject.url", value);
    case Kind::openFolder:
        return line("gestures.run.failed.subject.folder", value);
    case Kind::launchApplication: {
        // The name lookup is optional. Without one, or when it gives an empty name, the
        // application's id is shown so that the line still names something.
        const QString name = applicationName ? applicationName(value) : QString();
        return line("gestures.run.failed.subject.application", name.isEmpty() ? value : name);
    }
    case Kind::runShortcut:
        return line("gestures.run.failed.subject.shortcut", value);
    default:
        return std::nullopt;
    }
}

QString GestureRunReport::reason(GestureFocusProblem problem, const StringLookup &strings) {
    switch (problem) {
    case GestureFocusProblem::windowTakesNoFocus:
        return strings.string(QStringLiteral("gestures.run.failed.reason.no.focus"), gesturesTable);
    // Leaves the switch for the return below, which also serves as the answer for a value outside
    // the listed cases.
    case GestureFocusProblem::activationRefused:
        break;
    }
    return strings.string(QStringLiteral("gestures.run.failed.reason.focus.refused"), gesturesTable);
}

} // namespace sorvel
