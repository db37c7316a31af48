/*
 * Builds the scrolling form for a gesture's name and pattern, two cards stacked in one column.
 * User input goes into the view model, through the field's signal and the pattern section's three
 * callbacks. The model's changed signal then brings the values back through refresh. The model is
 * used by reference, so it has to outlive the view.
 */
#include "features/gesture_detail/gestures_form_view.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace sorvel::features {

GesturesFormView::GesturesFormView(GesturesEditorViewModel &model, const StringLookup &strings, QWidget *parent)
    : QScrollArea(parent), m_model(model), m_strings(strings) {
    setObjectName(QStringLiteral("gestures-editor-form"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *column = new QWidget;
    column->setBackgroundRole(QPalette::Window);
    column->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("gestures-editor-name"));
    m_nameField->setPlaceholderText(
        strings.string(QStringLiteral("gestures.editor.name.field.placeholder.optional"), QStringLiteral("Gestures")));
    // textEdited fires for typing but not for setText, so the write in refresh does not come back
    // to the model as a user edit.
    connect(m_nameField, &QLineEdit::textEdited, &m_model, &GesturesEditorViewModel::setName);
    m_nameCard = new EditorSectionCard(
        strings.string(QStringLiteral("name"), QStringLiteral("Localizable")), std::nullopt,
        strings.string(QStringLiteral("gestures.editor.name.optional"), QStringLiteral("Gestures")),
        EditorSectionCardStyle::standard, m_nameField);
    layout->addWidget(m_nameCard);

    m_patternSection = new GesturePatternEditorSection(strings, {[this] { m_model.startRecording(); },
                                                                 [this] { m_model.cancelRecording(); },
                                                                 [this] { m_model.clearPattern(); }});
    m_patternCard = new EditorSectionCard(
        strings.string(QStringLiteral("gesture.pattern"), QStringLiteral("Localizable")), QStringLiteral("hand.draw"),
        std::nullopt, EditorSectionCardStyle::standard, m_patternSection);
    layout->addWidget(m_patternCard);
    // The stretch takes the spare height, which keeps the cards at the top of a tall window.
    layout->addStretch();
    setWidget(column);

    connect(&m_model, &GesturesEditorViewModel::changed, this, &GesturesFormView::refresh);
    // The signal reports later changes only, so the first fill is done by hand.
    refresh();
}

QSize GesturesFormView::sizeHint() const {
    // QScrollArea measures its content once; the pattern card grows after that (a recorded pattern, a footnote).
    const auto frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
}

void GesturesFormView::refresh() {
    // setText moves the cursor to the end and drops the undo history, so text that already matches
    // is left alone while the user types.
    if (m_nameField->text() != m_model.name()) {
        m_nameField->setText(m_model.name());
    }
    m_nameField->setReadOnly(m_model.isWaitingForGesture());
    m_patternCard->setFootnote(m_model.duplicatePatternMessage());
    m_patternSection->update(m_model.pattern(), m_model.isWaitingForGesture(),
                             m_model.gestureColor(palette().color(QPalette::Highlight)),
                             m_model.recordingObstacleText());
    // A new footnote or pattern can change the height, so the parent layout is told to ask
    // sizeHint again.
    updateGeometry();
}

} // namespace sorvel::features
