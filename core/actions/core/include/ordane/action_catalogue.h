#pragma once

#include "ordane/action.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace ordane {

// What the user must give for an action of a kind.
enum class ActionInputKind {
    none,
    keyboardShortcut,
    url,
    folderPath,
    applicationIdentifier,
    shortcutName,
    windowPlacement,
    windowMove,
};

QString rawValue(ActionInputKind input);

enum class ActionCategory { editing, application, media, automation, system, screen, window };

const QList<ActionCategory> &allActionCategories();
QString rawValue(ActionCategory category);

// How an interface shows an action kind: the localization key of its title, an optional description key, the
// category it is listed under and what the user must give.
struct ActionDescriptor {
    ActionKind kind;
    QString titleKey;
    std::optional<QString> descriptionKey;
    ActionCategory category;
    ActionInputKind input;

    friend bool operator==(const ActionDescriptor &, const ActionDescriptor &) = default;
};

// The catalogue of action kinds: one built-in descriptor per kind, which descriptors registered by the program
// replace (the later of two registrations for one kind wins). The composition root owns one registry and hands
// it to the screens; every operation may be called from any thread.
class ActionRegistry {
public:
    // The 42 built-in descriptors in declaration order of the kinds.
    static const QList<ActionDescriptor> &builtInDescriptors();

    // The merged catalogue, one descriptor per kind, sorted by the kind's raw text (code point order).
    QList<ActionDescriptor> descriptors() const;
    std::optional<ActionDescriptor> descriptor(ActionKind kind) const;
    void registerDescriptors(const QList<ActionDescriptor> &descriptors);
    void resetCustomDescriptors();

    // The value an editor starts from: the kind itself, an empty text, maximize on the focused screen's visible
    // frame, or a move to the next screen keeping the relative position.
    static Action defaultAction(ActionKind kind);

private:
    QList<ActionDescriptor> customSnapshot() const;

    mutable QMutex m_mutex;
    QList<ActionDescriptor> m_custom;
};

} // namespace ordane
