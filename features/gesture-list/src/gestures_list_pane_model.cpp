/*
 * Holds the state behind the gesture list pane and the commands its toolbar, card and banner
 * offer. Changes in the stores, the recogniser, the defaults and the notifications come in through
 * the constructor's subscriptions and leave as signals, upon which the pane reads the getters
 * again. Texts and flags are worked out on each call from the selection and the services; stored
 * besides are mainly the last values needed to spot a change. Clipboard import and copying finish
 * in callbacks that may come late, so each checks that the model still exists, and their outcome
 * goes into the import state as a preview or an alert.
 */
#include "features/gesture-list/gestures_list_pane_model.h"

#include "features/services/import_export_alert_message.h"
#include "features/services/localizer.h"

#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/core/pasteboard_read.h"

namespace sorvel::features {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");
} // namespace

GesturesListPaneModel::GesturesListPaneModel(GesturesListPaneServices services,
                                             std::optional<SidebarSelection> selection,
                                             Binding<std::optional<QUuid>> selectedGestureID, QObject *parent)
    : QObject(parent), m_services(services), m_selection(std::move(selection)),
      m_selectedGestureID(std::move(selectedGestureID)) {
    // The starting point for sourcesChanged(): steps already complete at construction are not a
    // change and do not trigger a dismissal.
    m_lastAllComplete = onboardingStatus().allComplete();
    connect(&m_services.gesturesStore, &GesturesStoreBox::changed, this, &GesturesListPaneModel::sourcesChanged);
    connect(&m_services.registeredAppsStore, &RegisteredAppsStoreBox::changed, this,
            &GesturesListPaneModel::sourcesChanged);
    connect(&m_services.permissionsStore, &SystemPermissionsStoreBox::changed, this,
            &GesturesListPaneModel::sourcesChanged);
    // Of the recogniser's state the pane shows only whether recognition is off; every stroke changes the rest, and
    // a refresh of the (often hidden) pane for each one would be paid for on every gesture.
    m_lastShowsBanner = showsRecognitionBanner();
    connect(&m_services.gestureRecognizer, &pellum::GestureRecognizerBox::stateChanged, this, [this] {
        const bool shows = showsRecognitionBanner();
        if (shows != m_lastShowsBanner) {
            m_lastShowsBanner = shows;
            Q_EMIT changed();
        }
    });
    m_observations.push_back(m_services.defaults.observe([this](const QString &name) {
        // Other keys are passed over, as only these two bear on the onboarding card.
        if (name == DefaultsKeys::Onboarding::onboardingGesturePerformed.name ||
            name == DefaultsKeys::Onboarding::onboardingCardDismissed.name) {
            sourcesChanged();
        }
    }));
    m_observations.push_back(
        m_services.notifications.observe(NotificationNames::refreshOnboardingStatus, [this](const auto &) {
            // Written back so that everyone following the keys hears of them, as after the support page's reset.
            auto &defaults = m_services.defaults;
            defaults.set(DefaultsKeys::Onboarding::onboardingCardDismissed,
                         defaults.get(DefaultsKeys::Onboarding::onboardingCardDismissed));
            defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed,
                         defaults.get(DefaultsKeys::Onboarding::onboardingGesturePerformed));
            sourcesChanged();
        }));
    // Sets the flag without asking for a selection, unlike the new gesture notification below,
    // which goes through requestAddGesture(). Practice started with nothing selected thus stays
    // pending until the pane has a list.
    m_observations.push_back(m_services.notifications.observe(NotificationNames::startGesturePractice,
                                                              [this](const auto &) { setShowAddGesture(true); }));
    m_observations.push_back(m_services.notifications.observe(NotificationNames::pasteGestures,
                                                              [this](const auto &) { importFromClipboard(); }));
    m_observations.push_back(
        m_services.notifications.observe(NotificationNames::newGesture, [this](const auto &) { requestAddGesture(); }));
}

GesturesListPaneModel::~GesturesListPaneModel() {
    *m_alive = false;
}

QString GesturesListPaneModel::text(const char *key, const char *table) const {
    return m_services.strings.string(QString::fromLatin1(key), QString::fromLatin1(table));
}

void GesturesListPaneModel::setSelection(std::optional<SidebarSelection> selection) {
    const bool differs = selection != m_selection;
    // The carried application may be a newer copy even when the selection is the same one.
    m_selection = std::move(selection);
    // selectionChanged goes out before changed, and only for a different selection, so a newer
    // copy of the same application updates the title without resetting the list.
    if (differs) {
        Q_EMIT selectionChanged();
    }
    Q_EMIT changed();
}

QString GesturesListPaneModel::title() const {
    if (!m_selection) {
        return text("gestures.list.title", "Gestures");
    }
    if (m_selection->isGlobal()) {
        return text("shared.common.scope.allapps", "Shared");
    }
    // A selection that is not global has to carry its application here; the record is used without
    // a check.
    return m_selection->appInfo()->displayName;
}

int GesturesListPaneModel::gestureCount() const {
    // With nothing selected the count covers all gestures. With a selection it is what the store
    // returns for that scope; inheritedGestures() is not added, even while those are shown.
    if (!m_selection) {
        return static_cast<int>(m_services.gesturesStore.allGestures().size());
    }
    return static_cast<int>(m_services.gesturesStore.gestures(m_selection->scope()).size());
}

QString GesturesListPaneModel::subtitle(const QLocale &locale) const {
    const int count = gestureCount();
    return fillPlaceholders(
        text(count == 1 ? "gestures.list.toolbar.subtitle.count.one" : "gestures.list.toolbar.subtitle.count.other",
             "Gestures"),
        locale, {count});
}

QString GesturesListPaneModel::importHelp() const {
    // Without a selection the help tells the user to choose a scope first, whereas the menu label
    // stays the same.
    return m_selection ? text("gestures.list.toolbar.import.menu.help", "Gestures")
                       : text("gestures.list.toolbar.import.select.scope", "Gestures");
}

QString GesturesListPaneModel::importMenuLabel() const {
    return text("gestures.list.toolbar.import.menu.help", "Gestures");
}

QString GesturesListPaneModel::importClipboardItemTitle() const {
    return text("gestures.list.toolbar.import.clipboard", "Gestures");
}

QString GesturesListPaneModel::importFileItemTitle() const {
    return text("gestures.list.toolbar.import.file", "Gestures");
}

QString GesturesListPaneModel::inheritedToggleHelp() const {
    return m_showInheritedGestures ? text("gestures.list.toolbar.toggle.inherited.hide", "Gestures")
                                   : text("gestures.list.toolbar.toggle.inherited.show", "Gestures");
}

QString GesturesListPaneModel::inheritedToggleLabel() const {
    return text("gestures.list.toolbar.toggle.inherited.label", "Gestures");
}

QString GesturesListPaneModel::inheritedToggleSymbol() const {
    return m_showInheritedGestures ? QStringLiteral("square.stack.3d.up.fill") : QStringLiteral("square.stack.3d.up");
}

QString GesturesListPaneModel::addHelp() const {
    return text("gestures.list.toolbar.add.gesture", "Gestures");
}

void GesturesListPaneModel::toggleInheritedGestures() {
    m_showInheritedGestures = !m_showInheritedGestures;
    Q_EMIT changed();
}

QList<GestureInfo> GesturesListPaneModel::inheritedGestures() const {
    // Only an application inherits, and what it inherits is the global scope's gestures. For the
    // global scope or no selection the list is empty.
    if (m_selection && m_selection->isApp()) {
        return m_services.gesturesStore.gestures(GestureScope::global());
    }
    return {};
}

GesturesOnboardingStatus GesturesListPaneModel::onboardingStatus() const {
    // The three steps in order: accessibility permission, at least one registered application, and
    // a gesture performed.
    return GesturesOnboardingStatus{m_services.permissionsStore.accessibilityGranted(),
                                    !m_services.registeredAppsStore.apps().isEmpty(),
                                    m_services.defaults.get(DefaultsKeys::Onboarding::onboardingGesturePerformed)};
}

bool GesturesListPaneModel::showsOnboardingCard() const {
    // Either condition hides the card: the stored dismissal lasts even if a step becomes
    // incomplete again, for example when the permission is withdrawn.
    return !m_services.defaults.get(DefaultsKeys::Onboarding::onboardingCardDismissed) &&
           !onboardingStatus().allComplete();
}

void GesturesListPaneModel::grantAccessibilityPermission() {
    m_services.permissionsStore.requestAccessibilityPermission();
}

void GesturesListPaneModel::dismissOnboarding() {
    // No signal is emitted here; the observer on this key, set up in the constructor, leads to
    // sourcesChanged().
    m_services.defaults.set(DefaultsKeys::Onboarding::onboardingCardDismissed, true);
}

bool GesturesListPaneModel::showsRecognitionBanner() const {
    // A recogniser that is still starting counts as on, so the banner goes away as soon as
    // starting is reported and does not wait for recognition to be enabled.
    return !m_services.gestureRecognizer.isEnabled() && !m_services.gestureRecognizer.isStarting();
}

void GesturesListPaneModel::enableRecognition() {
    m_services.gestureRecognizer.start();
}

void GesturesListPaneModel::sourcesChanged() {
    const bool allComplete = onboardingStatus().allComplete();
    if (allComplete != m_lastAllComplete) {
        // Stored before dismissing, because writing the key can bring the defaults observer
        // straight back into this method. The second pass then sees no difference and only emits
        // changed. Going from complete to incomplete updates the value but does not undo a
        // dismissal.
        m_lastAllComplete = allComplete;
        if (allComplete) {
            dismissOnboarding();
        }
    }
    Q_EMIT changed();
}

void GesturesListPaneModel::requestAddGesture() {
    // Without a selection there is no scope for a new gesture, and the request is dropped, not
    // kept.
    if (m_selection) {
        setShowAddGesture(true);
    }
}

void GesturesListPaneModel::setShowAddGesture(bool show) {
    // Signals real changes only. The pane relies on this when it clears the flag from inside its
    // own handler.
    if (show == m_showAddGesture) {
        return;
    }
    m_showAddGesture = show;
    Q_EMIT showAddGestureChanged();
}

void GesturesListPaneModel::requestImportFromFile() {
    // The model only posts the request; picking and reading the file is left to whoever follows
    // this notification.
    m_services.notifications.post(NotificationNames::importGestures);
}

void GesturesListPaneModel::showImportError(const QString &description) {
    const auto &strings = m_services.strings;
    const auto message = fillPlaceholders(
        strings.string(QStringLiteral("settings.data.import.error.format"), QStringLiteral("Settings")), QLocale(),
        {description});
    m_importState.setImportExportAlert(ImportExportAlertMessage::importError(strings, message));
}

void GesturesListPaneModel::cancelClipboardImport() {
    if (!isReadingClipboard()) {
        return;
    }
    // Only the wait is cancelled; the service is not told to stop reading. Its answer may still
    // come, and the callback in importFromClipboard() checks it against the wait.
    m_clipboardWait->cancel();
    Q_EMIT readingClipboardChanged();
}

void GesturesListPaneModel::importFromClipboard() {
    // One read at a time: a second request during a running one is ignored and does not restart
    // the time limit.
    if (isReadingClipboard()) {
        return;
    }
    // The wait is stored before the service is asked, so that even an answer given during the call
    // finds it. If the limit passes first, the pane is told that reading is over and an error
    // alert follows.
    m_clipboardWait = std::make_shared<foundation::BoundedWait>(m_services.scheduler, clipboardWaitLimit, [this] {
        Q_EMIT readingClipboardChanged();
        showImportError(
            m_services.strings.string(QStringLiteral("gestures.import.error.clipboard.not.answering"), gesturesTable));
    });
    Q_EMIT readingClipboardChanged();
    std::weak_ptr<bool> alive = m_alive;
    // Held weakly, so the callback does not keep an old wait alive. If the user cancels and pastes
    // again, the new wait replaces the old one, and a late answer to the first request finds
    // nothing to lock.
    std::weak_ptr<foundation::BoundedWait> paste = m_clipboardWait;
    m_services.environment.importExportService().preparePreviewFromClipboard(
        [this, alive, paste](AsyncResult<GestureImportPreview> result) {
            const auto wait = paste.lock();
            // Nothing of this object is touched before the check. An answer counts only if the
            // model is alive, its wait still exists and finish() accepts it; otherwise it is
            // dropped without a message.
            if (alive.expired() || !wait || !wait->finish()) {
                return;
            }
            Q_EMIT readingClipboardChanged();
            const auto &strings = m_services.strings;
            if (!result.isSuccess()) {
                showImportError(result.errorDescription());
                return;
            }
            const auto &preview = result.value();
            // A preview that was read but has no content becomes an error alert, so the user is
            // not asked to confirm an empty import.
            if (preview.containsContent()) {
                m_importState.setImportPreview(preview);
            } else {
                m_importState.setImportExportAlert(ImportExportAlertMessage::importError(
                    strings, strings.string(QStringLiteral("gestures.import.error.clipboard.empty"), gesturesTable)));
            }
        });
}

void GesturesListPaneModel::copyGestures(const QList<GestureInfo> &gestures) {
    if (gestures.isEmpty() || !m_selection) {
        return;
    }
    const auto scope = m_selection->scope();
    for (const auto &gesture : gestures) {
        // One gesture from another scope stops the whole copy, since the data is handed over under
        // the selection's single scope.
        if (gesture.scope != scope) {
            return;
        }
    }
    std::weak_ptr<bool> alive = m_alive;
    m_services.environment.importExportService().copyGesturesToPasteboard(
        gestures, m_selection->appInfo(), m_selection->isGlobal(), [this, alive](AsyncResult<void> result) {
            // Success is silent; only a failure puts an alert into the import state, which the
            // pane then opens.
            if (alive.expired() || result.isSuccess()) {
                return;
            }
            const auto &strings = m_services.strings;
            const auto message = fillPlaceholders(
                strings.string(QStringLiteral("settings.data.export.error.format"), QStringLiteral("Settings")),
                QLocale(), {result.errorDescription()});
            m_importState.setImportExportAlert(ImportExportAlertMessage::exportError(strings, message));
        });
}

} // namespace sorvel::features
