#pragma once

#include "ordane/action_availability.h"
#include "ordane/shortcuts_listing.h"
#include "sorvel/core/gestures_import_export_servicing.h"

#include <memory>

namespace sorvel::features {

// The import and export service when none was set: exporting and copying fail with the "ImportExport" error -1,
// importing finds nothing, applying changes nothing. Screens shown on their own work against it without effects.
class NoOpGesturesImportExportService final : public GesturesImportExportServicing {
public:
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
    std::optional<QString> issueSummary(const ImportReport &report) override;
};

// The Shortcuts listing when none was set: every request fails at once with `cliUnavailable`, so the screens fall
// back to typing a name.
class DefaultShortcutsListing final : public ordane::ShortcutsListing {
public:
    void listShortcuts(std::function<void(const ordane::ShortcutsListResult &)> reply) override;
};

// The services the screens reach through their environment rather than holding them. The shell sets the live
// ones; a value that was not set answers its harmless default, made on first read and kept by this record.
class EnvironmentValues {
public:
    GesturesImportExportServicing &importExportService() const;
    void setImportExportService(std::shared_ptr<GesturesImportExportServicing> service) {
        m_importExportService = std::move(service);
    }

    ordane::ShortcutsListing &shortcutsListing() const;
    void setShortcutsListing(std::shared_ptr<ordane::ShortcutsListing> listing) {
        m_shortcutsListing = std::move(listing);
    }

    // Which actions this desktop can run; by default the fixed table of what no desktop here can.
    std::shared_ptr<const ordane::ActionAvailability> actionAvailability() const;
    void setActionAvailability(std::shared_ptr<const ordane::ActionAvailability> availability) {
        m_actionAvailability = std::move(availability);
    }

private:
    mutable std::shared_ptr<GesturesImportExportServicing> m_importExportService;
    mutable std::shared_ptr<const ordane::ActionAvailability> m_actionAvailability;
    mutable std::shared_ptr<ordane::ShortcutsListing> m_shortcutsListing;
};

} // namespace sorvel::features
