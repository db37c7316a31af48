/*
 * Turns the mode into the sheet's identifier, title and confirm label, choosing between an edit
 * and an add variant.
 */
#include "features/gesture_detail/gestures_editor_mode.h"

namespace sorvel::features {

// Editing gives a different identifier for each gesture, built from its UUID, while adding uses
// one fixed identifier because no gesture exists yet to take one from.
QString GesturesEditorMode::id() const {
    if (m_gesture) {
        return QStringLiteral("edit-") + uuidText(m_gesture->id);
    }
    return QStringLiteral("add");
}

QString GesturesEditorMode::sheetTitle(const StringLookup &strings) const {
    return isEdit() ? strings.string(QStringLiteral("gestures.editor.edit.title"), QStringLiteral("Gestures"))
                    : strings.string(QStringLiteral("gestures.list.toolbar.add.gesture"), QStringLiteral("Gestures"));
}

QString GesturesEditorMode::confirmButtonTitle(const StringLookup &strings) const {
    return isEdit() ? strings.string(QStringLiteral("shared.common.button.save"), QStringLiteral("Shared"))
                    : strings.string(QStringLiteral("shared.common.button.add"), QStringLiteral("Shared"));
}

} // namespace sorvel::features
