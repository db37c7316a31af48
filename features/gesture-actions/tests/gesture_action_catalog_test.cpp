/*
 * Pins the contents of GestureActionCatalog: its categories and their order, the template ids, and
 * the title key, table, symbol and category that metadata() gives for an action. Further tests
 * cover the fallbacks and summaries for actions without metadata, and hold the catalogue against
 * the string tables, the known symbols, isOfferedActionKind() and validateGestureAction(). One
 * test is about a different type, GestureActionExecutorValue, and which executor it returns before
 * and after one is set. Where KeyStringLookup supplies the texts, the expected titles are keys.
 */
#include "features/gesture_actions/gesture_action_catalog.h"
#include "features/gesture_actions/gesture_action_executor_value.h"

#include "features/services/localizer.h"
#include "features/services/string_tables.h"
#include "ordane/action_catalogue.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/gesture_action_validation.h"
#include "sorvel/ui/symbol_icons.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace sorvel;
using namespace sorvel::features;
using ordane::Action;
using ordane::ActionKind;
using ID = GestureActionCatalog::ID;
using namespace Qt::StringLiterals;

namespace {

// Builds a core action from its kind alone; actions with a filled-in text use factories such as
// openURL() instead.
GestureAction core(ActionKind kind) {
    return GestureAction::core(Action(kind));
}

QStringList templateIds(const GestureActionCatalog::Category &category) {
    QStringList ids;
    for (const auto &entry : category.templates) {
        ids.append(entry.id);
    }
    return ids;
}

} // namespace

TEST(GestureActionCatalogTest, SevenCategoriesInMenuOrderHoldTheFortyTwoTemplates) {
    const auto categories = GestureActionCatalog::categories();
    QList<ID> ids;
    qsizetype total = 0;
    for (const auto &category : categories) {
        ids.append(category.id);
        total += category.templates.size();
    }
    EXPECT_EQ(ids, (QList<ID>{ID::edit, ID::media, ID::window, ID::system, ID::automation, ID::activeApp, ID::host}));
    EXPECT_EQ(total, 42);

    // One list per category in the order checked above: 5 + 6 + 8 + 14 + 5 + 2 + 2 = 42 templates.
    // Adding, removing or moving a template needs a change here, and a new total also has to be
    // entered wherever these tests and the add menu's test count 42.
    const QList<QStringList> expected{
        {u"core.copy"_s, u"core.paste"_s, u"core.cut"_s, u"core.undo"_s, u"core.redo"_s},
        {u"core.volumeUp"_s, u"core.volumeDown"_s, u"core.volumeMute"_s, u"core.mediaPlayPause"_s, u"core.mediaNext"_s,
         u"core.mediaPrevious"_s},
        {u"core.windowMaximize"_s, u"core.windowLeftHalf"_s, u"core.windowRightHalf"_s, u"core.windowTopHalf"_s,
         u"core.windowBottomHalf"_s, u"core.windowCenter"_s, u"core.windowMoveToNextScreen"_s,
         u"core.windowMoveToPreviousScreen"_s},
        {u"core.missionControl"_s, u"core.missionControlNextSpace"_s, u"core.missionControlPreviousSpace"_s,
         u"core.missionControlAppExpose"_s, u"core.showDesktop"_s, u"core.lockScreen"_s, u"core.sleepMac"_s,
         u"core.brightnessUp"_s, u"core.brightnessDown"_s, u"core.toggleAppearance"_s, u"core.showNotificationCenter"_s,
         u"core.captureScreenFull"_s, u"core.captureScreenSelection"_s, u"core.captureScreenWindow"_s},
        {u"core.keyboardShortcut"_s, u"core.openURL"_s, u"core.launchApplication"_s, u"core.runShortcut"_s,
         u"core.openFolder"_s},
        {u"core.hideApplication"_s, u"core.quitApplication"_s},
        {u"custom."_s + AppConfiguration::GestureActions::openMainWindow,
         u"custom."_s + AppConfiguration::GestureActions::toggleGestureRecognition},
    };
    // The loop indexes categories by the positions of expected, so a difference in length must
    // stop the test first.
    ASSERT_EQ(categories.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(templateIds(categories.at(i)), expected.at(i)) << categories.at(i).titleKey.toStdString();
    }
}

TEST(GestureActionCatalogTest, CategoryHeadersUseTheirKeysTablesAndSymbols) {
    const auto categories = GestureActionCatalog::categories();
    ASSERT_EQ(categories.size(), 7);
    EXPECT_EQ(categories.at(0).titleKey, u"shared.common.button.edit"_s);
    EXPECT_EQ(categories.at(0).titleTable, u"Shared"_s);
    EXPECT_EQ(categories.at(0).systemImage, u"pencil"_s);
    EXPECT_EQ(categories.at(5).titleKey, u"gestures.actions.category.active.app"_s);
    EXPECT_EQ(categories.at(5).systemImage, u"app.badge"_s);
    EXPECT_EQ(categories.at(6).titleKey, u"gestures.actions.title.sorvel"_s);
    EXPECT_EQ(categories.at(6).titleTable, u"Gestures"_s);
}

TEST(GestureActionCatalogTest, TemplatesCarryTheirActionAndParameterisedOnesAnEmptyText) {
    const auto templates = GestureActionCatalog::allTemplates();
    ASSERT_EQ(templates.size(), 42);
    for (const auto &entry : templates) {
        // The stored id must equal the one derived from the action, and looking the action up
        // again must lead back to the category the template was listed under.
        EXPECT_EQ(GestureActionCatalog::templateIdentifier(entry.entry.action), entry.entry.id);
        EXPECT_EQ(GestureActionCatalog::metadata(entry.entry.action)->category, entry.category);
        // coreAction() gives null for the two custom templates, and a kind without text has
        // nothing to check. The others, such as openURL, must start with no value filled in.
        if (const auto *action = entry.entry.action.coreAction(); action && action->hasText()) {
            EXPECT_TRUE(action->text().isEmpty()) << entry.entry.id.toStdString();
        }
    }
    // The six categories before host hold 40 templates, so host's two stand at 40 and 41.
    // Inserting a template earlier shifts both positions.
    EXPECT_EQ(templates.at(40).entry.action, GestureAction::custom(AppConfiguration::GestureActions::openMainWindow));
    EXPECT_EQ(templates.at(40).entry.systemImage, u"app.dashed"_s);
    EXPECT_EQ(templates.at(41).entry.systemImage, u"hand.tap"_s);
}

TEST(GestureActionCatalogTest, MetadataRowsAsTabled) {
    // Keeps the keys as char16_t literals, which QString::fromUtf16() turns into strings for the
    // comparison, relying on their terminating zero.
    struct Row {
        GestureAction action;
        const char16_t *titleKey;
        const char16_t *symbol;
        ID category;
    };
    // One or two rows per category. The URL and the application have their parameter filled in, so
    // the lookup has to ignore the text.
    const QList<Row> rows{
        {core(ActionKind::copy), u"gestures.actions.title.copy", u"doc.on.doc", ID::edit},
        {core(ActionKind::hideApplication), u"gestures.actions.title.hide.application", u"app.badge.fill",
         ID::activeApp},
        {core(ActionKind::volumeMute), u"gestures.actions.title.mute", u"speaker.slash", ID::media},
        {core(ActionKind::windowMoveToPreviousScreen), u"gestures.actions.title.window.move.previous.display",
         u"display.2", ID::window},
        {core(ActionKind::sleepMac), u"gestures.actions.title.sleep.mac", u"moon.zzz", ID::system},
        {core(ActionKind::captureScreenSelection), u"gestures.actions.title.screenshot.selection", u"scissors",
         ID::system},
        {GestureAction::core(Action::openURL(u"https://example.com"_s)), u"gestures.actions.title.url", u"link",
         ID::automation},
        {GestureAction::core(Action::launchApplication(u"org.gnome.Nautilus"_s)),
         u"gestures.actions.title.launch.application", u"app", ID::automation},
        {GestureAction::custom(u"toggleGestureRecognition"_s), u"gestures.actions.title.toggle.gesture.recognition",
         u"hand.tap", ID::host},
    };
    for (const auto &row : rows) {
        const auto found = GestureActionCatalog::metadata(row.action);
        ASSERT_TRUE(found) << row.action.description().toStdString();
        EXPECT_EQ(found->titleKey, QString::fromUtf16(row.titleKey));
        EXPECT_EQ(found->titleTable, u"Gestures"_s);
        EXPECT_EQ(found->systemImage, QString::fromUtf16(row.symbol));
        EXPECT_EQ(found->category, row.category);
    }
}

// The shortcut's text plays no part in the id, and a custom action keeps its own identifier after
// "custom." even when the catalogue doesn't know it.
TEST(GestureActionCatalogTest, IdentifiersFollowTheKindNameWhateverTheText) {
    EXPECT_EQ(GestureActionCatalog::templateIdentifier(GestureAction::core(Action::keyboardShortcut(u"⌘ + T"_s))),
              u"core.keyboardShortcut"_s);
    EXPECT_EQ(GestureActionCatalog::templateIdentifier(core(ActionKind::missionControlAppExpose)),
              u"core.missionControlAppExpose"_s);
    EXPECT_EQ(GestureActionCatalog::templateIdentifier(GestureAction::custom(u"somethingElse"_s)),
              u"custom.somethingElse"_s);
}

TEST(GestureActionCatalogTest, ActionsOutsideTheCatalogueFallBack) {
    // Two core kinds and one custom identifier without metadata. Each falls back to an empty title
    // key, the Gestures table and the question mark symbol.
    const QList<GestureAction> unknown{
        GestureAction::core(ordane::ActionRegistry::defaultAction(ActionKind::windowPlacement)),
        GestureAction::core(ordane::ActionRegistry::defaultAction(ActionKind::windowMove)),
        GestureAction::custom(u"somethingElse"_s),
    };
    KeyStringLookup strings;
    for (const auto &action : unknown) {
        EXPECT_FALSE(GestureActionCatalog::metadata(action));
        EXPECT_EQ(GestureActionCatalog::titleKey(action), QString());
        EXPECT_EQ(GestureActionCatalog::titleTable(action), u"Gestures"_s);
        EXPECT_EQ(GestureActionCatalog::systemImage(action), u"questionmark"_s);
    }
    // Both kinds get the same id, so core.unknown can't tell such actions apart, unlike unknown
    // custom actions, which keep their identifier.
    EXPECT_EQ(GestureActionCatalog::templateIdentifier(unknown.at(0)), u"core.unknown"_s);
    EXPECT_EQ(GestureActionCatalog::templateIdentifier(unknown.at(1)), u"core.unknown"_s);
}

TEST(GestureActionCatalogTest, ActionsOutsideTheCatalogueAreSummarisedByTheirKindAndValue) {
    KeyStringLookup strings;
    // With "custom (" before it and ")" after it this would make 209 characters. The summary must
    // stay within 100, so the text is cut and ends in an ellipsis before the closing bracket.
    const QString longIdentifier(200, u'x');
    // Each case gives a start and a part to find. Bell plus newline come out as one space and the
    // line separator as a space, while the direction override and the zero-width space vanish, so
    // the summary stays on one line. The two window kinds show their value from an opening brace
    // on.
    const struct {
        GestureAction action;
        QString expectedStart;
        QString expectedPart;
    } cases[] = {
        {GestureAction::custom(u"launchRockets"_s), u"custom (launchRockets)"_s, u"custom (launchRockets)"_s},
        {GestureAction::custom(u"bell\u0007\nring"_s), u"custom (bell ring)"_s, u"custom (bell ring)"_s},
        {GestureAction::custom(u"two\u2028lines\u202Edesrever\u200B"_s), u"custom (two linesdesrever)"_s,
         u"custom (two linesdesrever)"_s},
        {GestureAction::custom(longIdentifier), u"custom (xxx"_s, u"\u2026)"_s},
        {GestureAction::core(ordane::ActionRegistry::defaultAction(ActionKind::windowPlacement)),
         u"windowPlacement ("_s, u"windowPlacement ({"_s},
        {GestureAction::core(ordane::ActionRegistry::defaultAction(ActionKind::windowMove)), u"windowMove ("_s,
         u"windowMove ({"_s},
    };
    for (const auto &[action, expectedStart, expectedPart] : cases) {
        const auto summary = GestureActionCatalog::localizedSummary(action, strings);
        EXPECT_TRUE(summary.startsWith(expectedStart)) << summary.toStdString();
        EXPECT_TRUE(summary.contains(expectedPart)) << summary.toStdString();
        EXPECT_LE(summary.size(), 100) << summary.toStdString();
    }
}

TEST(GestureActionCatalogTest, ThePlainAndTheConfiguredIdentifiersOfTheProgramsActionsAgree) {
    // Other tests write these identifiers as plain text; this ties that spelling to the constants,
    // so that both find the same metadata.
    for (const auto &[plain, configured] :
         {std::pair{u"openMainWindow"_s, AppConfiguration::GestureActions::openMainWindow},
          std::pair{u"toggleGestureRecognition"_s, AppConfiguration::GestureActions::toggleGestureRecognition}}) {
        EXPECT_EQ(GestureActionCatalog::metadata(GestureAction::custom(plain)),
                  GestureActionCatalog::metadata(GestureAction::custom(configured)));
    }
}

TEST(GestureActionCatalogTest, SummariesAddANonEmptyParameterInParentheses) {
    KeyStringLookup strings;
    EXPECT_EQ(
        GestureActionCatalog::localizedSummary(GestureAction::core(Action::openURL(u"https://a.example"_s)), strings),
        u"gestures.actions.title.url (https://a.example)"_s);
    // An empty URL leaves out the parentheses as well, so the title stands alone.
    EXPECT_EQ(GestureActionCatalog::localizedSummary(GestureAction::core(Action::openURL(QString())), strings),
              u"gestures.actions.title.url"_s);
    EXPECT_EQ(GestureActionCatalog::localizedSummary(core(ActionKind::copy), strings),
              u"gestures.actions.title.copy"_s);
    // The Command symbol is shown as Ctrl, and Ctrl comes before Shift although the stored text
    // has Shift first.
    EXPECT_EQ(GestureActionCatalog::localizedSummary(GestureAction::core(Action::keyboardShortcut(u"⇧⌘T"_s)), strings),
              u"gestures.actions.title.keyboard.shortcut (Ctrl+Shift+T)"_s);
    EXPECT_EQ(GestureActionCatalog::localizedSummaryList(
                  {core(ActionKind::copy), GestureAction::core(Action::runShortcut(u"Tea"_s))}, strings),
              u"gestures.actions.title.copy, gestures.actions.title.shortcut (Tea)"_s);
    // An empty list gives an empty string; QString compares null and empty as equal, so either
    // would pass.
    EXPECT_EQ(GestureActionCatalog::localizedSummaryList({}, strings), QString());
}

TEST(GestureActionCatalogTest, CategoryIdentifiersRoundTripThroughTheirRawValues) {
    for (const auto id : GestureActionCatalog::allIDs()) {
        EXPECT_EQ(GestureActionCatalog::idFromRaw(GestureActionCatalog::rawValue(id)), id);
    }
    EXPECT_EQ(GestureActionCatalog::rawValue(ID::activeApp), u"activeApp"_s);
    EXPECT_FALSE(GestureActionCatalog::idFromRaw(u"Edit"_s));
}

TEST(GestureActionCatalogTest, EverySymbolIsDrawableAndEveryTitleHasEnglishText) {
    // Loads the string tables in place of KeyStringLookup, because a key without an English text
    // would go unnoticed with that one. The lookup shares the tables and is fixed to English by
    // its language callback.
    const auto tables = std::make_shared<const StringTables>(StringTables::load());
    LocalizedStringLookup strings(tables, [] { return QStringList{u"en"_s}; });
    for (const auto &category : GestureActionCatalog::categories()) {
        EXPECT_TRUE(ui::isKnownSymbol(category.systemImage)) << category.systemImage.toStdString();
        EXPECT_TRUE(tables->text(u"en"_s, category.titleTable, category.titleKey)) << category.titleKey.toStdString();
        for (const auto &entry : category.templates) {
            EXPECT_TRUE(ui::isKnownSymbol(entry.systemImage)) << entry.systemImage.toStdString();
            EXPECT_TRUE(tables->text(u"en"_s, entry.titleTable, entry.titleKey)) << entry.titleKey.toStdString();
        }
    }
    EXPECT_EQ(GestureActionCatalog::localizedTitle(core(ActionKind::copy), strings), u"Copy"_s);
}

TEST(GestureActionExecutorValueTest, UnsetItRunsNothingAndTheInstalledExecutorReplacesIt) {
    // Notes what it is asked to run. It is held by shared_ptr, so the test can still read executed
    // after handing it over.
    struct Recording final : GestureActionExecuting {
        QList<GestureAction> executed;
        void execute(const GestureAction &action) override { executed.append(action); }
    };
    GestureActionExecutorValue value;
    auto &fallback = value.gestureActionExecutor();
    EXPECT_NE(dynamic_cast<NoOpGestureActionExecutor *>(&fallback), nullptr);
    fallback.execute(core(ActionKind::copy));
    // A second call must return the same object, so the default executor is not created anew on
    // each call.
    EXPECT_EQ(&value.gestureActionExecutor(), &fallback);

    auto recording = std::make_shared<Recording>();
    value.setGestureActionExecutor(recording);
    // Fetched again after the setter, because the earlier reference names the default executor.
    // Only paste is recorded: the copy above went to the default.
    value.gestureActionExecutor().execute(core(ActionKind::paste));
    EXPECT_EQ(recording->executed, QList<GestureAction>{core(ActionKind::paste)});
}

TEST(GestureActionCatalogTest, ExactlyTheKindsTheCatalogueListsAreAcceptedFromOutside) {
    for (const auto kind : ordane::allActionKinds()) {
        const auto action = GestureAction::core(ordane::ActionRegistry::defaultAction(kind));
        EXPECT_EQ(GestureActionCatalog::metadata(action).has_value(), isOfferedActionKind(kind))
            << ordane::rawValue(kind).toStdString();
        // Only unofferedAction is compared, so any other problem that validation may report for a
        // default action doesn't matter here.
        EXPECT_EQ(validateGestureAction(action, {}) == GestureActionProblem::unofferedAction,
                  !isOfferedActionKind(kind))
            << ordane::rawValue(kind).toStdString();
    }
}
