#pragma once

#include "foundation/wall_clock.h"
#include "ordane/action_payload_rules.h"
#include "sorvel/core/gestures_import_export_servicing.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/background_executor.h"
#include "sorvel/infrastructure/import_export_errors.h"
#include "sorvel/infrastructure/pasteboard_providing.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

namespace sorvel {

// Moves gestures between the stores and gesture export files, the clipboard and import previews.
//
// Export documents are pretty-printed JSON with sorted keys: one GestureExport object (a selection, the clipboard
// copy) or an array of them (everything). Imports accept either form up to maximumImportSizeBytes. Files are read
// and written, and the clipboard read, on the background executor; everything else runs on the GUI thread.
// Completions are not called once the service is destroyed.
class GesturesImportExportService final : public GesturesImportExportServicing {
public:
    using ExportError = sorvel::ExportError;
    using ImportDataError = sorvel::ImportDataError;
    using ImportPreparationError = sorvel::ImportPreparationError;
    using PasteboardProvider = std::function<std::shared_ptr<PasteboardProviding>()>;

    static constexpr qint64 maximumImportSizeBytes = 4'194'304;

    struct Dependencies {
        std::shared_ptr<GesturesStoreProtocol> gesturesStore;
        std::shared_ptr<RegisteredAppsStoreProtocol> registeredAppsStore;
        // Asked anew at every clipboard operation.
        PasteboardProvider pasteboardProvider;
        // Where the global required modifier keys are read and written.
        UserDefaults *userDefaults = nullptr;
        std::shared_ptr<const StringLookup> strings;
        std::shared_ptr<BackgroundExecutor> backgroundExecutor;
        std::shared_ptr<const foundation::WallClock> wallClock;
        // Whether an application id names an installed desktop entry; without one no launch action is accepted.
        ordane::InstalledApplicationLookup isInstalledApplication;
    };

    explicit GesturesImportExportService(Dependencies dependencies);
    ~GesturesImportExportService() override;

    const std::shared_ptr<GesturesStoreProtocol> &gesturesStore() const { return m_gesturesStore; }
    const std::shared_ptr<RegisteredAppsStoreProtocol> &registeredAppsStore() const { return m_registeredAppsStore; }
    const PasteboardProvider &pasteboardProvider() const { return m_pasteboardProvider; }

    // GesturesImportExportServicing
    void exportGestures(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &appInfo,
                        bool includeGlobalModifiers, const QUrl &fileUrl, Completion<void> completion) override;
    void exportAllGestures(const QUrl &fileUrl, Completion<void> completion) override;
    void copyGesturesToPasteboard(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &appInfo,
                                  bool includeGlobalModifiers, Completion<void> completion) override;
    void preparePreviewFromClipboard(Completion<GestureImportPreview> completion) override;
    void loadExports(const QUrl &fileUrl, Completion<QList<GestureExport>> completion) override;
    GestureImportPreview preparePreview(const QList<GestureExport> &exports,
                                        const std::optional<QUrl> &sourceUrl) override;
    ImportReport applyPreview(const GestureImportPreview &preview) override;
    std::optional<QString> applyRefusal(const GestureImportPreview &preview) override;
    std::optional<QString> issueSummary(const ImportReport &report) override;

    // Imports a file directly, without preview. Fails with ImportFailure when the import left issues (what it
    // added stays added) or would not fit in the stores (nothing is added), with an "ImportError" SystemError when
    // the file does not decode.
    void importGestures(const QUrl &fileUrl, Completion<ImportReport> completion);

    QString issueMessage(const ImportIssue &issue) const;

    // The bytes of a selection's document (also the clipboard text's bytes).
    QByteArray makeExportData(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &appInfo,
                              bool includeGlobalModifiers) const;
    // The document of everything: the global block, then one block per registered application by bundle
    // identifier.
    QByteArray makeAllExportData() const;
    // What a paste found: the first type with content (the program's own type, then JSON, then plain text), or
    // the first whose content was refused as too large.
    struct ClipboardContent {
        QString type;
        PasteboardRead read;
    };
    // Reads the clipboard, bounded; may wait on the program that owns it, until `deadline` for all types together.
    // Any thread.
    static ClipboardContent readClipboardContent(const PasteboardProviding &pasteboard,
                                                 std::chrono::steady_clock::time_point deadline);
    // The exports in what a paste found; throws ImportPreparationError (clipboardEmpty when nothing was found) or
    // ImportDataError.
    static QList<GestureExport> decodeClipboardContent(const ClipboardContent &content, const StringLookup &strings);

    // Reads a whole file (no size limit). Throws LocalizedError.
    static QByteArray readData(const QUrl &fileUrl);
    // Reads an import file: refuses anything but a regular file, and more than maximumImportSizeBytes without
    // reading past the limit. Throws LocalizedError or ImportDataError.
    static QByteArray readImportData(const QUrl &fileUrl, const StringLookup &strings);
    // Writes atomically: an existing file is replaced whole or left as it was. Throws LocalizedError.
    static void writeData(const QByteArray &data, const QUrl &fileUrl);

    // A list of exports, or one export; throws ImportDataError.
    static QList<GestureExport> decodeExports(const QByteArray &data, const StringLookup &strings);
    // As decodeExports, also accepting UTF-16 text; throws ImportDataError or ImportPreparationError.
    static QList<GestureExport> decodeExportsFlexible(const QByteArray &data, const StringLookup &strings);
    // Pretty-printed with sorted keys.
    static QByteArray encodeDocument(const QJsonValue &document);

private:
    void writeInBackground(QByteArray data, const QUrl &fileUrl, Completion<void> completion);
    // Reads an import file on the background executor; the completion runs on the GUI thread.
    void readImportFileInBackground(const QUrl &fileUrl, Completion<QByteArray> completion);
    QDateTime exportTime() const;
    QString text(const QString &key) const;
    QString displayName(const QString &name) const;

    // What applying a preview would add, gathered before anything is written, and the issues of what it leaves out.
    struct PlannedImport {
        // Applications to register, once each, in the preview's order.
        QList<AppInfo> registrations;
        // Gestures to add, all scopes together, with the names the issues use.
        QList<GestureInfo> additions;
        QList<QString> additionNames;
        ImportReport report;
    };
    PlannedImport planImport(const GestureImportPreview &preview) const;
    // Imports the blocks of a file without a preview.
    ImportReport applyExports(const QList<GestureExport> &exports);
    // The store-wide bound that registering `apps` and adding `gestures` would pass, or none.
    std::optional<StorageBoundExceeded> exceededBound(const QList<AppInfo> &apps,
                                                      const QList<GestureInfo> &gestures) const;
    // The same for importing `exports` without a preview.
    std::optional<StorageBoundExceeded> exceededBound(const QList<GestureExport> &exports) const;
    // Gives a registered application the settings of an imported block; false when it is not registered or they
    // could not be set, and then the block's gestures stay out.
    bool applyAppSettings(const AppInfo &record);

    std::shared_ptr<GesturesStoreProtocol> m_gesturesStore;
    std::shared_ptr<RegisteredAppsStoreProtocol> m_registeredAppsStore;
    PasteboardProvider m_pasteboardProvider;
    UserDefaults &m_defaults;
    std::shared_ptr<const StringLookup> m_strings;
    std::shared_ptr<BackgroundExecutor> m_background;
    std::shared_ptr<const foundation::WallClock> m_clock;
    ordane::InstalledApplicationLookup m_isInstalledApplication;
    // Completions of background work hold it weakly: once the service is gone they are dropped.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace sorvel
