/*
 * Drives a shortcut field with simulated keys and checks what it records, what it refuses and what
 * it passes on to the window around it. The fixture puts the field beside a line edit, counts
 * alerts and refusals through callbacks, and replaces real time with a scheduler that moves only
 * when a test advances it. Recording changes the field's text and emits shortcutChanged; a refusal
 * leaves the shortcut alone and starts a highlight that a scheduled task removes. Later tests use
 * dialogs and window actions to check how keys are shared with shortcuts, Escape and the default
 * button.
 */
#include "sorvel/ui/keyboard_shortcut_recorder.h"

#include <foundation/manual_scheduler.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace sorvel::ui {
namespace {

// Members are destroyed in reverse order, so the window, with the recorder as its child, goes
// before the scheduler and the strings the recorder was given.
class KeyboardShortcutRecorderTest : public ::testing::Test {
protected:
    KeyboardShortcutRecorderTest() {
        recorder = new KeyboardShortcutRecorder(strings, scheduler, &window);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(recorder);
        layout->addWidget(other);
        recorder->setAlertSound([this] { ++alerts; });
        recorder->setOnInvalidAttempt([this] { ++invalidAttempts; });
        window.show();
        // Makes the window active for Qt without waiting for the window system, which setFocus()
        // below needs to take effect at once.
        QApplication::setActiveWindow(&window);
        recorder->setFocus();
    }

    // The key goes straight to the recorder, wherever the focus is. QTest offers it to the
    // shortcut system first, as for real typing, which the tests with actions rely on.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(recorder, key, modifiers);
    }

    KeyStringLookup strings;
    foundation::ManualScheduler scheduler;
    QWidget window;
    KeyboardShortcutRecorder *recorder;
    QLineEdit *other;
    int alerts = 0;
    int invalidAttempts = 0;
};

TEST_F(KeyboardShortcutRecorderTest, ShowsItsPlaceholderAndAccessibilityTextsFromTheSharedTable) {
    // The lookup used here answers with the key itself, so the tests compare keys and do not
    // depend on a translation.
    EXPECT_EQ(recorder->placeholderText(), u"shortcuts.recorder.placeholder");
    EXPECT_EQ(recorder->accessibleName(), u"shortcuts.recorder.accessibility");
    EXPECT_EQ(recorder->accessibleDescription(), u"shortcuts.recorder.accessibility.hint");
    EXPECT_TRUE(recorder->text().isEmpty());
}

TEST_F(KeyboardShortcutRecorderTest, RecordsACombinationIntoTheFieldAndTheBinding) {
    QSignalSpy changes(recorder, &KeyboardShortcutRecorder::shortcutChanged);
    press(Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
    // The modifiers are written in a fixed order, not the order in which they were passed to
    // press.
    EXPECT_EQ(recorder->shortcut(), u"Ctrl+Shift+K");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), u"Ctrl+Shift+K");
    EXPECT_EQ(alerts, 0);
}

// A settings row: a label, the field and a button, with room to spare. The whole combination must be readable, not
// only its last keys.
TEST_F(KeyboardShortcutRecorderTest, ALongCombinationIsShownWhole) {
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->addWidget(new QLabel(QStringLiteral("Turn recognition on or off"), &row), 1);
    auto *field = new KeyboardShortcutRecorder(strings, scheduler, &row);
    layout->addWidget(field);
    layout->addWidget(new QPushButton(QStringLiteral("Clear"), &row));
    row.resize(900, row.sizeHint().height());
    row.show();

    // The width left for text inside the frame, as the current style reports it, less 4 units.
    // Asking the style keeps the check valid for themes with other frames.
    const auto textRoom = [field] {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        return contents.width() - 4;
    };
    // An empty field shows its placeholder, so that is the text that has to fit then.
    const auto needed = [field] {
        return field->fontMetrics().horizontalAdvance(field->text().isEmpty() ? field->placeholderText()
                                                                              : field->text());
    };
    // Applies the sizes immediately. Otherwise the check would read the old width until the event
    // loop handled the layout request.
    layout->activate();
    EXPECT_LE(needed(), textRoom()) << "placeholder";

    // All four modifiers with a key of a long name, to get a text much wider than the usual one.
    field->record(Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    ASSERT_TRUE(field->text().startsWith(QStringLiteral("Ctrl+"))) << field->text().toStdString();
    layout->activate();
    EXPECT_LE(needed(), textRoom()) << field->text().toStdString();
}

TEST_F(KeyboardShortcutRecorderTest, RefusesAPlainKeyWithAlertCallbackAndATimedRedBorder) {
    // A shortcut is set beforehand, and before the spy exists, so the test can see that a refusal
    // neither changes nor reports it.
    recorder->setShortcut(QStringLiteral("⌘ + J"));
    QSignalSpy changes(recorder, &KeyboardShortcutRecorder::shortcutChanged);

    press(Qt::Key_K);

    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(invalidAttempts, 1);
    EXPECT_TRUE(recorder->isShowingInvalidHighlight());
    EXPECT_EQ(recorder->shortcut(), u"⌘ + J");
    EXPECT_EQ(changes.count(), 0);

    // The highlight lasts 800 ms: it is still there at 799 and gone one millisecond later.
    scheduler.advance(799ms);
    EXPECT_TRUE(recorder->isShowingInvalidHighlight());
    scheduler.advance(1ms);
    EXPECT_FALSE(recorder->isShowingInvalidHighlight());
}

TEST_F(KeyboardShortcutRecorderTest, ASecondRefusalRestartsTheHighlight) {
    press(Qt::Key_K);
    scheduler.advance(500ms);
    press(Qt::Key_F5);
    // The clock is now at 1000 ms. The first refusal alone would have ended at 800, but the
    // second, at 500, moved the end to 1300, which the last 300 ms reach.
    scheduler.advance(500ms);
    EXPECT_TRUE(recorder->isShowingInvalidHighlight()) << "still red 0.8 s after the first refusal";
    EXPECT_EQ(scheduler.pendingCount(), 1) << "one reset pending at most";
    scheduler.advance(300ms);
    EXPECT_FALSE(recorder->isShowingInvalidHighlight());
}

TEST_F(KeyboardShortcutRecorderTest, AValidCombinationOrLosingFocusRemovesTheHighlightAtOnce) {
    press(Qt::Key_K);
    press(Qt::Key_F5, Qt::MetaModifier);
    EXPECT_FALSE(recorder->isShowingInvalidHighlight());
    EXPECT_EQ(recorder->shortcut(), u"Super+F5");
    // The pending reset was cancelled, not left to fire later, when it could cut short the
    // highlight of a newer refusal.
    EXPECT_EQ(scheduler.pendingCount(), 0);

    press(Qt::Key_K);
    ASSERT_TRUE(recorder->isShowingInvalidHighlight());
    other->setFocus();
    EXPECT_FALSE(recorder->isShowingInvalidHighlight());
}

TEST_F(KeyboardShortcutRecorderTest, APendingResetOutlivedByNoFieldDoesNothing) {
    press(Qt::Key_K);
    // The reset scheduled by the refusal is still pending here. Deleting the field also takes it
    // out of the window's children, so the window does not delete it again.
    delete recorder;
    recorder = nullptr;
    // One second is past the 800 ms at which the reset was due, and 0 means that no task ran for
    // the deleted field.
    EXPECT_EQ(scheduler.advance(1s), 0);
}

TEST_F(KeyboardShortcutRecorderTest, ModifierKeysOnTheirOwnAreNeitherRecordedNorRefused) {
    // Pressing a modifier is how a combination starts, so a refusal here would sound the alert on
    // the way to every valid shortcut.
    press(Qt::Key_Shift, Qt::ShiftModifier);
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(alerts, 0);
    EXPECT_FALSE(recorder->isShowingInvalidHighlight());
    EXPECT_TRUE(recorder->shortcut().isEmpty());
}

TEST_F(KeyboardShortcutRecorderTest, TheScreensTextIsShownWithoutBeingReportedBack) {
    QSignalSpy changes(recorder, &KeyboardShortcutRecorder::shortcutChanged);
    // A text stored in an older form is kept as it is and shown as every shortcut is shown.
    recorder->setShortcut(QStringLiteral("⌥ + A"));
    EXPECT_EQ(recorder->text(), u"Alt+A");
    EXPECT_EQ(recorder->shortcut(), u"⌥ + A");
    // Setting the same text again and then an empty one are changes from the program, not the
    // user. Reporting them could make a screen save what it has just loaded.
    recorder->setShortcut(QStringLiteral("⌥ + A"));
    recorder->setShortcut(QString());
    EXPECT_TRUE(recorder->text().isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(KeyboardShortcutRecorderTest, ClearingTakesTheCombinationAwayAndReportsItOnce) {
    QSignalSpy changes(recorder, &KeyboardShortcutRecorder::shortcutChanged);
    press(Qt::Key_K, Qt::ControlModifier);
    recorder->clearShortcut();
    EXPECT_TRUE(recorder->text().isEmpty());
    // One report for recording and one for clearing, the second with an empty text.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(1).at(0).toString().isEmpty());
    // An empty field has nothing to take away.
    recorder->clearShortcut();
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(KeyboardShortcutRecorderTest, KeysAreRecordedOrRefusedInsteadOfTriggeringShortcuts) {
    QAction action(QStringLiteral("Close"), &window);
    // The action belongs to the same window as the field, so Ctrl+W would trigger it if the field
    // did not claim the key first.
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    window.addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);

    QAction remove(QStringLiteral("Delete"), &window);
    remove.setShortcut(QKeySequence(Qt::Key_Delete));
    window.addAction(&remove);
    QSignalSpy removed(&remove, &QAction::triggered);

    press(Qt::Key_W, Qt::ControlModifier);
    press(Qt::Key_Delete);

    EXPECT_EQ(triggered.count(), 0);
    EXPECT_EQ(removed.count(), 0) << "a plain key is refused, not passed to a shortcut";
    EXPECT_EQ(alerts, 1);
    // The combination from the first key. The refused Delete after it did not clear it.
    EXPECT_EQ(recorder->shortcut(), u"Ctrl+W");
}

TEST_F(KeyboardShortcutRecorderTest, PlainTabLeavesTheFieldWhileShiftTabIsRecorded) {
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab, which the field has to write as Tab.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(recorder->shortcut(), u"Shift+Tab");
    EXPECT_TRUE(recorder->hasFocus());

    // Tab has to stay free, or a keyboard user could not get out of the field.
    press(Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(alerts, 0);
}

TEST_F(KeyboardShortcutRecorderTest, EscapeAndDeleteAreOrdinaryKeys) {
    press(Qt::Key_Escape);
    press(Qt::Key_Backspace);
    // One alert for each plain key. Neither of them cancels recording or empties the field.
    EXPECT_EQ(alerts, 2);
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(recorder->shortcut(), u"Ctrl+Backspace");
    press(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(recorder->shortcut(), u"Ctrl+Esc");
}

// Refused, Escape still does what it does everywhere: it closes the sheet or window the field sits in.
TEST_F(KeyboardShortcutRecorderTest, APlainEscapeIsRefusedAndGoesOnToCloseTheDialog) {
    QDialog dialog;
    auto *inDialog = new KeyboardShortcutRecorder(strings, scheduler, &dialog);
    inDialog->setShortcut(QStringLiteral("⌘ + K"));
    int refusals = 0;
    inDialog->setAlertSound([&] { ++refusals; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    inDialog->setFocus();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // One key press does two things: the field refuses it with the alert, and the dialog then
    // rejects itself.
    QTest::keyClick(inDialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(inDialog->shortcut(), u"⌘ + K") << "nothing recorded";

    // In a window whose Escape is a shortcut (the settings window), the shortcut gets it.
    QAction close(QStringLiteral("Close"), &window);
    close.setShortcut(QKeySequence(Qt::Key_Escape));
    window.addAction(&close);
    QSignalSpy closed(&close, &QAction::triggered);
    // A window shortcut works only in the active window, and the dialog was the active one until
    // now.
    QApplication::setActiveWindow(&window);
    recorder->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}

// A plain Return is no combination: before one is recorded it is refused, after it goes on to the sheet's default
// button. With a modifier it is recorded like any other key.
TEST_F(KeyboardShortcutRecorderTest, ReturnPressesTheDefaultButtonOnceACombinationIsRecorded) {
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *inDialog = new KeyboardShortcutRecorder(strings, scheduler, &dialog);
    auto *add = new QPushButton(QStringLiteral("Add"), &dialog);
    // The default button is the one that Return presses in a dialog, provided the focused widget
    // lets the key through.
    add->setDefault(true);
    layout->addWidget(inDialog);
    layout->addWidget(add);
    int refusals = 0;
    inDialog->setAlertSound([&] { ++refusals; });
    QSignalSpy pressed(add, &QPushButton::clicked);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    inDialog->setFocus();

    QTest::keyClick(inDialog, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(refusals, 1) << "nothing recorded yet: refused";

    QTest::keyClick(inDialog, Qt::Key_Return, Qt::ControlModifier);
    // The Return key is written as Enter, and with a modifier it does not reach the default
    // button.
    EXPECT_EQ(inDialog->shortcut(), u"Ctrl+Enter");
    EXPECT_EQ(pressed.count(), 0);

    QTest::keyClick(inDialog, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // Keypad keys arrive with KeypadModifier set. It must not count as a modifier, or this press
    // would be recorded instead of pressing the button.
    QTest::keyClick(inDialog, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed.count(), 2) << "the keypad's Enter too";
    EXPECT_EQ(inDialog->shortcut(), u"Ctrl+Enter");
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(inDialog->hasFocus());
}

TEST_F(KeyboardShortcutRecorderTest, Screenshot) {
    const QString folder = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    recorder->resize(220, recorder->sizeHint().height());
    recorder->grab().save(folder + QStringLiteral("/shortcut_recorder_empty.png"));
    press(Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
    recorder->grab().save(folder + QStringLiteral("/shortcut_recorder_recorded.png"));
    // Follows the recording, so the third picture shows the kept combination inside the red
    // border.
    press(Qt::Key_K);
    const QImage refused = recorder->grab().toImage();
    refused.save(folder + QStringLiteral("/shortcut_recorder_refused.png"));
    // The middle of the top row lies on the border, clear of rounded corners. High red with low
    // green tells the refusal's red from a grey or white edge.
    const QColor edge = refused.pixelColor(refused.width() / 2, 0);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 120);
}

} // namespace
} // namespace sorvel::ui
