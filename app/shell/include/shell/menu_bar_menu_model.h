#pragma once

#include "foundation/scheduler.h"
#include "grantel/system_permissions_store.h"
#include "pellum/gesture_recognizer_controlling.h"
#include "sorvel/core/user_defaults.h"

#include <QList>
#include <QString>

#include <functional>

namespace sorvel::shell {

// The entries of the menu-bar menu, by their object names.
namespace MenuIdentifiers {
inline const QString manageGestures = QStringLiteral("menu-manage-gestures");
inline const QString settings = QStringLiteral("menu-settings");
inline const QString permissions = QStringLiteral("menu-permissions");
inline const QString openPermissions = QStringLiteral("menu-permissions-open");
inline const QString refreshPermissions = QStringLiteral("menu-permissions-refresh");
inline const QString enableGestures = QStringLiteral("menu-enable-gestures");
inline const QString recordingHint = QStringLiteral("menu-recording-hint");
inline const QString failure = QStringLiteral("menu-failure");
inline const QString retryCapture = QStringLiteral("menu-retry-capture");
inline const QString help = QStringLiteral("menu-help");
inline const QString support = QStringLiteral("menu-help-support");
inline const QString checkForUpdates = QStringLiteral("menu-help-check-updates");
inline const QString quit = QStringLiteral("menu-quit");
} // namespace MenuIdentifiers

// One entry of the menu-bar menu, as the menu shows it. Texts are keys of a string table.
struct MenuEntry {
    enum class Kind { button, submenu, divider, toggle, text };
    enum class Style { plain, caption, warningCaption, borderless, destructive };

    Kind kind = Kind::button;
    // Stable name of the entry: its object name in the menu and what trigger() takes.
    QString identifier;
    QString titleKey;
    QString table = QStringLiteral("Shared");
    // Shown when the table lacks the key; empty: the key itself.
    QString defaultText;
    QString symbol;
    Style style = Style::plain;
    bool isChecked = false;
    bool isEnabled = true;
    QList<MenuEntry> children;

    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

// The content of the menu-bar item: recognition on and off with its state and latest failure, a retry when capture
// failed, and the ways into the main, settings and permissions windows, update checks and quitting. Rebuilt from
// the recogniser box and the permissions store whenever either changes. GUI thread only.
class MenuBarExtraMenuModel {
public:
    struct Actions {
        // Posts the open-main-window notification.
        std::function<void()> postOpenMainWindow;
        std::function<void()> activateCurrentApp;
        std::function<void(const QString &identifier)> openWindow;
        // Sets the settings window's page ("general", "support", …).
        std::function<void(const QString &category)> navigateSettings;
        // None: this build checks for no updates, and the entry is not available.
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
        std::function<void()> setActivationPolicyRegular;
        std::function<void(bool visible)> setDockIconVisible;
    };

    MenuBarExtraMenuModel(pellum::GestureRecognizerControlling &recognizer,
                          grantel::SystemPermissionsStoreProtocol &permissions, UserDefaults &defaults,
                          foundation::Scheduler &scheduler, Actions actions);

    QList<MenuEntry> entries() const;
    bool hasMissingPermissions() const;

    // Runs the action of the entry with this identifier.
    void trigger(const QString &identifier);
    // The toggle: only a value different from the current state toggles the recogniser.
    void setRecognitionEnabled(bool enabled);
    void showMainWindowFromMenu();
    void openSettings(const QString &category);

    // The template icon's opacity: full while recognition is on.
    double iconOpacity() const { return m_recognizer.isEnabled() ? 1.0 : 0.45; }

    static QString failureKey(pellum::GestureRecognitionFailure failure);

    static constexpr std::chrono::milliseconds dockIconRefreshDelay{100};

private:
    bool showDockIcon() const;

    pellum::GestureRecognizerControlling &m_recognizer;
    grantel::SystemPermissionsStoreProtocol &m_permissions;
    UserDefaults &m_defaults;
    foundation::Scheduler &m_scheduler;
    Actions m_actions;
    foundation::ScheduledTask m_dockIconRefresh;
};

} // namespace sorvel::shell
