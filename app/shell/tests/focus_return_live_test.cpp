#include "features/services/content_type.h"
#include "features/services/open_panel_provider.h"
#include "runtime/x11/qt_root_property_relay.h"
#include "runtime/x11/x11_application_presentation.h"
#include "sorvel/ui/cramped_scroll_area.h"
#include "sorvel/ui/focus_return.h"
#include "sorvel/ui/window_fitting.h"

#include "testing/server_properties.h"
#include "x11support/display_connection.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

#include "testing/test_artifacts.h"
#include "testing/x11_test_window.h"
#include "testing/x11_user_desktop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

using namespace sorvel;

// The kinds of windows the program opens for a while, each as the screens make them: a window of its own (as
// settings), transient ones, and the file dialogs of imports and exports.
enum class Kind { window, confirmation, sheet, alert, menu, openFile, saveFile };
// How the user puts one away.
enum class Closing { button, escape, enter, windowClose };
// How it is opened: by the program itself (a notification), on a click of a toolbar's button, which takes no focus,
// by a key of the window, or by an item of a menu: the window's own (chosen by a click or from the keyboard) or a
// context menu.
enum class Opening { program, click, shortcut, menuClick, menuKey, contextMenu };

struct Case {
    Kind kind;
    Closing closing;
    Opening opening;
};

const char *name(Kind kind) {
    switch (kind) {
    case Kind::window:
        return "window";
    case Kind::confirmation:
        return "confirmation";
    case Kind::sheet:
        return "sheet";
    case Kind::alert:
        return "alert";
    case Kind::menu:
        return "menu";
    case Kind::openFile:
        return "open file dialog";
    case Kind::saveFile:
        return "save file dialog";
    }
    return "";
}

const char *name(Closing closing) {
    switch (closing) {
    case Closing::button:
        return "button";
    case Closing::escape:
        return "Escape";
    case Closing::enter:
        return "Return";
    case Closing::windowClose:
        return "window close";
    }
    return "";
}

const char *name(Opening opening) {
    switch (opening) {
    case Opening::program:
        return "by the program";
    case Opening::click:
        return "by a click";
    case Opening::shortcut:
        return "by a shortcut";
    case Opening::menuClick:
        return "from a menu by a click";
    case Opening::menuKey:
        return "from a menu by the keyboard";
    case Opening::contextMenu:
        return "from a context menu";
    }
    return "";
}

bool isMenuItem(Opening opening) {
    return opening == Opening::menuClick || opening == Opening::menuKey || opening == Opening::contextMenu;
}

bool isFileDialog(Kind kind) {
    return kind == Kind::openFile || kind == Kind::saveFile;
}

// Every kind opened every way. Each way of closing is tried on what the program or a click opens; what a key or a
// menu's item opens is put away with Escape, which only reaches it when it has the keyboard.
std::vector<Case> everyCase() {
    std::vector<Case> cases;
    for (const auto opening : {Opening::program, Opening::click, Opening::shortcut, Opening::menuClick,
                               Opening::menuKey, Opening::contextMenu}) {
        for (const auto kind :
             {Kind::window, Kind::confirmation, Kind::sheet, Kind::alert, Kind::menu, Kind::openFile, Kind::saveFile}) {
            // A menu's item opens no menu. A file dialog opens only on the user's request: one the program showed by
            // itself would be a window no input asked for, which mutter rightly keeps from the keyboard.
            if ((kind == Kind::menu && isMenuItem(opening)) || (isFileDialog(kind) && opening == Opening::program)) {
                continue;
            }
            for (const auto closing : {Closing::button, Closing::escape, Closing::enter, Closing::windowClose}) {
                const bool everyClosing = opening == Opening::program || opening == Opening::click;
                // A menu has no window of its own to close; a window of the program's own has no default button;
                // Return in a file dialog chooses a file.
                if ((!everyClosing && closing != Closing::escape) ||
                    (kind == Kind::menu && closing == Closing::windowClose) ||
                    (kind == Kind::window && closing == Closing::enter) ||
                    (isFileDialog(kind) && closing == Closing::enter)) {
                    continue;
                }
                cases.push_back({kind, closing, opening});
            }
        }
    }
    return cases;
}

bool spinUntil(const std::function<bool()> &condition) {
    return testing_support::spinEventLoopUntil(condition, std::chrono::milliseconds(10000));
}

bool xdotool(const QStringList &arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The program's window with two fields, the keyboard on the second, with the program's focus keeper over the live
// desktop presentation; a window of the program's own or a transient one is opened from it and put away as a user
// would, through the X server. The desktop is a user's: a system tray (trayer) holds the program's icon, and another
// application had the keyboard before the program's window came to the front. Openbox and xfwm4 pass the keyboard on
// to that application when one of the program's windows goes away, since the program's windows stay out of the
// taskbar while it lives in the tray.
class FocusReturnLiveTest : public ::testing::TestWithParam<Case>, protected testing_support::ServerProperties {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection);
        // A menu of the window manager left open by an earlier right click on the desktop would take the clicks.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        // The program as it lives in a tray: out of the taskbar, where openbox passes the focus by.
        runtime::setDockIconVisible(presentation, false);

        ASSERT_TRUE(desktop.startTray()) << qPrintable(desktop.problem());
        ASSERT_TRUE(spinUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
        QPixmap iconPixmap(22, 22);
        iconPixmap.fill(Qt::darkCyan);
        trayIcon.setIcon(QIcon(iconPixmap));
        trayIcon.show();
        ASSERT_TRUE(desktop.focusAnotherApplication(QRect(900, 650, 300, 200))) << qPrintable(desktop.problem());
    }

    std::optional<unsigned long> activeWindow() {
        return properties->window(connection->rootWindow(), "_NET_ACTIVE_WINDOW");
    }

    // Relative to the widget's own X window, which the window manager may still be placing; the X window counts
    // device pixels.
    void click(QWidget &widget, QPoint inside = {}, const char *button = "1") {
        QWidget *window = widget.window();
        const QPointF logical = widget.mapTo(window, inside.isNull() ? widget.rect().center() : inside);
        const QPoint at = (logical * window->devicePixelRatio()).toPoint();
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                             QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                             QString::fromLatin1(button)}));
    }

    void sendWindowClose(QWidget &window) {
        testing_support::requestWindowClose(connection->display(), window.winId());
    }

    // Qt follows the root's properties as the program has it: through the monitor, only their changes of value.
    std::shared_ptr<x11support::RootPropertyMonitor> rootProperties = x11support::RootPropertyMonitor::start();
    std::unique_ptr<runtime::QtRootPropertyRelay> qtRootProperties =
        runtime::QtRootPropertyRelay::start(rootProperties);
    runtime::X11ApplicationPresentation presentation;
    ui::FocusReturn focusReturn{[this](QWindow &window) { presentation.returnFocus(window); }};
    // As the program makes them: without a window of their own, they belong to the active one.
    features::FileDialogOpenPanelProvider openPanel;
    features::FileDialogSavePanelProvider savePanel;
    testing_support::X11UserDesktop desktop;
    QSystemTrayIcon trayIcon;
};

TEST_P(FocusReturnLiveTest, TheWindowOpenedHasTheKeyboardAndGivesItBackToTheWindowAndWidgetThatHadIt) {
    // Named copies rather than a structured binding: the lambdas below capture them.
    const Kind kind = GetParam().kind;
    const Closing closing = GetParam().closing;
    const Opening opening = GetParam().opening;
    // As the main window holds its columns: in a scroll area, with a toolbar's button that Tab reaches and a click
    // does not focus.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorvel focus test"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *first = new QLineEdit(content);
    auto *second = new QLineEdit(content);
    auto *opener = new QToolButton(content);
    opener->setText(QStringLiteral("Run"));
    opener->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(opener);
    auto *windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(new ui::CrampedScrollArea(content, &window));
    window.setGeometry(200, 200, 420, 200);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    presentation.bringToFront(*window.windowHandle());
    ASSERT_TRUE(spinUntil([&] { return activeWindow() == window.winId() && QApplication::activeWindow() == &window; }));
    second->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == second; }));

    QPointer<QWidget> overlay;
    QPointer<QAbstractButton> button;
    // The field of the opened window that the keyboard reaches first, where it has one.
    QPointer<QLineEdit> field;
    QMenu menu(&window);
    // As the program's window registry makes its settings window: a window of its own, fitted to its screen, closed by
    // Escape, brought to the front when it opens.
    QWidget settings;
    const auto filePanel = [&] {
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (auto *panel = qobject_cast<QFileDialog *>(shown); panel && panel->isVisible()) {
                overlay = panel;
                field = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (auto *buttons = panel->findChild<QDialogButtonBox *>()) {
                    button = buttons->button(QDialogButtonBox::Cancel);
                }
            }
        }
    };
    const auto open = [&] {
        switch (kind) {
        case Kind::window: {
            settings.setWindowTitle(QStringLiteral("Settings"));
            auto *settingsLayout = new QVBoxLayout(&settings);
            field = new QLineEdit(&settings);
            settingsLayout->addWidget(field);
            auto *closeButton = new QPushButton(QStringLiteral("Close"), &settings);
            QObject::connect(closeButton, &QAbstractButton::clicked, &settings, &QWidget::close);
            settingsLayout->addWidget(closeButton);
            button = closeButton;
            auto *close = new QAction(&settings);
            close->setShortcut(QKeySequence(Qt::Key_Escape));
            QObject::connect(close, &QAction::triggered, &settings, &QWidget::close);
            settings.addAction(close);
            settings.setGeometry(300, 450, 300, 160);
            // At 200 % that place would put the window's lower half, its button among it, below the screen.
            ui::fitWindowToScreen(settings);
            settings.show();
            presentation.bringToFront(*settings.windowHandle());
            overlay = &settings;
            break;
        }
        case Kind::confirmation: {
            auto *box = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Delete “Back”?"),
                                        QMessageBox::Cancel, &window);
            button = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
            box->setDefaultButton(QMessageBox::Cancel);
            box->setWindowModality(Qt::WindowModal);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            overlay = box;
            break;
        }
        case Kind::sheet: {
            auto *sheet = new QDialog(&window);
            sheet->setWindowTitle(QStringLiteral("URL"));
            auto *sheetLayout = new QVBoxLayout(sheet);
            field = new QLineEdit(sheet);
            sheetLayout->addWidget(field);
            auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
            QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
            QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
            sheetLayout->addWidget(buttons);
            button = buttons->button(QDialogButtonBox::Cancel);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
            overlay = sheet;
            break;
        }
        case Kind::alert: {
            auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Imported"),
                                        QStringLiteral("2 gestures imported"), QMessageBox::Ok, &window);
            button = box->button(QMessageBox::Ok);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            overlay = box;
            break;
        }
        case Kind::menu:
            menu.addAction(QStringLiteral("Copy"));
            menu.addAction(QStringLiteral("Paste"));
            menu.popup(opener->mapToGlobal(QPoint(10, 10)));
            overlay = &menu;
            break;
        case Kind::openFile:
            openPanel.present({features::ContentType::gestureImportFiles()}, QStringLiteral("Import"), std::nullopt,
                              std::nullopt, std::nullopt, false, true, [](const std::optional<QUrl> &) {});
            filePanel();
            break;
        case Kind::saveFile:
            savePanel.present(QStringLiteral("Sorvel-Global.sorvel"), QStringLiteral("Export Gestures"),
                              {features::ContentType::gestureImportFiles()}, std::nullopt,
                              [](const std::optional<QUrl> &) {});
            filePanel();
            break;
        }
    };

    // The menus whose item opens it: the window's own below its button, a context menu of the button.
    QMenu chooser(&window);
    QMenu &itemMenu = chooser;
    QAction *item = itemMenu.addAction(QStringLiteral("Open…"));
    QObject::connect(item, &QAction::triggered, &window, open);
    QAction shortcut(&window);
    shortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QObject::connect(&shortcut, &QAction::triggered, &window, open);
    window.addAction(&shortcut);
    switch (opening) {
    case Opening::program:
        open();
        break;
    case Opening::click:
        QObject::connect(opener, &QToolButton::clicked, &window, open);
        click(*opener);
        break;
    case Opening::shortcut:
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+i")}));
        break;
    case Opening::menuClick:
    case Opening::menuKey:
        QObject::connect(opener, &QToolButton::clicked, &window,
                         [&] { chooser.popup(opener->mapToGlobal(QPoint(0, opener->height()))); });
        click(*opener);
        break;
    case Opening::contextMenu:
        opener->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(opener, &QWidget::customContextMenuRequested, &window,
                         [&](const QPoint &at) { chooser.popup(opener->mapToGlobal(at)); });
        click(*opener, {}, "3");
        break;
    }
    if (isMenuItem(opening)) {
        ASSERT_TRUE(spinUntil([&] { return itemMenu.isVisible() && itemMenu.windowHandle()->isExposed(); }))
            << "the menu opens";
        if (opening == Opening::menuClick) {
            click(itemMenu, itemMenu.actionGeometry(item).center());
        } else {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
            ASSERT_TRUE(spinUntil([&] { return itemMenu.activeAction() == item; })) << "Down marks the item";
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        }
    }
    if (opening != Opening::program) {
        ASSERT_TRUE(spinUntil([&] { return bool(overlay); })) << name(opening) << " opens the " << name(kind);
    }
    ASSERT_TRUE(spinUntil([&] { return overlay && overlay->windowHandle() && overlay->windowHandle()->isExposed(); }));
    if (kind != Kind::menu) {
        ASSERT_TRUE(spinUntil([&] { return activeWindow() == overlay->winId(); })) << "the dialog has the focus";
    }
    // Typing reaches it: the window manager's focus stays there, and nothing of the program's takes it away.
    if (field) {
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("zq")}));
        EXPECT_TRUE(spinUntil([&] { return field && field->text().contains(QStringLiteral("zq")); }))
            << "typing reaches the " << name(kind) << "; the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
            << ", _NET_ACTIVE_WINDOW " << activeWindow().value_or(0) << ", the " << name(kind) << " "
            << (overlay ? overlay->winId() : 0);
    }

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(testing_support::testArtifactPath(QStringLiteral("focus-return-%1-%2-%3.png")
                                                                         .arg(QString::fromLatin1(name(kind)),
                                                                              QString::fromLatin1(name(closing)),
                                                                              QString::fromLatin1(name(opening)))));
    }
    switch (closing) {
    case Closing::button:
        if (kind == Kind::menu) {
            click(menu, menu.actionGeometry(menu.actions().first()).center());
        } else {
            ASSERT_TRUE(button);
            click(*button);
        }
        break;
    case Closing::escape:
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        break;
    case Closing::enter:
        if (kind == Kind::menu) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
        }
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        break;
    case Closing::windowClose:
        sendWindowClose(*overlay);
        break;
    }
    ASSERT_TRUE(spinUntil([&] { return !overlay || !overlay->isVisible(); })) << "the " << name(kind) << " closes";

    EXPECT_TRUE(spinUntil([&] { return activeWindow() == window.winId(); }))
        << "_NET_ACTIVE_WINDOW is " << activeWindow().value_or(0) << ", not the program's window " << window.winId();
    EXPECT_TRUE(spinUntil([&] { return QApplication::focusWidget() == second; }))
        << "the keyboard is on "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    // Typing goes on where it was.
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("ok")}));
    EXPECT_TRUE(spinUntil([&] { return second->text().endsWith(QStringLiteral("ok")); }));
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndEveryWayOfOpeningAndClosing, FocusReturnLiveTest, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             QString text = QString::fromLatin1(name(info.param.kind)) + QStringLiteral("_") +
                                            QString::fromLatin1(name(info.param.closing)) + QStringLiteral("_") +
                                            QString::fromLatin1(name(info.param.opening));
                             text.replace(u' ', u'_');
                             return text.toStdString();
                         });

} // namespace
