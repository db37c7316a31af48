#include "sorvel/infrastructure/gesture_run_report.h"

namespace sorvel {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");
}

GestureRunReport::GestureRunReport(QString gestureName, std::shared_ptr<runtime::DesktopNotifying> notifier,
                                   std::shared_ptr<const StringLookup> strings)
    : m_gestureName(std::move(gestureName)), m_notifier(std::move(notifier)),
      m_strings(strings ? std::move(strings) : std::make_shared<KeyStringLookup>()) {}

void GestureRunReport::actionFailed(const QString &actionTitle, const QString &reason) {
    if (m_toldUser) {
        return;
    }
    m_toldUser = true;
    if (!m_notifier) {
        return;
    }
    const QString summary =
        m_strings->string(QStringLiteral("gestures.run.failed.summary"), gesturesTable).arg(m_gestureName, actionTitle);
    m_notifier->notify({summary, reason});
}

QString GestureRunReport::text(const QString &key) const {
    return m_strings->string(key, gesturesTable);
}

void GestureRunReport::actionFailed(const QString &actionTitle, const ordane::ActionError &error) {
    actionFailed(actionTitle, reason(error, *m_strings));
}

void GestureRunReport::actionFailed(const QString &actionTitle, GestureFocusProblem problem) {
    actionFailed(actionTitle, reason(problem, *m_strings));
}

QString GestureRunReport::reason(const ordane::ActionError &error, const StringLookup &strings) {
    using Code = ordane::ActionErrorCode;
    using Permission = ordane::ActionPermission;
    switch (error.code()) {
    case Code::permissionDenied:
        switch (error.permission().value_or(Permission::accessibility)) {
        case Permission::automation:
            return strings.string(QStringLiteral("gestures.run.failed.reason.automation"), gesturesTable);
        case Permission::screenRecording:
            return strings.string(QStringLiteral("gestures.run.failed.reason.screen.recording"), gesturesTable);
        default:
            return strings.string(QStringLiteral("gestures.run.failed.reason.accessibility"), gesturesTable);
        }
    case Code::commandFailed:
        return strings.string(QStringLiteral("gestures.run.failed.reason.command"), gesturesTable)
            .arg(error.path().value_or(QString()), QString::number(error.status().value_or(-1)));
    default:
        // The desktop services describe the rest in this desktop's words ("Not available on this desktop: …",
        // "Folder does not exist", "The command did not finish within 5 s …"); they never carry a payload.
        return error.debugDescription();
    }
}

QString GestureRunReport::reason(GestureFocusProblem problem, const StringLookup &strings) {
    switch (problem) {
    case GestureFocusProblem::windowTakesNoFocus:
        return strings.string(QStringLiteral("gestures.run.failed.reason.no.focus"), gesturesTable);
    case GestureFocusProblem::activationRefused:
        break;
    }
    return strings.string(QStringLiteral("gestures.run.failed.reason.focus.refused"), gesturesTable);
}

} // namespace sorvel
