#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/string_lookup.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace sorvel::features {

// The record button: "Record" with a microphone symbol, Ctrl+R (the command key of this desktop). The prominent
// form is filled with the accent colour.
class GesturePatternRecordButton final : public QPushButton {
    Q_OBJECT

public:
    enum class Prominence { standard, prominent };

    GesturePatternRecordButton(Prominence prominence, const StringLookup &strings, QWidget *parent = nullptr);
    Prominence prominence() const { return m_prominence; }

private:
    Prominence m_prominence;
};

// The symbol name of a direction's arrow ("arrow.up.left").
QString editorDirectionSymbol(pellum::GestureDirection direction);

// The pattern card's content in its three states: nothing recorded (a prominent record button and a hint),
// waiting for a stroke (status, hint, busy indicator and a cancel button bound to Escape), and recorded (the
// thumbnail, one arrow per direction, record again and clear).
class GesturePatternEditorSection final : public QWidget {
    Q_OBJECT

public:
    enum class State { empty, recording, recorded };

    struct Actions {
        std::function<void()> startRecording;
        std::function<void()> cancelRecording;
        std::function<void()> clearPattern;
    };

    GesturePatternEditorSection(const StringLookup &strings, Actions actions, QWidget *parent = nullptr);

    // Shows the state for these values: waiting first, then a non-empty pattern, else empty. While waiting, a
    // non-empty `obstacle` replaces the hint and the busy indicator: it tells why no stroke can arrive.
    void update(const GesturePattern &pattern, bool isWaitingForGesture, const QColor &gestureColor,
                const QString &obstacle = {});

    State state() const { return m_state; }
    // The symbol names of the arrows shown in the recorded state, in pattern order.
    QStringList directionSymbols() const;
    // The colour the recorded state's thumbnail is drawn in.
    const QColor &thumbnailColor() const { return m_shownColor; }
    // The record button of the state shown (null while recording).
    GesturePatternRecordButton *recordButton() const;
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    // The obstacle shown while waiting; empty when the section waits for a stroke as usual.
    QString shownObstacle() const;

private:
    QWidget *makeEmptyState();
    QWidget *makeRecordingState();
    QWidget *makeRecordedState();
    void rebuildRecorded(const GesturePattern &pattern, const QColor &gestureColor);

    const StringLookup &m_strings;
    Actions m_actions;
    State m_state = State::empty;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_recording = nullptr;
    QWidget *m_recorded = nullptr;
    GesturePatternRecordButton *m_emptyRecordButton = nullptr;
    GesturePatternRecordButton *m_recordedRecordButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_recordingHint = nullptr;
    QWidget *m_busyIndicator = nullptr;
    QLabel *m_obstacleLabel = nullptr;
    QPushButton *m_clearButton = nullptr;
    QWidget *m_thumbnailHost = nullptr;
    QWidget *m_iconRow = nullptr;
    GesturePattern m_shownPattern;
    QColor m_shownColor;
    QStringList m_directionSymbols;
};

} // namespace sorvel::features
