#pragma once

#include <QList>
#include <QString>

namespace sorvel {

// Something an import could not do, named after the item it concerns.
struct ImportIssue {
    enum class Kind {
        duplicate,
        // The gestures store refused the gesture.
        notAdded,
        // The application could not be registered; its gestures were not imported either.
        appNotRegistered,
        // The gesture's application could not be registered.
        appMissing,
        // A setting of the application could not be changed.
        settingNotChanged,
        // Nothing was imported: it would have taken the stores past a store-wide bound. The item name is the
        // sentence that names the bound.
        storageFull,
    };

    Kind kind = Kind::duplicate;
    // The display name of the gesture or application concerned.
    QString itemName;

    static ImportIssue duplicate(QString itemName) { return ImportIssue{Kind::duplicate, std::move(itemName)}; }
    static ImportIssue notAdded(QString itemName) { return ImportIssue{Kind::notAdded, std::move(itemName)}; }
    static ImportIssue appNotRegistered(QString itemName) {
        return ImportIssue{Kind::appNotRegistered, std::move(itemName)};
    }
    static ImportIssue appMissing(QString itemName) { return ImportIssue{Kind::appMissing, std::move(itemName)}; }
    static ImportIssue settingNotChanged(QString itemName) {
        return ImportIssue{Kind::settingNotChanged, std::move(itemName)};
    }
    static ImportIssue storageFull(QString boundDescription) {
        return ImportIssue{Kind::storageFull, std::move(boundDescription)};
    }
    // Key of the issue's text in the "Gestures" table; the text has one placeholder (%1) for the item name.
    QString localizationKey() const;

    friend bool operator==(const ImportIssue &, const ImportIssue &) = default;
};

// What an import did: counts of what was added, whether settings changed, and the issues it met.
struct ImportReport {
    int appsAdded = 0;
    int gesturesAdded = 0;
    bool settingsChanged = false;

    const QList<ImportIssue> &appIssues() const { return m_appIssues; }
    const QList<ImportIssue> &gestureIssues() const { return m_gestureIssues; }
    void addAppIssue(ImportIssue issue) { m_appIssues.append(std::move(issue)); }
    void addGestureIssue(ImportIssue issue) { m_gestureIssues.append(std::move(issue)); }
    bool hasIssues() const { return !m_appIssues.isEmpty() || !m_gestureIssues.isEmpty(); }

    // Adds the other report's counts and issues to this one; the settings flag is set when either is.
    void merge(const ImportReport &other);

    friend bool operator==(const ImportReport &, const ImportReport &) = default;

private:
    QList<ImportIssue> m_appIssues;
    QList<ImportIssue> m_gestureIssues;
};

} // namespace sorvel
