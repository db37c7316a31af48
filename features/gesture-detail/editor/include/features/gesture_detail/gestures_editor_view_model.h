#pragma once

#include "features/gesture_detail/gesture_editor_services.h"
#include "features/gesture_detail/gestures_editor_mode.h"

#include "sorvel/core/gesture_scope.h"

#include "foundation/observation.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace sorvel::features {

// The editor sheet's state and rules, without widgets: the name and pattern being edited, the duplicate-pattern
// flag, the pattern recording through the recogniser's registration mode, the save rules and the default names.
// The sheet widget only shows this state and forwards the user's presses. GUI thread only.
class GesturesEditorViewModel final : public QObject {
    Q_OBJECT

public:
    GesturesEditorViewModel(GesturesEditorMode mode, GestureScope scope, const GestureEditorServices &services,
                            QObject *parent = nullptr);
    ~GesturesEditorViewModel() override;

    const GesturesEditorMode &mode() const { return m_mode; }
    const GestureScope &scope() const { return m_scope; }

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const GesturePattern &pattern() const { return m_pattern; }
    // A change of the pattern from outside (seeding an edited gesture) is tested for duplicates like a recording.
    void setPattern(const GesturePattern &pattern);

    // Seeds the fields from the edited gesture each time the sheet is shown; nothing in add mode.
    void sheetShown();
    // The sheet went away: a recording still waiting for its stroke is cancelled.
    void sheetHidden();

    // Another gesture of the scope already has the current (non-empty) pattern.
    bool hasDuplicatePattern() const;
    // The form's footnote flag: set after each change of the pattern, cleared by clearPattern().
    bool isDuplicatePattern() const { return m_duplicateGestureName.has_value(); }
    // The footnote while the pattern is a duplicate: it names the gesture that has the pattern.
    std::optional<QString> duplicatePatternMessage() const;
    bool isStrokeInProgress() const { return m_gestureRecognizer.isRecording(); }
    bool canConfirm() const { return !m_pattern.isEmpty() && !hasDuplicatePattern() && !isStrokeInProgress(); }
    bool canCancel() const { return !isStrokeInProgress(); }

    // Why the store refused the last save, told to the user: the title and the message of the alert.
    struct SaveRefusal {
        QString title;
        QString message;
        friend bool operator==(const SaveRefusal &, const SaveRefusal &) = default;
    };

    // Saves through the store; true when it was stored (the sheet then closes). An edited gesture keeps the actions
    // it has in the store when it is saved (they may have changed while the sheet was open). On a refusal the alert
    // is requested with the reason and every field stays as it was.
    bool save();
    const std::optional<SaveRefusal> &saveRefusal() const { return m_saveRefusal; }
    QString defaultName() const;

    // Pattern recording.
    bool isWaitingForGesture() const { return m_isWaitingForGesture; }

    // Why a stroke cannot arrive while waiting: recognition stayed off after the start (a permission the display
    // lacks), or capture of the right button failed and is being retried.
    enum class RecordingObstacle { recognitionOff, captureUnavailable };
    std::optional<RecordingObstacle> recordingObstacle() const;
    // The obstacle told to the user with what to do about it; empty when there is none.
    QString recordingObstacleText() const;
    void startRecording();
    void finishRecording();
    void cancelRecording();
    void clearPattern();

    // The stroke colour for the thumbnail: the stored gesture colour, else `accent`. A change of the stored colour
    // is announced through `changed`, so an open sheet redraws its thumbnail.
    QColor gestureColor(const QColor &accent) const;

Q_SIGNALS:
    // Anything the sheet shows changed.
    void changed();
    // The store refused the gesture: show the alert of saveRefusal().
    void saveRefused();
    // Saving would take the stores past a store-wide bound: `message` names it.
    void storageFullErrorRequested(const QString &message);
    // The gesture was stored (added or changed); comes before the request to close the sheet.
    void gestureSaved(const QUuid &identifier);
    // Saved: close the sheet.
    void dismissRequested();

private:
    void updateDuplicateState(const GesturePattern &pattern);
    SaveRefusal refusalOf(const std::optional<QUuid> &editedIdentifier) const;
    void recognizerStateChanged();

    GesturesEditorMode m_mode;
    GestureScope m_scope;
    GesturesStoreBox &m_gesturesStore;
    RegisteredAppsStoreBox &m_registeredAppsStore;
    pellum::GestureRecognizerBox &m_gestureRecognizer;
    UserDefaults &m_defaults;
    const StringLookup &m_strings;

    QString m_name;
    GesturePattern m_pattern;
    bool m_isWaitingForGesture = false;
    bool m_wasGestureRecognizerEnabled = false;
    // The name of the gesture that already has the pattern, as of the last change of the pattern.
    std::optional<QString> m_duplicateGestureName;
    std::optional<SaveRefusal> m_saveRefusal;
    bool m_lastIsRecording = false;
    QMetaObject::Connection m_recognizerConnection;
    QMetaObject::Connection m_storeConnection;
    foundation::ObservationToken m_defaultsObservation;
};

} // namespace sorvel::features
