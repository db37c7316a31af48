/*
 * Runs import and export flows without touching files or a clipboard: a test first sets the
 * failures, exports, preview and report, then the overrides hand these back while lists and a
 * counter record the calls. Completions run inside the call, before it returns, except for
 * clipboard previews kept back by `holdsClipboardPreviews`. Recording comes before the completion,
 * so code run by a completion already sees its own call.
 */
#pragma once

#include "sorvel/core/gestures_import_export_servicing.h"
#include "sorvel/core/localized_error.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace sorvel::features::testing {

// Answers each request at once with what the test set, and records the calls.
class ScriptedImportExportService final : public GesturesImportExportServicing {
public:
    void exportGestures(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &, bool, const QUrl &fileUrl,
                        Completion<void> completion) override {
        exportedGestures.append(gestures);
        exportUrls.append(fileUrl);
        completion(exportFailure ? AsyncResult<void>::failure(std::make_exception_ptr(LocalizedError(*exportFailure)))
                                 : AsyncResult<void>::success());
    }
    // Adds a URL but no gestures, so the two lists do not pair by index: one exportAllGestures and
    // one exportGestures leave two entries in `exportUrls` and one in `exportedGestures`.
    void exportAllGestures(const QUrl &fileUrl, Completion<void> completion) override {
        exportUrls.append(fileUrl);
        completion(exportFailure ? AsyncResult<void>::failure(std::make_exception_ptr(LocalizedError(*exportFailure)))
                                 : AsyncResult<void>::success());
    }
    void copyGesturesToPasteboard(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &, bool,
                                  Completion<void> completion) override {
        copiedGestures.append(gestures);
        completion(exportFailure ? AsyncResult<void>::failure(std::make_exception_ptr(LocalizedError(*exportFailure)))
                                 : AsyncResult<void>::success());
    }
    // Unless held, the answer is always a success; a test that needs a failed clipboard read has
    // to hold the completion and answer it with a failure itself.
    void preparePreviewFromClipboard(Completion<GestureImportPreview> completion) override {
        ++clipboardPreviews;
        if (holdsClipboardPreviews) {
            // As a clipboard owner that answers late, or never: the answer waits until the test gives it.
            heldClipboardPreviews.append(std::move(completion));
            return;
        }
        completion(AsyncResult<GestureImportPreview>::success(preview));
    }
    void loadExports(const QUrl &fileUrl, Completion<QList<GestureExport>> completion) override {
        loadUrls.append(fileUrl);
        if (loadFailure) {
            completion(
                AsyncResult<QList<GestureExport>>::failure(std::make_exception_ptr(LocalizedError(*loadFailure))));
        } else {
            completion(AsyncResult<QList<GestureExport>>::success(exports));
        }
    }
    // The given exports are ignored: the same `preview` comes back as for the clipboard, and only
    // the source is kept, nullopt included.
    GestureImportPreview preparePreview(const QList<GestureExport> &, const std::optional<QUrl> &sourceUrl) override {
        previewSources.append(sourceUrl);
        return preview;
    }
    ImportReport applyPreview(const GestureImportPreview &applied) override {
        appliedPreviews.append(applied);
        return report;
    }
    std::optional<QString> issueSummary(const ImportReport &) override { return summary; }
    std::optional<QString> applyRefusal(const GestureImportPreview &) override { return refusal; }

    // When set, its text becomes a LocalizedError for both exports and for copying; nullopt means
    // success. It stays set, so later calls fail too until the test resets it.
    std::optional<QString> exportFailure;
    std::optional<QString> loadFailure;
    QList<GestureExport> exports;
    GestureImportPreview preview = GestureImportPreview::empty();
    ImportReport report;
    std::optional<QString> summary;
    std::optional<QString> refusal;
    int clipboardPreviews = 0;
    bool holdsClipboardPreviews = false;
    QList<Completion<GestureImportPreview>> heldClipboardPreviews;

    QList<QList<GestureInfo>> exportedGestures;
    QList<QList<GestureInfo>> copiedGestures;
    QList<QUrl> exportUrls;
    QList<QUrl> loadUrls;
    QList<std::optional<QUrl>> previewSources;
    QList<GestureImportPreview> appliedPreviews;
};

} // namespace sorvel::features::testing
