#include "sorvel/core/import_report.h"

namespace sorvel {

QString ImportIssue::localizationKey() const {
    switch (kind) {
    case Kind::duplicate:
        return QStringLiteral("gestures.import.issue.duplicate");
    }
    return {};
}

void ImportReport::merge(const ImportReport &other) {
    appsAdded += other.appsAdded;
    gesturesAdded += other.gesturesAdded;
    settingsChanged = settingsChanged || other.settingsChanged;
    m_appIssues.append(other.m_appIssues);
    m_gestureIssues.append(other.m_gestureIssues);
}

} // namespace sorvel
