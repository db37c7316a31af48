#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/string_lookup.h"

#include <QString>

#include <optional>

namespace sorvel::features {

// What the editor sheet is opened for: editing a stored gesture, or adding a new one. The presenter keys its sheet
// by `id()`, so opening the same mode twice shows one sheet.
class GesturesEditorMode {
public:
    static GesturesEditorMode edit(GestureInfo gesture) { return GesturesEditorMode(std::move(gesture)); }
    static GesturesEditorMode add() { return GesturesEditorMode(std::nullopt); }

    bool isEdit() const { return m_gesture.has_value(); }
    bool isAdd() const { return !m_gesture.has_value(); }
    // The gesture being edited; none in add mode.
    const std::optional<GestureInfo> &editedGesture() const { return m_gesture; }
    // The identifier excluded from duplicate tests: the edited gesture's, none when adding.
    std::optional<QUuid> editingGestureIdentifier() const {
        return m_gesture ? std::optional<QUuid>(m_gesture->id) : std::nullopt;
    }

    // "add", or "edit-" followed by the gesture's identifier in upper case.
    QString id() const;
    QString sheetTitle(const StringLookup &strings) const;
    QString confirmButtonTitle(const StringLookup &strings) const;

    // Equal when the ids are equal.
    friend bool operator==(const GesturesEditorMode &a, const GesturesEditorMode &b) { return a.id() == b.id(); }

private:
    explicit GesturesEditorMode(std::optional<GestureInfo> gesture) : m_gesture(std::move(gesture)) {}

    std::optional<GestureInfo> m_gesture;
};

} // namespace sorvel::features
