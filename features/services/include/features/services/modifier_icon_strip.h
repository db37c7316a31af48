#pragma once

#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/string_lookup.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace sorvel::features {

// The symbol names of a set of modifier keys, one per key in the set's order: "command", "option", "control",
// "shift".
QStringList modifierSymbolNames(RequiredModifierKeys keys);

// The spoken label of a badge: the key's name ("Ctrl", "Alt", "Super", "Shift"), "None" for "minus", and the symbol
// name itself for any other.
QString modifierAccessibilityLabel(const QString &symbolName, const StringLookup &strings);

// Whether the symbol name stands for a modifier key ("command", "option", "control", "shift"): such keys are shown by
// their names, never by a symbol of another desktop's keyboards.
bool isModifierKeySymbol(const QString &symbolName);

// The text drawn for a symbol name: a modifier key's name as this desktop's keyboards print it ("Ctrl", "Alt",
// "Super", "Shift"), − for "minus", the name itself for any other.
QString modifierGlyph(const QString &symbolName);

// A row of capsule badges, one per modifier key, each read aloud by its key's name. The fill and outline follow
// the palette: a dark window gets a stronger fill and a light outline.
class ModifierIconStrip final : public QWidget {
    Q_OBJECT

public:
    ModifierIconStrip(QStringList modifiers, QColor backgroundStyle, QColor symbolColor, const StringLookup &strings,
                      QWidget *parent = nullptr);

    const QStringList &modifiers() const { return m_modifiers; }
    void setModifiers(QStringList modifiers);

    // Fill opacity and outline colour for the window's scheme.
    static qreal fillOpacity(bool dark) { return dark ? 0.38 : 0.22; }
    static QColor outlineColor(bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize badgeSize(const QString &symbolName) const;
    bool isDark() const;

    QStringList m_modifiers;
    QColor m_backgroundStyle;
    QColor m_symbolColor;
    const StringLookup &m_strings;
};

} // namespace sorvel::features
