#include "runtime/x11/qt_root_property_relay.h"
#include "runtime/x11/x11_application_presentation.h"
#include "sorvel/ui/cramped_scroll_area.h"
#include "sorvel/ui/focus_return.h"
#include "sorvel/ui/window_fitting.h"

#include "x11support/atoms.h"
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
// settings), and transient ones.
enum class Kind { window, confirmation, sheet, alert, menu };
// How the user puts one away.
enum class Closing { button, escape, enter, windowClose };
// How the program opens it: by itself (a notification, a shortcut), or on a click of a toolbar's button, which takes
// no focus.
enum class Opening { program, click };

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
    return opening == Opening::program ? "by the program" : "by a click";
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
class FocusReturnLiveTest : public ::testing::TestWithParam<std::tuple<Kind, Closing, Opening>> {
protected:
    void SetUp() override {
        connection = x11support::DisplayConnection::open();
        ASSERT_TRUE(connection);
        atoms = std::make_unique<x11support::Atoms>(connection->display());
        properties = std::make_unique<x11support::WindowProperties>(connection->display(), *atoms);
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
    void click(QWidget &widget, QPoint inside = {}) {
        QWidget *window = widget.window();
        const QPointF logical = widget.mapTo(window, inside.isNull() ? widget.rect().center() : inside);
        const QPoint at = (logical * window->devicePixelRatio()).toPoint();
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                     QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
    }

    void sendWindowClose(QWidget &window) {
        testing_support::requestWindowClose(connection->display(), window.winId());
    }

    std::unique_ptr<x11support::DisplayConnection> connection;
    std::unique_ptr<x11support::Atoms> atoms;
    std::unique_ptr<x11support::WindowProperties> properties;
    // Qt follows the root's properties as the program has it: through the monitor, only their changes of value.
    std::shared_ptr<x11support::RootPropertyMonitor> rootProperties = x11support::RootPropertyMonitor::start();
    std::unique_ptr<runtime::QtRootPropertyRelay> qtRootProperties =
        runtime::QtRootPropertyRelay::start(rootProperties);
    runtime::X11ApplicationPresentation presentation;
    ui::FocusReturn focusReturn{[this](QWindow &window) { presentation.returnFocus(window); }};
    testing_support::X11UserDesktop desktop;
    QSystemTrayIcon trayIcon;
};

TEST_P(FocusReturnLiveTest, TheWindowAndTheWidgetThatHadTheKeyboardHaveItAgain) {
    // Named copies rather than a structured binding: the lambdas below capture them.
    const Kind kind = std::get<0>(GetParam());
    const Closing closing = std::get<1>(GetParam());
    const Opening opening = std::get<2>(GetParam());
    if (kind == Kind::menu && closing == Closing::windowClose) {
        GTEST_SKIP() << "a menu has no window of its own to close";
    }
    if (kind == Kind::window && closing == Closing::enter) {
        GTEST_SKIP() << "a window of the program's own has no default button";
    }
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
    QAbstractButton *button = nullptr;
    QMenu menu(&window);
    // As the program's window registry makes its settings window: a window of its own, fitted to its screen, closed by
    // Escape, brought to the front when it opens.
    QWidget settings;
    const auto open = [&] {
        switch (kind) {
        case Kind::window: {
            settings.setWindowTitle(QStringLiteral("Settings"));
            auto *settingsLayout = new QVBoxLayout(&settings);
            settingsLayout->addWidget(new QLineEdit(&settings));
            button = new QPushButton(QStringLiteral("Close"), &settings);
            QObject::connect(button, &QAbstractButton::clicked, &settings, &QWidget::close);
            settingsLayout->addWidget(button);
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
            sheetLayout->addWidget(new QLineEdit(sheet));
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
        }
    };
    if (opening == Opening::program) {
        open();
    } else {
        QObject::connect(opener, &QToolButton::clicked, &window, open);
        click(*opener);
        ASSERT_TRUE(spinUntil([&] { return bool(overlay); })) << "the click opens the " << name(kind);
    }
    ASSERT_TRUE(spinUntil([&] { return overlay && overlay->windowHandle() && overlay->windowHandle()->isExposed(); }));
    if (kind != Kind::menu) {
        ASSERT_TRUE(spinUntil([&] { return activeWindow() == overlay->winId(); })) << "the dialog has the focus";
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

INSTANTIATE_TEST_SUITE_P(
    EveryKindAndEveryWayOfOpeningAndClosing, FocusReturnLiveTest,
    ::testing::Combine(::testing::Values(Kind::window, Kind::confirmation, Kind::sheet, Kind::alert, Kind::menu),
                       ::testing::Values(Closing::button, Closing::escape, Closing::enter, Closing::windowClose),
                       ::testing::Values(Opening::program, Opening::click)),
    [](const ::testing::TestParamInfo<std::tuple<Kind, Closing, Opening>> &info) {
        QString text = QString::fromLatin1(name(std::get<0>(info.param))) + QStringLiteral("_") +
                       QString::fromLatin1(name(std::get<1>(info.param))) + QStringLiteral("_") +
                       QString::fromLatin1(name(std::get<2>(info.param)));
        text.replace(u' ', u'_');
        return text.toStdString();
    });

} // namespace
