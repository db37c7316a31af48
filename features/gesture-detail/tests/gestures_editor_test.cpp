/*
 * Exercises the sheet that adds or edits a gesture at two levels: through its view model alone for
 * naming, saving, duplicate checks and recording, and through the real widget for focus, keys,
 * buttons, alerts and geometry. Each case works against its own fixture, which holds the gesture
 * store, the applications, the recogniser and the defaults, so a gesture added through the fixture
 * is what the editor then finds taken. Strokes reach the editor as recogniser state published by
 * the fixture, and a successful save is read back from the store. An edited gesture has to be in
 * the store before its editor can save it.
 */
#include "gesture_detail_fixture.h"

#include "features/gesture_detail/gestures_editor_view.h"
#include "features/services/testing/rich_text_findings.h"

#include "sorvel/core/defaults_keys.h"

#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using sorvel::features::testing::GestureDetailFixture;
using D = pellum::GestureDirection;

namespace {

// GoogleTest builds a new instance for each case, so stored gestures, defaults and recogniser
// counters start afresh. Models and sheets are locals of the test body and are therefore destroyed
// before the fixture whose services they work with.
struct EditorTest : ::testing::Test {
    GestureDetailFixture fixture;

    std::unique_ptr<GesturesEditorViewModel> model(GesturesEditorMode mode,
                                                   GestureScope scope = GestureScope::global()) {
        auto made =
            std::make_unique<GesturesEditorViewModel>(std::move(mode), std::move(scope), fixture.editorServices());
        // Takes the place of the widget's show, so a case without a sheet still starts from the
        // state an open one has: an edited gesture's name and pattern can be read straight away.
        made->sheetShown();
        return made;
    }
};

} // namespace

TEST(GesturesEditorModeTest, IdentifiesTheSheetAndNamesItsTitles) {
    GestureDetailFixture fixture;
    const auto gesture = GestureInfo::make(QStringLiteral("A"), {D::up}, {}, GestureScope::global());
    const auto edit = GesturesEditorMode::edit(gesture);
    // Only the identifier is upper-cased, the prefix stays as it is. Two edited gestures therefore
    // have different ids, while adding has one fixed id.
    EXPECT_EQ(edit.id(), QStringLiteral("edit-") + gesture.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(GesturesEditorMode::add().id(), QStringLiteral("add"));
    EXPECT_EQ(edit.sheetTitle(fixture.strings), QStringLiteral("Edit Gesture"));
    EXPECT_EQ(edit.confirmButtonTitle(fixture.strings), QStringLiteral("Save"));
    EXPECT_EQ(GesturesEditorMode::add().sheetTitle(fixture.strings), QStringLiteral("Add Gesture"));
    EXPECT_EQ(GesturesEditorMode::add().confirmButtonTitle(fixture.strings), QStringLiteral("Add"));
}

TEST_F(EditorTest, DefaultNamesTakeTheFirstFreeCounterOfTheScope) {
    // Names 1, 2 and 4 are taken, so the first free counter is 3. Counting the stored gestures and
    // adding one would give 4, which is in use, and going on from the highest would give 5 and
    // leave the gap.
    fixture.addGesture(QStringLiteral("Gesture 1"), {D::up});
    fixture.addGesture(QStringLiteral("Gesture 2"), {D::down});
    fixture.addGesture(QStringLiteral("Gesture 4"), {D::left});
    EXPECT_EQ(model(GesturesEditorMode::add())->defaultName(), QStringLiteral("Gesture 3"));

    // Another scope's names do not count; an unregistered application is named by its identifier.
    const auto appScope = GestureScope::app(QStringLiteral("org.example.Editor"));
    EXPECT_EQ(model(GesturesEditorMode::add(), appScope)->defaultName(),
              QStringLiteral("org.example.Editor Gesture 1"));
    // Registering the application changes the prefix from its identifier to its name. "Editor
    // Gesture 1" is then taken within this scope, so the counter moves on to 2.
    fixture.apps->add(AppInfo{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), true, {}});
    fixture.addGesture(QStringLiteral("Editor Gesture 1"), {D::up}, {}, appScope);
    EXPECT_EQ(model(GesturesEditorMode::add(), appScope)->defaultName(), QStringLiteral("Editor Gesture 2"));
}

TEST_F(EditorTest, SavingANewGestureTrimsTheNameFallsBackToTheDefaultAndMarksOnboarding) {
    auto editor = model(GesturesEditorMode::add());
    int dismissals = 0;
    QObject::connect(editor.get(), &GesturesEditorViewModel::dismissRequested, [&] { ++dismissals; });
    editor->setName(QStringLiteral("  Back \n"));
    editor->setPattern({D::left});
    ASSERT_TRUE(editor->save());
    // The same model saves a second time, since asking for dismissal does not end its use. This
    // name trims to nothing and gets the default instead; "Back" holds no counter, so that default
    // is "Gesture 1".
    editor->setName(QStringLiteral(" \n\t "));
    editor->setPattern({D::right});
    ASSERT_TRUE(editor->save());

    const auto stored = fixture.gestures->gestures(GestureScope::global());
    // Stops the case here when the count is wrong, because the lines below index both entries.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].name, QStringLiteral("Back"));
    EXPECT_EQ(stored[1].name, QStringLiteral("Gesture 1"));
    EXPECT_TRUE(stored[1].actions.isEmpty());
    // One request for each successful save, so the sheet closes only by this signal and not by the
    // return value.
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(fixture.defaults.get(DefaultsKeys::Onboarding::onboardingGesturePerformed));
}

TEST_F(EditorTest, EditingKeepsIdentifierAndActionsAndCountsItsOwnNameAsTaken) {
    const auto stored =
        fixture.addGesture(QStringLiteral("Gesture 1"), {D::up}, {GestureAction::core(ordane::Action::copy())});
    auto editor = model(GesturesEditorMode::edit(stored));
    EXPECT_EQ(editor->name(), QStringLiteral("Gesture 1"));
    EXPECT_EQ(editor->pattern(), (GesturePattern{D::up}));
    // Its own pattern is no duplicate.
    EXPECT_FALSE(editor->isDuplicatePattern());
    EXPECT_TRUE(editor->canConfirm());

    // An emptied name asks for a default. The store still holds "Gesture 1" for this very gesture
    // and it is not left out of the search, so the result is "Gesture 2".
    editor->setName(QString());
    editor->setPattern({D::up, D::down});
    ASSERT_TRUE(editor->save());
    const auto saved = fixture.gestures->gesture(stored.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Gesture 2"));
    EXPECT_EQ(saved->pattern, (GesturePattern{D::up, D::down}));
    // The sheet has no field for actions, so a save has to carry them over; otherwise renaming a
    // gesture would strip what it does.
    EXPECT_EQ(saved->actions, stored.actions);
}

TEST_F(EditorTest, ARefusedSaveAsksForTheAlertAndChangesNothing) {
    fixture.addGesture(QStringLiteral("Taken"), {D::up});
    auto editor = model(GesturesEditorMode::add());
    int alerts = 0;
    QObject::connect(editor.get(), &GesturesEditorViewModel::saveRefused, [&] { ++alerts; });
    // The outer spaces are there to show that a refused save leaves the entry as typed: the check
    // further down expects them untrimmed.
    editor->setName(QStringLiteral(" Mine "));
    editor->setPattern({D::up});
    EXPECT_TRUE(editor->isDuplicatePattern());
    EXPECT_FALSE(editor->canConfirm());
    // The store is the last word even when the button would have been enabled.
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(editor->name(), QStringLiteral(" Mine "));
    EXPECT_EQ(fixture.gestures->allGestures().size(), 1);
    // Asks whether the key was written at all, not for its value, so even storing false on a
    // refused save would be noticed.
    EXPECT_FALSE(fixture.defaults.has(DefaultsKeys::Onboarding::onboardingGesturePerformed));
}

TEST_F(EditorTest, ASaveThatWouldPassAStoreWideBoundSaysWhichAndKeepsTheSheetOpen) {
    const auto kept = fixture.addGesture(QStringLiteral("Kept"), {D::up});
    // One gesture is stored and one is allowed, so the store is exactly full and the next addition
    // passes the bound. The new pattern, down, is free, which rules out a duplicate as the reason
    // for the refusal.
    fixture.gestures->maximumGestures = 1;
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.show();
    int duplicates = 0;
    // Counts the signal used for the other refusals, to prove that a full store takes a separate
    // path with its own alert.
    QObject::connect(&sheet.model(), &GesturesEditorViewModel::saveRefused, [&] { ++duplicates; });
    sheet.model().setName(QStringLiteral("Mine"));
    sheet.model().setPattern({D::down});

    EXPECT_FALSE(sheet.model().save());
    ASSERT_TRUE(sheet.storageFullAlert());
    EXPECT_TRUE(sheet.storageFullAlert()->informativeText().startsWith(u"Sorvel keeps at most 1 gestures."))
        << sheet.storageFullAlert()->informativeText().toStdString();
    EXPECT_EQ(duplicates, 0) << "not told as a duplicate";
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(fixture.gestures->allGestures().size(), 1);
    sheet.storageFullAlert()->accept();

    // Changing a stored gesture takes no more room.
    auto editor = model(GesturesEditorMode::edit(kept));
    // The store is still at its limit of one here. An edit replaces an entry, so the bound must
    // apply to additions only, or a full store could no longer be changed.
    editor->setName(QStringLiteral("Renamed"));
    EXPECT_TRUE(editor->save());
}

TEST_F(EditorTest, SavingAnEditedGestureKeepsTheActionsItHasWhenItIsSaved) {
    const auto stored =
        fixture.addGesture(QStringLiteral("Back"), {D::left}, {GestureAction::core(ordane::Action::copy())});
    auto editor = model(GesturesEditorMode::edit(stored));
    // Meanwhile the detail pane adds an action to the same gesture.
    auto changed = stored;
    // The editor was opened with a gesture that has the copy action alone, and the store now has
    // copy and paste. Writing the opened gesture back whole would lose paste, so a save must take
    // name and pattern from the sheet and the actions from the store.
    changed.actions.append(GestureAction::core(ordane::Action::paste()));
    ASSERT_TRUE(fixture.gestures->update(changed));

    editor->setPattern({D::left, D::up});
    ASSERT_TRUE(editor->save());
    const auto saved = fixture.gestures->gesture(stored.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pattern, (GesturePattern{D::left, D::up}));
    EXPECT_EQ(saved->actions, changed.actions);
}

TEST_F(EditorTest, ARefusedSaveIsToldByItsRealReason) {
    using Refusal = GesturesEditorViewModel::SaveRefusal;
    const auto taken = fixture.addGesture(QStringLiteral("Taken"), {D::up});
    const auto edited = fixture.addGesture(QStringLiteral("Edited"), {D::down});

    // The pattern is another gesture's: that gesture is named.
    auto duplicate = model(GesturesEditorMode::add());
    // No name is set, so the refusal can come from the pattern alone.
    duplicate->setPattern({D::up});
    EXPECT_FALSE(duplicate->save());
    EXPECT_EQ(duplicate->saveRefusal(),
              (Refusal{QStringLiteral("Pattern Already Used"),
                       QStringLiteral("\u201cTaken\u201d in this scope already uses this pattern. Record a different "
                                      "pattern.")}));

    // The edited gesture was deleted while the sheet was open.
    auto gone = model(GesturesEditorMode::edit(edited));
    gone->setPattern({D::right});
    // Removed after the editor has opened and taken a new, free pattern, so the missing gesture is
    // the one thing left that can stop the save. It must not be added again under its old
    // identifier.
    fixture.gestures->remove(edited);
    EXPECT_FALSE(gone->save());
    EXPECT_EQ(gone->saveRefusal(), (Refusal{QStringLiteral("Gesture Not Saved"),
                                            QStringLiteral("This gesture was deleted while it was being edited.")}));
    EXPECT_FALSE(fixture.gestures->gesture(edited.id)) << "nothing is stored in its place";
    EXPECT_EQ(fixture.gestures->gesture(taken.id)->name, QStringLiteral("Taken"));
}

TEST_F(EditorTest, RecordingTakesTheStrokeAndRestoresARecogniserThatWasOff) {
    auto editor = model(GesturesEditorMode::add());
    editor->setPattern({D::left});
    editor->startRecording();
    // Starting drops the previous pattern at once, before a stroke has arrived, so an old pattern
    // cannot be taken for the result of the new recording.
    EXPECT_TRUE(editor->pattern().isEmpty());
    EXPECT_TRUE(editor->isWaitingForGesture());
    // The list holds each write of registration mode in order. The recogniser was off, so the
    // editor also has to start it.
    EXPECT_EQ(fixture.recognizer->registrationModeWrites, (std::vector<bool>{true}));
    EXPECT_EQ(fixture.recognizer->startCount, 1);

    // A stroke without directions keeps the wait.
    fixture.drawStroke({});
    EXPECT_TRUE(editor->isWaitingForGesture());

    fixture.drawStroke({D::up, D::right, D::up});
    EXPECT_FALSE(editor->isWaitingForGesture());
    EXPECT_EQ(editor->pattern(), (GesturePattern{D::up, D::right, D::up}));
    // One write on starting and one on finishing: the stroke without directions has added none.
    // The single stop pairs with the editor's own start and puts the recogniser back to off.
    EXPECT_EQ(fixture.recognizer->registrationModeWrites, (std::vector<bool>{true, false}));
    EXPECT_EQ(fixture.recognizer->stopCount, 1);
}

TEST_F(EditorTest, CancellingOrClosingWhileWaitingLeavesAnEnabledRecogniserRunning) {
    // With the recogniser already running, the editor only switches registration mode. Neither
    // start nor stop may be called, or cancelling would end recognition for the rest of the
    // program.
    fixture.setRecognizerEnabled(true);
    auto editor = model(GesturesEditorMode::add());
    editor->setPattern({D::left});
    editor->startRecording();
    EXPECT_EQ(fixture.recognizer->startCount, 0);
    editor->cancelRecording();
    // Cancelling does not bring back the pattern that was there before recording began.
    EXPECT_TRUE(editor->pattern().isEmpty());
    EXPECT_FALSE(editor->isWaitingForGesture());
    EXPECT_EQ(fixture.recognizer->stopCount, 0);

    fixture.setRecognizerEnabled(false);
    editor->startRecording();
    // Hiding the sheet while it waits has to end the recording as cancelling does; otherwise the
    // recogniser would stay in registration mode with no editor to take the stroke.
    editor->sheetHidden();
    // Two rounds of on and off. The counts below come from the second round alone, since only
    // there was the recogniser off beforehand.
    EXPECT_EQ(fixture.recognizer->registrationModeWrites, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(fixture.recognizer->startCount, 1);
    EXPECT_EQ(fixture.recognizer->stopCount, 1);
}

TEST_F(EditorTest, ClearingEmptiesThePatternAndTheDuplicateFootnote) {
    fixture.addGesture(QStringLiteral("Taken"), {D::down});
    auto editor = model(GesturesEditorMode::add());
    editor->startRecording();
    fixture.drawStroke({D::down});
    EXPECT_TRUE(editor->isDuplicatePattern());
    editor->clearPattern();
    EXPECT_FALSE(editor->isDuplicatePattern());
    EXPECT_TRUE(editor->pattern().isEmpty());
    // The duplicate is gone, yet an empty pattern cannot be confirmed either.
    EXPECT_FALSE(editor->canConfirm());
}

TEST_F(EditorTest, GestureColourFallsBackToTheAccentWhenTheStoredValueIsNoColour) {
    auto editor = model(GesturesEditorMode::add());
    const QColor accent(Qt::magenta);
    // With nothing stored, the key's own default applies and not the accent. The accent is kept
    // for stored values that cannot be read as a colour.
    EXPECT_EQ(editor->gestureColor(accent), QColor(QStringLiteral("#007AFF")));
    // An empty value, text that names no colour and raw control bytes all have to end in the
    // accent, not in an invalid colour.
    for (const auto &bad : {QByteArray(), QByteArrayLiteral("not a colour"), QByteArrayLiteral("\x01\x02")}) {
        fixture.defaults.set(DefaultsKeys::Appearance::gestureColor, bad);
        EXPECT_EQ(editor->gestureColor(accent), accent) << bad.toStdString();
    }
}

TEST_F(EditorTest, AnOpenSheetRedrawsTheThumbnailWhenTheGestureColourChanges) {
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.show();
    sheet.model().setPattern({D::up, D::left});
    // The sheet is told nothing directly: it has to notice the changed default itself while it is
    // open.
    fixture.defaults.set(DefaultsKeys::Appearance::gestureColor, QByteArrayLiteral("#FF8800"));
    EXPECT_EQ(sheet.form()->patternSection()->thumbnailColor(), QColor(QStringLiteral("#FF8800")));
}

TEST_F(EditorTest, SheetDisablesItsButtonsWhileAStrokeIsDrawnAndShowsTheRecordedPattern) {
    fixture.addGesture(QStringLiteral("Other"), {D::down});
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.resize(480, 460);
    sheet.show();
    // A new gesture starts without a pattern, so there is nothing to confirm yet.
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    auto *section = sheet.form()->patternSection();
    EXPECT_EQ(section->state(), GesturePatternEditorSection::State::empty);
    EXPECT_EQ(section->recordButton()->prominence(), GesturePatternRecordButton::Prominence::prominent);

    section->recordButton()->click();
    EXPECT_EQ(section->state(), GesturePatternEditorSection::State::recording);
    EXPECT_TRUE(sheet.form()->nameField()->isReadOnly());
    // Starts from the state the click has just produced and changes single fields, so that the
    // publishes below do not undo the registration mode the editor has switched on.
    auto control = fixture.recognizer->state.control;
    control.isRecording = true;
    fixture.recognizer->publish(control);
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    // Calls the dialog's reject directly because the cancel button is disabled. Closing in the
    // middle of a stroke would leave its end without a receiver, so the request is ignored.
    sheet.reject();
    EXPECT_TRUE(sheet.isVisible());
    // The directions are published while the stroke still counts as being recorded. The flag falls
    // in a publish of its own, and that marks the stroke as finished.
    control.lastRecordedDirections = {D::up, D::right, D::up};
    fixture.recognizer->publish(control);
    control.isRecording = false;
    fixture.recognizer->publish(control);

    EXPECT_EQ(section->state(), GesturePatternEditorSection::State::recorded);
    EXPECT_EQ(section->directionSymbols(),
              (QStringList{QStringLiteral("arrow.up"), QStringLiteral("arrow.right"), QStringLiteral("arrow.up")}));
    EXPECT_EQ(section->recordButton()->prominence(), GesturePatternRecordButton::Prominence::standard);
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
    EXPECT_FALSE(sheet.form()->patternCard()->footnote().has_value());
    sheet.form()->nameField()->setText(QStringLiteral("Up right up"));
    // QLineEdit::setText() does not emit textEdited, which stands for input by the user, so the
    // signal is raised by hand to pass the name on as if typed.
    Q_EMIT sheet.form()->nameField()->textEdited(QStringLiteral("Up right up"));
    sorvel::features::testing::saveScreenshot(sheet, QStringLiteral("editor-recorded"));

    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(fixture.gestures->gestures(GestureScope::global()).last().name, QStringLiteral("Up right up"));
}

TEST_F(EditorTest, SheetTellsWhyNoStrokeCanArriveAndWaitsAsUsualOnceOneCan) {
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.resize(480, 460);
    sheet.show();
    auto *section = sheet.form()->patternSection();
    auto control = fixture.recognizer->state.control;
    control.isEnabled = true;
    fixture.recognizer->publish(control);
    section->recordButton()->click();
    EXPECT_TRUE(section->shownObstacle().isEmpty());

    // Recognition goes off and capture fails in one publish, while the editor is already waiting.
    // The section must stay in its recording state and add the reason.
    control.isEnabled = false;
    control.captureUnavailable = true;
    fixture.recognizer->publish(control);
    EXPECT_EQ(section->state(), GesturePatternEditorSection::State::recording);
    EXPECT_EQ(section->shownObstacle(), sheet.model().recordingObstacleText());
    EXPECT_FALSE(section->shownObstacle().isEmpty());
    // With no stroke able to arrive, cancelling is the way out of the wait and has to stay
    // available.
    EXPECT_TRUE(section->cancelButton()->isEnabled());
    sorvel::features::testing::saveScreenshot(sheet, QStringLiteral("editor-recording-blocked"));

    control.isEnabled = true;
    control.captureUnavailable = false;
    fixture.recognizer->publish(control);
    EXPECT_TRUE(section->shownObstacle().isEmpty());
    // The wait carries on after recovery without a second click on the record button.
    EXPECT_EQ(section->state(), GesturePatternEditorSection::State::recording);
}

TEST_F(EditorTest, AnEditedGestureIsSeededOncePerPresentationSoShowingAgainKeepsTheEdits) {
    const auto stored = fixture.addGesture(QStringLiteral("Back"), {D::left});
    GesturesEditorView sheet(GesturesEditorMode::edit(stored), GestureScope::global(), fixture.editorServices());
    sheet.show();
    EXPECT_EQ(sheet.form()->nameField()->text(), QStringLiteral("Back"));
    sheet.model().setName(QStringLiteral("Previous page"));
    sheet.model().setPattern({D::left, D::up});
    // As when the window comes back from being minimised.
    sheet.hide();
    // Seeding again from the stored gesture at this point would turn the name back to "Back" and
    // the pattern back to left, and the unsaved edits would be lost.
    sheet.show();
    EXPECT_EQ(sheet.model().name(), QStringLiteral("Previous page"));
    EXPECT_EQ(sheet.model().pattern(), (GesturePattern{D::left, D::up}));
}

TEST_F(EditorTest, EscapeWhileWaitingCancelsTheRecordingAndKeepsTheSheetOpen) {
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.show();
    sheet.activateWindow();
    sheet.model().startRecording();
    // The first Escape is used up by the recording. Left to QDialog it would reject the sheet and
    // throw away the other entries.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.model().isWaitingForGesture());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.form()->patternSection()->state(), GesturePatternEditorSection::State::empty);

    // Without a recording, Escape cancels the sheet.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(EditorTest, SheetShowsTheDuplicateFootnoteForAPatternInUse) {
    fixture.addGesture(QStringLiteral("Other"), {D::down});
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.resize(480, 460);
    sheet.show();
    sheet.model().startRecording();
    sorvel::features::testing::saveScreenshot(sheet, QStringLiteral("editor-recording"));
    fixture.drawStroke({D::down});
    EXPECT_EQ(sheet.form()->patternCard()->footnote(),
              QStringLiteral("\u201cOther\u201d in this scope already uses this pattern."));
    // Visibility is asked relative to the sheet, so the answer depends on the divider and the
    // widgets between them, not on whether the sheet itself is on screen.
    EXPECT_TRUE(sheet.form()->patternCard()->divider()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.form()->nameCard()->symbol());
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    sorvel::features::testing::saveScreenshot(sheet, QStringLiteral("editor-duplicate"));

    // A refusal by the store puts up the alert and keeps the sheet open with its entries.
    sheet.model().setName(QStringLiteral("Mine"));
    // Goes through the model because the confirm button is disabled for a duplicate, so a click
    // could not reach the store's refusal.
    sheet.model().save();
    ASSERT_TRUE(sheet.refusalAlert());
    EXPECT_EQ(sheet.refusalAlert()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.refusalAlert()->windowTitle(), QStringLiteral("Pattern Already Used"));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.form()->nameField()->text(), QStringLiteral("Mine"));
    sheet.refusalAlert()->accept();
}

TEST_F(EditorTest, SheetGrowsWithThePatternCardSoNothingIsScrolledOutOfSight) {
    fixture.addGesture(QStringLiteral("Other"), {D::down, D::right});
    // Opened at its own size, as the gesture list opens it.
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.show();
    // A card that changes height is laid out through posted events. Both steps bring the layout up
    // to date before the scroll range is read; a maximum of 0 means the whole form fits.
    const auto fitsWithoutScrolling = [&] {
        QCoreApplication::sendPostedEvents();
        sheet.layout()->activate();
        return sheet.form()->verticalScrollBar()->maximum() == 0;
    };
    EXPECT_TRUE(fitsWithoutScrolling());

    sheet.model().startRecording();
    EXPECT_TRUE(fitsWithoutScrolling());
    // The tallest card: thumbnail, arrows, record and clear buttons and the duplicate footnote.
    fixture.drawStroke({D::down, D::right});
    ASSERT_EQ(sheet.form()->patternSection()->state(), GesturePatternEditorSection::State::recorded);
    ASSERT_TRUE(sheet.form()->patternCard()->footnote().has_value());
    EXPECT_TRUE(fitsWithoutScrolling());
    EXPECT_TRUE(sheet.form()->patternSection()->recordButton()->isVisibleTo(&sheet));
    sorvel::features::testing::saveScreenshot(sheet, QStringLiteral("editor-natural-size"));
}

TEST_F(EditorTest, ASheetThatGrowsNearTheBottomOfTheScreenMovesUpSoItsButtonsStayReachable) {
    fixture.addGesture(QStringLiteral("Other"), {D::down, D::right});
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    const QRect available = sheet.screen()->availableGeometry();
    // Opened low on the screen at its own size, as a window manager may place it below the main window's title.
    sheet.show();
    // Leaves about ten pixels below the window frame. The thumbnail, buttons and footnote that
    // appear after the stroke need more than that, so the sheet has to move up.
    sheet.move(available.left(), available.bottom() - sheet.frameGeometry().height() - 10);
    QCoreApplication::sendPostedEvents();

    sheet.model().startRecording();
    fixture.drawStroke({D::down, D::right});
    ASSERT_TRUE(sheet.form()->patternCard()->footnote().has_value());
    // Lets the growth and the move that follows it take effect before the geometry is read.
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(available.contains(sheet.frameGeometry())) << "the sheet runs off the screen";
    EXPECT_TRUE(
        available.contains(sheet.confirmButton()->rect().translated(sheet.confirmButton()->mapToGlobal(QPoint(0, 0)))));
}

TEST_F(EditorTest, TheSheetOpensWithTheKeyboardOnTheName) {
    GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
    sheet.show();
    // QWidget::focusWidget() names the child that holds the focus within this window even when the
    // window is not active, so the case need not activate it.
    EXPECT_EQ(sheet.focusWidget(), sheet.form()->nameField());
}

TEST_F(EditorTest, ReturnInTheNameFieldSavesAndNeverThrowsTheRecordedPatternAway) {
    // Empty pattern: Return neither records nor saves.
    {
        GesturesEditorView sheet(GesturesEditorMode::add(), GestureScope::global(), fixture.editorServices());
        sheet.show();
        sheet.activateWindow();
        sheet.form()->nameField()->setFocus();
        // In a QDialog, Return can click a default or auto-default button. With an empty pattern
        // the record button must not be the one that gets it.
        QTest::keyClick(sheet.form()->nameField(), Qt::Key_Return);
        EXPECT_FALSE(sheet.model().isWaitingForGesture());
        EXPECT_TRUE(sheet.isVisible());
    }

    // A pattern recorded with the record button, then a name typed: Return keeps the pattern and saves.
    const auto stored = fixture.addGesture(QStringLiteral("Forward"), {D::right});
    GesturesEditorView sheet(GesturesEditorMode::edit(stored), GestureScope::global(), fixture.editorServices());
    sheet.show();
    sheet.activateWindow();
    sheet.form()->patternSection()->recordButton()->click();
    fixture.drawStroke({D::up, D::left});
    sheet.form()->nameField()->setFocus();
    // The sheet opens with the name selected, ready to be replaced; this one is added to.
    QTest::keyClick(sheet.form()->nameField(), Qt::Key_End);
    // Typed at the end of "Forward", this gives "Forward 2". Had Return restarted the recording,
    // the pattern of up and left would be empty by the time it was saved.
    QTest::keyClicks(sheet.form()->nameField(), QStringLiteral(" 2"));
    QTest::keyClick(sheet.form()->nameField(), Qt::Key_Return);
    EXPECT_FALSE(sheet.model().isWaitingForGesture());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    const auto saved = fixture.gestures->gesture(stored.id);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->pattern, (GesturePattern{D::up, D::left}));
    EXPECT_EQ(saved->name, QStringLiteral("Forward 2"));
}

// Names come from imports: the sheet editing a gesture so named, the footnote naming the gesture whose pattern is
// taken and the alert of the refused save show them as they are.
TEST_F(EditorTest, SheetShowsHostileGestureNamesAsPlainText) {
    using sorvel::features::testing::hostileName;
    fixture.addGesture(hostileName, {D::down});
    // Both gestures carry the same name in the same scope, so the title field, the footnote and
    // the alert all have to show it.
    const GestureInfo stored = fixture.addGesture(hostileName, {D::up});
    GesturesEditorView sheet(GesturesEditorMode::edit(stored), GestureScope::global(), fixture.editorServices());
    sheet.resize(480, 460);
    sheet.show();
    sheet.model().startRecording();
    fixture.drawStroke({D::down});
    ASSERT_TRUE(sheet.form()->patternCard()->footnote().value_or(QString()).contains(hostileName));
    sheet.model().save();
    ASSERT_TRUE(sheet.refusalAlert());

    // The sheet is searched while the footnote and the alert are both up; the alert is closed only
    // afterwards.
    const QStringList findings = sorvel::features::testing::richTextFindings(sheet);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    sheet.refusalAlert()->accept();
}
