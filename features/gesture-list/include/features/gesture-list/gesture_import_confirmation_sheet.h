#pragma once

#include "features/gesture-list/gesture_import_confirmation_model.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace sorvel::features {

// Shows one import preview: the title, where it came from, the counts, a note, and Cancel and Import. The texts
// come resolved; the view only lays them out and reports the two buttons. While processing, both are disabled: an
// import being applied is not cancelled.
class GestureImportConfirmationView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumViewWidth = 420;

    GestureImportConfirmationView(GestureImportConfirmationContent content, bool isProcessing,
                                  std::function<void()> onCancel, std::function<void()> onImport,
                                  QWidget *parent = nullptr);

    void setContent(const GestureImportConfirmationContent &content);
    void setProcessing(bool processing);

    const GestureImportConfirmationContent &content() const { return m_content; }
    QLabel *sourceLabel() const { return m_source; }
    const QList<QLabel *> &summaryLabels() const { return m_summaryLabels; }
    // Every change the import makes, one per line; hidden when there is none.
    QPlainTextEdit *changesView() const { return m_changes; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *importButton() const { return m_import; }
    QLabel *refusalLabel() const { return m_refusal; }

private:
    GestureImportConfirmationContent m_content;
    QLabel *m_title = nullptr;
    QLabel *m_source = nullptr;
    QVBoxLayout *m_summary = nullptr;
    QList<QLabel *> m_summaryLabels;
    QLabel *m_note = nullptr;
    QLabel *m_refusal = nullptr;
    bool m_processing = false;
    QLabel *m_changesTitle = nullptr;
    QPlainTextEdit *m_changes = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_import = nullptr;
};

// The one import confirmation every import host presents (main window, sidebar, gesture list, support page). It
// works on the host's three pieces of state through bindings: it shows the host's preview, applies it through the
// import service when the user presses Import, and leaves the outcome in the host's alert. It closes itself once
// the preview is gone (cancelled or applied); closing it any other way cancels. The host shows its alert.
//
// A host that keeps the state in a model of its own binds to it:
//     auto *sheet = new GestureImportConfirmationSheet(
//         {{[&] { return model.importPreview(); }, [&](auto p) { model.setImportPreview(std::move(p)); }},
//          {[&] { return model.isApplyingImport(); }, [&](bool a) { model.setApplyingImport(a); }},
//          {[&] { return model.importExportAlert(); }, [&](auto a) { model.setImportExportAlert(std::move(a)); }}},
//         {service, strings, scheduler}, parentWindow);
//     sheet->open();
// A host without such a model keeps an ImportConfirmationState and a GestureImportConfirmationPresentation.
class GestureImportConfirmationSheet final : public QDialog {
    Q_OBJECT

public:
    GestureImportConfirmationSheet(ImportConfirmationBindings bindings, ImportConfirmationServices services,
                                   QWidget *parent = nullptr);
    ~GestureImportConfirmationSheet() override;

    GestureImportConfirmationModel &model() const { return *m_model; }
    // The view of the current preview; null while there is none.
    GestureImportConfirmationView *confirmationView() const { return m_view; }

    // Reads the host's state again: call it when the host changed the state behind the sheet's back.
    void refresh();

    void done(int result) override;

private:
    // After a write of the sheet's own model: the processing state, or the preview gone.
    void followOwnChange();

    GestureImportConfirmationModel *m_model;
    GestureImportConfirmationView *m_view = nullptr;
    QVBoxLayout *m_layout;
};

// Presents the sheet for a host that keeps an ImportConfirmationState: opens it, window-modal over `window`, when a
// preview arrives and closes it when the preview goes. GUI thread only.
class GestureImportConfirmationPresentation final : public QObject {
    Q_OBJECT

public:
    GestureImportConfirmationPresentation(ImportConfirmationState &state, ImportConfirmationServices services,
                                          QWidget *window);
    ~GestureImportConfirmationPresentation() override;

    GestureImportConfirmationSheet *sheet() const { return m_sheet; }

private:
    void follow();

    ImportConfirmationState &m_state;
    ImportConfirmationServices m_services;
    QWidget *m_window;
    QPointer<GestureImportConfirmationSheet> m_sheet;
};

} // namespace sorvel::features
