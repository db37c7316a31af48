/*
 * Frames the content view with menus, optional banners and keyboard focus that follows the layout
 * on screen. Most menu items do no work themselves: they post a notification or call one of the
 * supplied commands, and other objects act on it. updateCommands brings the menu into line with
 * the selection and the recogniser, and runs once after buildMenus and again on changes. The panes
 * refer to the model without owning it, so the window controls the order in which both are
 * destroyed.
 */
#include "shell/main_window.h"

#include "shell/shell_environment.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/ui/cramped_scroll_area.h"
#include "sorvel/ui/reading_order_focus.h"

#include <QAction>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace sorvel::shell {

MainWindow::MainWindow(std::unique_ptr<ContentViewModel> model, std::shared_ptr<const StringLookup> strings,
                       MainWindowPanes panes, Commands commands, std::shared_ptr<void> keepAlive, QWidget *parent)
    : QMainWindow(parent), m_model(std::move(model)), m_strings(std::move(strings)), m_commands(std::move(commands)),
      m_keepAlive(std::move(keepAlive)) {
    // The content takes the model by reference, so the model must already be in its member. The
    // panes are moved, not copied, and are not usable here afterwards.
    m_content = new ContentView(*m_model, m_strings, std::move(panes));
    // Three columns do not fit a small monitor at a large scale: there they scroll rather than run off the screen.
    setCentralWidget(new ui::CrampedScrollArea(m_content, this));
    setWindowTitle(m_strings->string(AppConfiguration::Windows::mainTitleKey, QStringLiteral("Localizable")));
    buildMenus();
    connect(m_model.get(), &ContentViewModel::selectionChanged, this, &MainWindow::updateCommands);
    if (m_commands.recognizer) {
        // Every stroke changes the recogniser's state; the commands show only whether recognition is on.
        connect(m_commands.recognizer, &pellum::GestureRecognizerBox::stateChanged, this, [this] {
            if (m_commands.recognizer->isEnabled() != m_shownEnabled) {
                updateCommands();
            }
        });
    }
    // The toggle item is built without a text and gets its first one here, so this has to follow
    // buildMenus.
    updateCommands();
}

MainWindow::~MainWindow() {
    // The panes use the model and what `m_keepAlive` holds: they go first.
    delete takeCentralWidget();
}

// No selection and the global selection both give false; what remains is a single app, which can
// be deleted.
bool MainWindow::canDeleteSelection(const std::optional<SidebarSelection> &selection) {
    return selection && !selection->isGlobal();
}

// Wraps the present central widget in a new column with the banner on top. Calls nest: showing A
// and then B puts B above A above the content, and prepending keeps m_banners in that same order
// for the focus.
void MainWindow::showAboveContent(QWidget *banner) {
    m_banners.prepend(banner);
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    // The old widget must be taken out, not just replaced: setCentralWidget deletes the one it
    // finds. The stretch of 1 gives the content the height the banner leaves over.
    layout->addWidget(takeCentralWidget(), 1);
    setCentralWidget(column);
}

bool MainWindow::focusNextPrevChild(bool next) {
    // The panes make their controls anew whenever they show something new (the onboarding card's steps, a
    // gesture's actions), and the banners come after the content: Qt's own chain follows the order controls were
    // made in, not where they stand.
    QList<QWidget *> regions;
    for (const auto &banner : m_banners) {
        // A banner may have been deleted since it was shown, which leaves a null entry here.
        if (banner) {
            regions.append(banner);
        }
    }
    // The splitter is asked each time, so the regions are the panes it holds now, from left to
    // right after the banners.
    const QSplitter *columns = m_content->splitter();
    for (int index = 0; index < columns->count(); ++index) {
        regions.append(columns->widget(index));
    }
    // If nothing in these regions takes the focus, Qt's usual order decides.
    return ui::moveFocusInReadingOrder(regions, next) || QMainWindow::focusNextPrevChild(next);
}

// Getting the key itself back counts as a missing text, and the fallback is used. Without a
// fallback the key is shown, which at least names what is missing.
QString MainWindow::text(const QString &key, const QString &fallback) const {
    const QString found = m_strings->string(key, QStringLiteral("Shared"));
    return found == key && !fallback.isEmpty() ? fallback : found;
}

void MainWindow::post(const QString &name) {
    if (m_commands.notificationCenter) {
        m_commands.notificationCenter->post(name);
    }
}

void MainWindow::buildMenus() {
    QMenu *application = menuBar()->addMenu(text(QStringLiteral("shared.menu.app"), QStringLiteral("&Sorvel")));
    QAction *settings =
        application->addAction(text(QStringLiteral("shared.menu.main.settings"), QStringLiteral("Settings…")));
    settings->setObjectName(QStringLiteral("command-settings"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, [this] {
        // The page is chosen before the window is asked to open, so it can come up on that page.
        // The support item below does the same.
        if (m_commands.navigateSettings) {
            m_commands.navigateSettings(QStringLiteral("general"));
        }
        post(NotificationNames::openSettingsWindow);
    });
    application->addSeparator();
    QAction *quit = application->addAction(text(QStringLiteral("shared.menu.status.quit")));
    quit->setObjectName(QStringLiteral("command-quit"));
    // Named in the notice shown when the window closes without a tray; not left to the platform's binding.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] {
        if (m_commands.quit) {
            m_commands.quit();
        }
    });

    QMenu *edit = menuBar()->addMenu(text(QStringLiteral("shared.menu.edit"), QStringLiteral("&Edit")));
    // Kept as a member because updateCommands enables it only while an app is selected.
    m_deleteApp = edit->addAction(text(QStringLiteral("shared.menu.main.deleteselectedapp")));
    m_deleteApp->setObjectName(QStringLiteral("command-delete-selected-app"));
    m_deleteApp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    connect(m_deleteApp, &QAction::triggered, this, [this] { post(NotificationNames::deleteApp); });
    // Gestures copied with Copy Gesture come back through the import sheet, wherever the window has the focus; a text
    // field or the shortcut recorder with the focus takes the key for itself first.
    QAction *pasteGestures = edit->addAction(text(QStringLiteral("shared.menu.main.pastegestures")));
    pasteGestures->setObjectName(QStringLiteral("command-paste-gestures"));
    pasteGestures->setShortcut(QKeySequence::Paste);
    connect(pasteGestures, &QAction::triggered, this, [this] { post(NotificationNames::pasteGestures); });

    QMenu *gestures = menuBar()->addMenu(text(QStringLiteral("shared.menu.gestures"), QStringLiteral("&Gestures")));
    QAction *newGesture = gestures->addAction(text(QStringLiteral("shared.menu.main.newgesture")));
    newGesture->setObjectName(QStringLiteral("command-new-gesture"));
    newGesture->setShortcut(QKeySequence::New);
    connect(newGesture, &QAction::triggered, this, [this] { post(NotificationNames::newGesture); });
    QAction *importFile = gestures->addAction(text(QStringLiteral("shared.menu.main.importgestures")));
    importFile->setObjectName(QStringLiteral("command-import-gestures"));
    importFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(importFile, &QAction::triggered, this, [this] { post(NotificationNames::importGestures); });
    m_toggle = gestures->addAction(QString());
    m_toggle->setObjectName(QStringLiteral("command-toggle-recognition"));
    m_toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    // The label is not changed here: toggling makes the recogniser report a new state, and that
    // leads to updateCommands.
    connect(m_toggle, &QAction::triggered, this, [this] {
        if (m_commands.recognizer) {
            m_commands.recognizer->toggle();
        }
    });

    QMenu *window = menuBar()->addMenu(text(QStringLiteral("shared.menu.window"), QStringLiteral("&Window")));
    QAction *showMain =
        window->addAction(text(QStringLiteral("shared.menu.window.showmain"), QStringLiteral("Show Sorvel")));
    showMain->setObjectName(QStringLiteral("command-show-main"));
    showMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(showMain, &QAction::triggered, this, [this] { post(NotificationNames::openMainWindow); });
    m_applicationActions = {settings, quit, m_toggle, showMain};

    QMenu *help = menuBar()->addMenu(text(QStringLiteral("shared.menu.bar.help"), QStringLiteral("&Help")));
    QAction *support =
        help->addAction(text(QStringLiteral("shared.menu.help.open.support"), QStringLiteral("Support…")));
    support->setObjectName(QStringLiteral("command-support"));
    connect(support, &QAction::triggered, this, [this] {
        if (m_commands.navigateSettings) {
            m_commands.navigateSettings(QStringLiteral("support"));
        }
        post(NotificationNames::openSettingsWindow);
    });
    QAction *permissions = help->addAction(text(QStringLiteral("shared.menu.help.open.permissions")));
    permissions->setObjectName(QStringLiteral("command-permissions"));
    connect(permissions, &QAction::triggered, this, [this] { post(ShellNotificationNames::openPermissionsWindow); });
    help->addSeparator();
    QAction *updates = help->addAction(text(QStringLiteral("shared.menu.help.check.updates")));
    updates->setObjectName(QStringLiteral("command-check-updates"));
    // A build without an update feed has nothing to check: the item says so by being unavailable.
    updates->setEnabled(bool(m_commands.checkForUpdates));
    connect(updates, &QAction::triggered, this, [this] {
        if (m_commands.checkForUpdates) {
            m_commands.checkForUpdates();
        }
    });
}

// Needs the actions made by buildMenus. It can be called at any time after that, since it derives
// everything from the present state.
void MainWindow::updateCommands() {
    m_deleteApp->setEnabled(canDeleteSelection(m_model->selection()));
    // A missing recogniser counts as off.
    const bool enabled = m_commands.recognizer && m_commands.recognizer->isEnabled();
    // Remembered so that the stateChanged handler can tell a real switch from a mere stroke and
    // skip the update.
    m_shownEnabled = enabled;
    // The text names what a click will do, not the present state: while recognition is on it
    // offers to disable it.
    m_toggle->setText(
        enabled ? text(QStringLiteral("shared.menu.status.disablegestures"), QStringLiteral("Disable Gestures"))
                : text(QStringLiteral("shared.menu.status.enablegestures"), QStringLiteral("Enable Gestures")));
}

} // namespace sorvel::shell
