#pragma once

#include "features/sidebar/application_sidebar_view_model.h"

#include "sorvel/core/string_lookup.h"

#include <QIcon>
#include <QWidget>

class QLabel;

namespace sorvel::ui {
class SymbolImage;
}

namespace sorvel::features {

class ModifierIconStrip;

// The row of the global scope: the grid symbol, "All Applications" and, when keys are required, their badges.
class SidebarGlobalRow final : public QWidget {
    Q_OBJECT

public:
    SidebarGlobalRow(const SidebarGlobalRowModel &model, const StringLookup &strings, QWidget *parent = nullptr);

    void setSelected(bool selected);
    const SidebarGlobalRowModel &model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    // Null when no key is required.
    ModifierIconStrip *modifierStrip() const { return m_strip; }

private:
    SidebarGlobalRowModel m_model;
    ui::SymbolImage *m_symbol;
    QLabel *m_title;
    ModifierIconStrip *m_strip = nullptr;
};

// The row of one registered application: its icon, its name and the symbols of the keys it requires, dimmed while
// its gestures are disabled.
class ApplicationListRow final : public QWidget {
    Q_OBJECT

public:
    ApplicationListRow(const ApplicationListRowModel &model, const QIcon &icon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    const ApplicationListRowModel &model() const { return m_model; }
    QLabel *nameLabel() const { return m_name; }
    // The mark of an application whose gestures are off; null while they are on.
    QLabel *statusMark() const { return m_statusMark; }
    // The labels naming the required modifier keys, in the keys' order.
    const QList<QLabel *> &modifierLabels() const { return m_modifiers; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    ApplicationListRowModel m_model;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_statusMark = nullptr;
    QList<QLabel *> m_modifiers;
};

// The header of the applications section.
class ApplicationSidebarHeader final : public QWidget {
    Q_OBJECT

public:
    ApplicationSidebarHeader(bool isEmpty, const StringLookup &strings, QWidget *parent = nullptr);
};

} // namespace sorvel::features
