#pragma once

#include "features/gesture-list/binding.h"
#include "features/gesture-list/gesture_list_context_command.h"
#include "features/gesture_detail/gestures_editor_mode.h"
#include "features/services/gestures_store_box.h"
#include "features/services/registered_apps_store_box.h"

#include "sorvel/core/string_lookup.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <set>

namespace sorvel::features {

// The commands the list hands back to its host (the gesture list pane).
struct GesturesListHostActions {
    std::function<void(const QList<GestureInfo> &)> onCopyGestures;
    std::function<void()> onRequestAddGesture;
    std::function<void()> onImportFromFile;
    std::function<void()> onImportFromClipboard;
};

// The gesture list of one scope: its rows and the inherited global block, the empty state, the editor and delete
// requests, the context menu, and the two selections kept consistent with each other, the scope and the store: the
// set of selected rows (kept here, the list's own) and the single selected gesture the detail pane shows (the
// host's, through a binding). GUI thread only.
class GesturesListViewModel final : public QObject {
    Q_OBJECT

public:
    GesturesListViewModel(GesturesStoreBox &gesturesStore, RegisteredAppsStoreBox &registeredAppsStore,
                          const StringLookup &strings, GestureScope scope,
                          Binding<std::optional<QUuid>> selectedGestureID, GesturesListHostActions actions,
                          QObject *parent = nullptr);
    ~GesturesListViewModel() override;

    const GestureScope &scope() const { return m_scope; }
    // A new scope keeps the single selection only when it belongs there, and the set only where it is valid.
    void setScope(const GestureScope &scope);

    bool showInheritedGestures() const { return m_showInheritedGestures; }
    const QList<GestureInfo> &inheritedGestures() const { return m_inheritedGestures; }
    void setInherited(bool show, QList<GestureInfo> gestures);

    // Optional replacements of the built-in edit (editor sheet) and delete (confirmation).
    void setEditGestureHandler(std::function<void(const GestureInfo &)> handler) {
        m_editGestureHandler = std::move(handler);
    }
    void setDeleteGestureHandler(std::function<void(const GestureInfo &)> handler) {
        m_deleteGestureHandler = std::move(handler);
    }

    // The scope's own gestures in store order.
    QList<GestureInfo> gestures() const;
    bool showsInheritedBlock() const { return m_showInheritedGestures && !m_inheritedGestures.isEmpty(); }
    bool showsEmptyState() const { return gestures().isEmpty() && !showsInheritedBlock(); }
    // Symbol names of the scope's required modifier keys: none for the global scope or an unregistered application.
    QStringList scopeModifierIcons() const;
    // Identity of the inherited block: "inherited-block-" and the bundle identifier, or "all".
    QString inheritedBlockIdentity() const;
    QString inheritedHeader() const;
    QString inheritedHelp() const;

    // Selections.
    const QSet<QUuid> &selectedGestureIDs() const { return m_selectedGestureIDs; }
    std::optional<QUuid> selectedGestureID() const { return m_selectedGestureID.get(); }
    // The list's selection changed to `ids` (a click, an extension, the host clearing it).
    void setSelectedGestureIDs(const QSet<QUuid> &ids);
    // The host changed the single selection by itself (the main window revealing a gesture, for example).
    void selectedGestureIDDidChange();

    // The editor sheet: shown while a mode is present; the sheet's dismissal clears it.
    const std::optional<GesturesEditorMode> &editorMode() const { return m_editorMode; }
    void setEditorMode(std::optional<GesturesEditorMode> mode);
    // The host's add request (its showAddGesture flag going up): opens the editor to add.
    void requestAddGesture();
    // The empty state's button: opens the editor to add directly.
    void createGesture() { setEditorMode(GesturesEditorMode::add()); }

    // Deleting: always asks first.
    const std::optional<GestureInfo> &gestureToDelete() const { return m_gestureToDelete; }
    void requestDelete(const GestureInfo &gesture);
    // The list's delete command: only the lowest position counts; one past the end does nothing.
    void deleteAtOffsets(const std::set<qsizetype> &offsets);
    QString deleteConfirmationTitle(const QLocale &locale = QLocale()) const;
    QString deleteButtonTitle() const;
    void confirmDelete();
    void cancelDelete();

    void move(const std::set<qsizetype> &offsets, qsizetype destination);
    // Moves each gesture at these places one place up (or down), as Alt+Up and Alt+Down do: the gestures keep their
    // order among themselves, and one that stands at the edge, or behind another that cannot move, stays.
    void moveOnePlace(const std::set<qsizetype> &offsets, bool up);

    // The context menu for the rows with these identifiers (empty: the list's empty area). Showing the menu for one
    // gesture makes it the single selection.
    QList<GesturesListMenuItem> contextMenu(const QSet<QUuid> &ids);
    // The default action on rows (a double click): edits one of them when it is still in the scope.
    void primaryAction(const QSet<QUuid> &ids);
    void handleContextCommand(const GesturesListContextCommand &command);

Q_SIGNALS:
    // The rows, the inherited block or the empty state may have changed.
    void contentChanged();
    void selectionChanged();
    void editorModeChanged();
    void gestureToDeleteChanged();

private:
    QSet<QUuid> validIdentifiers() const;
    // The member of `ids` that comes first in the scope's store order.
    std::optional<QUuid> firstMember(const QSet<QUuid> &ids) const;
    void writeSingle(std::optional<QUuid> id);
    void writeSet(const QSet<QUuid> &ids);
    void reconcileSingleWith(const QSet<QUuid> &pruned);
    void storeDidChange();
    QList<GestureInfo> scopeGesturesWithIDs(const QSet<QUuid> &ids) const;

    GesturesStoreBox &m_gesturesStore;
    RegisteredAppsStoreBox &m_registeredAppsStore;
    const StringLookup &m_strings;
    GestureScope m_scope;
    Binding<std::optional<QUuid>> m_selectedGestureID;
    GesturesListHostActions m_actions;
    bool m_showInheritedGestures = false;
    QList<GestureInfo> m_inheritedGestures;
    QSet<QUuid> m_selectedGestureIDs;
    std::optional<GesturesEditorMode> m_editorMode;
    std::optional<GestureInfo> m_gestureToDelete;
    std::function<void(const GestureInfo &)> m_editGestureHandler;
    std::function<void(const GestureInfo &)> m_deleteGestureHandler;
};

} // namespace sorvel::features
