/*
 * Stands between the sidebar's views and the services: it turns the registered apps, the stored
 * modifier keys and the current selection into row models, and carries out what the user asks for.
 * Row models are snapshots built on request; changes in the services are passed on as signals,
 * after which a caller has to ask for fresh ones. Deleting an app and resetting the global
 * settings begin with a request that only records a pending question, and a separate call then
 * does the work and clears it.
 */
#include "features/sidebar/application_sidebar_view_model.h"

#include "features/gesture-list/gesture_import_summary.h"
#include "features/services/localizer.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace sorvel::features {

ApplicationSidebarViewModel::ApplicationSidebarViewModel(SidebarServices &services,
                                                         SidebarSelectionBinding selectionBinding, QObject *parent)
    : QObject(parent), m_services(services), m_selection(std::move(selectionBinding)) {
    connect(&m_services.registeredAppsStore, &RegisteredAppsStoreBox::changed, this,
            &ApplicationSidebarViewModel::appsChanged);
    connect(&m_importState, &ImportConfirmationState::importPreviewChanged, this,
            &ApplicationSidebarViewModel::importPreviewChanged);
    connect(&m_importState, &ImportConfirmationState::applyingImportChanged, this,
            &ApplicationSidebarViewModel::applyingImportChanged);
    connect(&m_importState, &ImportConfirmationState::importExportAlertChanged, this,
            &ApplicationSidebarViewModel::importExportAlertChanged);
    // A binding may come without an observe callback; selectionChanged is then not wired up here.
    if (m_selection.observe) {
        m_observations.push_back(m_selection.observe([this] { Q_EMIT selectionChanged(); }));
    }
    // The observer hears about changes by name, so others are filtered out.
    // setGlobalRequiredModifierKeys emits nothing itself and relies on this path to announce a new
    // value.
    m_observations.push_back(m_services.defaults.observe([this](const QString &name) {
        if (name == DefaultsKeys::GestureRecognition::globalRequiredModifierKeys.name) {
            Q_EMIT globalModifierKeysChanged();
        }
    }));
    // The command carries no application: the confirmation is always for this sidebar's own selection.
    m_observations.push_back(
        m_services.notifications.observe(NotificationNames::deleteApp, [this](const foundation::Notification &) {
            // With no selection, or one that holds no application, the command is ignored.
            const auto current = this->selection();
            if (current && current->appInfo()) {
                requestDelete(*current->appInfo());
            }
        }));
}

ApplicationSidebarViewModel::~ApplicationSidebarViewModel() = default;

QString ApplicationSidebarViewModel::text(const QString &key, const QString &table) const {
    return m_services.strings.string(key, table);
}

// Names are compared by the rules of the default locale, ignoring case. Names that compare equal
// fall back to the bundle identifier, so the order does not depend on how the store lists them:
// "mail" with identifier "b" and "Mail" with identifier "a" come out as "a", then "b".
QList<AppInfo> ApplicationSidebarViewModel::sortedApps(const QList<AppInfo> &apps) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<AppInfo> sorted = apps;
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const AppInfo &a, const AppInfo &b) {
        if (const int order = collator.compare(a.displayName, b.displayName); order != 0) {
            return order < 0;
        }
        return a.bundleIdentifier < b.bundleIdentifier;
    });
    return sorted;
}

QList<AppInfo> ApplicationSidebarViewModel::sortedApps() const {
    const auto apps = m_services.registeredAppsStore.apps();
    return sortedApps(QList<AppInfo>(apps.begin(), apps.end()));
}

// The string changes whenever the identifier, the modifier keys or the enabled state does, so
// comparing two identities shows whether one of these differs. An enabled app "org.demo" with raw
// modifier value 3 gives "org.demo-3-1"; disabling it gives "org.demo-3-0".
QString ApplicationSidebarViewModel::applicationRowIdentity(const AppInfo &app) {
    return app.bundleIdentifier + u'-' + QString::number(app.requiredModifierKeys.rawValue()) + u'-' +
           (app.isEnabled ? u'1' : u'0');
}

SidebarGlobalRowModel ApplicationSidebarViewModel::globalRow() const {
    const auto keys = globalRequiredModifierKeys();
    SidebarGlobalRowModel row;
    row.requiredModifiers = requiredModifierKeyIcons(keys);
    row.modifierDescription = requiredModifierKeysDisplayName(keys, m_services.strings);
    row.isSelected = isGlobalSelected();
    row.title = text(QStringLiteral("shared.common.scope.allapps"));
    // Built from the title and the description, so both must be filled in before this line.
    row.accessibilityLabel = row.title + QStringLiteral(" \u2013 ") + row.modifierDescription;
    return row;
}

ApplicationListRowModel ApplicationSidebarViewModel::applicationRow(const AppInfo &app) const {
    ApplicationListRowModel row;
    row.app = app;
    row.isSelected = isAppSelected(app);
    row.identity = applicationRowIdentity(app);
    row.modifierIcons = requiredModifierKeyIcons(app.requiredModifierKeys);
    // A disabled app keeps its modifier icons but is dimmed, and its hint says that it is disabled
    // instead of naming the keys. statusMark stays empty for an enabled app, which makes
    // ApplicationListRow leave that label out.
    row.iconOpacity = app.isEnabled ? 1.0 : 0.5;
    row.nameOpacity = app.isEnabled ? 1.0 : 0.55;
    row.modifiersOpacity = app.isEnabled ? 1.0 : 0.6;
    row.accessibilityHint = app.isEnabled
                                ? requiredModifierKeysDisplayName(app.requiredModifierKeys, m_services.strings)
                                : text(QStringLiteral("shared.sidebar.row.status.disabled"));
    if (!app.isEnabled) {
        row.statusMark = text(QStringLiteral("shared.sidebar.row.status.off"));
    }
    return row;
}

// No selection at all is a separate case from the global one: this and isAppSelected are then both
// false.
bool ApplicationSidebarViewModel::isGlobalSelected() const {
    const auto current = selection();
    return current && current->isGlobal();
}

bool ApplicationSidebarViewModel::isAppSelected(const AppInfo &app) const {
    const auto current = selection();
    return current && current->selects(app.bundleIdentifier);
}

RequiredModifierKeys ApplicationSidebarViewModel::globalRequiredModifierKeys() const {
    return m_services.defaults.get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys);
}

void ApplicationSidebarViewModel::setGlobalRequiredModifierKeys(RequiredModifierKeys keys) {
    m_services.defaults.set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys, keys);
}

// Searches by identifier and returns a copy, so the result stays usable after the store changes;
// an unknown identifier gives nullopt.
std::optional<AppInfo> ApplicationSidebarViewModel::storedApp(const QString &bundleIdentifier) const {
    for (const auto &app : m_services.registeredAppsStore.apps()) {
        if (app.bundleIdentifier == bundleIdentifier) {
            return app;
        }
    }
    return std::nullopt;
}

// Only one question can be pending; a second request replaces the app of the first. Nothing is
// removed until confirmDelete runs.
void ApplicationSidebarViewModel::requestDelete(const AppInfo &app) {
    m_deleteConfirmation = app;
    Q_EMIT deleteConfirmationChanged();
}

QString ApplicationSidebarViewModel::deleteConfirmationTitle() const {
    if (!m_deleteConfirmation) {
        return {};
    }
    return fillPlaceholders(text(QStringLiteral("shared.sidebar.confirm.delete.app.title")), QLocale(),
                            {m_deleteConfirmation->displayName});
}

void ApplicationSidebarViewModel::confirmDelete() {
    if (!m_deleteConfirmation) {
        return;
    }
    // Copied out first, so the identifier is still at hand below even if something reacting to the
    // removal clears the pending question.
    const AppInfo app = *m_deleteConfirmation;
    // The application's gestures stay stored: registering it again brings them back.
    m_services.registeredAppsStore.remove(app);
    // Selection moves to the global row only if it was on the removed app; otherwise the user's
    // place in the list is kept.
    const auto current = selection();
    if (current && current->selects(app.bundleIdentifier)) {
        select(SidebarSelection::global());
    }
    dismissDeleteConfirmation();
}

// Signals only when a question was pending, so repeated calls are silent.
void ApplicationSidebarViewModel::dismissDeleteConfirmation() {
    if (m_deleteConfirmation) {
        m_deleteConfirmation.reset();
        Q_EMIT deleteConfirmationChanged();
    }
}

void ApplicationSidebarViewModel::requestGlobalReset() {
    m_showingGlobalResetConfirmation = true;
    Q_EMIT globalResetConfirmationChanged();
}

// Acts at once without checking that the question is showing, unlike confirmDelete. The cleared
// modifier keys reach listeners through the defaults observer set up in the constructor.
void ApplicationSidebarViewModel::resetGlobalDefaults() {
    setGlobalRequiredModifierKeys(RequiredModifierKeys::none());
    m_services.gesturesStore.base().resetGlobalGesturesToDefaults();
    dismissGlobalResetConfirmation();
}

void ApplicationSidebarViewModel::dismissGlobalResetConfirmation() {
    if (m_showingGlobalResetConfirmation) {
        m_showingGlobalResetConfirmation = false;
        Q_EMIT globalResetConfirmationChanged();
    }
}

void ApplicationSidebarViewModel::openSettings() {
    // The page is chosen first, so a settings window that is already open switches to it as well.
    m_services.settingsNavigator.setDestination(SettingsCategory::general);
    // Without an openWindow callback, only the destination is set.
    if (m_services.openWindow) {
        m_services.openWindow(AppConfiguration::Windows::settingsIdentifier);
    }
}

} // namespace sorvel::features
