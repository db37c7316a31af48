/*
 * Shows a gesture pattern as one of three stacked pages: empty, recording or recorded. The pages
 * are built once in the constructor, and update() alone picks the current one from the pattern and
 * the waiting flag. Buttons change nothing here: they call the Actions callbacks, and the page
 * turns only when the owner calls update() with the new values. The state stored by update() also
 * decides which buttons are enabled and what the query methods at the end report.
 */
#include "features/gesture_detail/gesture_pattern_editor_section.h"

#include "features/gesture_detail/editor_section_card.h"

#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/symbol_image.h"

#include "pellum/gesture_direction_system_image.h"
#include "pellum/gestures_image_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

const QString gesturesTable = QStringLiteral("Gestures");

QWidget *makeEditorDivider() {
    return new EditorDivider;
}

// Installs the column on the host, which then owns it; the three pages share these margins so that
// they line up when the stack turns.
QVBoxLayout *stateColumn(QWidget *host) {
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignHCenter);
    return column;
}

ui::StyledLabel *hintLabel(const QString &text) {
    auto *label = new ui::StyledLabel(text, ui::TextStyle::caption, QFont::Normal, ui::AppColor::SystemRole::secondary);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

GesturePatternRecordButton::GesturePatternRecordButton(Prominence prominence, const StringLookup &strings,
                                                       QWidget *parent)
    : QPushButton(strings.string(QStringLiteral("gestures.editor.record.button"), gesturesTable), parent),
      m_prominence(prominence) {
    setObjectName(QStringLiteral("gestures-editor-record"));
    // A section holds two of these buttons, and Qt clicks neither when two active buttons share a
    // shortcut. update() therefore keeps at most one of them enabled.
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Return belongs to the sheet's confirm button: a record button taking it would empty a recorded pattern when
    // the user presses Return in the name field.
    setAutoDefault(false);
    // The filled look comes from the palette, so it must be set before the glyph colour is read
    // below; otherwise the dot would get the unfilled button's text colour.
    if (prominence == Prominence::prominent) {
        QPalette filled = palette();
        filled.setColor(QPalette::Button, filled.color(QPalette::Highlight));
        filled.setColor(QPalette::ButtonText, filled.color(QPalette::HighlightedText));
        setPalette(filled);
        setAutoFillBackground(true);
    }
    // The record dot in the button's own text colour: the theme's symbolic icon is drawn dark, which on the filled
    // button reads as a hole rather than as a symbol.
    const QColor glyph = palette().color(QPalette::ButtonText);
    QIcon icon;
    // One pixmap for normal and one for doubled pixel density, so that the icon has a match for
    // either kind of screen.
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(ui::tintedSymbolPixmap(QStringLiteral("record.circle"), 16, glyph, ratio));
    }
    setIcon(icon);
}

QString editorDirectionSymbol(pellum::GestureDirection direction) {
    return pellum::systemImage(direction);
}

// All three pages must exist before update() is called, because it touches labels and buttons on
// every page whichever one is shown. Until then the empty page is current.
GesturePatternEditorSection::GesturePatternEditorSection(const StringLookup &strings, Actions actions, QWidget *parent)
    : QWidget(parent), m_strings(strings), m_actions(std::move(actions)) {
    m_stack = new QStackedLayout(this);
    m_empty = makeEmptyState();
    m_recording = makeRecordingState();
    m_recorded = makeRecordedState();
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_recording);
    m_stack->addWidget(m_recorded);
    m_stack->setCurrentWidget(m_empty);
}

QWidget *GesturePatternEditorSection::makeEmptyState() {
    auto *host = new QWidget;
    auto *column = stateColumn(host);
    m_emptyRecordButton = new GesturePatternRecordButton(GesturePatternRecordButton::Prominence::prominent, m_strings);
    connect(m_emptyRecordButton, &QPushButton::clicked, this, [this] { m_actions.startRecording(); });
    column->addWidget(m_emptyRecordButton, 0, Qt::AlignHCenter);
    column->addWidget(hintLabel(m_strings.string(QStringLiteral("gestures.editor.overlay.hint"), gesturesTable)));
    return host;
}

// The page has two faces: hint and busy bar while a stroke can be captured, or the obstacle label
// in their place. The label starts hidden and without text; update() swaps the two sides.
QWidget *GesturePatternEditorSection::makeRecordingState() {
    auto *host = new QWidget;
    auto *column = stateColumn(host);
    auto *status = new QHBoxLayout;
    status->addStretch();
    status->addWidget(new ui::SymbolImage(QStringLiteral("waveform.path"), 15, ui::AppColor::SystemRole::primary));
    status->addWidget(
        new ui::StyledLabel(m_strings.string(QStringLiteral("gestures.editor.recording.status"), gesturesTable),
                            ui::TextStyle::headline, QFont::DemiBold, ui::AppColor::SystemRole::primary));
    status->addStretch();
    column->addLayout(status);
    m_recordingHint = hintLabel(m_strings.string(QStringLiteral("gestures.editor.recording.hint"), gesturesTable));
    column->addWidget(m_recordingHint);
    m_obstacleLabel =
        new ui::StyledLabel(QString(), ui::TextStyle::caption, QFont::Normal, ui::AppColor::SystemRole::primary);
    m_obstacleLabel->setObjectName(QStringLiteral("gestures-editor-recording-obstacle"));
    m_obstacleLabel->setTextFormat(Qt::PlainText);
    m_obstacleLabel->setAlignment(Qt::AlignCenter);
    m_obstacleLabel->setWordWrap(true);
    m_obstacleLabel->hide();
    column->addWidget(m_obstacleLabel);
    auto *busy = new QProgressBar;
    // Minimum and maximum both 0 put a QProgressBar in its indeterminate mode: it shows activity
    // without a percentage, as the wait has no known length.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(160);
    m_busyIndicator = busy;
    column->addWidget(busy, 0, Qt::AlignHCenter);
    column->addWidget(makeEditorDivider());
    m_cancelButton =
        new QPushButton(m_strings.string(QStringLiteral("gestures.editor.cancel.recording"), gesturesTable));
    m_cancelButton->setObjectName(QStringLiteral("gestures-editor-cancel-recording"));
    m_cancelButton->setAutoDefault(false);
    // update() enables this button only while recording. In the other states the shortcut is
    // inactive, and Escape goes on to the surrounding dialog.
    m_cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_actions.cancelRecording(); });
    column->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    return host;
}

// Thumbnail host and icon row are left empty here. They stay for the section's whole life and only
// their children are replaced, by rebuildRecorded.
QWidget *GesturePatternEditorSection::makeRecordedState() {
    auto *host = new QWidget;
    auto *column = stateColumn(host);
    m_thumbnailHost = new QWidget;
    auto *thumbnailLayout = new QHBoxLayout(m_thumbnailHost);
    thumbnailLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_thumbnailHost, 0, Qt::AlignHCenter);
    m_iconRow = new QWidget;
    auto *icons = new QHBoxLayout(m_iconRow);
    icons->setContentsMargins(0, 0, 0, 0);
    icons->setSpacing(8);
    column->addWidget(m_iconRow, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    m_recordedRecordButton =
        new GesturePatternRecordButton(GesturePatternRecordButton::Prominence::standard, m_strings);
    connect(m_recordedRecordButton, &QPushButton::clicked, this, [this] { m_actions.startRecording(); });
    buttons->addWidget(m_recordedRecordButton);
    m_clearButton = new QPushButton(ui::symbolIcon(QStringLiteral("eraser")),
                                    m_strings.string(QStringLiteral("gestures.editor.clear.pattern"), gesturesTable));
    m_clearButton->setObjectName(QStringLiteral("gestures-editor-clear-pattern"));
    // Keeps Return from landing on this button in a dialog, where it would wipe the recorded
    // pattern.
    m_clearButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { m_actions.clearPattern(); });
    buttons->addWidget(m_clearButton);
    buttons->addStretch();
    column->addLayout(buttons);
    return host;
}

// Replaces the thumbnail and the direction icons. The last shown pattern and colour are
// remembered, so an update() that changes neither leaves the existing widgets alone instead of
// deleting and recreating them.
void GesturePatternEditorSection::rebuildRecorded(const GesturePattern &pattern, const QColor &gestureColor) {
    if (pattern == m_shownPattern && gestureColor == m_shownColor) {
        return;
    }
    m_shownPattern = pattern;
    m_shownColor = gestureColor;
    auto *thumbnailLayout = m_thumbnailHost->layout();
    // takeAt returns null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so both have to be deleted; deleting the item alone would leave the old
    // thumbnail on the page.
    while (auto *item = thumbnailLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *thumbnail = new pellum::GesturesImageView(pattern, 120, 72, 2.5, gestureColor, 1.0, true);
    thumbnail->setObjectName(QStringLiteral("gestures-editor-pattern-thumbnail"));
    thumbnailLayout->addWidget(thumbnail);
    // Widgets added to a page that is already on screen would only appear on the next turn of the event loop.
    thumbnail->show();

    auto *icons = m_iconRow->layout();
    while (auto *item = icons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Emptied together with the icons, so that the list keeps one entry per icon in pattern order:
    // a pattern of three directions gives three entries, even if two are equal.
    m_directionSymbols.clear();
    // One icon per position: repeated directions are separate icons.
    for (const auto direction : pattern) {
        const auto symbol = editorDirectionSymbol(direction);
        m_directionSymbols.append(symbol);
        auto *icon = new ui::SymbolImage(symbol, ui::AppAppearance::FontStyle::directionIcon().pixelSize() + 3,
                                         ui::AppColor::SystemRole::secondary);
        icon->setAccessibleName(symbol);
        icons->addWidget(icon);
        icon->show();
    }
}

// Brings all pages in line with the given values. An obstacle counts only while a gesture is
// awaited: with isWaitingForGesture false, a non-empty obstacle text is dropped and the label
// stays hidden.
void GesturePatternEditorSection::update(const GesturePattern &pattern, bool isWaitingForGesture,
                                         const QColor &gestureColor, const QString &obstacle) {
    const bool blocked = isWaitingForGesture && !obstacle.isEmpty();
    m_obstacleLabel->setText(blocked ? obstacle : QString());
    m_obstacleLabel->setVisible(blocked);
    m_recordingHint->setVisible(!blocked);
    m_busyIndicator->setVisible(!blocked);
    // Waiting wins over the pattern: a non-empty pattern passed along with isWaitingForGesture
    // still shows the recording page.
    if (isWaitingForGesture) {
        m_state = State::recording;
        m_stack->setCurrentWidget(m_recording);
    } else if (!pattern.isEmpty()) {
        m_state = State::recorded;
        // Filled before the page is turned to. The empty branch does not clear these widgets, so
        // recording pattern A, clearing it and recording A again in the same colour reuses them.
        rebuildRecorded(pattern, gestureColor);
        m_stack->setCurrentWidget(m_recorded);
    } else {
        m_state = State::empty;
        m_stack->setCurrentWidget(m_empty);
    }
    // Only the shown state's shortcuts may fire: Ctrl+R exists twice and Escape only while waiting.
    m_emptyRecordButton->setEnabled(m_state == State::empty);
    m_recordedRecordButton->setEnabled(m_state == State::recorded);
    m_cancelButton->setEnabled(m_state == State::recording);
}

// Empty in two cases: outside the recording state, and during a recording with no obstacle, as
// update() has then cleared the label.
QString GesturePatternEditorSection::shownObstacle() const {
    return m_state == State::recording ? m_obstacleLabel->text() : QString();
}

// The stored symbols outlive the recorded page, so the state is checked first; after a clear the
// old list is still held but not reported.
QStringList GesturePatternEditorSection::directionSymbols() const {
    return m_state == State::recorded ? m_directionSymbols : QStringList();
}

// The record button of the page on show. The recording page has none, so callers must expect null
// while a stroke is awaited.
GesturePatternRecordButton *GesturePatternEditorSection::recordButton() const {
    switch (m_state) {
    case State::empty:
        return m_emptyRecordButton;
    case State::recorded:
        return m_recordedRecordButton;
    case State::recording:
        break;
    }
    return nullptr;
}

} // namespace sorvel::features
