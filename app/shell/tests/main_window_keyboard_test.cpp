/*
 * Presses one key in a real main window for each row of a table and checks that the function the
 * row names answers, and only that one. The body builds the window over test doubles, gives the
 * keyboard to the control the row chooses, presses the key and then compares what was recorded.
 * Functions that post a notification are recorded by observers, while quitting and toggling
 * recognition are counted through a callback and an action. The window has to be active before the
 * focus is set, and the observers have to be in place before the key is pressed.
 */
#include "shell/main_window.h"
#include "shell/shell_environment.h"
#include "shell/testing/shell_test_platform.h"

#include "features/services/testing/recording_panel_providers.h"
#include "sorvel/core/notification_names.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using testing::ShellTestPlatform;

// Where the keyboard is when the key is pressed: one focusable control per column, and a text field.
enum class FocusIn { sidebar, gestureList, detail, textField };

struct KeyCase {
    // Used twice: the test body compares it with "quit" and "toggle recognition" to choose what to
    // check, and the suite builds the test's name from it. Rewording either of those two rows
    // alone would send it to the branch that expects no notification, and its counter would no
    // longer be looked at.
    const char *function;
    QKeySequence keys;
    FocusIn focus;
    // The notification the key posts; empty for a key that must post none (a text field keeps it).
    QString posts;
};

// The main window's keyboard map: every program function that has a key, from every column of the window.
class MainWindowKeyboardTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MainWindowKeyboardTest, TheKeyReachesItsFunction) {
    const KeyCase &key = GetParam();
    ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment());
    auto model = std::make_unique<ContentViewModel>(ContentViewModel::Dependencies{
        &doubles.notifications, root->bootstrap().registeredAppsStore, root->bootstrap().importExportService,
        std::make_shared<features::testing::RecordingOpenPanelProvider>(), doubles.strings,
        [](const QString &id) { return id; }, [](const QString &) {}, root->bootstrap().freedMemory});
    // An application selected, so that deleting it is possible.
    AppInfo app;
    app.bundleIdentifier = QStringLiteral("org.example.App");
    app.displayName = QStringLiteral("App");
    model->setSelection(SidebarSelection::app(app));
    // Indexed by FocusIn, so sidebar is 0, gestureList 1, detail 2 and textField 3; a new
    // enumerator needs a larger array. The entries stay null until the pane makers below have run.
    QWidget *controls[4] = {};
    MainWindowPanes panes;
    panes.makeSidebar = [&](ContentViewModel &, QWidget *parent) {
        auto *list = new QListWidget(parent);
        list->addItem(QStringLiteral("Global"));
        return controls[int(FocusIn::sidebar)] = list;
    };
    panes.makeGestureList = [&](ContentViewModel &, QWidget *parent) {
        auto *list = new QListWidget(parent);
        list->addItem(QStringLiteral("Back"));
        return controls[int(FocusIn::gestureList)] = list;
    };
    // One pane supplies two places for the focus, a list and a text field, so the same column can
    // be tested with a control that leaves Ctrl+V alone and one that keeps it.
    panes.makeGestureDetail = [&](ContentViewModel &, QWidget *parent) {
        auto *pane = new QWidget(parent);
        controls[int(FocusIn::detail)] = new QListWidget(pane);
        controls[int(FocusIn::textField)] = new QLineEdit(pane);
        // The pane has no layout, so without the move both children would sit at its top left
        // corner, one over the other.
        controls[int(FocusIn::textField)]->move(0, 120);
        return pane;
    };
    int quits = 0;
    int toggles = 0;
    // The model and the panes are moved into the window and must not be used after this. The last
    // command stands in for quitting, so the test program goes on running and only the counter
    // changes.
    MainWindow window(
        std::move(model), doubles.strings, std::move(panes),
        MainWindow::Commands{&doubles.notifications, root->bootstrap().gestureRecognizer, {}, {}, [&] { ++quits; }});
    QObject::connect(window.toggleRecognitionAction(), &QAction::triggered, [&] { ++toggles; });
    QStringList posted;
    // Kept until the end of the test, so that the observations are still held when the key is
    // pressed.
    std::vector<foundation::ObservationToken> tokens;
    for (const auto &name :
         {NotificationNames::newGesture, NotificationNames::pasteGestures, NotificationNames::importGestures,
          NotificationNames::openSettingsWindow, NotificationNames::openMainWindow, NotificationNames::deleteApp}) {
        // The name is captured by value because the loop's reference ends with the loop, while the
        // list is captured by reference so that every observer adds to the same one.
        tokens.push_back(doubles.notifications.observe(name, [&posted, name](const auto &) { posted.append(name); }));
    }
    window.show();
    // A widget only gets the keyboard focus in an active window, so the test stops here rather
    // than fail later with a misleading result.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *focused = controls[int(key.focus)];
    // Fails if the window never called the maker of the pane that holds this control.
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());

    // Only the first combination of the sequence is pressed, so a row with a key of several
    // strokes would need more than this.
    const auto combination = key.keys[0];
    QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());

    const QString function = QString::fromLatin1(key.function);
    if (function == u"quit") {
        EXPECT_EQ(quits, 1);
    } else if (function == u"toggle recognition") {
        EXPECT_EQ(toggles, 1);
    } else if (key.posts.isEmpty()) {
        EXPECT_TRUE(posted.isEmpty()) << posted.join(u',').toStdString();
    } else {
        // The whole list is compared, so a key that posts its notification twice, or posts another
        // one as well, fails too.
        EXPECT_EQ(posted, QStringList{key.posts});
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFunction, MainWindowKeyboardTest,
    ::testing::Values(
        KeyCase{"new gesture", QKeySequence(Qt::CTRL | Qt::Key_N), FocusIn::sidebar, NotificationNames::newGesture},
        KeyCase{"new gesture", QKeySequence(Qt::CTRL | Qt::Key_N), FocusIn::detail, NotificationNames::newGesture},
        KeyCase{"paste gestures", QKeySequence(Qt::CTRL | Qt::Key_V), FocusIn::sidebar,
                NotificationNames::pasteGestures},
        KeyCase{"paste gestures", QKeySequence(Qt::CTRL | Qt::Key_V), FocusIn::gestureList,
                NotificationNames::pasteGestures},
        KeyCase{"paste gestures", QKeySequence(Qt::CTRL | Qt::Key_V), FocusIn::detail,
                NotificationNames::pasteGestures},
        KeyCase{"paste into the text field", QKeySequence(Qt::CTRL | Qt::Key_V), FocusIn::textField, QString()},
        KeyCase{"import gestures", QKeySequence(Qt::CTRL | Qt::Key_I), FocusIn::gestureList,
                NotificationNames::importGestures},
        KeyCase{"settings", QKeySequence(Qt::CTRL | Qt::Key_Comma), FocusIn::gestureList,
                NotificationNames::openSettingsWindow},
        KeyCase{"show main window", QKeySequence(Qt::CTRL | Qt::Key_0), FocusIn::detail,
                NotificationNames::openMainWindow},
        KeyCase{"delete selected application", QKeySequence(Qt::CTRL | Qt::Key_Backspace), FocusIn::sidebar,
                NotificationNames::deleteApp},
        KeyCase{"toggle recognition", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), FocusIn::gestureList, {}},
        KeyCase{"quit", QKeySequence(Qt::CTRL | Qt::Key_Q), FocusIn::sidebar, {}}),
    [](const ::testing::TestParamInfo<KeyCase> &info) {
        // The index keeps the names apart, since several rows share a function: the first "paste
        // gestures" row is number 2 and becomes "paste_gestures_2". Spaces are replaced because
        // GoogleTest takes only letters, digits and underscores here.
        QString name = QString::fromLatin1(info.param.function) + QStringLiteral("_") + QString::number(info.index);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

} // namespace
} // namespace sorvel::shell
