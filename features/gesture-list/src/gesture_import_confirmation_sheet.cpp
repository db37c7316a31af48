/*
 * Shows the import confirmation and keeps it in step with the pending preview. The view lays out
 * texts and buttons, the sheet is the dialog that owns the model and fills the view from it, and
 * the presentation opens or closes a sheet as the host's state gains or loses a preview. Button
 * presses go from the view to the model, whose changed() signal leads back to the sheet. An import
 * under way holds the sheet open, since its done() turns down requests to close until the flag
 * drops.
 */
#include "features/gesture-list/gesture_import_confirmation_sheet.h"

#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel::features {

using ui::AppColor;
using ui::StyledLabel;
using ui::TextStyle;

GestureImportConfirmationView::GestureImportConfirmationView(GestureImportConfirmationContent content,
                                                             bool isProcessing, std::function<void()> onCancel,
                                                             std::function<void()> onImport, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("import-confirmation-view"));
    setMinimumWidth(minimumViewWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(16);

    m_title = new QLabel(this);
    QFont titleFont = ui::textStyleFont(TextStyle::title3, font(), QFont::Bold);
    // Scales the title by 17/15, so a 15 point font becomes 17 points and other sizes grow in the
    // same proportion.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 17.0 / 15.0);
    m_title->setFont(titleFont);
    m_title->setObjectName(QStringLiteral("import-confirmation-title"));
    layout->addWidget(m_title);

    m_source = new StyledLabel(QString(), TextStyle::body, QFont::Normal, AppColor::SystemRole::secondary, this);
    m_source->setObjectName(QStringLiteral("import-confirmation-source"));
    // The source name comes from outside the program's own texts; as plain text, markup characters
    // in it show as they are.
    m_source->setTextFormat(Qt::PlainText);
    m_source->setWordWrap(true);
    layout->addWidget(m_source);

    // Stays empty here, because the number of summary lines varies; setContent() fills it.
    m_summary = new QVBoxLayout();
    m_summary->setSpacing(8);
    layout->addLayout(m_summary);

    m_changesTitle = new QLabel(this);
    m_changesTitle->setObjectName(QStringLiteral("import-confirmation-changes-title"));
    m_changesTitle->setTextFormat(Qt::PlainText);
    layout->addWidget(m_changesTitle);
    // One read-only text for every line: a document at the import bounds lists thousands of gestures, which a
    // widget per line could not show quickly.
    m_changes = new QPlainTextEdit(this);
    m_changes->setObjectName(QStringLiteral("import-confirmation-changes"));
    m_changes->setReadOnly(true);
    m_changes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_changes->setMinimumHeight(140);
    // The stretch of 1 hands the spare height to this text when the sheet grows, while the other
    // rows keep theirs.
    layout->addWidget(m_changes, 1);

    m_note = new StyledLabel(QString(), TextStyle::body, QFont::Normal, AppColor::SystemRole::secondary, this);
    m_note->setObjectName(QStringLiteral("import-confirmation-note"));
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    // What keeps Import off, said where the user looks before pressing it.
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("import-confirmation-refusal"));
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    QFont refusalFont = m_refusal->font();
    refusalFont.setBold(true);
    m_refusal->setFont(refusalFont);
    layout->addWidget(m_refusal);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("import-confirmation-cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise. With that off, Enter goes
    // to the default button, Import, even while Cancel has the focus.
    m_cancel->setAutoDefault(false);
    m_import = new QPushButton(this);
    m_import->setObjectName(QStringLiteral("import-confirmation-apply"));
    m_import->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);

    // Both callbacks are called without a test, so the caller has to pass functions that are not
    // empty.
    connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    connect(m_import, &QPushButton::clicked, this, [onImport = std::move(onImport)] { onImport(); });

    setContent(content);
    // Comes after setContent(), because it reads the refusal stored there to decide whether Import
    // can be pressed.
    setProcessing(isProcessing);
}

void GestureImportConfirmationView::setContent(const GestureImportConfirmationContent &content) {
    // Kept beyond this call: setProcessing() needs the refusal later.
    m_content = content;
    m_title->setText(content.title);
    m_source->setText(content.sourceLine.value_or(QString()));
    m_source->setVisible(content.sourceLine.has_value());
    // The new content may have more or fewer lines, so the labels are made again. Deleting a label
    // also takes it out of the layout.
    for (auto *label : std::as_const(m_summaryLabels)) {
        delete label;
    }
    m_summaryLabels.clear();
    for (const auto &line : content.summaryLines) {
        auto *label = new QLabel(line, this);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("import-confirmation-summary-line"));
        m_summary->addWidget(label);
        m_summaryLabels.append(label);
    }
    m_note->setText(content.note);
    m_changesTitle->setText(content.changesTitle);
    // With no changes to list, both the heading and the text box go, rather than leaving an empty
    // box.
    m_changesTitle->setVisible(!content.changeLines.isEmpty());
    m_changes->setPlainText(content.changeLines.join(QLatin1Char('\n')));
    m_changes->setVisible(!content.changeLines.isEmpty());
    m_cancel->setText(content.cancelTitle);
    m_import->setText(content.importTitle);
    m_refusal->setText(content.refusal.value_or(QString()));
    m_refusal->setVisible(content.refusal.has_value());
    // Import needs both conditions: no import under way and no refusal. setProcessing() applies
    // the same rule, so the order in which the two are called later does not matter.
    m_import->setEnabled(!m_processing && !content.refusal);
}

void GestureImportConfirmationView::setProcessing(bool processing) {
    m_processing = processing;
    m_import->setEnabled(!processing && !m_content.refusal);
    // A refusal does not touch Cancel; it goes off just while an import is being applied.
    m_cancel->setEnabled(!processing);
}

GestureImportConfirmationSheet::GestureImportConfirmationSheet(ImportConfirmationBindings bindings,
                                                               ImportConfirmationServices services, QWidget *parent)
    : QDialog(parent), m_model(new GestureImportConfirmationModel(std::move(bindings), std::move(services), this)) {
    setObjectName(QStringLiteral("import-confirmation-sheet"));
    setWindowModality(Qt::WindowModal);
    m_layout = new QVBoxLayout(this);
    // The view brings its own margins, so the dialog adds none.
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_model, &GestureImportConfirmationModel::changed, this, &GestureImportConfirmationSheet::followOwnChange);
    // Builds the view before the dialog is first shown. Without a preview it leaves the dialog
    // empty, and closes nothing as the dialog is not visible yet.
    refresh();
}

void GestureImportConfirmationSheet::followOwnChange() {
    // The model's own writes mark an import as being applied, or drop the preview: the texts of a preview still
    // shown stand (made anew they cost a tenth of a second for a thousand applications, at the press of Import).
    if (m_view && m_model->isPresented()) {
        m_view->setProcessing(m_model->isProcessing());
        return;
    }
    // Reached when the preview is gone, which closes the sheet, or when there is no view yet.
    refresh();
}

GestureImportConfirmationSheet::~GestureImportConfirmationSheet() = default;

void GestureImportConfirmationSheet::refresh() {
    const auto content = m_model->content();
    if (!content) {
        if (m_view) {
            delete m_view;
            m_view = nullptr;
        }
        if (isVisible()) {
            // Calls the base class directly, as the model has nothing left to cancel. The result
            // is Accepted after a cancel as well as after an import, so the result code does not
            // tell them apart.
            QDialog::done(QDialog::Accepted);
        }
        return;
    }
    if (!m_view) {
        m_view = new GestureImportConfirmationView(
            *content, m_model->isProcessing(), [this] { m_model->cancel(); }, [this] { m_model->import(); }, this);
        m_layout->addWidget(m_view);
        setWindowTitle(content->title);
    } else if (m_view->content() != *content) {
        // Set only when something differs: filling the changes text again would throw a reader
        // back to its top.
        m_view->setContent(*content);
    }
    // Done in each case, because the flag can change while the content stays the same.
    m_view->setProcessing(m_model->isProcessing());
}

// QDialog routes accept(), reject() and a close of the visible window through here. Returning
// early therefore keeps the dialog open, which the presenter detects by testing isVisible() after
// reject().
void GestureImportConfirmationSheet::done(int result) {
    // Escape, the window's close button or the host closing the dialog: the same as Cancel, which an import
    // being applied no longer takes.
    if (m_model->isPresented() && m_model->isProcessing()) {
        return;
    }
    if (m_model->isPresented()) {
        m_model->cancel();
        // cancel() clears the preview, and the signals this sends can already have closed the
        // dialog. Going on would finish it a second time.
        if (!isVisible()) {
            return;
        }
    }
    QDialog::done(result);
}

// The state is held by reference and has to outlive this object, while the window becomes its
// parent.
GestureImportConfirmationPresentation::GestureImportConfirmationPresentation(ImportConfirmationState &state,
                                                                             ImportConfirmationServices services,
                                                                             QWidget *window)
    : QObject(window), m_state(state), m_services(std::move(services)), m_window(window) {
    connect(&m_state, &ImportConfirmationState::importPreviewChanged, this,
            &GestureImportConfirmationPresentation::follow);
    // An import can outlast the sheet that started it. If another sheet is open when the flag
    // drops, that sheet's own model sends no signal, and this connection is what updates its
    // buttons.
    connect(&m_state, &ImportConfirmationState::applyingImportChanged, this, [this] {
        if (m_sheet) {
            m_sheet->refresh();
        }
    });
    // A preview set before this object existed sends no signal any more, so it is picked up here.
    follow();
}

GestureImportConfirmationPresentation::~GestureImportConfirmationPresentation() {
    // The sheet deletes itself on close, and the window may delete it first as its child; the
    // guarded pointer is null in both cases, and deleting null does nothing.
    delete m_sheet.data();
}

void GestureImportConfirmationPresentation::follow() {
    if (!m_state.importPreview()) {
        if (m_sheet) {
            auto *sheet = m_sheet.data();
            // Let go before closing, so that a call that comes back here while close() runs finds
            // no sheet to close again.
            m_sheet.clear();
            sheet->close();
            // Deferred, since this can run inside the sheet's own Cancel handling, whose calls
            // still have to return into it.
            sheet->deleteLater();
        }
        return;
    }
    // A newer preview goes into the sheet that is already open instead of stacking a second one on
    // it.
    if (m_sheet) {
        m_sheet->refresh();
        return;
    }
    // The sheet writes to the same state this object listens to, so clearing the preview there
    // comes back to follow().
    m_sheet = new GestureImportConfirmationSheet(m_state.bindings(), m_services, m_window);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

} // namespace sorvel::features
