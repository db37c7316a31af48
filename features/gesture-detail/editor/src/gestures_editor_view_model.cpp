/*
 * Holds the name and pattern being edited, records a new pattern through the shared gesture
 * recogniser and writes the result to the gestures store. Setters, recording steps and outside
 * changes all end in the changed signal, on which views read the state again. A recording runs
 * from startRecording to either finishRecording, reached through recognizerStateChanged when a
 * stroke ends, or cancelRecording. Both endings leave registration mode and stop the recogniser if
 * the recording had started it. save() ends in a dismiss request, a refusal or a storage-full
 * error.
 */
#include "features/gesture_detail/gestures_editor_view_model.h"

#include "features/services/localizer.h"

#include "sorvel/core/defaults_keys.h"

#include <QLocale>

namespace sorvel::features {

// The recogniser's present recording flag is taken as the starting value, so the first state
// change is compared with the real state and not with an assumed one.
GesturesEditorViewModel::GesturesEditorViewModel(GesturesEditorMode mode, GestureScope scope,
                                                 const GestureEditorServices &services, QObject *parent)
    : QObject(parent), m_mode(std::move(mode)), m_scope(std::move(scope)), m_gesturesStore(services.gesturesStore),
      m_registeredAppsStore(services.registeredAppsStore), m_gestureRecognizer(services.gestureRecognizer),
      m_defaults(services.defaults), m_strings(services.strings),
      m_lastIsRecording(services.gestureRecognizer.isRecording()) {
    m_recognizerConnection = connect(&m_gestureRecognizer, &pellum::GestureRecognizerBox::stateChanged, this,
                                     &GesturesEditorViewModel::recognizerStateChanged);
    // The confirm button follows the store too: another gesture may take or free the pattern meanwhile.
    m_storeConnection = connect(&m_gesturesStore, &GesturesStoreBox::changed, this, &GesturesEditorViewModel::changed);
    m_defaultsObservation = m_defaults.observe([this](const QString &name) {
        if (name == DefaultsKeys::Appearance::gestureColor.name) {
            Q_EMIT changed();
        }
    });
}

GesturesEditorViewModel::~GesturesEditorViewModel() {
    // A model destroyed while waiting (the sheet torn down without hiding) must not leave the recogniser in
    // registration mode.
    if (m_isWaitingForGesture) {
        // Cancelling changes the recogniser, and a stateChanged sent in response would otherwise
        // run recognizerStateChanged on a model already being destroyed.
        disconnect(m_recognizerConnection);
        // The view that listens may be half torn down already (the model is its child): it hears nothing more.
        blockSignals(true);
        cancelRecording();
    }
}

// An unchanged name emits nothing, so a view that writes back the text it was just given does not
// set off another round of updates.
void GesturesEditorViewModel::setName(const QString &name) {
    if (m_name == name) {
        return;
    }
    m_name = name;
    Q_EMIT changed();
}

void GesturesEditorViewModel::setPattern(const GesturePattern &pattern) {
    if (m_pattern == pattern) {
        return;
    }
    m_pattern = pattern;
    // Done before the signal, so that a listener asking for the duplicate message gets the one for
    // the new pattern.
    updateDuplicateState(m_pattern);
    Q_EMIT changed();
}

// Copies the edited gesture's name and pattern into the model. When adding there is no such
// gesture and the fields stay as they are. Calling it again during an edit would overwrite what
// the user has changed so far.
void GesturesEditorViewModel::sheetShown() {
    if (const auto &gesture = m_mode.editedGesture()) {
        setName(gesture->name);
        setPattern(gesture->pattern);
    }
}

void GesturesEditorViewModel::sheetHidden() {
    if (m_isWaitingForGesture) {
        cancelRecording();
    }
}

// Asks the store on each call instead of using the remembered name, so the answer can change with
// the store while the pattern stays the same.
bool GesturesEditorViewModel::hasDuplicatePattern() const {
    if (m_pattern.isEmpty()) {
        return false;
    }
    return m_gesturesStore.findDuplicate(m_pattern, m_scope, m_mode.editingGestureIdentifier()).has_value();
}

void GesturesEditorViewModel::updateDuplicateState(const GesturePattern &pattern) {
    // Cleared first, so that neither an empty pattern nor one without a duplicate keeps the name
    // found for an earlier pattern.
    m_duplicateGestureName.reset();
    if (pattern.isEmpty()) {
        return;
    }
    if (const auto duplicate = m_gesturesStore.findDuplicate(pattern, m_scope, m_mode.editingGestureIdentifier())) {
        m_duplicateGestureName = duplicate->name;
    }
}

std::optional<QString> GesturesEditorViewModel::duplicatePatternMessage() const {
    if (!m_duplicateGestureName) {
        return std::nullopt;
    }
    return fillPlaceholders(
        m_strings.string(QStringLiteral("gestures.editor.duplicate.pattern.alert.message"), QStringLiteral("Gestures")),
        QLocale(), {*m_duplicateGestureName});
}

// Returns true only when the store has taken the gesture. A name of nothing but spaces is replaced
// by a generated one. Each failure emits its own signal and no dismiss request, so the sheet stays
// open with its contents.
bool GesturesEditorViewModel::save() {
    auto name = m_name.trimmed();
    if (name.isEmpty()) {
        name = defaultName();
    }
    // If the edited gesture has been deleted meanwhile, the optional stays empty. The bound check
    // is then skipped, stored becomes false without calling the store, and refusalOf reports the
    // gesture as missing unless it finds a duplicate pattern first.
    const auto &edited = m_mode.editedGesture();
    std::optional<GestureInfo> gesture;
    if (edited) {
        // The actions may have been edited in the detail pane while the sheet was open: the stored ones are kept.
        if (const auto current = m_gesturesStore.gesture(edited->id)) {
            gesture = GestureInfo{edited->id, name, m_pattern, current->actions, m_scope};
        }
    } else {
        gesture = GestureInfo::make(name, m_pattern, {}, m_scope);
    }
    // The store would refuse it too, but without a word of why.
    if (gesture) {
        if (const auto exceeded = m_gesturesStore.exceededBound({*gesture})) {
            Q_EMIT storageFullErrorRequested(exceeded->description(m_strings));
            return false;
        }
    }
    const QUuid identifier = gesture ? gesture->id : QUuid();
    const bool stored = gesture && (edited ? m_gesturesStore.update(*gesture) : m_gesturesStore.add(*gesture));
    if (!stored) {
        // Set before the signal, because the view reads the refusal inside its slot and shows no
        // alert when there is none.
        m_saveRefusal = refusalOf(m_mode.editingGestureIdentifier());
        Q_EMIT saveRefused();
        return false;
    }
    m_saveRefusal.reset();
    // Reached only after the store has accepted the gesture, so a refused save does not mark the
    // onboarding step as done.
    m_defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, true);
    Q_EMIT gestureSaved(identifier);
    Q_EMIT dismissRequested();
    return true;
}

// Works out the reason afterwards, from the store's present contents, as the store's answer was
// just false. The most specific reason comes first: a duplicate pattern, then a vanished gesture,
// then the general text.
GesturesEditorViewModel::SaveRefusal
GesturesEditorViewModel::refusalOf(const std::optional<QUuid> &editedIdentifier) const {
    const QString table = QStringLiteral("Gestures");
    if (const auto duplicate = m_gesturesStore.findDuplicate(m_pattern, m_scope, editedIdentifier)) {
        return {
            m_strings.string(QStringLiteral("gestures.editor.duplicate.pattern.button"), table),
            fillPlaceholders(m_strings.string(QStringLiteral("gestures.editor.duplicate.pattern.alert.title"), table),
                             QLocale(), {duplicate->name})};
    }
    const auto title = m_strings.string(QStringLiteral("gestures.editor.save.refused.title"), table);
    if (editedIdentifier && !m_gesturesStore.gesture(*editedIdentifier)) {
        return {title, m_strings.string(QStringLiteral("gestures.editor.save.refused.missing"), table)};
    }
    return {title, m_strings.string(QStringLiteral("gestures.editor.save.refused.other"), table)};
}

// Finds a numbered name not yet used in this scope. If the names for 1 and 2 are taken, the third
// pass returns the one for 3. In an application scope the application's name comes before the
// counter, or its bundle identifier when the application is not registered.
QString GesturesEditorViewModel::defaultName() const {
    const auto taken = [this](const QString &candidate) {
        const auto gestures = m_gesturesStore.gestures(m_scope);
        return std::any_of(gestures.cbegin(), gestures.cend(),
                           [&](const GestureInfo &gesture) { return gesture.name == candidate; });
    };
    QString format;
    QVariantList leading;
    if (const auto &bundleIdentifier = m_scope.bundleIdentifier()) {
        QString applicationName = *bundleIdentifier;
        for (const auto &app : m_registeredAppsStore.apps()) {
            if (app.bundleIdentifier == *bundleIdentifier) {
                applicationName = app.displayName;
                break;
            }
        }
        format = m_strings.string(QStringLiteral("gestures.editor.default.name.app"), QStringLiteral("Gestures"));
        leading.append(applicationName);
    } else {
        format = m_strings.string(QStringLiteral("gestures.editor.default.name.global"), QStringLiteral("Gestures"));
    }
    // Every gesture holds one name, so a free counter is found within size + 1 candidates.
    for (int counter = 1;; ++counter) {
        auto arguments = leading;
        arguments.append(counter);
        const auto candidate = fillPlaceholders(format, QLocale(), arguments);
        // The second condition ends the loop even if the format yields the same taken name for
        // every counter: with 3 gestures, counter 5 is greater than 4 and its candidate is
        // returned as it is.
        if (!taken(candidate) || counter > m_gesturesStore.gestures(m_scope).size() + 1) {
            return candidate;
        }
    }
}

// Discards the present pattern, which a later cancel does not bring back. The recogniser's enabled
// state has to be read before start(), since it decides whether the recording's end stops the
// recogniser or leaves it running for its normal use.
void GesturesEditorViewModel::startRecording() {
    setPattern({});
    m_isWaitingForGesture = true;
    m_gestureRecognizer.setRegistrationMode(true);
    m_wasGestureRecognizerEnabled = m_gestureRecognizer.isEnabled();
    if (!m_wasGestureRecognizerEnabled) {
        m_gestureRecognizer.start();
    }
    Q_EMIT changed();
}

void GesturesEditorViewModel::finishRecording() {
    // Lowered first: state changes caused by the calls below then fail the waiting test in
    // recognizerStateChanged and cannot finish the same recording twice.
    m_isWaitingForGesture = false;
    m_gestureRecognizer.setRegistrationMode(false);
    const auto directions = m_gestureRecognizer.lastRecordedDirections();
    if (!directions.isEmpty()) {
        setPattern(directions);
    }
    if (!m_wasGestureRecognizerEnabled) {
        m_gestureRecognizer.stop();
    }
    Q_EMIT changed();
}

void GesturesEditorViewModel::cancelRecording() {
    m_isWaitingForGesture = false;
    m_gestureRecognizer.setRegistrationMode(false);
    if (!m_wasGestureRecognizerEnabled) {
        m_gestureRecognizer.stop();
    }
    Q_EMIT changed();
}

// Tells why a stroke cannot arrive, or nullopt when nothing stands in the way or no recording is
// running. Unavailable capture is tested first and counts even if the recogniser is enabled; a
// recogniser still starting is no obstacle, so no message appears during start-up.
std::optional<GesturesEditorViewModel::RecordingObstacle> GesturesEditorViewModel::recordingObstacle() const {
    if (!m_isWaitingForGesture) {
        return std::nullopt;
    }
    if (m_gestureRecognizer.captureUnavailable()) {
        return RecordingObstacle::captureUnavailable;
    }
    if (m_gestureRecognizer.isEnabled() || m_gestureRecognizer.isStarting()) {
        return std::nullopt;
    }
    // A failure is only the reason while recognition is still off; one left over from before a recovery is not.
    return m_gestureRecognizer.lastFailure() == pellum::GestureRecognitionFailure::captureUnavailable
               ? RecordingObstacle::captureUnavailable
               : RecordingObstacle::recognitionOff;
}

QString GesturesEditorViewModel::recordingObstacleText() const {
    const auto obstacle = recordingObstacle();
    if (!obstacle) {
        return {};
    }
    return m_strings.string(*obstacle == RecordingObstacle::recognitionOff
                                ? QStringLiteral("gestures.editor.recording.blocked.off")
                                : QStringLiteral("gestures.editor.recording.blocked.capture"),
                            QStringLiteral("Gestures"));
}

void GesturesEditorViewModel::clearPattern() {
    m_pattern.clear();
    m_duplicateGestureName.reset();
    Q_EMIT changed();
}

// QColor parses text such as "#ff8800" or a colour name. Empty or unreadable text gives an invalid
// colour, and the caller's accent is used instead.
QColor GesturesEditorViewModel::gestureColor(const QColor &accent) const {
    const auto stored = m_defaults.get(DefaultsKeys::Appearance::gestureColor);
    const QColor color(QString::fromUtf8(stored.trimmed()));
    return color.isValid() ? color : accent;
}

void GesturesEditorViewModel::recognizerStateChanged() {
    const bool isRecording = m_gestureRecognizer.isRecording();
    const bool changedValue = isRecording != m_lastIsRecording;
    // Stored before finishRecording runs, because that call acts on the recogniser and may bring
    // control back here; the old value would make the same stroke end look new.
    m_lastIsRecording = isRecording;
    // A recording finishes only on the step from recording to not recording, and only with
    // directions to show for it. A stroke that yields none leaves the model waiting, so the user
    // can simply draw again.
    if (changedValue && !isRecording && m_isWaitingForGesture &&
        !m_gestureRecognizer.lastRecordedDirections().isEmpty()) {
        finishRecording();
        return;
    }
    // Whatever else changed may start or end an obstacle to the recording, which the form shows.
    Q_EMIT changed();
}

} // namespace sorvel::features
