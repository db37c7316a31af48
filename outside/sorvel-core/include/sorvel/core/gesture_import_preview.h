#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/gesture_action_validation.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/gesture_scope.h"
#include "sorvel/core/required_modifier_keys.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace sorvel {

// What an import would change, per target scope, before anything is written: the gestures that would be added,
// those that collide with a stored gesture or with an earlier gesture of the same document (and how they differ),
// whether the application is new, and the settings that would change.
struct GestureImportPreview {
    struct ModifierKeysChange {
        RequiredModifierKeys from;
        RequiredModifierKeys to;
        friend bool operator==(const ModifierKeysChange &, const ModifierKeysChange &) = default;
    };

    struct AppChange {
        bool isNewApp = false;
        std::optional<ModifierKeysChange> modifierKeysChange;
        // The new enabled flag, when it would change.
        std::optional<bool> enabledChange;
        friend bool operator==(const AppChange &, const AppChange &) = default;
    };

    // Why an incoming gesture would not be added.
    class Conflict {
    public:
        enum class Kind { duplicate, duplicateInFile };

        // A stored gesture of the same scope has the same pattern.
        static Conflict duplicate(GestureInfo existing) { return Conflict(Kind::duplicate, std::move(existing)); }
        // An earlier gesture of the same document already used the pattern.
        static Conflict duplicateInFile() { return Conflict(Kind::duplicateInFile, std::nullopt); }

        Kind kind() const { return m_kind; }
        // The stored gesture of a `duplicate`.
        const std::optional<GestureInfo> &existing() const { return m_existing; }

        friend bool operator==(const Conflict &a, const Conflict &b) {
            return a.m_kind == b.m_kind && a.m_existing.has_value() == b.m_existing.has_value() &&
                   (!a.m_existing || a.m_existing->isIdenticalTo(*b.m_existing));
        }

    private:
        Conflict(Kind kind, std::optional<GestureInfo> existing) : m_kind(kind), m_existing(std::move(existing)) {}
        Kind m_kind;
        std::optional<GestureInfo> m_existing;
    };

    // How a colliding gesture differs from the stored one.
    struct GestureDiff {
        QString existingName;
        QString importedName;
        bool nameChanged = false;
        QList<GestureAction> addedActions;
        QList<GestureAction> removedActions;

        bool hasChanges() const { return nameChanged || !addedActions.isEmpty() || !removedActions.isEmpty(); }
        friend bool operator==(const GestureDiff &, const GestureDiff &) = default;
    };

    // An incoming action that fails the payload rules: shown, and left out of what is stored.
    struct LeftOutAction {
        GestureAction action;
        GestureActionProblem problem;
        friend bool operator==(const LeftOutAction &, const LeftOutAction &) = default;
    };

    struct GestureEntry {
        QUuid id;
        // What would be stored: a new identifier, the name as exported, the pattern, the valid actions, the target
        // scope.
        GestureInfo gesture;
        // The name shown: the exported name trimmed, or the "unnamed" text.
        QString displayName;
        std::optional<Conflict> conflict;
        std::optional<GestureDiff> diff;
        bool isSelected = true;
        // The file's actions that are not stored, in the file's order.
        QList<LeftOutAction> leftOutActions;
    };

    struct ScopeEntry {
        QUuid id;
        // The scope the export was made for.
        GestureScope sourceScope = GestureScope::global();
        std::optional<AppInfo> exportedApp;
        // The registered application with the export's bundle identifier when the preview was made.
        std::optional<AppInfo> existingApp;
        AppChange appChange;
        QList<GestureEntry> gestures;
        // Where the gestures go: the source scope, unless the preview was redirected to one application.
        GestureScope targetScope = GestureScope::global();
        std::optional<AppInfo> targetApp;
        // The name to show instead of the application's (set when the preview is redirected).
        std::optional<QString> displayNameOverride;

        // True while the entry still targets the scope it was made for.
        bool isOriginalAssignment() const { return !targetApp && targetScope == sourceScope; }

        // Shorthands the screens read.
        const GestureScope &scope() const { return targetScope; }
        bool isNewApp() const { return appChange.isNewApp; }
        // The application shown for the entry: the target, else the exported, else the registered one.
        std::optional<AppInfo> app() const;
    };

    QUuid id;
    QList<ScopeEntry> entries;
    std::optional<QString> sourceName;

    static GestureImportPreview empty() { return GestureImportPreview{QUuid::createUuid(), {}, std::nullopt}; }

    const QList<ScopeEntry> &scopes() const { return entries; }
    // Number of incoming gestures over all entries.
    int totalGestures() const;
    // True when some entry brings a gesture or an application or setting change.
    bool containsContent() const;

    // The same preview with every entry redirected to one application: its gestures go to that application's scope
    // and the application is registered when it is not yet. Entries redirected this way change no modifier keys
    // and no enabled flag.
    GestureImportPreview scoped(const AppInfo &app) const;
};

} // namespace sorvel
