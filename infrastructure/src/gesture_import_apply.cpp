#include "sorvel/infrastructure/gestures_import_export_service.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace sorvel {

namespace {
QSet<GesturePattern> patternsOf(const QList<GestureInfo> &gestures) {
    QSet<GesturePattern> patterns;
    patterns.reserve(gestures.size());
    for (const auto &gesture : gestures) {
        patterns.insert(gesture.pattern);
    }
    return patterns;
}
} // namespace

GesturesImportExportService::PlannedImport
GesturesImportExportService::planImport(const GestureImportPreview &preview) const {
    PlannedImport plan;
    auto &report = plan.report;
    auto &registrations = plan.registrations;
    auto &additions = plan.additions;
    auto &additionNames = plan.additionNames;

    // 1. Applications to register, once each, in the preview's order.
    QSet<QString> registering;
    for (const auto &entry : preview.entries) {
        if (!entry.targetScope.isApp()) {
            continue;
        }
        std::optional<AppInfo> app;
        if (entry.targetApp) {
            app = *entry.targetApp;
        } else if (entry.isOriginalAssignment() && entry.appChange.isNewApp && entry.exportedApp) {
            app = *entry.exportedApp;
        }
        if (!app || registering.contains(app->bundleIdentifier) ||
            m_registeredAppsStore->contains(app->bundleIdentifier)) {
            continue;
        }
        registering.insert(app->bundleIdentifier);
        registrations.append(*app);
    }

    // 2. Gestures, all scopes in one batch, as if every registration above goes through. A gesture whose
    // application will not be registered is not imported: it would be stored where nothing shows or runs it.
    QHash<GestureScope, QSet<GesturePattern>> patternsByScope;
    for (const auto &entry : preview.entries) {
        const auto &scope = entry.targetScope;
        const bool appMissing = scope.isApp() && !m_registeredAppsStore->contains(*scope.bundleIdentifier()) &&
                                !registering.contains(*scope.bundleIdentifier());
        auto patterns = patternsByScope.find(scope);
        if (patterns == patternsByScope.end()) {
            patterns = patternsByScope.insert(scope, patternsOf(m_gesturesStore->gestures(scope)));
        }
        for (const auto &gestureEntry : entry.gestures) {
            if (!gestureEntry.isSelected || gestureEntry.conflict) {
                continue;
            }
            if (appMissing) {
                report.addGestureIssue(ImportIssue::appMissing(gestureEntry.displayName));
                continue;
            }
            const auto &incoming = gestureEntry.gesture;
            if (patterns->contains(incoming.pattern)) {
                report.addGestureIssue(ImportIssue::duplicate(gestureEntry.displayName));
                continue;
            }
            patterns->insert(incoming.pattern);
            additions.append(GestureInfo::make(incoming.name, incoming.pattern, incoming.actions, scope));
            additionNames.append(gestureEntry.displayName);
        }
    }
    return plan;
}

std::optional<QString> GesturesImportExportService::applyRefusal(const GestureImportPreview &preview) {
    const auto plan = planImport(preview);
    if (const auto exceeded = exceededBound(plan.registrations, plan.additions)) {
        return text(QStringLiteral("gestures.import.refused.storage.full")).arg(exceeded->description(*m_strings));
    }
    return std::nullopt;
}

ImportReport GesturesImportExportService::applyPreview(const GestureImportPreview &preview) {
    // Everything is gathered first and written in one batch per store: each write announces a change that the
    // screens and the recognition pipeline rebuild from, so per-item writes made large imports quadratic. And
    // nothing is written at all when the whole would not fit in the stores.
    auto plan = planImport(preview);
    ImportReport report = std::move(plan.report);
    const auto &registrations = plan.registrations;
    const auto &additions = plan.additions;
    const auto &additionNames = plan.additionNames;

    // 3. All of it fits, or nothing is written.
    if (const auto exceeded = exceededBound(registrations, additions)) {
        ImportReport refused;
        refused.addAppIssue(ImportIssue::storageFull(exceeded->description(*m_strings)));
        return refused;
    }

    if (!registrations.isEmpty()) {
        m_registeredAppsStore->addAll(registrations);
    }
    for (const auto &app : registrations) {
        if (m_registeredAppsStore->contains(app.bundleIdentifier)) {
            ++report.appsAdded;
        } else {
            report.addAppIssue(ImportIssue::appNotRegistered(app.displayName));
        }
    }

    // 4. Settings: only those of entries that still target the scope they were exported for. A redirected entry
    // changes none.
    for (const auto &entry : preview.entries) {
        if (!entry.isOriginalAssignment()) {
            continue;
        }
        const auto &change = entry.appChange;
        if (entry.targetScope.isGlobal()) {
            if (change.modifierKeysChange) {
                DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(m_defaults,
                                                                                        change.modifierKeysChange->to);
                report.settingsChanged = true;
            }
            continue;
        }
        if (!entry.existingApp || (!change.modifierKeysChange && !change.enabledChange)) {
            continue;
        }
        const auto current = m_registeredAppsStore->app(entry.existingApp->bundleIdentifier);
        if (!current) {
            report.addAppIssue(ImportIssue::settingNotChanged(entry.existingApp->displayName));
            continue;
        }
        if (change.modifierKeysChange) {
            m_registeredAppsStore->setModifierKeys(change.modifierKeysChange->to, *current);
        }
        if (change.enabledChange && !m_registeredAppsStore->setEnabled(*change.enabledChange, *current)) {
            report.addAppIssue(ImportIssue::settingNotChanged(current->displayName));
            continue;
        }
        report.settingsChanged = true;
    }

    // 5. The gestures of applications that could not be registered after all stay out.
    QList<GestureInfo> storing;
    QList<QString> storingNames;
    for (qsizetype index = 0; index < additions.size(); ++index) {
        const auto &scope = additions.at(index).scope;
        if (scope.isApp() && !m_registeredAppsStore->contains(*scope.bundleIdentifier())) {
            report.addGestureIssue(ImportIssue::appMissing(additionNames.at(index)));
            continue;
        }
        storing.append(additions.at(index));
        storingNames.append(additionNames.at(index));
    }
    if (!storing.isEmpty()) {
        m_gesturesStore->addAll(storing);
    }
    // What the store refused is named, not counted as imported.
    for (qsizetype index = 0; index < storing.size(); ++index) {
        if (m_gesturesStore->gesture(storing.at(index).id)) {
            ++report.gesturesAdded;
        } else {
            report.addGestureIssue(ImportIssue::notAdded(storingNames.at(index)));
        }
    }
    return report;
}

std::optional<StorageBoundExceeded>
GesturesImportExportService::exceededBound(const QList<AppInfo> &apps, const QList<GestureInfo> &gestures) const {
    if (auto exceeded = m_registeredAppsStore->exceededBound(apps)) {
        return exceeded;
    }
    return m_gesturesStore->exceededBound(gestures);
}

std::optional<StorageBoundExceeded>
GesturesImportExportService::exceededBound(const QList<GestureExport> &exports) const {
    // What applyExport() would add: the applications not registered yet, and the gestures whose pattern is new to
    // their scope.
    QList<AppInfo> apps;
    QHash<GestureScope, QSet<GesturePattern>> patternsByScope;
    QList<GestureInfo> gestures;
    for (const auto &exported : exports) {
        GestureScope scope = GestureScope::global();
        if (exported.appInfo) {
            scope = GestureScope::app(exported.appInfo->bundleIdentifier);
            apps.append(*exported.appInfo);
        }
        auto patterns = patternsByScope.find(scope);
        if (patterns == patternsByScope.end()) {
            patterns = patternsByScope.insert(scope, patternsOf(m_gesturesStore->gestures(scope)));
        }
        for (const auto &incoming : exported.gestures) {
            if (patterns->contains(incoming.pattern)) {
                continue;
            }
            patterns->insert(incoming.pattern);
            gestures.append(GestureInfo::make(incoming.name, incoming.pattern, incoming.actions, scope));
        }
    }
    return exceededBound(apps, gestures);
}

std::optional<QString> GesturesImportExportService::issueSummary(const ImportReport &report) {
    if (!report.hasIssues()) {
        return std::nullopt;
    }
    return importIssueLines(report, *m_strings);
}

void GesturesImportExportService::importGestures(const QUrl &fileUrl, Completion<ImportReport> completion) {
    if (!AppConfiguration::Import::isImportFileExtension(QFileInfo(fileUrl.path()).suffix())) {
        completion(AsyncResult<ImportReport>::failure(
            std::make_exception_ptr(ImportDataError(ImportDataError::Case::invalidFormat, *m_strings))));
        return;
    }
    readImportFileInBackground(fileUrl, [this,
                                         completion = std::move(completion)](const AsyncResult<QByteArray> &read) {
        if (!read.isSuccess()) {
            // The reader refuses an oversized file before the decoder sees it; that refusal is a document error
            // all the same and travels as one. File system errors pass unchanged.
            auto error = read.error();
            try {
                std::rethrow_exception(error);
            } catch (const ImportDataError &) {
                error = std::make_exception_ptr(makeImportError(error));
            } catch (...) {
            }
            completion(AsyncResult<ImportReport>::failure(error));
            return;
        }
        QList<GestureExport> exports;
        try {
            exports = decodeExports(read.value(), *m_strings);
        } catch (...) {
            completion(
                AsyncResult<ImportReport>::failure(std::make_exception_ptr(makeImportError(std::current_exception()))));
            return;
        }
        // All of it fits in the stores, or nothing is imported.
        if (const auto exceeded = exceededBound(exports)) {
            completion(AsyncResult<ImportReport>::failure(std::make_exception_ptr(ImportFailure(
                text(QStringLiteral("gestures.import.error.storage.full")).arg(exceeded->description(*m_strings))))));
            return;
        }
        ImportReport report = applyExports(exports);
        if (report.hasIssues()) {
            completion(AsyncResult<ImportReport>::failure(
                std::make_exception_ptr(ImportFailure(importFailureMessage(report, *m_strings)))));
            return;
        }
        completion(AsyncResult<ImportReport>::success(std::move(report)));
    });
}

ImportReport GesturesImportExportService::applyExports(const QList<GestureExport> &exports) {
    // Each store change makes every screen that shows the stores follow, and a document may hold a thousand
    // application blocks: the new applications are registered in one change and the gestures added in another.
    ImportReport report;
    QList<AppInfo> registrations;
    QSet<QString> registering;
    for (const auto &exported : exports) {
        if (!exported.appInfo) {
            continue;
        }
        const auto &record = *exported.appInfo;
        if (!m_registeredAppsStore->contains(record.bundleIdentifier) &&
            !registering.contains(record.bundleIdentifier)) {
            registering.insert(record.bundleIdentifier);
            registrations.append(
                AppInfo{record.bundleIdentifier, record.displayName, record.isEnabled, record.requiredModifierKeys});
        }
    }
    if (!registrations.isEmpty()) {
        m_registeredAppsStore->addAll(registrations);
    }

    QHash<GestureScope, QSet<GesturePattern>> patternsByScope;
    QList<GestureInfo> additions;
    for (const auto &exported : exports) {
        GestureScope scope = GestureScope::global();
        if (!exported.appInfo) {
            if (exported.globalRequiredModifierKeys) {
                m_defaults.set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys,
                               *exported.globalRequiredModifierKeys);
                report.settingsChanged = true;
            }
        } else {
            const auto &record = *exported.appInfo;
            scope = GestureScope::app(record.bundleIdentifier);
            // The block that registered its application counts it; a later block of the same application, like a
            // block of one registered before, brings its settings.
            if (registering.remove(record.bundleIdentifier)) {
                if (!m_registeredAppsStore->contains(record.bundleIdentifier)) {
                    continue;
                }
                ++report.appsAdded;
            } else if (!applyAppSettings(record)) {
                continue;
            }
        }
        auto patterns = patternsByScope.find(scope);
        if (patterns == patternsByScope.end()) {
            patterns = patternsByScope.insert(scope, patternsOf(m_gesturesStore->gestures(scope)));
        }
        for (const auto &incoming : exported.gestures) {
            if (patterns->contains(incoming.pattern)) {
                report.addGestureIssue(ImportIssue::duplicate(displayName(incoming.name)));
                continue;
            }
            patterns->insert(incoming.pattern);
            // Without a sheet to show them, actions that fail the payload rules are simply not stored.
            QList<GestureAction> actions;
            for (const auto &action : incoming.actions) {
                if (!validateGestureAction(action, m_isInstalledApplication)) {
                    actions.append(action);
                }
            }
            additions.append(GestureInfo::make(incoming.name, incoming.pattern, actions, scope));
        }
    }
    if (!additions.isEmpty()) {
        report.gesturesAdded += static_cast<int>(m_gesturesStore->addAll(additions));
    }
    return report;
}

bool GesturesImportExportService::applyAppSettings(const AppInfo &record) {
    const auto registered = m_registeredAppsStore->app(record.bundleIdentifier);
    if (!registered) {
        return false;
    }
    if (registered->requiredModifierKeys != record.requiredModifierKeys) {
        m_registeredAppsStore->setModifierKeys(record.requiredModifierKeys, *registered);
    }
    if (registered->isEnabled == record.isEnabled) {
        return true;
    }
    return m_registeredAppsStore->setEnabled(record.isEnabled, *registered);
}

} // namespace sorvel
