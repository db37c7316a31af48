#pragma once

#include "features/gesture-list/gesture_import_confirmation_sheet.h"
#include "features/sidebar/application_sidebar_view_model.h"
#include "foundation/scheduler.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

class QToolButton;

namespace sorvel::features {

class SidebarFooterView;

// The left column of the main window: the global scope first, then every registered application (or a card that
// invites the user to add one), a toolbar button that adds applications, the rows' context menus, the footer with
// the settings button, and the confirmations, alert and import sheet that the view model asks for. The selection is
// the main window's, reached through the binding.
class ApplicationSidebarView final : public QWidget {
    Q_OBJECT

public:
    ApplicationSidebarView(SidebarServices &services, SidebarSelectionBinding selection, QWidget *parent = nullptr);
    ~ApplicationSidebarView() override;

    ApplicationSidebarViewModel &viewModel() { return *m_model; }
    QListWidget *list() const { return m_list; }
    QToolButton *addButton() const { return m_addButton; }
    SidebarFooterView *footer() const { return m_footer; }
    // The dialogs on screen (null when none is).
    QMessageBox *deleteConfirmationBox() const { return m_deleteBox; }
    QMessageBox *resetConfirmationBox() const { return m_resetBox; }
    QMessageBox *alertBox() const { return m_alertBox; }
    // The import confirmation sheet while a preview is pending.
    GestureImportConfirmationSheet *importSheet() const { return m_importPresentation->sheet(); }

    // The menu a right click on a row opens; null for a place without a row.
    QMenu *contextMenuForItem(QListWidgetItem *item);
    // The add button's menu, filled as it is about to open.
    QMenu *addMenu() const { return m_addMenu; }

    // Renders the rows anew from the view model (the stores changed).
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    // Gives rows whose text wraps (the empty-state card) the height they need at the list's width.
    void fitWrappingRows();
    QWidget *makeEmptyState();
    // One row as the view model wants it: its key, how to make it, and whether a shown widget already shows it.
    struct PlannedSidebarRow {
        QString key;
        std::function<QWidget *()> make;
        std::function<bool(QWidget *)> showsTheSame;
        bool selectable = true;
    };
    void applyPlannedRows(const QList<PlannedSidebarRow> &planned);
    void setRowWidget(QListWidgetItem *item, QWidget *row);
    // Leaves the row's widget for a later turn (the list keeps its place at the height of the rows made so far).
    void deferRowWidget(QListWidgetItem *item, const QString &key, std::function<QWidget *()> make);
    // Makes the deferred rows the list shows now.
    void makeDeferredRows();
    // The key of the row the selection names ("" for none).
    QString selectedKey() const;
    void syncSelectionFromBinding();
    void selectionChosen(QListWidgetItem *item);
    QIcon applicationIcon(const QString &bundleIdentifier) const;
    void showContextMenu(const QPoint &position);
    void fillAddMenu(QMenu *menu);

    // Presentations (application_sidebar_presentation.cpp).
    void showDeleteConfirmation();
    void showResetConfirmation();
    void showAlert();

    std::unique_ptr<ApplicationSidebarViewModel> m_model;
    QLabel *m_title = nullptr;
    QToolButton *m_addButton = nullptr;
    QMenu *m_addMenu = nullptr;
    QListWidget *m_list = nullptr;
    SidebarFooterView *m_footer = nullptr;
    bool m_syncingSelection = false;
    QPointer<QMessageBox> m_deleteBox;
    QPointer<QMessageBox> m_resetBox;
    QPointer<QMessageBox> m_alertBox;
    GestureImportConfirmationPresentation *m_importPresentation = nullptr;
    // Rows whose widgets are still to be made, by key: a thousand application rows cost the GUI thread a third of a
    // second and tens of megabytes, so a change makes at most a screenful at once, and the others are made when
    // they come into view.
    QHash<QString, std::function<QWidget *()>> m_deferredRows;
    foundation::ScheduledTask m_deferredRowsTask;
    QSize m_madeRowSize;
};

} // namespace sorvel::features
