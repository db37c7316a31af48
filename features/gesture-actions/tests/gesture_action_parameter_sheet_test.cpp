/*
 * Drives the real parameter sheet widget and checks that fields, labels, buttons and menus agree
 * with the model behind them. Input goes in through widgets, through key presses or straight into
 * the model, and the result is read from the widgets, from the model or from the calls the host
 * received. Tests of focus and keys first wait until the window is active, because keyboard focus
 * depends on it. The sheet reports confirm and cancel to the host and does not close itself. Two
 * tests go beyond behaviour: one saves pictures of each kind of sheet, the other looks for names
 * that would be rendered as rich text.
 */
#include "features/gesture_actions/gesture_action_parameter_sheet.h"

#include "gesture_action_parameter_sheet_fixture.h"

#include "features/services/localizer.h"
#include "features/services/string_tables.h"
#include "features/services/testing/rich_text_findings.h"
#include "foundation/manual_scheduler.h"
#include "sorvel/ui/keyboard_shortcut_recorder.h"
#include "sorvel/ui/symbol_icons.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;
using Kind = GesturePendingAction::Kind;
using Mode = GesturePendingAction::Mode;

namespace {

// Adds the scheduler a sheet needs. As a fixture member it outlives the sheets, which are locals
// of the test body and are destroyed first.
struct SheetFixture : ParameterSheetFixture {
    foundation::ManualScheduler scheduler;

    std::unique_ptr<GestureActionParameterSheet> makeSheet(Kind kind, const QString &value = {},
                                                           Mode mode = Mode::add()) {
        // No parent is given, so the unique_ptr alone owns the sheet.
        auto sheet = std::make_unique<GestureActionParameterSheet>(services(), GesturePendingAction(kind, mode), value,
                                                                   callbacks(), scheduler, nullptr);
        return sheet;
    }
};

} // namespace

TEST_F(SheetFixture, TypingAURLShowsTheMessageUntilItIsValidAndConfirmSendsItTrimmed) {
    auto sheet = makeSheet(Kind::openURL);
    EXPECT_EQ(sheet->promptLabel()->text(), u"enter.url"_s);
    EXPECT_EQ(sheet->confirmButton()->text(), u"add"_s);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_TRUE(sheet->validationLabel()->isHidden()) << "nothing typed yet is not an error";

    // QLineEdit emits textEdited only for edits by the user and not for setText, so the signal is
    // sent by hand to stand for typing.
    sheet->valueField()->setText(u"example.com"_s);
    Q_EMIT sheet->valueField()->textEdited(sheet->valueField()->text());
    EXPECT_FALSE(sheet->validationLabel()->isHidden());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());

    sheet->valueField()->setText(u" https://example.com "_s);
    Q_EMIT sheet->valueField()->textEdited(sheet->valueField()->text());
    EXPECT_TRUE(sheet->validationLabel()->isHidden());
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    sheet->confirmButton()->click();
    // Cancel still works after a confirm: the sheet neither closes nor locks itself, since what
    // happens next is up to the host.
    sheet->cancelButton()->click();
    EXPECT_EQ(calls, (QStringList{u"confirm https://example.com"_s, u"cancel"_s}));
}

// The value itself is valid here; it is the host that turned it down. So the host's own text
// appears in the validation label, while the confirm button follows the value and stays enabled.
TEST_F(SheetFixture, AValueTheHostCouldNotKeepShowsWhyUntilTheValueChangesAndMayBeConfirmedAgain) {
    auto sheet = makeSheet(Kind::openURL, u"https://example.com"_s);
    sheet->model().refuseConfirmation(u"Sorvel keeps at most 100,000 actions across all gestures."_s);
    EXPECT_FALSE(sheet->validationLabel()->isHidden());
    EXPECT_EQ(sheet->validationLabel()->text(), u"Sorvel keeps at most 100,000 actions across all gestures."_s);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled()) << "room may have been made meanwhile";

    sheet->valueField()->setText(u"https://example.org"_s);
    Q_EMIT sheet->valueField()->textEdited(sheet->valueField()->text());
    EXPECT_TRUE(sheet->validationLabel()->isHidden());
}

TEST_F(SheetFixture, ReturnInTheURLFieldConfirmsOnlyAValidURLAndEscapeCancels) {
    auto sheet = makeSheet(Kind::openURL);
    sheet->show();
    // A window gets keyboard focus only once it is active. Without the wait, the focus check below
    // would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    QLineEdit *field = sheet->valueField();
    ASSERT_TRUE(field->hasFocus());
    // keyClicks sends real key events, so the field emits textEdited by itself and no signal has
    // to be sent by hand.
    QTest::keyClicks(field, u"not a url"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(calls.isEmpty()) << "nothing valid to confirm yet";

    // The refused text is still in the field, and without clearing it the new address would be
    // typed after it.
    field->clear();
    QTest::keyClicks(field, u"https://example.com"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{u"confirm https://example.com"_s});
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(calls, (QStringList{u"confirm https://example.com"_s, u"cancel"_s}));
}

// The Tab order is chooser, cancel, confirm, value field, and then the chooser again. With no
// value yet the confirm button is disabled, so Tab steps over it.
TEST_F(SheetFixture, ASheetWithAChooserOpensOnItAndTabWalksTheContentBeforeTheButtons) {
    struct Case {
        Kind kind;
        QString chooser;
    };
    for (const auto &[kind, chooser] : {Case{Kind::openFolder, u"action-parameter-choose-folder"_s},
                                        Case{Kind::launchApplication, u"action-parameter-choose-application"_s}}) {
        SCOPED_TRACE(chooser.toStdString());
        auto sheet = makeSheet(kind);
        sheet->show();
        // QApplication::focusWidget() returns null while no window of the program is active, so
        // the wait has to come before the checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        auto *choose = sheet->findChild<QWidget *>(chooser);
        ASSERT_TRUE(choose);
        // Space on the first stop must choose, never cancel the sheet.
        EXPECT_EQ(QApplication::focusWidget(), choose);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), sheet->cancelButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), sheet->valueField()) << "past the disabled confirm button, round again";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), choose);
        // Walking through the sheet must not trigger anything on the way.
        EXPECT_TRUE(calls.isEmpty());
    }
}

TEST_F(SheetFixture, EscapeCountsAsCancelAndTheSheetStaysUntilTheHostClosesIt) {
    auto sheet = makeSheet(Kind::openFolder, {}, Mode::edit(0));
    sheet->show();
    // Rejecting must not hide the sheet. It only tells the host, which decides when to close it,
    // so the sheet is still visible afterwards.
    sheet->reject();
    EXPECT_EQ(calls, QStringList{u"cancel"_s});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->confirmButton()->text(), u"save"_s);
}

TEST_F(SheetFixture, TheHostsValueShowsInTheReadOnlyFields) {
    install(u"org.gnome.Nautilus"_s, u"Files"_s);
    auto sheet = makeSheet(Kind::launchApplication);
    EXPECT_TRUE(sheet->valueField()->isReadOnly());
    EXPECT_EQ(sheet->valueField()->text(), QString());
    // The value is set in the model, as a host does after its picker returns. The field then shows
    // the application's name, while the model keeps the id.
    sheet->model().setValue(u"org.gnome.Nautilus"_s);
    EXPECT_EQ(sheet->valueField()->text(), u"Files"_s);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
}

// The running applications are followed only while the menu that offers them is open; then a launch or an end shows
// at once.
TEST_F(SheetFixture, TheOpenApplicationMenuFollowsLaunchesAndEndsAndNothingIsFollowedOnceClosed) {
    install(u"firefox-esr"_s, u"Firefox"_s);
    install(u"org.gnome.gedit"_s, u"gedit"_s);
    auto sheet = makeSheet(Kind::launchApplication);
    sheet->show();
    QMenu *menu = sheet->menuButton()->menu();
    EXPECT_EQ(runningApps.observers(), 0);
    // popup() returns at once, unlike exec(), so the test can go on changing the running
    // applications while the menu is open.
    menu->popup(sheet->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(runningApps.observers(), 1);
    // With nothing running, only the entry for browsing is there, without a separator.
    ASSERT_EQ(menu->actions().size(), 1);
    runningApps.setRunningApps({app(u"firefox-esr"_s, u"Firefox"_s)});
    // One application, the separator and the entry for browsing make three.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Firefox"_s);
    // Highlighted before the next change, to prove that refilling an open menu keeps the user's
    // place instead of dropping the highlight.
    menu->setActiveAction(menu->actions().at(0));
    runningApps.setRunningApps({app(u"firefox-esr"_s, u"Firefox"_s), app(u"org.gnome.gedit"_s, u"gedit"_s)});
    // Two applications, the separator and the entry for browsing make four.
    ASSERT_EQ(menu->actions().size(), 4);
    ASSERT_NE(menu->activeAction(), nullptr);
    // Compared by text and not by pointer, because the refilled menu may hold new actions for the
    // same application.
    EXPECT_EQ(menu->activeAction()->text(), u"Firefox"_s);

    menu->hide();
    EXPECT_EQ(runningApps.observers(), 0);
    // With the menu hidden, this change must have no effect: the four old entries remain although
    // nothing runs any more.
    runningApps.setRunningApps({});
    EXPECT_EQ(menu->actions().size(), 4) << "not followed while closed";
}

TEST_F(SheetFixture, TheApplicationMenuListsRunningApplicationsThenBrowse) {
    auto sheet = makeSheet(Kind::launchApplication);
    QMenu *menu = sheet->menuButton()->menu();
    // The signal is sent by hand to fill the menu without opening a popup on screen.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    // The only entry is the one for browsing, and it leaves the choice to the host.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(calls, QStringList{u"pick application"_s});

    // A running program without an installed entry could not be launched, so it is not offered.
    install(u"firefox-esr"_s, u"Firefox"_s);
    // Three programs will run but only two are installed, so logwin drops out: two applications, a
    // separator and the entry for browsing make four actions.
    install(u"org.gnome.gedit"_s, u"gedit"_s);
    runningApps.setRunningApps(
        {app(u"firefox-esr"_s, u"Firefox"_s), app(u"logwin"_s, u"logwin"_s), app(u"org.gnome.gedit"_s, u"gedit"_s)});
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Firefox"_s);
    EXPECT_EQ(menu->actions().at(1)->text(), u"gedit"_s);
    EXPECT_TRUE(menu->actions().at(2)->isSeparator());
    // Choosing a running application writes its id into the model directly, without asking the
    // host.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(sheet->model().value(), u"org.gnome.gedit"_s);
    EXPECT_TRUE(sheet->model().canConfirm());
}

TEST_F(SheetFixture, TheShortcutsAreaShowsLoadingThenTheMenuOrTheFailure) {
    auto sheet = makeSheet(Kind::runShortcut);
    sheet->show();
    // Showing the sheet starts the listing, and the loading hint stays until the scripted reply
    // arrives.
    EXPECT_NE(sheet->findChild<QWidget *>(u"action-parameter-shortcuts-loading"_s), nullptr);
    shortcuts.reply(QStringList{u"Make Tea"_s, u"Water Plants"_s});
    ASSERT_NE(sheet->menuButton(), nullptr);
    // This menu holds only the listed names, in the order of the listing, so index 1 is Water
    // Plants.
    const auto items = sheet->menuButton()->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    items.at(1)->trigger();
    EXPECT_EQ(sheet->valueField()->text(), u"Water Plants"_s);

    // A second sheet is needed for the failure, as the first one already has its names.
    auto failing = makeSheet(Kind::runShortcut);
    failing->show();
    shortcuts.reply(ordane::ShortcutsListError::cliUnavailable);
    // Lets queued events run before the children are looked up.
    QApplication::processEvents();
    EXPECT_EQ(failing->menuButton(), nullptr);
    EXPECT_NE(failing->findChild<QLabel *>(u"action-parameter-shortcuts-failed"_s), nullptr);
}

TEST_F(SheetFixture, TheRecorderWritesTheValueAndARefusedPressShowsTheHint) {
    auto sheet = makeSheet(Kind::keyboardShortcut);
    auto *recorder = sheet->recorder();
    ASSERT_NE(recorder, nullptr);
    // Replaces the alert for a refused press with nothing, so that the test makes no sound.
    recorder->setAlertSound([] {});
    // Looked up once and kept: the same label is hidden and shown again as the message comes and
    // goes.
    auto *message = sheet->findChild<QLabel *>(u"action-parameter-recorder-message"_s);
    // K without a modifier is refused. The hint appears, and the next press with Ctrl and Shift
    // removes it.
    recorder->record(Qt::Key_K, Qt::NoModifier);
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(), u"shortcuts.recorder.validation.modifier"_s);

    recorder->record(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(message->isHidden());
    EXPECT_FALSE(sheet->model().value().isEmpty());
    // What the recorder writes, the action library must read.
    EXPECT_TRUE(sheet->confirmButton()->isEnabled()) << sheet->model().value().toStdString();

    sheet->findChild<QPushButton *>(u"action-parameter-clear-shortcut"_s)->click();
    EXPECT_EQ(sheet->model().value(), QString());
    // Clearing must reach the recorder as well as the model; otherwise it would go on showing a
    // combination that is no longer the value.
    EXPECT_EQ(recorder->shortcut(), QString());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
}

// The keyboard alone: the sheet opens on the recorder, the combination is pressed, Return adds it.
TEST_F(SheetFixture, ReturnAfterARecordedCombinationConfirmsIt) {
    auto sheet = makeSheet(Kind::keyboardShortcut);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    auto *recorder = sheet->recorder();
    ASSERT_EQ(QApplication::focusWidget(), recorder);
    recorder->setAlertSound([] {});
    QTest::keyClick(recorder, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(sheet->confirmButton()->isEnabled());

    // Return without a modifier is not taken as a new combination here. It confirms the one
    // recorded before, and only once.
    QTest::keyClick(recorder, Qt::Key_Return);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls.first().startsWith(u"confirm "_s)) << calls.first().toStdString();
    // The expected text is read from the model, so the test does not depend on how the recorder
    // spells the combination.
    EXPECT_EQ(calls.first(), u"confirm "_s + sheet->model().value());
}

TEST_F(SheetFixture, ANewKindRebuildsTheContent) {
    auto sheet = makeSheet(Kind::openURL);
    sheet->show();
    // The sheet is already visible when the kind changes, so it has to replace its content in
    // place and start the listing without being shown again.
    sheet->setAction(GesturePendingAction(Kind::runShortcut, Mode::add()));
    EXPECT_EQ(sheet->promptLabel()->text(), u"enter.shortcut.name"_s);
    // valueField() is asked again after the rebuild, because a pointer taken before it might
    // belong to the old content.
    EXPECT_EQ(sheet->valueField()->objectName(), u"action-parameter-shortcut-name"_s);
    EXPECT_EQ(shortcuts.requests, 1);
}

TEST_F(SheetFixture, ScreenshotsOfTheSheetForEachKindOfContent) {
    const auto tables = std::make_shared<const StringTables>(StringTables::load());
    // The languages are fixed to English, so the pictures do not depend on the settings of the
    // machine.
    LocalizedStringLookup english(tables, [] { return QStringList{u"en"_s}; });
    // Takes the fixture's services and swaps only the string lookup, so the pictures show real
    // wording instead of keys.
    auto withText = [&] {
        auto result = services();
        return GestureActionParameterSheetServices{result.runningAppsStore,
                                                   result.registeredAppsStore,
                                                   result.shortcutsListing,
                                                   result.applicationQuery,
                                                   english,
                                                   result.log};
    };
    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    // mkpath also succeeds when the folder is already there, so the test can run repeatedly.
    ASSERT_TRUE(QDir().mkpath(directory));
    install(u"org.gnome.Nautilus"_s, u"Files"_s);
    struct Shot {
        Kind kind;
        QString value;
        QString file;
    };
    // The values are chosen for what they show: example.com has no scheme, so its picture includes
    // the validation message, and the empty folder shows a sheet before anything was chosen.
    for (const auto &shot : QList<Shot>{{Kind::openURL, u"example.com"_s, u"sheet-url.png"_s},
                                        {Kind::keyboardShortcut, u"⇧ + ⌘ + T"_s, u"sheet-keyboard-shortcut.png"_s},
                                        {Kind::openFolder, QString(), u"sheet-folder.png"_s},
                                        {Kind::launchApplication, u"org.gnome.Nautilus"_s, u"sheet-application.png"_s},
                                        {Kind::runShortcut, u"Make Tea"_s, u"sheet-shortcut.png"_s}}) {
        GestureActionParameterSheet sheet(withText(), GesturePendingAction(shot.kind, Mode::add()), shot.value,
                                          callbacks(), scheduler, nullptr);
        sheet.show();
        // Only the shortcut sheet leaves a request waiting. It is pictured twice: first while
        // loading, then, after the scripted failure, with the hint for entering a name by hand.
        if (shortcuts.hasPendingRequest()) {
            QApplication::processEvents();
            EXPECT_TRUE(sheet.grab().save(directory + u"/sheet-shortcut-loading.png"_s));
            shortcuts.reply(ordane::ShortcutsListError::cliUnavailable);
        }
        // Lets pending layout and paint events run, so that the picture shows the final state.
        QApplication::processEvents();
        EXPECT_TRUE(sheet.grab().save(directory + u"/"_s + shot.file));
    }
}

TEST_F(SheetFixture, TheSheetsWindowIsNamedAfterWhatItAsksFor) {
    auto sheet = makeSheet(Kind::openURL);
    EXPECT_FALSE(sheet->windowTitle().isEmpty());
    // The title is compared with the prompt, so both have to come from the same text for the kind.
    EXPECT_EQ(sheet->windowTitle(), sheet->model().promptText());
}

TEST_F(SheetFixture, AMessageOfSeveralLinesGetsTheHeightItNeedsOnceTheSheetIsShown) {
    auto sheet = makeSheet(Kind::openURL);
    sheet->show();
    QApplication::processEvents();
    const QString message =
        u"Enter a full address that starts with a scheme, such as https://. Local files (file:), javascript: and "
        u"data: addresses cannot be opened. Another sentence, so that the message wraps at any width."_s;
    // The message arrives after the sheet was laid out without one, so the sheet has to make room
    // for it while it is visible.
    sheet->model().refuseConfirmation(message);
    QApplication::processEvents();

    const QLabel *label = sheet->validationLabel();
    ASSERT_TRUE(label->isVisible());
    // Checks the test's own premise: if the text fitted on one line, the height check below would
    // prove nothing about wrapping.
    ASSERT_GT(label->heightForWidth(label->width()), label->fontMetrics().height()) << "the message wraps";
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line of the message is cut";
    // Both positions are only comparable because label and button lie in the same parent's
    // coordinates.
    EXPECT_LE(label->geometry().bottom(), sheet->confirmButton()->geometry().top()) << "nor covered by the buttons";
}

// Application names come from desktop entries and shortcut names from the shortcuts listing: the sheet's fields,
// labels and menus show them as they are, for each kind of sheet that names them.
TEST_F(SheetFixture, ShowsHostileApplicationAndShortcutNamesAsPlainText) {
    using sorvel::features::testing::hostileName;
    // The same name is installed, running and registered, so it reaches the sheet whichever source
    // the lookup takes it from.
    install(u"org.example.Hostile"_s, hostileName);
    runningApps.setRunningApps({app(u"org.example.Hostile"_s, hostileName)});
    registeredApps.add(app(u"org.example.Hostile"_s, hostileName));

    auto application = makeSheet(Kind::launchApplication, u"org.example.Hostile"_s);
    application->show();
    // Fills the menu without opening it, so that its entries can be searched too.
    Q_EMIT application->menuButton()->menu()->aboutToShow();
    // More than the entry for browsing must be there, or the search would not see the
    // application's name in the menu.
    ASSERT_GT(application->menuButton()->menu()->actions().size(), 1);
    QStringList findings =
        sorvel::features::testing::richTextFindings(*application, {application->menuButton()->menu()});
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

    auto shortcut = makeSheet(Kind::runShortcut, hostileName);
    shortcut->show();
    // The listing returns the very name the sheet was opened with, so it appears both in the field
    // and as a menu entry.
    shortcuts.reply(QStringList{hostileName});
    ASSERT_NE(shortcut->menuButton(), nullptr);
    findings = sorvel::features::testing::richTextFindings(*shortcut, {shortcut->menuButton()->menu()});
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

    // The folder sheet has no list of names; here the name comes in as the value itself.
    auto folder = makeSheet(Kind::openFolder, hostileName);
    folder->show();
    findings = sorvel::features::testing::richTextFindings(*folder);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}
