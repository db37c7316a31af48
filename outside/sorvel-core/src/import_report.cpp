/*
 * Gives each kind of import issue its translation key and adds up the reports of several import
 * steps into one.
 */
#include "sorvel/core/import_report.h"

namespace sorvel {

QString ImportIssue::localizationKey() const {
    switch (kind) {
    case Kind::duplicate:
        return QStringLiteral("gestures.import.issue.duplicate");
    case Kind::notAdded:
        return QStringLiteral("gestures.import.issue.not.added");
    case Kind::appNotRegistered:
        return QStringLiteral("gestures.import.issue.app.not.registered");
    case Kind::appMissing:
        return QStringLiteral("gestures.import.issue.app.missing");
    case Kind::settingNotChanged:
        return QStringLiteral("gestures.import.issue.setting.not.changed");
    case Kind::storageFull:
        return QStringLiteral("gestures.import.issue.storage.full");
    }
    // An empty key results only from a value outside the enumerators.
    return {};
}

void ImportReport::merge(const ImportReport &other) {
    appsAdded += other.appsAdded;
    gesturesAdded += other.gesturesAdded;
    // Once a setting has changed, merging a report without changes does not reset this.
    settingsChanged = settingsChanged || other.settingsChanged;
    // The other report's issues go after those already here, in their own order, with repeats
    // kept.
    m_appIssues.append(other.m_appIssues);
    m_gestureIssues.append(other.m_gestureIssues);
}

} // namespace sorvel
