#pragma once

#include "ordane/action.h"
#include "ordane/action_error.h"
#include "runtime/desktop_notifying.h"
#include "sorvel/core/string_lookup.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel {

// Why the keys of a gesture drawn over a window were not sent to it.
enum class GestureFocusProblem {
    // The window never takes the keyboard focus (its input hint is off and it does not ask for the focus).
    windowTakesNoFocus,
    // The window manager refused to give it the focus, or did not within the wait.
    activationRefused,
};

// One run of a matched gesture's actions, as far as the user hears of it: the first action of the run that fails
// is named, with the gesture and the reason, in one desktop notification; later failures of the same run are only
// logged. GUI thread only.
class GestureRunReport {
public:
    GestureRunReport(QString gestureName, std::shared_ptr<runtime::DesktopNotifying> notifier,
                     std::shared_ptr<const StringLookup> strings);

    const QString &gestureName() const { return m_gestureName; }
    // Tells the user that `actionTitle` failed for `reason`, unless this run already told them of a failure. The
    // `subject` line (see subject()) comes first when the action had one.
    void actionFailed(const QString &actionTitle, const QString &reason,
                      const std::optional<QString> &subject = std::nullopt);
    void actionFailed(const QString &actionTitle, const ordane::ActionError &error,
                      const std::optional<QString> &subject = std::nullopt);
    void actionFailed(const QString &actionTitle, GestureFocusProblem problem,
                      const std::optional<QString> &subject = std::nullopt);
    bool hasToldUser() const { return m_toldUser; }
    // A text of the "Gestures" table, as the report's notifications read it.
    QString text(const QString &key) const;

    // The reason of a failure as this desktop's user reads it: the permission, command or desktop method that
    // was missing or refused, or the description the desktop service gave.
    static QString reason(const ordane::ActionError &error, const StringLookup &strings);
    static QString reason(GestureFocusProblem problem, const StringLookup &strings);
    // What a failed action was about, as the user set it up ("Keys: Ctrl+W", "Folder: ~/Notes"): the keys, URL,
    // folder, program (named by `applicationName` where given) or Shortcut, cleaned as every outside text is. None
    // for an action without one. Only the notification carries it: the log never names what an action is about.
    std::optional<QString> subject(const ordane::Action &action,
                                   const std::function<QString(const QString &applicationId)> &applicationName) const;

private:
    QString m_gestureName;
    std::shared_ptr<runtime::DesktopNotifying> m_notifier;
    std::shared_ptr<const StringLookup> m_strings;
    bool m_toldUser = false;
};

} // namespace sorvel
