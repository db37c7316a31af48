#pragma once

#include "sorvel/core/gesture_info.h"

#include <QList>
#include <QString>

namespace sorvel::features {

// What an item of the gesture list's context menu (or its primary action) asks for. Commands compare by kind and
// by the identifiers of the gestures they carry, so a rename in between does not make two edits differ.
class GesturesListContextCommand {
public:
    enum class Kind { edit, copy, remove, addGesture, importFromFile, importFromClipboard };

    static GesturesListContextCommand edit(GestureInfo gesture) { return {Kind::edit, {std::move(gesture)}}; }
    static GesturesListContextCommand copy(QList<GestureInfo> gestures) { return {Kind::copy, std::move(gestures)}; }
    static GesturesListContextCommand remove(GestureInfo gesture) { return {Kind::remove, {std::move(gesture)}}; }
    static GesturesListContextCommand addGesture() { return {Kind::addGesture, {}}; }
    static GesturesListContextCommand importFromFile() { return {Kind::importFromFile, {}}; }
    static GesturesListContextCommand importFromClipboard() { return {Kind::importFromClipboard, {}}; }

    Kind kind() const { return m_kind; }
    // The one gesture of edit and remove, the list of copy, empty otherwise.
    const QList<GestureInfo> &gestures() const { return m_gestures; }

    friend bool operator==(const GesturesListContextCommand &a, const GesturesListContextCommand &b);

private:
    GesturesListContextCommand(Kind kind, QList<GestureInfo> gestures)
        : m_kind(kind), m_gestures(std::move(gestures)) {}

    Kind m_kind;
    QList<GestureInfo> m_gestures;
};

// One entry of the context menu: a divider, or a button with its text, symbol and command.
struct GesturesListMenuItem {
    bool isDivider = false;
    QString title;
    QString symbol;
    std::optional<GesturesListContextCommand> command;
    bool isDestructive = false;
    // The Delete key, for the delete item.
    bool hasDeleteShortcut = false;
    // Object name for tests and accessibility.
    QString identifier;

    static GesturesListMenuItem divider() { return GesturesListMenuItem{true, {}, {}, std::nullopt, false, false, {}}; }

    friend bool operator==(const GesturesListMenuItem &, const GesturesListMenuItem &) = default;
};

} // namespace sorvel::features
