#include "features/services/environment_values.h"

#include "sorvel/core/localized_error.h"

namespace sorvel::features {

namespace {

// Shared by the exports and the copy, which must report failure: a success would tell the user
// that something had been written.
std::exception_ptr noServiceError() {
    return std::make_exception_ptr(
        SystemError(QStringLiteral("ImportExport"), -1,
                    QStringLiteral("The operation couldn't be completed. (ImportExport error -1.)")));
}

} // namespace

void NoOpGesturesImportExportService::exportGestures(const QList<GestureInfo> &, const std::optional<AppInfo> &, bool,
                                                     const QUrl &, Completion<void> completion) {
    completion(AsyncResult<void>::failure(noServiceError()));
}

void NoOpGesturesImportExportService::exportAllGestures(const QUrl &, Completion<void> completion) {
    completion(AsyncResult<void>::failure(noServiceError()));
}

void NoOpGesturesImportExportService::copyGesturesToPasteboard(const QList<GestureInfo> &,
                                                               const std::optional<AppInfo> &, bool,
                                                               Completion<void> completion) {
    completion(AsyncResult<void>::failure(noServiceError()));
}

// Reading, unlike exporting, succeeds with nothing in it, so a caller sees an empty import and not
// an error.
void NoOpGesturesImportExportService::preparePreviewFromClipboard(Completion<GestureImportPreview> completion) {
    completion(AsyncResult<GestureImportPreview>::success(GestureImportPreview::empty()));
}

void NoOpGesturesImportExportService::loadExports(const QUrl &, Completion<QList<GestureExport>> completion) {
    completion(AsyncResult<QList<GestureExport>>::success({}));
}

GestureImportPreview NoOpGesturesImportExportService::preparePreview(const QList<GestureExport> &,
                                                                     const std::optional<QUrl> &) {
    return GestureImportPreview::empty();
}

ImportReport NoOpGesturesImportExportService::applyPreview(const GestureImportPreview &) {
    return ImportReport();
}

std::optional<QString> NoOpGesturesImportExportService::issueSummary(const ImportReport &) {
    return std::nullopt;
}

// Answers with an error and not an empty list, which keeps "cannot be listed" apart from "there
// are no shortcuts".
void DefaultShortcutsListing::listShortcuts(std::function<void(const ordane::ShortcutsListResult &)> reply) {
    reply(ordane::ShortcutsListError::cliUnavailable);
}

// The reference is to an object owned by the member, so it must not be kept beyond that ownership.
// The member is filled without a lock, inside a const method.
GesturesImportExportServicing &EnvironmentValues::importExportService() const {
    if (!m_importExportService) {
        m_importExportService = std::make_shared<NoOpGesturesImportExportService>();
    }
    return *m_importExportService;
}

ordane::ShortcutsListing &EnvironmentValues::shortcutsListing() const {
    if (!m_shortcutsListing) {
        m_shortcutsListing = std::make_shared<DefaultShortcutsListing>();
    }
    return *m_shortcutsListing;
}

// Hands out shared ownership, unlike the two getters above, so the result may be kept.
std::shared_ptr<const ordane::ActionAvailability> EnvironmentValues::actionAvailability() const {
    if (!m_actionAvailability) {
        m_actionAvailability = std::make_shared<ordane::StaticActionAvailability>();
    }
    return m_actionAvailability;
}

} // namespace sorvel::features
