#pragma once

#include "features/gesture-list/binding.h"
#include "features/gesture-list/gestures_onboarding_status.h"
#include "features/gesture-list/import_confirmation_state.h"
#include "features/services/environment_values.h"
#include "features/services/gestures_store_box.h"
#include "features/services/registered_apps_store_box.h"
#include "features/services/system_permissions_store_box.h"
#include "features/sidebar/sidebar_selection.h"

#include "foundation/bounded_wait.h"
#include "foundation/notification_center.h"
#include "foundation/scheduler.h"
#include "pellum/gesture_recognizer_box.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace sorvel::features {

// Everything the gesture list pane uses, handed in by the main window. Every reference must outlive the pane.
struct GesturesListPaneServices {
    GesturesStoreBox &gesturesStore;
    RegisteredAppsStoreBox &registeredAppsStore;
    SystemPermissionsStoreBox &permissionsStore;
    pellum::GestureRecognizerBox &gestureRecognizer;
    const EnvironmentValues &environment;
    UserDefaults &defaults;
    const StringLookup &strings;
    foundation::NotificationCenter &notifications;
    foundation::Scheduler &scheduler;
};

// The gesture list pane's state and commands: the title and subtitle of the chosen scope, the toolbar's items, the
// onboarding card and the banner shown while recognition is off, the add request handed to the list, the import
// confirmation state, and the import and copy commands. GUI thread only.
class GesturesListPaneModel final : public QObject {
    Q_OBJECT

public:
    GesturesListPaneModel(GesturesListPaneServices services, std::optional<SidebarSelection> selection,
                          Binding<std::optional<QUuid>> selectedGestureID, QObject *parent = nullptr);
    ~GesturesListPaneModel() override;

    const std::optional<SidebarSelection> &selection() const { return m_selection; }
    // A different selection empties the list's multiple selection (selectionChanged()).
    void setSelection(std::optional<SidebarSelection> selection);
    const Binding<std::optional<QUuid>> &selectedGestureID() const { return m_selectedGestureID; }

    // Texts of the window's title bar and toolbar.
    QString title() const;
    int gestureCount() const;
    QString subtitle(const QLocale &locale = QLocale()) const;
    QString importHelp() const;
    QString importMenuLabel() const;
    QString importClipboardItemTitle() const;
    QString importFileItemTitle() const;
    QString inheritedToggleHelp() const;
    // The word shown beside the toggle's symbol.
    QString inheritedToggleLabel() const;
    QString inheritedToggleSymbol() const;
    QString addHelp() const;
    bool showsInheritedToggle() const { return m_selection && m_selection->isApp(); }
    bool isImportEnabled() const { return m_selection.has_value(); }
    bool isAddEnabled() const { return m_selection.has_value(); }

    bool showInheritedGestures() const { return m_showInheritedGestures; }
    void toggleInheritedGestures();
    // The global gestures for an application's list; none for the global scope.
    QList<GestureInfo> inheritedGestures() const;

    // Onboarding.
    GesturesOnboardingStatus onboardingStatus() const;
    bool showsOnboardingCard() const;
    void grantAccessibilityPermission();
    void dismissOnboarding();

    // The banner shown while recognition is neither on nor starting.
    bool showsRecognitionBanner() const;
    void enableRecognition();

    // The list's add request: raised by the add button with a selection and by the practice notification.
    bool showAddGesture() const { return m_showAddGesture; }
    void requestAddGesture();
    void setShowAddGesture(bool show);

    // Import and export.
    ImportConfirmationState &importState() { return m_importState; }
    void requestImportFromFile();
    // Another program may own the clipboard and take its time, or never answer: the import waits at most
    // sorvel::clipboardWaitLimit, shows that it waits, and can be cancelled.
    void importFromClipboard();
    bool isReadingClipboard() const { return m_clipboardWait && m_clipboardWait->isWaiting(); }
    // Ends a waiting clipboard import at once; what the clipboard sends afterwards is dropped.
    void cancelClipboardImport();
    void copyGestures(const QList<GestureInfo> &gestures);

Q_SIGNALS:
    void selectionChanged();
    // Anything the title, the toolbar, the card or the banner show may have changed.
    void changed();
    void showAddGestureChanged();
    void readingClipboardChanged();

private:
    void sourcesChanged();
    void showImportError(const QString &description);
    QString text(const char *key, const char *table) const;

    GesturesListPaneServices m_services;
    std::optional<SidebarSelection> m_selection;
    Binding<std::optional<QUuid>> m_selectedGestureID;
    bool m_showAddGesture = false;
    bool m_showInheritedGestures = false;
    bool m_lastAllComplete = false;
    bool m_lastShowsBanner = false;
    ImportConfirmationState m_importState;
    std::vector<foundation::ObservationToken> m_observations;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The clipboard import that waits; an answer for an earlier one finds it replaced.
    std::shared_ptr<foundation::BoundedWait> m_clipboardWait;
};

} // namespace sorvel::features
