/*
 * Checks how an import preview and a finished import report are turned into counts and
 * user-visible text. Preview tests start from helper-built entries, change the fields under test
 * by hand and compare the result with an exact value. Some tests use a small text map in which a
 * missing key comes back as the key itself, so an expected value such as
 * "gestures.import.no.changes" shows which text was picked. The two change-list tests load the
 * program's string tables instead and compare whole lists of lines, so a missing, extra or
 * reordered line fails them.
 */
#include "features/gesture-list/gesture_import_summary.h"

#include "features/gesture-list/gesture_import_change_list.h"
#include "features/services/localizer.h"
#include "features/services/string_tables.h"

#include "features/gesture-list/testing/import_previews.h"
#include "features/gesture-list/testing/map_string_lookup.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;

namespace {

const GestureScope appA = GestureScope::app(QStringLiteral("org.example.A"));
const GestureScope appB = GestureScope::app(QStringLiteral("org.example.B"));

// Both texts have placeholders, so a test can see which values were filled in. Other keys asked
// for here, such as shared.common.value.none, come back unchanged; adding one of them to this map
// would change the expected strings.
MapStringLookup texts() {
    return {
        {QStringLiteral("gestures.import.success.summary"), QStringLiteral("apps %1, gestures %2")},
        {QStringLiteral("gestures.import.conflict.duplicate"), QStringLiteral("same as %1")},
    };
}

} // namespace

TEST(GestureImportSummaryTest, CountsCleanAndConflictingGesturesAndNewApplications) {
    EXPECT_EQ(GestureImportSummaryBuilder::build(previewOf({})), (GestureImportSummary{0, 0, 0, 0}));

    // Two clean gestures and one conflicting one in a new application give 3 in total, 2 to add, 1
    // to skip and 1 application. The braces are read by position in that order, so reordering the
    // summary's fields would change what these expectations mean.
    const auto one = GestureImportSummaryBuilder::build(previewOf({previewScope(appA, 2, 1, true)}));
    EXPECT_EQ(one, (GestureImportSummary{3, 2, 1, 1}));
    EXPECT_TRUE(one.hasAppChanges());
    EXPECT_TRUE(one.hasSkippedGestures());

    // A global entry never counts as an application to add, whatever its flag says; both conflict kinds skip.
    auto stored = GestureInfo::make(QStringLiteral("Stored"), {pellum::GestureDirection::left}, {}, appB);
    // Starts without gestures, so the duplicate of a stored gesture appended next is the only one
    // in this entry.
    auto mixed = previewScope(appB, 0, 0, false);
    mixed.gestures.append(previewGesture(appB, GestureImportPreview::Conflict::duplicate(stored)));
    const auto many = GestureImportSummaryBuilder::build(
        previewOf({previewScope(GestureScope::global(), 1, 0, true), mixed, previewScope(appA, 0, 0, true)}));
    // Global brings one clean gesture, appB one duplicate and appA none: 2 in total, 1 to add, 1
    // to skip. Of the two entries flagged as new, global is left out and appA counts although it
    // has no gestures, which gives the last 1.
    EXPECT_EQ(many, (GestureImportSummary{2, 1, 1, 1}));

    // The preview does have an entry here, so both answers must come from the counts and not from
    // whether the list of entries is empty.
    const auto empty = GestureImportSummaryBuilder::build(previewOf({previewScope(GestureScope::global(), 0, 0)}));
    EXPECT_FALSE(empty.hasAppChanges());
    EXPECT_FALSE(empty.hasSkippedGestures());
}

// One report and the message it must produce. The test copies the fields by name into an
// ImportReport.
struct SuccessMessageCase {
    int appsAdded;
    int gesturesAdded;
    bool settingsChanged;
    QString expected;
};

class ImportSuccessMessageTest : public ::testing::TestWithParam<SuccessMessageCase> {};

TEST_P(ImportSuccessMessageTest, SaysWhatTheImportChanged) {
    const auto &c = GetParam();
    ImportReport report;
    report.appsAdded = c.appsAdded;
    report.gesturesAdded = c.gesturesAdded;
    report.settingsChanged = c.settingsChanged;
    EXPECT_EQ(localizedImportSuccessMessage(report, QLocale(QLocale::English), texts()), c.expected);
}

// The rows fix the order of choice. If either count is above zero, the summary with both numbers
// is used, even when the other count is 0 or settings changed too. With both at zero, the settings
// flag picks between two fixed texts. The row with 1200 checks that numbers get the locale's
// grouping.
INSTANTIATE_TEST_SUITE_P(
    Reports, ImportSuccessMessageTest,
    ::testing::Values(SuccessMessageCase{0, 0, false, QStringLiteral("gestures.import.no.changes")},
                      SuccessMessageCase{0, 0, true, QStringLiteral("gestures.import.success.settings")},
                      SuccessMessageCase{0, 2, false, QStringLiteral("apps 0, gestures 2")},
                      SuccessMessageCase{1, 0, true, QStringLiteral("apps 1, gestures 0")},
                      SuccessMessageCase{3, 1200, false, QStringLiteral("apps 3, gestures 1,200")}),
    [](const ::testing::TestParamInfo<SuccessMessageCase> &info) {
        // GoogleTest needs a distinct name for each row. The first two rows both have counts 0 and
        // 0, so without the suffix both would be called apps0_gestures0.
        return "apps" + std::to_string(info.param.appsAdded) + "_gestures" + std::to_string(info.param.gesturesAdded) +
               (info.param.settingsChanged ? "_settings" : "");
    });

// Importing a file from an application's menu aims every gesture at that application; the file's own application,
// new or not, is not registered.
TEST(GestureImportSummaryTest, AnImportAimedAtOneApplicationRegistersNoOther) {
    // The entry is for the new application A, the target is B. After scoped() both gestures still
    // count as clean, but the last number is 0, where the same kind of entry counted 1 in the
    // first test.
    const auto preview = previewOf({previewScope(appA, 2, 0, true)});
    const AppInfo target{QStringLiteral("org.example.B"), QStringLiteral("B"), true, {}};
    EXPECT_EQ(GestureImportSummaryBuilder::build(preview.scoped(target)), (GestureImportSummary{2, 2, 0, 0}));
}

TEST(GestureImportSummaryTest, NumbersFollowTheLocale) {
    ImportReport report;
    // appsAdded keeps its default, which the expected text shows to be 0. The texts are the same
    // as in the English cases, so the QLocale argument alone turns 1200 into 1.200 instead of
    // 1,200.
    report.gesturesAdded = 1200;
    EXPECT_EQ(localizedImportSuccessMessage(report, QLocale(QLocale::German), texts()),
              QStringLiteral("apps 0, gestures 1.200"));
}

TEST(GestureImportSummaryTest, ModifierKeysGiveSymbolsInOrderAndAReadableName) {
    const auto strings = texts();
    // An empty set gives an empty icon list but still a name, the text for none.
    EXPECT_TRUE(requiredModifierKeyIcons(RequiredModifierKeys::none()).isEmpty());
    EXPECT_EQ(requiredModifierKeysDisplayName(RequiredModifierKeys::none(), strings),
              QStringLiteral("shared.common.value.none"));

    using Key = RequiredModifierKeys::Key;
    // The keys are listed in exactly the reverse of the expected icon order, so icons that merely
    // followed this list would fail.
    const RequiredModifierKeys all{Key::shift, Key::control, Key::option, Key::command};
    EXPECT_EQ(requiredModifierKeyIcons(all), (QStringList{QStringLiteral("command"), QStringLiteral("option"),
                                                          QStringLiteral("control"), QStringLiteral("shift")}));
    // Names have an order of their own, with shift before control, unlike the icons. Command reads
    // as Ctrl, option as Alt and control as Super, so the Ctrl in the text does not stand for
    // Key::control.
    EXPECT_EQ(requiredModifierKeysDisplayName(all, strings), QStringLiteral("Ctrl+Alt+Shift+Super"));
    EXPECT_EQ(requiredModifierKeysDisplayName(RequiredModifierKeys{Key::command, Key::shift}, strings),
              QStringLiteral("Ctrl+Shift"));
}

TEST(GestureImportSummaryTest, ScopeEntryAndConflictTexts) {
    const auto strings = texts();
    const AppInfo safari{QStringLiteral("org.example.A"), QStringLiteral("Browser"), true, {}};
    // For the global scope the application passed along is ignored.
    EXPECT_EQ(gestureScopeDisplayName(GestureScope::global(), safari, strings),
              QStringLiteral("shared.common.scope.allapps"));
    // The name is taken from the AppInfo as passed, although its identifier is org.example.A and
    // the scope is for B. No match is checked, so the caller has to pass the right application.
    // Without one, the next line expects an empty string and not the scope's identifier.
    EXPECT_EQ(gestureScopeDisplayName(appB, safari, strings), QStringLiteral("Browser"));
    EXPECT_EQ(gestureScopeDisplayName(appA, std::nullopt, strings), QString());

    auto entry = previewScope(appA, 1, 0);
    EXPECT_EQ(scopeEntryDisplayName(entry, strings), QStringLiteral("App org.example.A"));
    // An override counts as soon as it is set, even to an empty string; there is no fall back to
    // the application's name seen just above.
    entry.displayNameOverride = QString();
    EXPECT_EQ(scopeEntryDisplayName(entry, strings), QString());
    // The global entry uses a different key here than in gestureScopeDisplayName(), so the two
    // functions are not interchangeable.
    EXPECT_EQ(scopeEntryDisplayName(previewScope(GestureScope::global(), 1, 0), strings),
              QStringLiteral("shared.global"));

    // A clash with a stored gesture puts that gesture's name into %1. A clash within the file
    // carries no stored gesture to name, so it has a text without one.
    const auto stored = GestureInfo::make(QStringLiteral("Back"), {pellum::GestureDirection::left}, {}, appA);
    EXPECT_EQ(conflictDescription(GestureImportPreview::Conflict::duplicate(stored), strings),
              QStringLiteral("same as Back"));
    EXPECT_EQ(conflictDescription(GestureImportPreview::Conflict::duplicateInFile(), strings),
              QStringLiteral("gestures.import.conflict.duplicate.in.file"));
}

TEST(GestureImportSummaryTest, TheChangeListShowsEverySettingChangeAndEachGestureWithItsActions) {
    // The program's English texts, so the lines read as users see them.
    LocalizedStringLookup english(std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; });
    const auto openSite = GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")));
    // Paired with its problem by hand further down. The preview already separates kept actions
    // from left-out ones, so this test covers how the split is described, not how it is decided.
    const auto openFile = GestureAction::core(ordane::Action::openURL(QStringLiteral("file:///tmp/run.desktop")));

    auto global = previewScope(GestureScope::global(), 0, 0);
    // The old value comes first and the new one second, which gives "None → Shift".
    global.appChange.modifierKeysChange =
        GestureImportPreview::ModifierKeysChange{RequiredModifierKeys::none(), RequiredModifierKeys::shift()};
    // No conflict is passed, so the gesture is to be added. Its line joins the name, the pattern
    // drawn as arrows and the kept action; each left-out action follows on an indented line with
    // its reason.
    auto added = previewGesture(GestureScope::global());
    added.displayName = QStringLiteral("Open Site");
    added.gesture.pattern = {pellum::GestureDirection::up, pellum::GestureDirection::right};
    added.gesture.actions = {openSite};
    added.leftOutActions = {
        {openFile, GestureActionProblem::unsafeURL},
        {GestureAction::custom(QStringLiteral("launchRockets")), GestureActionProblem::unknownCustomAction}};
    global.gestures.append(added);
    // A conflict turns the line into "Skips", with the file's name for the gesture first and the
    // stored gesture's name in the reason. Neither arrows nor actions are listed for it.
    auto skipped = previewGesture(GestureScope::global(), GestureImportPreview::Conflict::duplicate(GestureInfo::make(
                                                              QStringLiteral("Back"), {}, {}, GestureScope::global())));
    skipped.displayName = QStringLiteral("Old Back");
    global.gestures.append(skipped);

    // Has no gestures and no changed settings; being new is enough for a heading and a line.
    auto newApp = previewScope(appA, 0, 0, true);
    auto changedApp = previewScope(appB, 0, 0);
    changedApp.exportedApp->displayName = QStringLiteral("Editor");
    // Holds just the new value; the "On" shown before the arrow is its opposite. It is set before
    // the modifier keys here but listed after them, so the order of lines is the builder's own.
    changedApp.appChange.enabledChange = false;
    changedApp.appChange.modifierKeysChange = GestureImportPreview::ModifierKeysChange{
        RequiredModifierKeys::command(),
        RequiredModifierKeys{RequiredModifierKeys::Key::command, RequiredModifierKeys::Key::option}};
    // Redirected to another application: the file's settings for it are not applied, so not listed.
    auto redirected = previewScope(GestureScope::app(QStringLiteral("org.example.C")), 0, 0);
    redirected.appChange.enabledChange = false;
    // The scope names C and the target names D. With its one change dropped the entry has nothing
    // to show, so neither application gets a heading.
    redirected.targetApp = AppInfo{QStringLiteral("org.example.D"), QStringLiteral("D"), true, {}};

    const auto lines =
        importChangeLines(previewOf({global, newApp, changedApp, redirected}), english, QLocale(QLocale::English));
    // Sections follow the order of the entries passed in. Within "Global:" the setting change
    // comes first, then the gestures in the order they were appended.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Global:"),
                         QStringLiteral("• Required modifier keys: None → Shift"),
                         QStringLiteral("• Adds “Open Site” (↑ →): Open URL (https://example.org)"),
                         QStringLiteral("    Leaves out Open URL (file:///tmp/run.desktop): not an address that can be opened "
                                        "(it needs a scheme such as https://, no spaces or quotes, and never "
                                        "file:, javascript: or data:)"),
                         QStringLiteral("    Leaves out custom (launchRockets): this program has no such action"),
                         QStringLiteral("• Skips “Old Back”: Same pattern as “Back”"),
                         QStringLiteral("App org.example.A:"),
                         QStringLiteral("• Adds the application “App org.example.A”"),
                         QStringLiteral("Editor:"),
                         QStringLiteral("• Required modifier keys: Ctrl → Ctrl + Alt"),
                         QStringLiteral("• Gestures on: On → Off"),
                     }));
}

TEST(GestureImportSummaryTest, EntriesImportedIntoOneApplicationShareOneHeading) {
    LocalizedStringLookup english(std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; });
    // The three entries come from three different scopes and hold one gesture each. Distinct names
    // show that the order survives scoped().
    auto first = previewScope(GestureScope::global(), 1, 0);
    first.gestures[0].displayName = QStringLiteral("First");
    auto second = previewScope(appA, 1, 0);
    second.gestures[0].displayName = QStringLiteral("Second");
    auto third = previewScope(appB, 1, 0);
    third.gestures[0].displayName = QStringLiteral("Third");
    const auto preview = previewOf({first, second, third})
                             .scoped(AppInfo{QStringLiteral("org.example.D"), QStringLiteral("D"), true, {}});

    const auto lines = importChangeLines(preview, english, QLocale(QLocale::English));
    // Without merging, "D:" would be repeated before each gesture. The single arrow and "no
    // actions" come from the helper's default gesture, which this test leaves as it is apart from
    // the name.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("D:"),
                         QStringLiteral("• Adds “First” (↑): no actions"),
                         QStringLiteral("• Adds “Second” (↑): no actions"),
                         QStringLiteral("• Adds “Third” (↑): no actions"),
                     }));
}
