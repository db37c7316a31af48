/*
 * Checks the parameter sheet's model without any widget: which values each kind of action accepts,
 * when a value may be confirmed and in which form the host receives it. Further tests follow the
 * shortcuts listing through success, failure, a change of kind and a reply that comes too late.
 * The remaining ones cover the recorder's messages, the prompt and button texts and the order in
 * which application names are looked up. Each test gets a fresh fixture, so recorded calls, log
 * messages and request counts start from nothing.
 */
#include "gesture_action_parameter_sheet_fixture.h"

#include "sorvel/core/app_info.h"

#include <QFile>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;
using Kind = GesturePendingAction::Kind;
using Mode = GesturePendingAction::Mode;

namespace {

// One value with the state it must lead to. The message and canConfirm are separate because an
// empty value has no message and still cannot be confirmed.
struct ValidationCase {
    const char *name;
    QString value;
    std::optional<QString> message;
    bool canConfirm;
};

// All rows go through the same model, one after the other, so a row also proves that nothing is
// left over from the row before it: a valid value after an invalid one must remove the message.
// The name is printed when a check fails.
void expectCases(GestureActionParameterSheetModel &model, const QList<ValidationCase> &cases) {
    for (const auto &c : cases) {
        model.setValue(c.value);
        EXPECT_EQ(model.validationMessage(), c.message) << c.name;
        EXPECT_EQ(model.canConfirm(), c.canConfirm) << c.name;
    }
}

// The fixture's lookup answers with keys rather than wording, so the expected messages are keys
// and do not change when a translation does.
const QString invalidURL = u"gestures.parameters.invalid.urlmessage"_s;
const QString folderNotFound = u"gestures.parameters.folder.not.found.message"_s;
const QString shortcutNotFound = u"gestures.parameters.shortcut.not.found.message"_s;
const QString keyboardShortcutInvalid = u"gestures.parameters.keyboard.shortcut.invalid.message"_s;
const QString applicationNotFound = u"gestures.parameters.application.not.found.message"_s;

} // namespace

// Having a scheme is needed but not enough: file: and javascript: are refused although both have
// one, while mailto: passes without a host. Blanks at either end are ignored before the check.
TEST_F(ParameterSheetFixture, URLsNeedAScheme) {
    auto model = makeModel(Kind::openURL);
    expectCases(*model, {
                            {"with scheme and host", u"https://example.com/path"_s, std::nullopt, true},
                            {"surrounded by blanks", u"  https://example.com \n"_s, std::nullopt, true},
                            {"other scheme", u"mailto:someone@example.com"_s, std::nullopt, true},
                            {"bare host", u"example.com"_s, invalidURL, false},
                            {"does not parse", u"http://exa mple.com"_s, invalidURL, false},
                            {"local file", u"file:///usr/share/applications/xterm.desktop"_s, invalidURL, false},
                            {"script", u"javascript:alert(1)"_s, invalidURL, false},
                            {"empty: not wrong yet, only not confirmable", QString(), std::nullopt, false},
                            {"blank", u"   "_s, std::nullopt, false},
                        });
    // Set anew because the last row left a blank value, which cannot be confirmed. The host must
    // get the trimmed text, not what was typed.
    model->setValue(u"  https://example.com \n"_s);
    EXPECT_TRUE(model->confirm());
    EXPECT_EQ(calls, QStringList{u"confirm https://example.com"_s});
}

// The value must be absolute and must lead to a directory on disk. The path "." does exist as a
// directory, so its row fails for being relative and for no other reason.
TEST_F(ParameterSheetFixture, FoldersMustBeExistingDirectoriesGivenByAbsolutePath) {
    QTemporaryDir directory;
    const QString file = directory.filePath(u"notes.txt"_s);
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // all the "a file" row needs.
    QFile(file).open(QIODevice::WriteOnly);
    auto model = makeModel(Kind::openFolder);
    expectCases(*model, {
                            {"existing directory", directory.path(), std::nullopt, true},
                            {"with blanks around", u" "_s + directory.path() + u"\n"_s, std::nullopt, true},
                            {"a file", file, folderNotFound, false},
                            {"nothing there", directory.filePath(u"missing"_s), folderNotFound, false},
                            {"relative path", u"."_s, folderNotFound, false},
                            {"empty", QString(), std::nullopt, false},
                        });
    // The display value is trimmed as well. The application display value stays empty because this
    // sheet asks for a folder.
    model->setValue(u" "_s + directory.path());
    EXPECT_EQ(model->folderDisplayValue(), directory.path());
    EXPECT_EQ(model->applicationDisplayValue(), QString());
}

// A combination needs exactly one key besides its modifiers: "⌘ + T + W" has two and "⌘" has none,
// so both are refused. Symbols and typed words are both accepted, with or without blanks around
// the plus signs.
TEST_F(ParameterSheetFixture, KeyboardShortcutsMustBeReadableByTheActionLibrary) {
    auto model = makeModel(Kind::keyboardShortcut);
    expectCases(*model, {
                            {"recorded", u"⇧ + ⌘ + T"_s, std::nullopt, true},
                            {"typed words", u"ctrl+alt+left"_s, std::nullopt, true},
                            {"unknown word", u"hyper + T"_s, keyboardShortcutInvalid, false},
                            {"two keys", u"⌘ + T + W"_s, keyboardShortcutInvalid, false},
                            {"only a modifier", u"⌘"_s, keyboardShortcutInvalid, false},
                            {"empty", QString(), std::nullopt, false},
                        });
}

// The value is an application id compared letter by letter with what the workspace knows, so
// org.gnome.nautilus does not find org.gnome.Nautilus. A path to a program is not an id and is
// refused too.
TEST_F(ParameterSheetFixture, ApplicationsMustNameAnInstalledDesktopEntry) {
    install(u"org.gnome.Nautilus"_s, u"Files"_s);
    auto model = makeModel(Kind::launchApplication);
    expectCases(*model, {
                            {"installed", u"org.gnome.Nautilus"_s, std::nullopt, true},
                            {"not installed", u"com.example.Missing"_s, applicationNotFound, false},
                            {"letter case differs", u"org.gnome.nautilus"_s, applicationNotFound, false},
                            {"a program's path", u"/usr/bin/nautilus"_s, applicationNotFound, false},
                            {"empty", QString(), std::nullopt, false},
                        });
}

// Without a listing there is nothing to compare with, so any name that is not blank passes. Once
// names have arrived, a name must be among them, but letter case does not matter.
TEST_F(ParameterSheetFixture, ShortcutNamesAreCheckedOnlyAgainstAListThatHasNames) {
    auto model = makeModel(Kind::runShortcut);
    expectCases(*model, {{"nothing listed", u"  Anything \n"_s, std::nullopt, true}});
    EXPECT_EQ(model->resolvedValue(), u"Anything"_s);

    // Appearing sends the request that the scripted reply on the next line answers, so the two
    // cannot change places.
    model->appeared();
    shortcuts.reply(QStringList{u"Make Tea"_s, u"Water Plants"_s});
    expectCases(*model, {
                            {"listed in other case", u"make TEA"_s, std::nullopt, true},
                            {"not listed", u"Bake Bread"_s, shortcutNotFound, false},
                            {"empty", QString(), std::nullopt, false},
                        });
    // The resolved value takes the listing's spelling: " make TEA " is trimmed, matches Make Tea,
    // and Make Tea is what the host receives.
    model->setValue(u" make TEA "_s);
    EXPECT_EQ(model->resolvedValue(), u"Make Tea"_s);
    model->confirm();
    EXPECT_EQ(calls, QStringList{u"confirm Make Tea"_s});
}

TEST_F(ParameterSheetFixture, ShortcutsAreListedOnceAndAFailureIsLoggedAndNotRetried) {
    auto model = makeModel(Kind::runShortcut);
    model->appeared();
    EXPECT_TRUE(model->isLoadingShortcuts());
    // A second load while the first is still waiting must not send another request, so the count
    // stays at one.
    model->loadShortcuts();
    EXPECT_EQ(shortcuts.requests, 1);
    shortcuts.reply(ordane::ShortcutsListError::executionFailed);
    EXPECT_FALSE(model->isLoadingShortcuts());
    EXPECT_TRUE(model->shortcutsFetchFailed());
    EXPECT_EQ(log->messages(LogLevel::warning), QStringList{u"Unable to list shortcuts via CLI"_s});
    // Appearing again after a failure does not ask again either; the failure is remembered by the
    // model.
    model->appeared();
    EXPECT_EQ(shortcuts.requests, 1);

    // A new model has no such memory and sends its own request. The log is shared by both models,
    // so the second warning is read as the last one.
    auto other = makeModel(Kind::runShortcut);
    other->appeared();
    shortcuts.reply(ordane::ShortcutsListError::cliUnavailable);
    EXPECT_EQ(log->messages(LogLevel::warning).last(), u"Shortcuts CLI unavailable; falling back to manual entry"_s);
}

TEST_F(ParameterSheetFixture, OnlyAShortcutSheetListsAndAChangeOfKindRunsTheTaskAgain) {
    auto model = makeModel(Kind::openURL);
    model->appeared();
    EXPECT_EQ(shortcuts.requests, 0);
    // The kind changes after the sheet has appeared, so the model starts the listing itself, with
    // no second call to appeared().
    model->setAction(GesturePendingAction(Kind::runShortcut, Mode::add()));
    EXPECT_EQ(shortcuts.requests, 1);
    shortcuts.reply(QStringList{});
    model->setAction(GesturePendingAction(Kind::openURL, Mode::add()));
    model->setAction(GesturePendingAction(Kind::runShortcut, Mode::add()));
    // An empty but successful listing is asked again when the task runs anew.
    EXPECT_EQ(shortcuts.requests, 2);
}

// The request outlives the model that sent it. The reply must notice that the model is gone and do
// nothing; touching it would be a use after free.
TEST_F(ParameterSheetFixture, ALateListingReplyAfterTheSheetWentIsDropped) {
    auto model = makeModel(Kind::runShortcut);
    model->appeared();
    model.reset();
    shortcuts.reply(QStringList{u"Make Tea"_s});
    // There is no state left to compare, so getting this far without a crash is the result.
    SUCCEED();
}

TEST_F(ParameterSheetFixture, RecorderRefusalShowsAMessageThatTheNextChangeOrClearRemoves) {
    auto model = makeModel(Kind::keyboardShortcut, u"⌘ + T"_s);
    // A refused key press only sets the message. The value recorded earlier stays, so the user
    // does not lose "⌘ + T" by pressing a wrong key.
    model->recorderRefusedKeyPress();
    EXPECT_EQ(model->shortcutValidationMessage(), u"shortcuts.recorder.validation.modifier"_s);
    EXPECT_EQ(model->value(), u"⌘ + T"_s);
    model->setValue(u"⌘ + W"_s);
    EXPECT_FALSE(model->shortcutValidationMessage());

    // Refused a second time so that clearing has a message to remove; the change of value above
    // already removed the first one.
    model->recorderRefusedKeyPress();
    model->clearShortcut();
    EXPECT_EQ(model->value(), QString());
    EXPECT_FALSE(model->shortcutValidationMessage());
    EXPECT_FALSE(model->canConfirm());
    // confirm() checks the value itself and returns false, so an empty value does not reach the
    // host even when the call does not come from the disabled button.
    EXPECT_FALSE(model->confirm());
    EXPECT_TRUE(calls.isEmpty());
}

// The prompt depends on the kind and the button title on the mode: adding gives "add" and editing
// an existing entry gives "save".
TEST_F(ParameterSheetFixture, PromptAndConfirmTitleFollowKindAndMode) {
    struct Row {
        Kind kind;
        QString prompt;
    };
    for (const auto &row : QList<Row>{{Kind::openURL, u"enter.url"_s},
                                      {Kind::launchApplication, u"select.application"_s},
                                      {Kind::runShortcut, u"enter.shortcut.name"_s},
                                      {Kind::keyboardShortcut, u"record.shortcut"_s},
                                      {Kind::openFolder, u"select.folder"_s}}) {
        EXPECT_EQ(makeModel(row.kind)->promptText(), row.prompt);
    }
    EXPECT_EQ(makeModel(Kind::openURL)->confirmButtonTitle(), u"add"_s);
    EXPECT_EQ(makeModel(Kind::openURL, {}, Mode::edit(1))->confirmButtonTitle(), u"save"_s);
}

// Each request goes straight to the host whatever the kind: this is an application sheet, and
// pickFolder still arrives. The value plays no part, as none was set.
TEST_F(ParameterSheetFixture, ButtonsOnlyCallTheHost) {
    auto model = makeModel(Kind::launchApplication);
    model->cancel();
    model->pickApplication();
    model->pickFolder();
    EXPECT_EQ(calls, (QStringList{u"cancel"_s, u"pick application"_s, u"pick folder"_s}));
}

// Each row stops at a different source. The id firefox-esr is in all three and takes the
// registered name; gedit is not registered, so its running name wins over the installed "Text
// Editor"; Nautilus runs with an empty name, which is passed over for the installed "Files"; an id
// found nowhere is shown as it is.
TEST_F(ParameterSheetFixture, ApplicationNamesComeFromRegisteredThenRunningThenInstalledApplications) {
    install(u"org.gnome.Nautilus"_s, u"Files"_s);
    install(u"firefox-esr"_s, u"Firefox ESR"_s);
    install(u"org.gnome.gedit"_s, u"Text Editor"_s);
    registeredApps.add(app(u"firefox-esr"_s, u"My Browser"_s));
    workspace.setRunningApplications({runtime::testing::makeApplication(10, u"firefox-esr"_s, u"Firefox"_s),
                                      runtime::testing::makeApplication(11, u"org.gnome.gedit"_s, u"gedit"_s),
                                      runtime::testing::makeApplication(12, u"org.gnome.Nautilus"_s, u""_s)});
    struct Row {
        QString id;
        QString name;
    };
    for (const auto &row : QList<Row>{{u"firefox-esr"_s, u"My Browser"_s},
                                      {u"org.gnome.gedit"_s, u"gedit"_s},
                                      {u"org.gnome.Nautilus"_s, u"Files"_s},
                                      {u"com.example.Unknown"_s, u"com.example.Unknown"_s}}) {
        EXPECT_EQ(GestureActionParameterSheetModel::applicationDisplayName(row.id, registeredApps, applicationQuery),
                  row.name);
    }
    // The blanks around the id are ignored for the lookup too, otherwise the id itself would be
    // shown instead of the registered name.
    auto model = makeModel(Kind::launchApplication, u" firefox-esr "_s);
    EXPECT_EQ(model->applicationDisplayValue(), u"My Browser"_s);
    model->chooseApplication(u"org.gnome.gedit"_s);
    EXPECT_EQ(model->value(), u"org.gnome.gedit"_s);
    EXPECT_EQ(model->applicationDisplayValue(), u"gedit"_s);
}
