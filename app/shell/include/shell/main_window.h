#pragma once

#include "shell/content_view.h"
#include "shell/content_view_model.h"

#include "foundation/notification_center.h"
#include "pellum/gesture_recognizer_box.h"
#include "sorvel/core/string_lookup.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;

namespace sorvel::shell {

// The main window: the content view and the application's menu commands (settings, deleting the selected
// application, toggling recognition, showing the main window, help). Tab walks it as it reads: the banners above
// the content, then the sidebar, the gesture list and the detail, each from top to bottom.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    struct Commands {
        foundation::NotificationCenter *notificationCenter = nullptr;
        pellum::GestureRecognizerBox *recognizer = nullptr;
        std::function<void(const QString &category)> navigateSettings;
        // None: this build checks for no updates.
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
    };

    // `keepAlive` holds what the panes use; it goes after the content.
    MainWindow(std::unique_ptr<ContentViewModel> model, std::shared_ptr<const StringLookup> strings,
               MainWindowPanes panes, Commands commands, std::shared_ptr<void> keepAlive = {},
               QWidget *parent = nullptr);
    ~MainWindow() override;

    ContentViewModel &model() const { return *m_model; }
    ContentView &content() const { return *m_content; }
    QAction *deleteSelectedAppAction() const { return m_deleteApp; }
    QAction *toggleRecognitionAction() const { return m_toggle; }
    // The commands that belong to the whole program rather than to this window (settings, quitting, toggling
    // recognition, showing the main window). Adding them to another window of the program makes their shortcuts
    // work there too.
    QList<QAction *> applicationActions() const { return m_applicationActions; }

    // Puts `banner` (a notice for the user) above the content; the window takes it over. Make the banner with this
    // window as its parent: a banner without one that shows itself is a window of its own until it is placed.
    void showAboveContent(QWidget *banner);

    // Only an application (not the global scope, not nothing) can be deleted from the menu.
    static bool canDeleteSelection(const std::optional<SidebarSelection> &selection);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void buildMenus();
    void updateCommands();
    QString text(const QString &key, const QString &fallback = {}) const;
    void post(const QString &name);

    std::unique_ptr<ContentViewModel> m_model;
    std::shared_ptr<const StringLookup> m_strings;
    Commands m_commands;
    ContentView *m_content = nullptr;
    // The banners above the content, the top one first.
    QList<QPointer<QWidget>> m_banners;
    QAction *m_deleteApp = nullptr;
    QAction *m_toggle = nullptr;
    // Whether the toggle command reads as turning recognition off.
    bool m_shownEnabled = false;
    QList<QAction *> m_applicationActions;
    std::shared_ptr<void> m_keepAlive;
};

} // namespace sorvel::shell
