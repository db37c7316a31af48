/*
 * Holds the state behind the gesture list and decides what its menus, keys and drags do. Gestures
 * are read from the store on demand, in its order, and changes to the store come back through
 * storeDidChange(). The selection lives in two places, a single identifier behind a binding and a
 * set kept here; writeSingle() and writeSet() lead into each other until the two agree, and their
 * equality checks end the chain. Editing and deleting only record a request and signal it, so a
 * view can open the editor or ask for confirmation first.
 */
#include "features/gesture-list/gestures_list_view_model.h"

#include "features/gesture-list/gesture_import_summary.h"
#include "features/services/localizer.h"

#include <algorithm>
#include <vector>

namespace sorvel::features {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");
} // namespace

GesturesListViewModel::GesturesListViewModel(GesturesStoreBox &gesturesStore,
                                             RegisteredAppsStoreBox &registeredAppsStore, const StringLookup &strings,
                                             GestureScope scope, Binding<std::optional<QUuid>> selectedGestureID,
                                             GesturesListHostActions actions, QObject *parent)
    : QObject(parent), m_gesturesStore(gesturesStore), m_registeredAppsStore(registeredAppsStore), m_strings(strings),
      m_scope(std::move(scope)), m_selectedGestureID(std::move(selectedGestureID)), m_actions(std::move(actions)) {
    connect(&m_gesturesStore, &GesturesStoreBox::changed, this, &GesturesListViewModel::storeDidChange);
    // The modifier icons in the rows come from the registered apps, so a change there means new
    // rows. It removes no gestures, so the selection needs no attention.
    connect(&m_registeredAppsStore, &RegisteredAppsStoreBox::changed, this, &GesturesListViewModel::contentChanged);
}

GesturesListViewModel::~GesturesListViewModel() = default;

// The row offsets taken by deleteAtOffsets(), move() and moveOnePlace() are positions in this
// list.
QList<GestureInfo> GesturesListViewModel::gestures() const {
    return m_gesturesStore.gestures(m_scope);
}

void GesturesListViewModel::setInherited(bool show, QList<GestureInfo> gestures) {
    m_showInheritedGestures = show;
    m_inheritedGestures = std::move(gestures);
    Q_EMIT contentChanged();
}

// The global scope has no app and therefore no icons; neither has an app that is not registered.
QStringList GesturesListViewModel::scopeModifierIcons() const {
    if (m_scope.isGlobal()) {
        return {};
    }
    for (const auto &app : m_registeredAppsStore.apps()) {
        if (app.bundleIdentifier == *m_scope.bundleIdentifier()) {
            return requiredModifierKeyIcons(app.requiredModifierKeys);
        }
    }
    return {};
}

// The global scope gives "inherited-block-all"; an app's scope ends in its bundle identifier
// instead.
QString GesturesListViewModel::inheritedBlockIdentity() const {
    return QStringLiteral("inherited-block-") + m_scope.bundleIdentifier().value_or(QStringLiteral("all"));
}

QString GesturesListViewModel::inheritedHeader() const {
    return m_strings.string(QStringLiteral("gestures.list.inherited.header"), gesturesTable);
}

QString GesturesListViewModel::inheritedHelp() const {
    return m_strings.string(QStringLiteral("gestures.list.row.scope.override.help"), gesturesTable);
}

QSet<QUuid> GesturesListViewModel::validIdentifiers() const {
    QSet<QUuid> ids;
    for (const auto &gesture : gestures()) {
        ids.insert(gesture.id);
    }
    return ids;
}

std::optional<QUuid> GesturesListViewModel::firstMember(const QSet<QUuid> &ids) const {
    // Sets have no order; taking the member that is listed first keeps the choice stable and predictable.
    for (const auto &gesture : gestures()) {
        if (ids.contains(gesture.id)) {
            return gesture.id;
        }
    }
    // None of the identifiers is in this scope, so there is no listed order to go by and an
    // arbitrary one is returned. Only an empty set gives nullopt.
    if (!ids.isEmpty()) {
        return *ids.cbegin();
    }
    return std::nullopt;
}

// The early return is what stops the exchange with writeSet() once both sides hold the same
// choice.
void GesturesListViewModel::writeSingle(std::optional<QUuid> id) {
    if (m_selectedGestureID.get() == id) {
        return;
    }
    m_selectedGestureID.set(id);
    selectedGestureIDDidChange();
}

void GesturesListViewModel::writeSet(const QSet<QUuid> &ids) {
    if (ids == m_selectedGestureIDs) {
        return;
    }
    m_selectedGestureIDs = ids;
    // The single identifier may still name a gesture outside the new set here. The next call
    // corrects it, and listeners are then told a second time.
    Q_EMIT selectionChanged();
    setSelectedGestureIDs(ids);
}

// The single gesture stays if it is still in the set; otherwise the first listed member takes
// over, or none if the set is empty.
void GesturesListViewModel::reconcileSingleWith(const QSet<QUuid> &pruned) {
    const auto single = m_selectedGestureID.get();
    if (single && pruned.contains(*single)) {
        return;
    }
    writeSingle(firstMember(pruned));
}

// Identifiers outside the current scope are dropped first. With A selected and {C} passed in,
// writeSet() stores {C} and calls back here; the sets now match, so the single identifier is
// reconciled from A to C and the chain ends.
void GesturesListViewModel::setSelectedGestureIDs(const QSet<QUuid> &ids) {
    const QSet<QUuid> pruned = validIdentifiers() & ids;
    if (pruned != m_selectedGestureIDs) {
        writeSet(pruned);
        return;
    }
    reconcileSingleWith(pruned);
}

// No identifier empties the set, and an identifier that meets an empty set becomes its only
// member. A set that already has members stays as it is.
void GesturesListViewModel::selectedGestureIDDidChange() {
    const auto single = m_selectedGestureID.get();
    if (!single) {
        writeSet({});
    } else if (!m_selectedGestureIDs.contains(*single) && m_selectedGestureIDs.isEmpty()) {
        writeSet({*single});
    }
    // Sent even when the set did not change, because the rows also show which gesture is the
    // single one.
    Q_EMIT selectionChanged();
}

// Removes vanished gestures from the selection. With B and C selected and B the single one,
// deleting B leaves {C} and makes C the single one.
void GesturesListViewModel::storeDidChange() {
    const QSet<QUuid> pruned = validIdentifiers() & m_selectedGestureIDs;
    if (pruned != m_selectedGestureIDs) {
        m_selectedGestureIDs = pruned;
        Q_EMIT selectionChanged();
    }
    reconcileSingleWith(pruned);
    // This comes last so that a view rebuilding its rows reads a selection that is already
    // reconciled.
    Q_EMIT contentChanged();
}

void GesturesListViewModel::setScope(const GestureScope &scope) {
    if (scope == m_scope) {
        return;
    }
    // The new scope must be in place before the selection is pruned, since validIdentifiers()
    // reads it.
    m_scope = scope;
    if (const auto single = m_selectedGestureID.get()) {
        if (const auto gesture = m_gesturesStore.gesture(*single)) {
            if (gesture->scope != m_scope) {
                // The selected gesture belongs to another scope, so nothing of the old selection
                // is carried over.
                writeSingle(std::nullopt);
                writeSet({});
            }
            writeSet(validIdentifiers() & m_selectedGestureIDs);
        }
    }
    Q_EMIT contentChanged();
}

// Signals even when the mode is unchanged; the view compares it with the open sheet and leaves
// that alone if they match.
void GesturesListViewModel::setEditorMode(std::optional<GesturesEditorMode> mode) {
    m_editorMode = std::move(mode);
    Q_EMIT editorModeChanged();
}

void GesturesListViewModel::requestAddGesture() {
    setEditorMode(GesturesEditorMode::add());
}

// Nothing is removed yet. The gesture waits here until confirmDelete() or cancelDelete() settles
// it.
void GesturesListViewModel::requestDelete(const GestureInfo &gesture) {
    m_gestureToDelete = gesture;
    Q_EMIT gestureToDeleteChanged();
}

// Only one gesture is put up for deletion however many rows are selected: offsets {1, 3} ask about
// row 1, since the set is ordered. An offset outside the list is ignored.
void GesturesListViewModel::deleteAtOffsets(const std::set<qsizetype> &offsets) {
    if (offsets.empty()) {
        return;
    }
    const auto list = gestures();
    const auto lowest = *offsets.begin();
    if (lowest >= 0 && lowest < list.size()) {
        requestDelete(list.at(lowest));
    }
}

QString GesturesListViewModel::deleteConfirmationTitle(const QLocale &locale) const {
    if (!m_gestureToDelete) {
        return {};
    }
    return fillPlaceholders(m_strings.string(QStringLiteral("gestures.list.delete.gesture.confirmation.title"),
                                             QStringLiteral("Localizable")),
                            locale, {m_gestureToDelete->name});
}

QString GesturesListViewModel::deleteButtonTitle() const {
    return m_strings.string(QStringLiteral("shared.common.button.delete"), QStringLiteral("Shared"));
}

void GesturesListViewModel::confirmDelete() {
    // The pending gesture is cleared before anyone is told, so listeners find nothing pending and
    // can close their box, and a second confirmation has no effect.
    if (auto gesture = std::exchange(m_gestureToDelete, std::nullopt)) {
        Q_EMIT gestureToDeleteChanged();
        m_gesturesStore.remove(*gesture);
    }
}

void GesturesListViewModel::cancelDelete() {
    // With nothing pending there is no signal, so a cancel that follows a confirmation stays
    // silent.
    if (m_gestureToDelete) {
        m_gestureToDelete.reset();
        Q_EMIT gestureToDeleteChanged();
    }
}

void GesturesListViewModel::move(const std::set<qsizetype> &offsets, qsizetype destination) {
    m_gesturesStore.move(m_scope, offsets, destination);
}

// In A B C D E, moving {1, 2, 4} up makes the runs {1, 2} and {4}. The first goes to 0 and gives B
// C A D E, the second goes to 3 and gives B C A E D.
void GesturesListViewModel::moveOnePlace(const std::set<qsizetype> &offsets, bool up) {
    const qsizetype count = gestures().size();
    // Each run of neighbouring places moves as one, past the gesture beside it, which is not one of them. Only a run
    // at the edge cannot move. Moving one run leaves the places of the runs on its far side as they were, so the
    // runs are moved starting from the side they move towards.
    std::vector<std::set<qsizetype>> runs;
    for (const qsizetype offset : offsets) {
        if (offset < 0 || offset >= count) {
            continue;
        }
        // The set is in ascending order, so comparing with the last place of the newest run is
        // enough: after 1 and 2, a 4 is not 3 and opens a new run.
        if (runs.empty() || *runs.back().rbegin() + 1 != offset) {
            runs.emplace_back();
        }
        runs.back().insert(offset);
    }
    if (!up) {
        // Going down, {0} and {2, 3} are taken in the order {2, 3}, {0}.
        std::reverse(runs.begin(), runs.end());
    }
    for (const auto &run : runs) {
        const qsizetype first = *run.begin();
        const qsizetype last = *run.rbegin();
        if (up && first > 0) {
            m_gesturesStore.move(m_scope, run, first - 1);
        } else if (!up && last + 1 < count) {
            // The destination counts places in the list as it was before the move.
            m_gesturesStore.move(m_scope, run, last + 2);
        }
    }
}

// The result is in list order, whatever order the set has, and leaves out gestures of other
// scopes.
QList<GestureInfo> GesturesListViewModel::scopeGesturesWithIDs(const QSet<QUuid> &ids) const {
    QList<GestureInfo> result;
    for (const auto &gesture : gestures()) {
        if (ids.contains(gesture.id)) {
            result.append(gesture);
        }
    }
    return result;
}

QList<GesturesListMenuItem> GesturesListViewModel::contextMenu(const QSet<QUuid> &ids) {
    const auto text = [this](const char *key, const char *table) {
        return m_strings.string(QString::fromLatin1(key), QString::fromLatin1(table));
    };
    const auto item = [](QString title, const char *symbol, GesturesListContextCommand command, const char *id) {
        return GesturesListMenuItem{
            false, std::move(title),       QString::fromLatin1(symbol), std::move(command), false,
            false, QString::fromLatin1(id)};
    };
    // Identifiers that match nothing in this scope are treated like a click on empty space and
    // give the menu for adding and importing.
    const auto selected = scopeGesturesWithIDs(ids);
    if (selected.isEmpty()) {
        return {
            item(text("gestures.list.toolbar.add.gesture", "Gestures"), "plus",
                 GesturesListContextCommand::addGesture(), "gestures-list-menu-add"),
            GesturesListMenuItem::divider(),
            item(text("gestures.list.toolbar.import.file", "Gestures"), "square.and.arrow.down",
                 GesturesListContextCommand::importFromFile(), "gestures-list-menu-import-file"),
            item(text("gestures.list.toolbar.import.clipboard", "Gestures"), "doc.on.clipboard",
                 GesturesListContextCommand::importFromClipboard(), "gestures-list-menu-import-clipboard"),
        };
    }
    QList<GesturesListMenuItem> items;
    const bool single = selected.size() == 1;
    if (single) {
        // Building the menu for one gesture also makes it the single selected one.
        writeSingle(selected.first().id);
        items.append(item(text("shared.common.button.edit", "Shared"), "pencil",
                          GesturesListContextCommand::edit(selected.first()), "gestures-list-menu-edit"));
    }
    items.append(
        item(single ? text("gestures.list.copy.gesture", "Gestures") : text("gestures.list.copy.selected", "Gestures"),
             "doc.on.doc", GesturesListContextCommand::copy(selected), "gestures-list-menu-copy"));
    if (single) {
        items.append(GesturesListMenuItem::divider());
        auto remove = item(text("shared.common.button.delete", "Shared"), "trash",
                           GesturesListContextCommand::remove(selected.first()), "gestures-list-menu-delete");
        // The helper passes false for its flags, so they are raised here for the one entry that
        // needs them.
        remove.isDestructive = true;
        remove.hasDeleteShortcut = true;
        items.append(remove);
    }
    return items;
}

// Opens one gesture even for a set of several, the one listed first. If none is in this scope, the
// loop finds no match and nothing happens.
void GesturesListViewModel::primaryAction(const QSet<QUuid> &ids) {
    const auto first = firstMember(ids);
    if (!first) {
        return;
    }
    for (const auto &gesture : gestures()) {
        if (gesture.id == *first) {
            handleContextCommand(GesturesListContextCommand::edit(gesture));
            return;
        }
    }
}

void GesturesListViewModel::handleContextCommand(const GesturesListContextCommand &command) {
    using Kind = GesturesListContextCommand::Kind;
    // Host actions may be unset, and calling an empty std::function throws, so an unset one is
    // skipped.
    const auto call = [](const std::function<void()> &action) {
        if (action) {
            action();
        }
    };
    switch (command.kind()) {
    case Kind::edit:
        // An installed handler takes the place of the built-in editor; removal below follows the
        // same rule with its confirmation. Both read the first gesture, so their commands must
        // carry at least one.
        if (m_editGestureHandler) {
            m_editGestureHandler(command.gestures().first());
        } else {
            setEditorMode(GesturesEditorMode::edit(command.gestures().first()));
        }
        break;
    case Kind::copy:
        if (m_actions.onCopyGestures) {
            m_actions.onCopyGestures(command.gestures());
        }
        break;
    case Kind::remove:
        if (m_deleteGestureHandler) {
            m_deleteGestureHandler(command.gestures().first());
        } else {
            requestDelete(command.gestures().first());
        }
        break;
    case Kind::addGesture:
        // Unlike editing, adding from the menu goes to the host's action and does not set the
        // editor mode here.
        call(m_actions.onRequestAddGesture);
        break;
    case Kind::importFromFile:
        call(m_actions.onImportFromFile);
        break;
    case Kind::importFromClipboard:
        call(m_actions.onImportFromClipboard);
        break;
    }
}

} // namespace sorvel::features
