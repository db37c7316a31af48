#pragma once

#include "features/gesture-list/gesture_import_summary.h"
#include "features/gesture-list/import_confirmation_state.h"

#include "foundation/scheduler.h"
#include "sorvel/core/gestures_import_export_servicing.h"
#include "sorvel/core/string_lookup.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel::features {

// What the import confirmation sheet needs besides its host's state. Every reference must outlive the sheet and
// any import it started (the composition root owns all three for the life of the program).
struct ImportConfirmationServices {
    GesturesImportExportServicing &importExportService;
    const StringLookup &strings;
    // Runs the apply step on a later turn of the event loop.
    foundation::Scheduler &scheduler;
    QLocale locale = QLocale();
};

// The texts the confirmation view shows for one preview, already resolved.
struct GestureImportConfirmationContent {
    QString title;
    // Where the import came from; none when the preview names no source or an empty one.
    std::optional<QString> sourceLine;
    // Gestures to add always; applications to add and skipped duplicates only when there are any.
    QStringList summaryLines;
    QString note;
    // What applying changes, line by line (see importChangeLines), under its title.
    QString changesTitle;
    QStringList changeLines;
    QString cancelTitle;
    QString importTitle;
    // Why Import would be refused as a whole, said before it is pressed: Import is then off.
    std::optional<QString> refusal;

    friend bool operator==(const GestureImportConfirmationContent &,
                           const GestureImportConfirmationContent &) = default;
};

GestureImportConfirmationContent importConfirmationContent(const GestureImportPreview &preview,
                                                           const GestureImportSummary &summary,
                                                           const StringLookup &strings, const QLocale &locale);

// The confirmation sheet's behaviour over its host's three bindings. Cancel drops the preview, until Import is
// pressed: that marks the host as applying at once (Cancel is then ignored), then on a later turn applies the preview
// it was pressed for, clears the flag and the preview and leaves the outcome in the host's alert ("Import Complete"
// only when everything was applied). The apply step runs even when the sheet (and this model) are
// gone by then, so a confirmed import is never lost. GUI thread only.
class GestureImportConfirmationModel final : public QObject {
    Q_OBJECT

public:
    GestureImportConfirmationModel(ImportConfirmationBindings bindings, ImportConfirmationServices services,
                                   QObject *parent = nullptr);

    bool isPresented() const { return m_bindings.importPreview().has_value(); }
    // The host's preview read now; none while the sheet shows nothing.
    std::optional<GestureImportPreview> preview() const { return m_bindings.importPreview(); }
    // Counted anew from the current preview on every call.
    std::optional<GestureImportSummary> summary() const;
    std::optional<GestureImportConfirmationContent> content() const;
    bool isProcessing() const { return m_bindings.isApplyingImport(); }
    bool isImportEnabled() const { return isPresented() && !isProcessing() && !refusal(); }
    // Why the current preview would be refused as a whole, as the service that applies it says; asked anew each time.
    std::optional<QString> refusal() const;

    void cancel();
    // Does nothing while no preview is present, an import is already being applied or the preview would be refused.
    void import();

    const ImportConfirmationBindings &bindings() const { return m_bindings; }

Q_SIGNALS:
    // After each write this model made to the host's state.
    void changed();

private:
    ImportConfirmationBindings m_bindings;
    ImportConfirmationServices m_services;
};

} // namespace sorvel::features
