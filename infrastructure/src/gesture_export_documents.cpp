/*
 * Builds gesture export documents and delivers them to a file or the clipboard. A selection
 * becomes a single block, while a full export becomes an array with the global block first and one
 * block per registered application after it; decodeExports() accepts both shapes. The functions
 * that build the bytes report failure by throwing, and the entry points that take a completion
 * catch this and pass it on as a failed result. Bytes are complete before any write starts, so a
 * failed build leaves the target file untouched.
 */
#include "sorvel/infrastructure/gestures_import_export_service.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

#include <QJsonArray>
#include <QStringDecoder>

#include <algorithm>

namespace sorvel {

QByteArray GesturesImportExportService::makeExportData(const QList<GestureInfo> &gestures,
                                                       const std::optional<AppInfo> &appInfo,
                                                       bool includeGlobalModifiers) const {
    // Only a selection is refused when empty; makeAllExportData() still writes its global block
    // when nothing is stored.
    if (gestures.isEmpty()) {
        throw ExportError(ExportError::Case::emptySelection, *m_strings);
    }
    GestureExport document;
    document.gestures = gestures;
    document.appInfo = appInfo;
    // Opt-in because applyExports() overwrites the importer's global modifier keys whenever a
    // block without an application carries this value.
    if (includeGlobalModifiers) {
        document.globalRequiredModifierKeys =
            m_defaults.get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys);
    }
    document.exportedAt = exportTime();
    // An action JSON cannot hold makes toJson() throw; that error reaches the caller unchanged.
    return encodeDocument(document.toJson());
}

QByteArray GesturesImportExportService::makeAllExportData() const {
    QJsonArray blocks;
    try {
        GestureExport global;
        global.gestures = m_gesturesStore->gestures(GestureScope::global());
        global.globalRequiredModifierKeys =
            m_defaults.get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys);
        global.exportedAt = exportTime();
        blocks.append(global.toJson());

        auto apps = m_registeredAppsStore->apps().elements();
        // By character code, so upper-case letters sort before lower-case ones.
        std::stable_sort(apps.begin(), apps.end(),
                         [](const AppInfo &a, const AppInfo &b) { return a.bundleIdentifier < b.bundleIdentifier; });
        // An application without gestures still gets a block, which carries its settings: two
        // registered applications give three blocks.
        for (const auto &app : apps) {
            GestureExport block;
            block.gestures = m_gesturesStore->gestures(GestureScope::app(app.bundleIdentifier));
            block.appInfo = app;
            block.exportedAt = exportTime();
            blocks.append(block.toJson());
        }
    } catch (const std::exception &) {
        // Replaces the cause, such as an action that JSON cannot hold, with one general error;
        // makeExportData() lets the same failure through as it is.
        throw ExportError(ExportError::Case::unreadableData, *m_strings);
    }
    return encodeDocument(blocks);
}

void GesturesImportExportService::exportGestures(const QList<GestureInfo> &gestures,
                                                 const std::optional<AppInfo> &appInfo, bool includeGlobalModifiers,
                                                 const QUrl &fileUrl, Completion<void> completion) {
    QByteArray data;
    try {
        data = makeExportData(gestures, appInfo, includeGlobalModifiers);
    } catch (...) {
        completion(AsyncResult<void>::failure(std::current_exception()));
        // Without this return the empty data would be written and the completion used a second
        // time.
        return;
    }
    writeInBackground(std::move(data), fileUrl, std::move(completion));
}

void GesturesImportExportService::exportAllGestures(const QUrl &fileUrl, Completion<void> completion) {
    QByteArray data;
    try {
        data = makeAllExportData();
    } catch (...) {
        completion(AsyncResult<void>::failure(std::current_exception()));
        return;
    }
    writeInBackground(std::move(data), fileUrl, std::move(completion));
}

void GesturesImportExportService::copyGesturesToPasteboard(const QList<GestureInfo> &gestures,
                                                           const std::optional<AppInfo> &appInfo,
                                                           bool includeGlobalModifiers, Completion<void> completion) {
    try {
        const auto data = makeExportData(gestures, appInfo, includeGlobalModifiers);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(data);
        // The decoder substitutes invalid bytes instead of throwing, so the error flag must be
        // checked before the text is used.
        if (decoder.hasError()) {
            throw ExportError(ExportError::Case::unreadableData, *m_strings);
        }
        // Reached only once the text is ready, so an earlier failure leaves the clipboard as it
        // was.
        const auto pasteboard = m_pasteboardProvider();
        const auto &plainText = AppConfiguration::Import::plainTextTypeIdentifier;
        pasteboard->declareTypes({plainText}, nullptr);
        pasteboard->setString(text, plainText);
    } catch (...) {
        completion(AsyncResult<void>::failure(std::current_exception()));
        return;
    }
    // Kept outside the try block: an exception thrown by the completion itself would otherwise
    // make the handler call it again.
    completion(AsyncResult<void>::success());
}

} // namespace sorvel
