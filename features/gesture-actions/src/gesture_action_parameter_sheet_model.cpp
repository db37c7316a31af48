/*
 * Holds the state behind a sheet that edits one action's parameter: the raw text, a refusal handed
 * in from outside, and shortcut names fetched on demand. Edits enter through setValue, which drops
 * outdated messages and emits signals; prompts, display texts and validation results are computed
 * from the current state on each request rather than stored. Construction fetches nothing, so
 * appeared has to be called for the shortcut names to load. confirm passes the resolved value to
 * its callback only after the value has passed the checks here.
 */
#include "features/gesture_actions/gesture_action_parameter_sheet_model.h"

#include "desktopentries/desktop_entry.h"
#include "features/services/observable_store_change_relay.h"
#include "ordane/action.h"
#include "sorvel/core/gesture_action_validation.h"

#include <QFileInfo>
#include <QUrl>

namespace sorvel::features {

namespace {

using Kind = GesturePendingAction::Kind;

const QString gesturesTable = QStringLiteral("Gestures");
const QString sharedTable = QStringLiteral("Shared");
const QString localizableTable = QStringLiteral("Localizable");

} // namespace

GestureActionParameterSheetModel::GestureActionParameterSheetModel(GestureActionParameterSheetServices services,
                                                                   GesturePendingAction action, QString value,
                                                                   GestureActionParameterSheetCallbacks callbacks,
                                                                   QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_action(action), m_value(std::move(value)),
      m_callbacks(std::move(callbacks)) {}

// The listing callback keeps only a weak pointer to this flag. A result that arrives after
// destruction therefore finds the flag false or expired and returns before it touches any member.
GestureActionParameterSheetModel::~GestureActionParameterSheetModel() {
    *m_alive = false;
}

void GestureActionParameterSheetModel::setAction(const GesturePendingAction &action) {
    if (action == m_action) {
        return;
    }
    // Has to be worked out before m_action is overwritten, as the old kind is lost after that.
    const bool kindChanged = action.kind != m_action.kind;
    m_action = action;
    Q_EMIT changed();
    // A switch to runShortcut while the sheet is open needs its names just as a newly opened sheet
    // does. The typed value is left alone, so it is judged by the rules of the new kind from here
    // on.
    if (kindChanged) {
        appeared();
    }
}

void GestureActionParameterSheetModel::setValue(const QString &value) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    // Both messages were about the old text. Without the reset, a refusal would go on showing
    // through validationMessage after the user has changed the value.
    m_shortcutValidationMessage.reset();
    m_refusal.reset();
    Q_EMIT valueChanged(m_value);
    Q_EMIT changed();
}

QString GestureActionParameterSheetModel::trimmedValue() const {
    return m_value.trimmed();
}

void GestureActionParameterSheetModel::appeared() {
    if (m_action.kind == Kind::runShortcut) {
        loadShortcuts();
    }
}

QString GestureActionParameterSheetModel::promptText() const {
    const auto &strings = m_services.strings;
    switch (m_action.kind) {
    case Kind::openURL:
        return strings.string(QStringLiteral("enter.url"), localizableTable);
    case Kind::launchApplication:
        return strings.string(QStringLiteral("select.application"), sharedTable);
    case Kind::runShortcut:
        return strings.string(QStringLiteral("enter.shortcut.name"), localizableTable);
    case Kind::keyboardShortcut:
        return strings.string(QStringLiteral("record.shortcut"), localizableTable);
    case Kind::openFolder:
        return strings.string(QStringLiteral("select.folder"), localizableTable);
    }
    return {};
}

QString GestureActionParameterSheetModel::confirmButtonTitle() const {
    return m_services.strings.string(m_action.mode.isAdd() ? QStringLiteral("add") : QStringLiteral("save"),
                                     localizableTable);
}

QString GestureActionParameterSheetModel::cancelButtonTitle() const {
    return m_services.strings.string(QStringLiteral("shared.common.button.cancel"), sharedTable);
}

QString GestureActionParameterSheetModel::applicationDisplayValue() const {
    const QString trimmed = trimmedValue();
    if (m_action.kind != Kind::launchApplication || trimmed.isEmpty()) {
        return {};
    }
    // The name is for display only; m_value keeps the identifier, and that is what confirm sends.
    return applicationDisplayName(trimmed, m_services.registeredAppsStore, m_services.applicationQuery);
}

QString GestureActionParameterSheetModel::folderDisplayValue() const {
    return m_action.kind == Kind::openFolder ? trimmedValue() : QString();
}

// Replaces a typed shortcut name with its listed spelling: if "Morning Mix" is listed, " morning
// mix " resolves to "Morning Mix". The first match in list order is used. With no match, or for
// another kind, the trimmed text is returned.
QString GestureActionParameterSheetModel::resolvedValue() const {
    const QString trimmed = trimmedValue();
    if (m_action.kind == Kind::runShortcut) {
        for (const auto &name : m_availableShortcuts) {
            if (name.compare(trimmed, Qt::CaseInsensitive) == 0) {
                return name;
            }
        }
    }
    return trimmed;
}

// A complaint about the value itself comes first; the outside refusal shows only when the checks
// here find nothing wrong.
std::optional<QString> GestureActionParameterSheetModel::validationMessage() const {
    if (auto message = valueValidationMessage()) {
        return message;
    }
    return m_refusal;
}

// The refusal is displayed but canConfirm does not look at it, so the same value can be submitted
// again. The next real edit removes it.
void GestureActionParameterSheetModel::refuseConfirmation(const QString &message) {
    m_refusal = message;
    Q_EMIT changed();
}

// Returns nothing both for an acceptable value and for an empty one, which is why canConfirm tests
// for emptiness separately.
std::optional<QString> GestureActionParameterSheetModel::valueValidationMessage() const {
    const auto &strings = m_services.strings;
    const QString trimmed = trimmedValue();
    if (trimmed.isEmpty()) {
        // An empty field is not yet wrong: it only keeps the confirm button disabled, so that a sheet opened to
        // add a value does not greet the user with an error.
        return std::nullopt;
    }
    std::optional<ordane::Action> candidate;
    switch (m_action.kind) {
    case Kind::openURL:
        candidate = ordane::Action::openURL(trimmed);
        break;
    case Kind::openFolder:
        candidate = ordane::Action::openFolder(trimmed);
        break;
    case Kind::keyboardShortcut:
        candidate = ordane::Action::keyboardShortcut(trimmed);
        break;
    case Kind::launchApplication:
        candidate = ordane::Action::launchApplication(trimmed);
        break;
    case Kind::runShortcut:
        // With no names to compare against, because the listing is still running, failed or came
        // back empty, a typed name cannot be called unknown, so it is accepted.
        if (m_availableShortcuts.isEmpty()) {
            return std::nullopt;
        }
        for (const auto &name : m_availableShortcuts) {
            if (name.compare(trimmed, Qt::CaseInsensitive) == 0) {
                return std::nullopt;
            }
        }
        // Shortcut names are judged entirely within this case. No candidate is built for them, and
        // validateGestureAction is not reached.
        return strings.string(QStringLiteral("gestures.parameters.shortcut.not.found.message"), gesturesTable);
    }
    if (!candidate) {
        return std::nullopt;
    }
    // The same rules an imported or pasted action meets, and the executor checks again before it runs one.
    const auto &applicationQuery = m_services.applicationQuery;
    // An application counts as installed when the query has a URL for its identifier.
    // runningApplications filters by the same test, and the two must agree for the offered entries
    // to pass.
    const auto problem = validateGestureAction(GestureAction::core(*candidate), [&](const QString &id) {
        return applicationQuery.applicationURL(id).has_value();
    });
    if (!problem) {
        return std::nullopt;
    }
    switch (*problem) {
    case GestureActionProblem::unsafeURL:
        return strings.string(QStringLiteral("gestures.parameters.invalid.urlmessage"), gesturesTable);
    case GestureActionProblem::folderNotFound:
        return strings.string(QStringLiteral("gestures.parameters.folder.not.found.message"), gesturesTable);
    case GestureActionProblem::unreadableShortcut:
        return strings.string(QStringLiteral("gestures.parameters.keyboard.shortcut.invalid.message"), gesturesTable);
    case GestureActionProblem::applicationNotInstalled:
        return strings.string(QStringLiteral("gestures.parameters.application.not.found.message"), gesturesTable);
    // These two have no wording of their own in this sheet, so they leave the switch and take the
    // general message key of the problem.
    case GestureActionProblem::unknownCustomAction:
    case GestureActionProblem::unofferedAction:
        break;
    }
    return strings.string(gestureActionProblemMessageKey(*problem), gesturesTable);
}

// Asks valueValidationMessage and not validationMessage, as the latter includes the refusal and
// would block another attempt with the same text.
bool GestureActionParameterSheetModel::canConfirm() const {
    return !trimmedValue().isEmpty() && !valueValidationMessage();
}

// Allows one request at a time and none once names are there. A listing that succeeds but is empty
// sets no failure flag, so the next call to appeared asks again.
void GestureActionParameterSheetModel::loadShortcuts() {
    // A failed listing is not tried again while the sheet is up; the name can still be typed.
    if (!m_availableShortcuts.isEmpty() || m_isLoadingShortcuts || m_shortcutsFetchFailed) {
        return;
    }
    // Set before the request goes out, so that a callback running immediately can clear it. Set
    // afterwards, it would stay true and block every later load.
    m_isLoadingShortcuts = true;
    Q_EMIT changed();
    std::weak_ptr<bool> alive = m_alive;
    m_services.shortcutsListing.listShortcuts([this, alive](const ordane::ShortcutsListResult &result) {
        const auto stillAlive = alive.lock();
        if (!stillAlive || !*stillAlive) {
            return;
        }
        if (const auto *names = std::get_if<QStringList>(&result)) {
            m_availableShortcuts = *names;
            m_shortcutsFetchFailed = false;
        } else {
            // The flag stops further attempts, and the empty list makes validation accept a typed
            // name, which is what manual entry relies on.
            m_shortcutsFetchFailed = true;
            m_availableShortcuts.clear();
            m_services.log.warning(std::get<ordane::ShortcutsListError>(result) ==
                                           ordane::ShortcutsListError::executionFailed
                                       ? QStringLiteral("Unable to list shortcuts via CLI")
                                       : QStringLiteral("Shortcuts CLI unavailable; falling back to manual entry"));
        }
        m_isLoadingShortcuts = false;
        // Sent for success and failure alike, since the outcome can change validation too: a name
        // typed during the wait was accepted unchecked and is now compared with the list.
        Q_EMIT changed();
    });
}

// This message is separate from validation: the recorded value stays and canConfirm is unaffected.
// It lasts until setValue receives a different text or clearShortcut runs.
void GestureActionParameterSheetModel::recorderRefusedKeyPress() {
    m_shortcutValidationMessage =
        m_services.strings.string(QStringLiteral("shortcuts.recorder.validation.modifier"), sharedTable);
    Q_EMIT changed();
}

void GestureActionParameterSheetModel::clearShortcut() {
    setValue(QString());
    // setValue returns early if the value was already empty, leaving a recorder message in place,
    // so it is removed here. After a real change it is already gone and no extra signal is sent.
    if (m_shortcutValidationMessage) {
        m_shortcutValidationMessage.reset();
        Q_EMIT changed();
    }
}

QList<AppInfo> GestureActionParameterSheetModel::runningApplications() const {
    // Only what can be launched again: a running program without an installed desktop entry would be offered here and
    // then refused by the validation as not installed.
    QList<AppInfo> launchable;
    for (const auto &app : m_services.runningAppsStore.runningApps()) {
        if (m_services.applicationQuery.applicationURL(app.bundleIdentifier)) {
            launchable.append(app);
        }
    }
    return launchable;
}

// Follows the running applications only while the menu is open. The isActive test keeps the
// existing subscription if the menu is reported as shown twice in a row.
void GestureActionParameterSheetModel::setApplicationMenuShown(bool shown) {
    if (!shown) {
        m_applicationMenuShown.cancel();
    } else if (!m_applicationMenuShown.isActive()) {
        m_applicationMenuShown = observableStoreChangeRelay(
            [this](std::function<void()> observer) {
                return m_services.runningAppsStore.observeDidChange(std::move(observer));
            },
            this, &GestureActionParameterSheetModel::runningApplicationsChanged);
    }
}

void GestureActionParameterSheetModel::cancel() {
    m_callbacks.onCancel();
}

// Tests the value again instead of relying on the button state. False means that the callback was
// not called and nothing was handed over.
bool GestureActionParameterSheetModel::confirm() {
    if (!canConfirm()) {
        return false;
    }
    m_callbacks.onConfirm(resolvedValue());
    return true;
}

void GestureActionParameterSheetModel::pickApplication() {
    m_callbacks.onPickApplication();
}

void GestureActionParameterSheetModel::pickFolder() {
    m_callbacks.onPickFolder();
}

// Tries the sources in order: the registered applications, a running instance, the installed
// desktop entry, the file name of that entry, and finally the identifier itself, so an unknown
// application still shows something recognisable.
QString GestureActionParameterSheetModel::applicationDisplayName(const QString &bundleIdentifier,
                                                                 const RegisteredAppsStoreProtocol &registeredAppsStore,
                                                                 const runtime::ApplicationQuerying &applicationQuery) {
    for (const auto &app : registeredAppsStore.apps()) {
        if (app.bundleIdentifier == bundleIdentifier) {
            return app.displayName;
        }
    }
    const auto running = applicationQuery.runningApplications(bundleIdentifier);
    // Only the first running instance is asked; if its name is missing or empty, the search moves
    // on to the desktop entry.
    if (!running.isEmpty() && running.first().localizedName && !running.first().localizedName->isEmpty()) {
        return *running.first().localizedName;
    }
    if (const auto url = applicationQuery.applicationURL(bundleIdentifier)) {
        const QString path = url->toLocalFile();
        const auto entry = desktopentries::readDesktopEntryFile(path, desktopentries::messagesLocaleFromEnvironment());
        // An entry that cannot be read, or that has no name, falls through to the file name below.
        if (const auto *read = std::get_if<desktopentries::DesktopEntry>(&entry); read && !read->name.isEmpty()) {
            return read->name;
        }
        // Only the last suffix is dropped, so "org.example.Editor.desktop" gives
        // "org.example.Editor".
        const QString baseName = QFileInfo(url->path()).completeBaseName();
        if (!baseName.isEmpty()) {
            return baseName;
        }
    }
    return bundleIdentifier;
}

} // namespace sorvel::features
