/*
 * Turns the state of the recogniser and the permissions into a plain list of menu entries, and a
 * chosen entry's identifier back into an action. entries() reads that state afresh on each call
 * and changes nothing, so its results can be compared before a menu is redrawn. trigger() matches
 * the identifiers that entries() hands out. Work on windows, activation and quitting goes through
 * the callbacks in Actions, each tested before its call, so an absent one just skips its step.
 */
#include "shell/menu_bar_menu_model.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

namespace sorvel::shell {

namespace {

// Leaves the kind at MenuEntry's default; entries() overwrites it for toggles, texts and submenus.
MenuEntry button(QString identifier, QString titleKey, QString symbol) {
    MenuEntry entry;
    entry.identifier = std::move(identifier);
    entry.titleKey = std::move(titleKey);
    entry.symbol = std::move(symbol);
    return entry;
}

MenuEntry divider() {
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::divider;
    return entry;
}

} // namespace

MenuBarExtraMenuModel::MenuBarExtraMenuModel(pellum::GestureRecognizerControlling &recognizer,
                                             grantel::SystemPermissionsStoreProtocol &permissions,
                                             UserDefaults &defaults, foundation::Scheduler &scheduler, Actions actions)
    : m_recognizer(recognizer), m_permissions(permissions), m_defaults(defaults), m_scheduler(scheduler),
      m_actions(std::move(actions)) {}

// There is no default case, so a compiler can warn when an enumerator is added without a key; such
// a value would get the empty key at the end.
QString MenuBarExtraMenuModel::failureKey(pellum::GestureRecognitionFailure failure) {
    switch (failure) {
    case pellum::GestureRecognitionFailure::captureUnavailable:
        return QStringLiteral("gestures.failure.capture.unavailable");
    case pellum::GestureRecognitionFailure::appDisabled:
        return QStringLiteral("gestures.failure.app.disabled");
    case pellum::GestureRecognitionFailure::missingModifiers:
        return QStringLiteral("gestures.failure.missing.modifiers");
    case pellum::GestureRecognitionFailure::gestureTimedOut:
        return QStringLiteral("gestures.failure.timeout");
    }
    return {};
}

// One missing grant is enough: with four of the five given this is still true, and entries()
// offers the submenu.
bool MenuBarExtraMenuModel::hasMissingPermissions() const {
    return !(m_permissions.accessibilityGranted() && m_permissions.automationGranted() &&
             m_permissions.screenRecordingGranted() && m_permissions.notificationsGranted() &&
             m_permissions.inputMonitoringGranted());
}

// The order of appending is the order in the menu. With recognition on, all permissions granted
// and no failure the list has ten entries, three of them dividers; switching recognition off drops
// the hint and leaves nine.
QList<MenuEntry> MenuBarExtraMenuModel::entries() const {
    using namespace MenuIdentifiers;
    QList<MenuEntry> entries;
    entries.append(
        button(manageGestures, QStringLiteral("shared.menu.status.managegestures"), QStringLiteral("square.grid.2x2")));
    entries.append(button(settings, QStringLiteral("shared.menu.status.settings"), QStringLiteral("gear")));

    // A submenu only while it has a second command to offer: a submenu of one item is a detour.
    const MenuEntry openPermissionsEntry =
        button(openPermissions, QStringLiteral("permissions.menu.open"), QStringLiteral("checkmark.shield"));
    if (hasMissingPermissions()) {
        // The submenu and its first child share a title but not an identifier: only the child's
        // has a branch in trigger().
        MenuEntry permissionsMenu =
            button(permissions, QStringLiteral("permissions.menu.open"), QStringLiteral("checkmark.shield"));
        permissionsMenu.kind = MenuEntry::Kind::submenu;
        permissionsMenu.children.append(openPermissionsEntry);
        permissionsMenu.children.append(button(refreshPermissions, QStringLiteral("shared.permissions.action.refresh"),
                                               QStringLiteral("arrow.clockwise")));
        entries.append(permissionsMenu);
    } else {
        entries.append(openPermissionsEntry);
    }
    entries.append(divider());

    MenuEntry toggle = button(enableGestures, QStringLiteral("shared.menu.status.enablegestures"), {});
    toggle.kind = MenuEntry::Kind::toggle;
    toggle.isChecked = m_recognizer.isEnabled();
    entries.append(toggle);
    if (m_recognizer.isEnabled()) {
        MenuEntry hint = button(recordingHint, QStringLiteral("shared.menu.status.recordinghint"), {});
        hint.kind = MenuEntry::Kind::text;
        hint.style = MenuEntry::Style::caption;
        entries.append(hint);
    }
    // The failure is shown whether recognition is on or off, so it can stand right below the
    // recording hint. Its keys are looked up in a table of their own, unlike the other entries
    // here.
    if (const auto failure = m_recognizer.lastFailure()) {
        MenuEntry text = button(MenuIdentifiers::failure, failureKey(*failure), {});
        text.kind = MenuEntry::Kind::text;
        text.table = QStringLiteral("Gestures");
        text.style = MenuEntry::Style::warningCaption;
        entries.append(text);
    }
    // Both conditions count: while the recogniser reports itself enabled, no retry is offered even
    // if capture is unavailable.
    if (m_recognizer.captureUnavailable() && !m_recognizer.isEnabled()) {
        MenuEntry retry = button(retryCapture, QStringLiteral("shared.menu.status.retrycapture"),
                                 QStringLiteral("arrow.clockwise.circle"));
        retry.style = MenuEntry::Style::borderless;
        entries.append(retry);
    }
    entries.append(divider());

    MenuEntry helpMenu = button(help, QStringLiteral("shared.menu.help"), QStringLiteral("questionmark.circle"));
    helpMenu.kind = MenuEntry::Kind::submenu;
    MenuEntry supportEntry =
        button(support, QStringLiteral("shared.menu.help.open.support"), QStringLiteral("lifepreserver"));
    // Shown when the lookup hands back the key itself, which is how title() recognises a missing
    // translation.
    supportEntry.defaultText = QStringLiteral("Support…");
    helpMenu.children.append(supportEntry);
    helpMenu.children.append(divider());
    MenuEntry updates = button(MenuIdentifiers::checkForUpdates, QStringLiteral("shared.menu.help.check.updates"),
                               QStringLiteral("arrow.clockwise.circle"));
    // Disabled without a callback, since trigger() would then do nothing for it.
    updates.isEnabled = bool(m_actions.checkForUpdates);
    helpMenu.children.append(updates);
    entries.append(helpMenu);
    entries.append(divider());

    MenuEntry quitEntry = button(quit, QStringLiteral("shared.menu.status.quit"), QStringLiteral("power"));
    quitEntry.style = MenuEntry::Style::destructive;
    entries.append(quitEntry);
    return entries;
}

// An identifier without a branch here is ignored, so an entry added to entries() does nothing
// until it gets one.
void MenuBarExtraMenuModel::trigger(const QString &identifier) {
    using namespace MenuIdentifiers;
    const auto call = [](const std::function<void()> &action) {
        if (action) {
            action();
        }
    };
    if (identifier == manageGestures) {
        showMainWindowFromMenu();
    } else if (identifier == settings) {
        openSettings(QStringLiteral("general"));
    } else if (identifier == openPermissions) {
        call(m_actions.activateCurrentApp);
        if (m_actions.openWindow) {
            m_actions.openWindow(AppConfiguration::Windows::permissionsIdentifier);
        }
    } else if (identifier == refreshPermissions) {
        m_permissions.refreshAll();
    } else if (identifier == enableGestures) {
        // Flips the current state, for callers that pass only an identifier; the tray menu's
        // toggle hands its checked state to setRecognitionEnabled() directly.
        setRecognitionEnabled(!m_recognizer.isEnabled());
    } else if (identifier == retryCapture) {
        m_recognizer.retryCaptureNow();
    } else if (identifier == support) {
        openSettings(QStringLiteral("support"));
    } else if (identifier == MenuIdentifiers::checkForUpdates) {
        call(m_actions.checkForUpdates);
    } else if (identifier == quit) {
        call(m_actions.quit);
    }
}

// The recogniser is switched by a flip, so the comparison is what makes this a setter: asking for
// true while it is already on would otherwise turn it off.
void MenuBarExtraMenuModel::setRecognitionEnabled(bool enabled) {
    if (enabled != m_recognizer.isEnabled()) {
        m_recognizer.toggle();
    }
}

bool MenuBarExtraMenuModel::showDockIcon() const {
    return m_defaults.get(DefaultsKeys::Menubar::showDockIcon);
}

// The activation policy is set before the window is asked for and the program activated. With the
// dock icon setting off, the policy is left alone and no refresh is scheduled.
void MenuBarExtraMenuModel::showMainWindowFromMenu() {
    if (showDockIcon() && m_actions.setActivationPolicyRegular) {
        m_actions.setActivationPolicyRegular();
    }
    if (m_actions.postOpenMainWindow) {
        m_actions.postOpenMainWindow();
    }
    if (m_actions.activateCurrentApp) {
        m_actions.activateCurrentApp();
    }
    if (showDockIcon()) {
        m_dockIconRefresh = m_scheduler.schedule(dockIconRefreshDelay, [this] {
            // The setting is read again after the delay, so if the user turns the icon off in the
            // meantime, false is passed on.
            if (m_actions.setDockIconVisible) {
                m_actions.setDockIconVisible(showDockIcon());
            }
        });
    }
}

// The category is chosen before the window is opened, so the window need not appear on one page
// and then switch to another.
void MenuBarExtraMenuModel::openSettings(const QString &category) {
    if (m_actions.navigateSettings) {
        m_actions.navigateSettings(category);
    }
    if (m_actions.activateCurrentApp) {
        m_actions.activateCurrentApp();
    }
    if (m_actions.openWindow) {
        m_actions.openWindow(AppConfiguration::Windows::settingsIdentifier);
    }
}

} // namespace sorvel::shell
