#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/async_result.h"
#include "sorvel/core/gesture_export.h"
#include "sorvel/core/gesture_import_preview.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/import_report.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace sorvel {

// Moving gestures between the stores and files or the clipboard. The first five operations finish later and
// report through their completion (failures as exceptions in the result, whose errorDescription() the screens
// show). GUI thread only.
class GesturesImportExportServicing {
public:
    virtual ~GesturesImportExportServicing() = default;

    virtual void exportGestures(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &appInfo,
                                bool includeGlobalModifiers, const QUrl &fileUrl, Completion<void> completion) = 0;
    virtual void exportAllGestures(const QUrl &fileUrl, Completion<void> completion) = 0;
    virtual void copyGesturesToPasteboard(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &appInfo,
                                          bool includeGlobalModifiers, Completion<void> completion) = 0;
    virtual void preparePreviewFromClipboard(Completion<GestureImportPreview> completion) = 0;
    virtual void loadExports(const QUrl &fileUrl, Completion<QList<GestureExport>> completion) = 0;

    virtual GestureImportPreview preparePreview(const QList<GestureExport> &exports,
                                                const std::optional<QUrl> &sourceUrl) = 0;
    virtual ImportReport applyPreview(const GestureImportPreview &preview) = 0;
    // Why applying the preview as it stands would be refused as a whole (what it adds would not fit in the stores),
    // in the words the user reads; none when it would go through.
    virtual std::optional<QString> applyRefusal(const GestureImportPreview &) { return std::nullopt; }
    // One line per issue of the report, or none without issues.
    virtual std::optional<QString> issueSummary(const ImportReport &report) = 0;
};

} // namespace sorvel
