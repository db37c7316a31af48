/*
 * Builds the sidebar's menus as plain item data and carries out what is chosen in them. The view
 * asks for a list when a menu opens and turns it into widgets; the actions come back to the view
 * model through a weak pointer, so a menu that outlives it does nothing. Items are a snapshot: an
 * application's action keeps its own copy of the record. Changes to applications end in the
 * registered applications store, and both ways of adding one pass through the same check for room.
 */
#include "features/gesture-list/gesture_import_summary.h"
#include "features/services/observable_store_change_relay.h"
#include "features/sidebar/application_registration_coordinator.h"
#include "features/sidebar/application_sidebar_view_model.h"

namespace sorvel::features {

namespace {
// Fields not set here keep the defaults of SidebarMenuItem. Callers adjust the returned item
// before appending it, as the add menu does with its enabled flag and the delete entry with its
// destructive flag.
SidebarMenuItem actionItem(QString identifier, QString title, QString symbolName, std::function<void()> action) {
    SidebarMenuItem item;
    item.identifier = std::move(identifier);
    item.title = std::move(title);
    item.symbolName = std::move(symbolName);
    item.action = std::move(action);
    return item;
}
} // namespace

QString ApplicationSidebarViewModel::addApplicationHelpText() const {
    return text(QStringLiteral("add.app"));
}

// The entry for choosing an application is there even when nothing runs. With two applications
// running, one of them registered, the result is that entry and one section with two children, the
// registered one disabled.
QList<SidebarMenuItem> ApplicationSidebarViewModel::addMenuItems() {
    QPointer<ApplicationSidebarViewModel> guard(this);
    QList<SidebarMenuItem> items;
    items.append(actionItem(QStringLiteral("sidebar-add-choose-application"),
                            text(QStringLiteral("shared.sidebar.add.choose.application")), {}, [guard] {
                                if (guard) {
                                    guard->chooseApplication();
                                }
                            }));
    const auto running = m_services.runningAppsStore.runningApps();
    // Without running applications the section is left out, so that no header stands over an empty
    // group.
    if (running.isEmpty()) {
        return items;
    }
    SidebarMenuItem section;
    section.kind = SidebarMenuItem::Kind::section;
    section.identifier = QStringLiteral("sidebar-add-running");
    section.title = text(QStringLiteral("shared.sidebar.add.running.header"));
    for (const auto &app : running) {
        // Read when the menu is built: an application registered meanwhile keeps its entry until the next opening.
        const bool registered = m_services.registeredAppsStore.base().contains(app.bundleIdentifier);
        // Built from the bundle identifier rather than the position, so an entry keeps its
        // identifier when the menu is filled again and the running applications have changed.
        auto item = actionItem(QStringLiteral("sidebar-add-running-") + app.bundleIdentifier, app.displayName, {},
                               [guard, app] {
                                   if (guard) {
                                       guard->registerApplication(app);
                                   }
                               });
        // Holds the bundle identifier, not an image; the view looks the icon up when it fills the
        // menu.
        item.applicationIcon = app.bundleIdentifier;
        if (registered) {
            item.detail = text(QStringLiteral("shared.sidebar.add.running.registered"), QStringLiteral("Localizable"));
            item.enabled = false;
        }
        // The list takes a copy, so the detail and the enabled flag have to be set before this.
        // The same holds for the section, which is appended only once its children are in.
        section.children.append(item);
    }
    items.append(section);
    return items;
}

// Follows the running applications only between showing and hiding the menu. Asking twice to show
// it keeps the one active relay, so a single change is not announced twice.
void ApplicationSidebarViewModel::setAddMenuShown(bool shown) {
    if (!shown) {
        m_runningAppsShown.cancel();
    } else if (!m_runningAppsShown.isActive()) {
        m_runningAppsShown = observableStoreChangeRelay(
            [this](std::function<void()> observer) {
                return m_services.runningAppsStore.observeDidChange(std::move(observer));
            },
            this, &ApplicationSidebarViewModel::runningAppsChanged);
    }
}

void ApplicationSidebarViewModel::chooseApplication() {
    QPointer<ApplicationSidebarViewModel> guard(this);
    applicationSelector().selectApplication([guard](const AsyncResult<std::optional<AppInfo>> &result) {
        // The answer may come after the view model is gone, so the guard is tested first. A failed
        // selection and a successful one without an application both end here without an alert;
        // the value is read only after success is known.
        if (!guard || !result.isSuccess() || !result.value()) {
            return;
        }
        guard->registerApplication(*result.value());
    });
}

// Both the chooser and the running applications' entries end here.
void ApplicationSidebarViewModel::registerApplication(const AppInfo &app) {
    // The store would refuse it too, but without a word of why.
    if (const auto exceeded = m_services.registeredAppsStore.exceededBound({app})) {
        setImportExportAlert(ImportExportAlertMessage(text(QStringLiteral("shared.sidebar.add.storage.full.title")),
                                                      exceeded->description(m_services.strings), true));
        // Leaving before the coordinator is called keeps the store and the selection as they were.
        return;
    }
    // The selection is passed by address so that the coordinator can change it along with the
    // store.
    ApplicationRegistrationCoordinator::registerApp(app, m_services.registeredAppsStore, &m_selection);
}

ApplicationSelectionProviding &ApplicationSidebarViewModel::applicationSelector() const {
    if (m_services.applicationSelector) {
        return *m_services.applicationSelector;
    }
    // Used when the services supply no selector. This method is const and so sees its member as
    // const, while callers need a selector they can call non-const methods on; hence the cast.
    return const_cast<DefaultMissingAppSelectionProvider &>(m_missingSelector);
}

// The order here is the order in the menu: no key first, then the four single keys. Combinations
// are not offered.
QList<RequiredModifierKeys> ApplicationSidebarViewModel::modifierOptions() {
    return {RequiredModifierKeys::none(), RequiredModifierKeys::command(), RequiredModifierKeys::option(),
            RequiredModifierKeys::control(), RequiredModifierKeys::shift()};
}

// Shared by the global and the application menus, which differ only in the current keys and in
// what a choice does. The detail and the tick are worked out from the keys passed in and do not
// follow later changes. The function passed must not be empty, since choosing an option calls it
// unchecked.
SidebarMenuItem ApplicationSidebarViewModel::modifierMenu(RequiredModifierKeys current,
                                                          std::function<void(RequiredModifierKeys)> choose) const {
    SidebarMenuItem menu;
    menu.kind = SidebarMenuItem::Kind::submenu;
    menu.identifier = QStringLiteral("sidebar-modifier-menu");
    menu.title = text(QStringLiteral("shared.sidebar.modifiers.title"));
    menu.symbolName = QStringLiteral("keyboard");
    menu.detail = requiredModifierKeysDisplayName(current, m_services.strings);
    // The five option actions share one function, which lives as long as any of them does.
    auto shared = std::make_shared<std::function<void(RequiredModifierKeys)>>(std::move(choose));
    for (const auto option : modifierOptions()) {
        SidebarMenuItem item;
        item.identifier = QStringLiteral("sidebar-modifier-option-") + QString::number(option.rawValue());
        // The key's own name says it all: this desktop's keyboards carry no ⌘ ⌥ ⌃ symbols to show beside it.
        item.title = requiredModifierKeysDisplayName(option, m_services.strings);
        item.symbolName = option.isEmpty() ? QStringLiteral("minus") : QString();
        item.checkable = true;
        // Sets of several keys mark no option.
        item.checked = option == current;
        item.action = [shared, option] { (*shared)(option); };
        menu.children.append(item);
    }
    return menu;
}

QList<SidebarMenuItem> ApplicationSidebarViewModel::globalContextMenu() {
    QPointer<ApplicationSidebarViewModel> guard(this);
    // Wraps a method without arguments into an action. The guard is tested when the action runs,
    // not when the menu is built.
    auto whenAlive = [guard](void (ApplicationSidebarViewModel::*member)()) {
        return [guard, member] {
            if (guard) {
                (guard.data()->*member)();
            }
        };
    };
    QList<SidebarMenuItem> items;
    // The submenu passes the chosen keys on, which whenAlive cannot do, so it tests the guard
    // itself.
    items.append(modifierMenu(globalRequiredModifierKeys(), [guard](RequiredModifierKeys keys) {
        if (guard) {
            guard->setGlobalRequiredModifierKeys(keys);
        }
    }));
    items.append(SidebarMenuItem::separator());
    items.append(actionItem(
        QStringLiteral("sidebar-global-reset"), text(QStringLiteral("shared.sidebar.reset.restore.button")),
        QStringLiteral("arrow.counterclockwise"), whenAlive(&ApplicationSidebarViewModel::requestGlobalReset)));
    items.append(actionItem(
        QStringLiteral("sidebar-global-import"), text(QStringLiteral("shared.sidebar.toolbar.import")),
        QStringLiteral("square.and.arrow.down"), whenAlive(&ApplicationSidebarViewModel::startGlobalImport)));
    items.append(actionItem(
        QStringLiteral("sidebar-global-export"), text(QStringLiteral("shared.sidebar.toolbar.export")),
        QStringLiteral("square.and.arrow.up"), whenAlive(&ApplicationSidebarViewModel::exportGlobalGestures)));
    return items;
}

QList<SidebarMenuItem> ApplicationSidebarViewModel::applicationContextMenu(const AppInfo &app) {
    QPointer<ApplicationSidebarViewModel> guard(this);
    // Like whenAlive in the global menu, but for methods that take the application. The copy is
    // captured by value because the caller's record may be gone by the time an entry is chosen.
    auto withApp = [guard, app](void (ApplicationSidebarViewModel::*member)(const AppInfo &)) {
        return [guard, app, member] {
            if (guard) {
                (guard.data()->*member)(app);
            }
        };
    };
    QList<SidebarMenuItem> items;
    // The tick comes from the stored keys, not from the row's copy.
    items.append(modifierMenu(currentModifierKeys(app), [guard, app](RequiredModifierKeys keys) {
        if (guard) {
            guard->setModifierKeys(app, keys);
        }
    }));
    items.append(SidebarMenuItem::separator());
    // The toggle works on the row's copy: its text and the value it writes come from the record the menu was made for.
    // Its "Enable" symbol is not a tick: menus draw icons in the check column, where a tick reads as "already on".
    items.append(actionItem(QStringLiteral("sidebar-app-toggle-enabled"),
                            text(app.isEnabled ? QStringLiteral("shared.common.button.disable")
                                               : QStringLiteral("shared.common.button.enable")),
                            app.isEnabled ? QStringLiteral("slash.circle") : QStringLiteral("hand.draw"),
                            withApp(&ApplicationSidebarViewModel::toggleEnabled)));
    items.append(SidebarMenuItem::separator());
    auto importItem =
        actionItem(QStringLiteral("sidebar-app-import"), text(QStringLiteral("shared.sidebar.context.import.file")),
                   QStringLiteral("folder.badge.plus"), withApp(&ApplicationSidebarViewModel::startImportForApp));
    importItem.toolTip = text(QStringLiteral("shared.sidebar.context.import.file.help"));
    items.append(importItem);
    items.append(actionItem(QStringLiteral("sidebar-app-export"), text(QStringLiteral("shared.sidebar.toolbar.export")),
                            QStringLiteral("square.and.arrow.up"),
                            withApp(&ApplicationSidebarViewModel::exportApplication)));
    items.append(SidebarMenuItem::separator());
    auto deleteItem =
        actionItem(QStringLiteral("sidebar-app-delete"), text(QStringLiteral("shared.common.button.delete")),
                   QStringLiteral("trash"), withApp(&ApplicationSidebarViewModel::requestDelete));
    deleteItem.destructive = true;
    items.append(deleteItem);
    return items;
}

// The stored record wins over the one passed in: if the copy asks for no key and the store holds
// command, the result is command. An application the store does not hold falls back to its copy.
RequiredModifierKeys ApplicationSidebarViewModel::currentModifierKeys(const AppInfo &app) const {
    if (const auto stored = storedApp(app.bundleIdentifier)) {
        return stored->requiredModifierKeys;
    }
    return app.requiredModifierKeys;
}

void ApplicationSidebarViewModel::setModifierKeys(const AppInfo &app, RequiredModifierKeys keys) {
    m_services.registeredAppsStore.setModifierKeys(keys, app);
}

// The new value is the opposite of the copy's, not of the stored one: a copy that is enabled asks
// for disabled, even if the store has changed since.
void ApplicationSidebarViewModel::toggleEnabled(const AppInfo &app) {
    m_services.registeredAppsStore.setEnabled(!app.isEnabled, app);
}

} // namespace sorvel::features
