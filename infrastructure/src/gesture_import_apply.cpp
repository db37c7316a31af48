#include "sorvel/infrastructure/gestures_import_export_service.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

#include <QFileInfo>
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

ImportReport GesturesImportExportService::applyPreview(const GestureImportPreview &preview) {
    ImportReport report;
    QSet<QString> handledBundleIdentifiers;

    for (const auto &entry : preview.entries) {
        if (entry.targetScope.isGlobal()) {
            if (entry.isOriginalAssignment() && entry.appChange.modifierKeysChange) {
                DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(
                    m_defaults, entry.appChange.modifierKeysChange->to);
                report.settingsChanged = true;
            }
            applyGestures(entry, report);
            continue;
        }

        const auto &bundleIdentifier = *entry.targetScope.bundleIdentifier();
        if (entry.targetApp) {
            // Redirected to one application: register it once, change none of its settings.
            if (m_registeredAppsStore->contains(entry.targetApp->bundleIdentifier) ||
                handledBundleIdentifiers.contains(entry.targetApp->bundleIdentifier)) {
                applyGestures(entry, report);
                continue;
            }
            handledBundleIdentifiers.insert(entry.targetApp->bundleIdentifier);
            if (m_registeredAppsStore->add(*entry.targetApp)) {
                ++report.appsAdded;
                applyGestures(entry, report);
            }
            continue;
        }
        if (!entry.isOriginalAssignment()) {
            applyGestures(entry, report);
            continue;
        }
        if (entry.appChange.isNewApp && entry.exportedApp) {
            const AppInfo app{bundleIdentifier, entry.exportedApp->displayName, entry.exportedApp->isEnabled,
                              entry.exportedApp->requiredModifierKeys};
            if (m_registeredAppsStore->add(app)) {
                ++report.appsAdded;
                applyGestures(entry, report);
            }
            continue;
        }
        if (entry.existingApp) {
            if (entry.appChange.modifierKeysChange) {
                m_registeredAppsStore->setModifierKeys(entry.appChange.modifierKeysChange->to, *entry.existingApp);
            }
            if (entry.appChange.enabledChange) {
                m_registeredAppsStore->setEnabled(*entry.appChange.enabledChange, *entry.existingApp);
            }
        }
        applyGestures(entry, report);
    }
    return report;
}

void GesturesImportExportService::applyGestures(const GestureImportPreview::ScopeEntry &entry, ImportReport &report) {
    const auto &scope = entry.targetScope;
    // The store already holds what earlier entries of the same apply added.
    auto patterns = patternsOf(m_gesturesStore->gestures(scope));
    QList<GestureInfo> additions;
    for (const auto &gestureEntry : entry.gestures) {
        if (!gestureEntry.isSelected || gestureEntry.conflict) {
            continue;
        }
        const auto &incoming = gestureEntry.gesture;
        if (patterns.contains(incoming.pattern)) {
            report.addGestureIssue(ImportIssue::duplicate(gestureEntry.displayName));
            continue;
        }
        patterns.insert(incoming.pattern);
        additions.append(GestureInfo::make(incoming.name, incoming.pattern, incoming.actions, scope));
    }
    report.gesturesAdded += static_cast<int>(m_gesturesStore->addAll(additions));
}

std::optional<QString> GesturesImportExportService::issueSummary(const ImportReport &report) {
    if (!report.hasIssues()) {
        return std::nullopt;
    }
    return importIssueLines(report, *m_strings);
}

void GesturesImportExportService::importGestures(const QUrl &fileUrl, Completion<ImportReport> completion) {
    if (QFileInfo(fileUrl.path()).suffix().toLower() != AppConfiguration::Import::sorvelFileExtension) {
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
        ImportReport report;
        for (const auto &exported : exports) {
            report.merge(applyExport(exported));
        }
        if (report.hasIssues()) {
            completion(AsyncResult<ImportReport>::failure(
                std::make_exception_ptr(ImportFailure(importFailureMessage(report, *m_strings)))));
            return;
        }
        completion(AsyncResult<ImportReport>::success(std::move(report)));
    });
}

ImportReport GesturesImportExportService::applyExport(const GestureExport &exported) {
    ImportReport report;
    GestureScope scope = GestureScope::global();
    if (!exported.appInfo) {
        if (exported.globalRequiredModifierKeys) {
            m_defaults.set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys,
                           *exported.globalRequiredModifierKeys);
            report.settingsChanged = true;
        }
    } else {
        scope = GestureScope::app(exported.appInfo->bundleIdentifier);
        if (!ensureApp(*exported.appInfo, report)) {
            return report;
        }
    }
    auto patterns = patternsOf(m_gesturesStore->gestures(scope));
    QList<GestureInfo> additions;
    for (const auto &incoming : exported.gestures) {
        if (patterns.contains(incoming.pattern)) {
            report.addGestureIssue(ImportIssue::duplicate(displayName(incoming.name)));
            continue;
        }
        patterns.insert(incoming.pattern);
        additions.append(GestureInfo::make(incoming.name, incoming.pattern, incoming.actions, scope));
    }
    report.gesturesAdded += static_cast<int>(m_gesturesStore->addAll(additions));
    return report;
}

bool GesturesImportExportService::ensureApp(const AppInfo &record, ImportReport &report) {
    for (const auto &registered : m_registeredAppsStore->apps()) {
        if (registered.bundleIdentifier != record.bundleIdentifier) {
            continue;
        }
        if (registered.requiredModifierKeys != record.requiredModifierKeys) {
            m_registeredAppsStore->setModifierKeys(record.requiredModifierKeys, registered);
        }
        if (registered.isEnabled == record.isEnabled) {
            return true;
        }
        return m_registeredAppsStore->setEnabled(record.isEnabled, registered);
    }
    if (!m_registeredAppsStore->add(
            AppInfo{record.bundleIdentifier, record.displayName, record.isEnabled, record.requiredModifierKeys})) {
        return false;
    }
    ++report.appsAdded;
    return true;
}

} // namespace sorvel
