#pragma once

#include "features/gesture_detail/editor_section_card.h"
#include "features/gesture_detail/gesture_pattern_editor_section.h"
#include "features/gesture_detail/gestures_editor_view_model.h"

#include <QScrollArea>

class QLineEdit;

namespace sorvel::features {

// The editor sheet's content: a scrolling column with the name card and the pattern card. The name field is read
// only while a stroke is awaited; the pattern card's footnote names a duplicate pattern.
class GesturesFormView final : public QScrollArea {
    Q_OBJECT

public:
    GesturesFormView(GesturesEditorViewModel &model, const StringLookup &strings, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_nameField; }
    EditorSectionCard *nameCard() const { return m_nameCard; }
    EditorSectionCard *patternCard() const { return m_patternCard; }
    GesturePatternEditorSection *patternSection() const { return m_patternSection; }

    // The whole column, measured anew each time: the sheet grows to it, so the cards are never scrolled.
    QSize sizeHint() const override;

private:
    void refresh();

    GesturesEditorViewModel &m_model;
    const StringLookup &m_strings;
    QLineEdit *m_nameField = nullptr;
    EditorSectionCard *m_nameCard = nullptr;
    EditorSectionCard *m_patternCard = nullptr;
    GesturePatternEditorSection *m_patternSection = nullptr;
};

} // namespace sorvel::features
