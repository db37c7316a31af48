/*
 * Tests the models behind the settings pages without any widgets. Each test that needs services
 * builds a SettingsFixture, sets up its doubles or stored defaults, calls the model as a page
 * would, and then checks two sides: what the model reports and what reached the defaults or the
 * doubles. The tests also pin when a value is read, because some models copy it when they are
 * built while others look it up on each call. Changing a stored value or a service after the model
 * exists is how they tell the two apart.
 */
#include "settings_test_fixture.h"

#include "features/settings/appearance_settings_model.h"
#include "features/settings/general_settings_model.h"
#include "features/settings/gesture_settings_model.h"
#include "features/settings/settings_root_view_model.h"
#include "features/settings/support_settings_model.h"

#include "features/services/localizer.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/core/testing/recording_log_sink.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;
using sorvel::features::testing::SettingsFixture;
using namespace Qt::StringLiterals;
namespace Keys = sorvel::DefaultsKeys;

TEST(SettingsRootViewModelTest, StartsOnTheStoredPageAndStoresEverySelection) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::Onboarding::settingsLastCategory, QStringLiteral("gestures"));
    EXPECT_EQ(SettingsRootViewModel(*fixture.defaults).selectedCategory(), SettingsCategory::gestures);

    // No category goes by this name, so the model falls back to the general page instead of
    // failing.
    fixture.defaults->set(Keys::Onboarding::settingsLastCategory, QStringLiteral("advanced"));
    SettingsRootViewModel model(*fixture.defaults);
    EXPECT_EQ(model.selectedCategory(), SettingsCategory::general);
    // The snapshot stays empty until refreshSnapshot is called; the recognition test below relies
    // on the same rule.
    EXPECT_EQ(model.snapshot(), std::nullopt);

    model.selectCategory(SettingsCategory::appearance);
    EXPECT_EQ(fixture.defaults->get(Keys::Onboarding::settingsLastCategory), QStringLiteral("appearance"));
}

TEST(GeneralSettingsModelTest, LaunchAtLoginFollowsWhatTheServiceReports) {
    SettingsFixture fixture;
    sorvel::testing::RecordingLog log;
    fixture.services.storageLog = log.channel();
    SettingsRootViewModel root(*fixture.defaults);

    fixture.loginItems.current = LoginItemStatus::enabled;
    GeneralSettingsModel model(fixture.services, root);
    EXPECT_TRUE(model.launchAtLoginEnabled());
    // The service already reports enabled, so asking for on again must not register a second time.
    // The block below checks the same for switching off.
    model.setLaunchAtLoginEnabled(true);
    EXPECT_EQ(fixture.loginItems.registrations, 0);

    fixture.loginItems.current = LoginItemStatus::notRegistered;
    model.setLaunchAtLoginEnabled(false);
    EXPECT_EQ(fixture.loginItems.unregistrations, 0);
    EXPECT_FALSE(model.launchAtLoginEnabled());

    // Now registerItem throws and leaves the status at notRegistered. The model must catch the
    // error, log it and go on showing what the service reports, not what was asked for.
    fixture.loginItems.failRequests = true;
    model.setLaunchAtLoginEnabled(true);
    EXPECT_FALSE(model.launchAtLoginEnabled());
    // Comparing the whole list shows that there was exactly one warning, so the earlier requests
    // that changed nothing logged none.
    EXPECT_EQ(log.sink->messages(LogLevel::warning),
              QStringList{QStringLiteral("Failed to update launch-at-login preference")});
}

TEST(GeneralSettingsModelTest, DockSwitchStoresAndSetsThePresentationAtOnce) {
    SettingsFixture fixture;
    SettingsRootViewModel root(*fixture.defaults);
    GeneralSettingsModel model(fixture.services, root);
    model.setShowDockIcon(false);
    EXPECT_FALSE(fixture.defaults->get(Keys::Menubar::showDockIcon));
    EXPECT_EQ(fixture.presentation.current, runtime::ApplicationActivationPolicy::accessory);
    model.setShowDockIcon(true);
    // Read by its plain name this time, which pins the stored key: renaming it would lose the
    // choice users have already saved.
    EXPECT_TRUE(fixture.defaults->value(QStringLiteral("menubar.showDockIcon")).toBool());
    EXPECT_EQ(fixture.presentation.current, runtime::ApplicationActivationPolicy::regular);
}

TEST(GeneralSettingsModelTest, RecognitionSwitchReadsTheSnapshotAndStartsOnlyOnARealChange) {
    SettingsFixture fixture;
    SettingsRootViewModel root(*fixture.defaults);
    GeneralSettingsModel model(fixture.services, root);

    // Without a snapshot the live recogniser answers.
    pellum::GestureRecognizerControlState control;
    control.captureUnavailable = true;
    fixture.recognizer.publish(control);
    EXPECT_FALSE(model.recognitionEnabled());
    EXPECT_TRUE(model.captureState().showsCaptureNote());

    // The snapshot is taken while the recogniser is off and capture is unavailable. The state
    // published next changes only the live recogniser, so from here on the two disagree.
    root.refreshSnapshot(fixture.recognizer);
    control.isEnabled = true;
    control.captureUnavailable = false;
    fixture.recognizer.publish(control);
    // The snapshot still says off; asking for on while the recogniser already runs starts nothing, and the switch
    // then shows that it is on.
    EXPECT_FALSE(model.recognitionEnabled());
    model.setRecognitionEnabled(true);
    EXPECT_EQ(fixture.recognizer.startCount, 0);
    EXPECT_TRUE(model.recognitionEnabled());
    // The capture state comes from the same refreshed snapshot, so the note about unavailable
    // capture goes away together with the old switch position.
    EXPECT_FALSE(model.captureState().showsCaptureNote());

    model.setRecognitionEnabled(false);
    EXPECT_EQ(fixture.recognizer.stopCount, 1);
    EXPECT_TRUE(model.recognitionEnabled()); // refreshed from the recogniser, which reports its outcome later
    model.retryCapture();
    EXPECT_EQ(fixture.recognizer.retryCount, 1);
}

TEST(GeneralSettingsModelTest, UpdateSettings) {
    SettingsFixture fixture;
    SettingsRootViewModel root(*fixture.defaults);
    GeneralSettingsModel model(fixture.services, root);
    model.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(fixture.defaults->get(Keys::Updates::automaticallyChecksForUpdates));
    model.checkForUpdates();
    EXPECT_EQ(fixture.updateChecks, 1);
    // Removed after the model was built, so the model has to look at the current callback on each
    // call rather than keep a copy. The call that follows must also cope with there being none.
    fixture.services.checkForUpdates = nullptr;
    model.checkForUpdates();
    EXPECT_FALSE(model.canCheckForUpdates());
}

TEST(GestureSettingsModelTest, CopiesAreTakenOnceAndEveryChangeIsStored) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::GestureRecognition::gestureTimeoutSeconds, 9.5);
    GestureSettingsModel model(*fixture.defaults);
    EXPECT_DOUBLE_EQ(model.gestureTimeoutSeconds(), 9.5);
    fixture.defaults->set(Keys::GestureRecognition::gestureTimeoutSeconds, 2.0);
    EXPECT_DOUBLE_EQ(model.gestureTimeoutSeconds(), 9.5);

    model.setGestureTimeoutSeconds(10.0);
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::GestureRecognition::gestureTimeoutSeconds), 10.0);

    // Both thresholds first move away from their defaults, so the reset has something to undo.
    // Since the model holds copies, the test checks them and the stored values separately; a reset
    // that missed one side would show.
    model.setGestureMinMovementThreshold(20);
    model.setGestureDirectionChangeThreshold(40);
    model.resetGestureThresholds();
    EXPECT_DOUBLE_EQ(model.gestureMinMovementThreshold(), 10.0);
    EXPECT_DOUBLE_EQ(model.gestureDirectionChangeThreshold(), 25.0);
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::GestureRecognition::gestureMinMovementThreshold), 10.0);
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::GestureRecognition::gestureDirectionChangeThreshold), 25.0);

    model.setActivateAppUnderCursorOnRightClick(false);
    EXPECT_FALSE(fixture.defaults->get(Keys::GestureRecognition::activateAppUnderCursorOnRightClick));
    // The test relies on the order of the choices: shift is the last one and no modifier the
    // first.
    model.setGlobalRequiredModifierKeys(GestureSettingsModel::modifierChoices().last());
    EXPECT_EQ(fixture.defaults->get(Keys::GestureRecognition::globalRequiredModifierKeys),
              RequiredModifierKeys::shift());
    model.setGlobalRequiredModifierKeys(GestureSettingsModel::modifierChoices().first());
    EXPECT_EQ(model.globalRequiredModifierKeys(), RequiredModifierKeys::none());
}

TEST(GestureSettingsModelTest, StepperStaysWithinItsRange) {
    EXPECT_DOUBLE_EQ(GestureSettingsModel::steppedTimeout(9.5, 1), 10.0);
    EXPECT_DOUBLE_EQ(GestureSettingsModel::steppedTimeout(10.0, 1), 10.0);
    EXPECT_DOUBLE_EQ(GestureSettingsModel::steppedTimeout(1.0, -1), 1.0);
    EXPECT_DOUBLE_EQ(GestureSettingsModel::steppedTimeout(3.0, -1), 2.5);
    // A value stored outside the range from elsewhere is brought back into it by the first step.
    EXPECT_DOUBLE_EQ(GestureSettingsModel::steppedTimeout(20.0, 1), 10.0);
}

TEST(GestureSettingsModelTest, ValueTexts) {
    StringTables tables;
    // The keys are written with %@, while the English values mark the place of the number with %1,
    // as QString::arg expects.
    tables.insert(QStringLiteral("en"), QStringLiteral("Localizable"), QStringLiteral("%@ s"), QStringLiteral("%1 s"));
    tables.insert(QStringLiteral("en"), QStringLiteral("Localizable"), QStringLiteral("%@ px"),
                  QStringLiteral("%1 px"));
    LocalizedStringLookup strings(std::make_shared<StringTables>(tables), [] { return QStringList(); });
    // Timeouts keep one decimal and pixels none, and halves round away from zero. 10.5 gives 11
    // where rounding to even would give 10, and -2.5 gives -3 where always rounding up would give
    // -2.
    const struct {
        double value;
        const char *timeout;
        const char *pixels;
    } cases[] = {{1.0, "1.0 s", "1 px"},
                 {2.25, "2.3 s", "2 px"},
                 {7.5, "7.5 s", "8 px"},
                 {10.5, "10.5 s", "11 px"},
                 {10.4, "10.4 s", "10 px"},
                 {-2.5, "-2.5 s", "-3 px"},
                 // Written from outside: shown as stored, never as an overflowed integer.
                 {1e300, "1e+300 s", "1e+300 px"},
                 {-1e300, "-1e+300 s", "-1e+300 px"}};
    for (const auto &c : cases) {
        EXPECT_EQ(GestureSettingsModel::formattedTimeout(c.value, strings), QString::fromUtf8(c.timeout)) << c.value;
        EXPECT_EQ(GestureSettingsModel::pixelText(c.value, strings), QString::fromUtf8(c.pixels)) << c.value;
    }
    // The line width drops its fraction instead of rounding: 4.7 shows as 4, where pixelText would
    // show 5.
    EXPECT_EQ(AppearanceSettingsModel::lineWidthText(4.7, strings), QStringLiteral("4 px"));
    EXPECT_EQ(AppearanceSettingsModel::lineWidthText(1e300, strings), QStringLiteral("1e+300 px"));
    // Roundness keeps two decimals, so the text has the same length for both values.
    EXPECT_EQ(AppearanceSettingsModel::roundnessText(0.5), QStringLiteral("0.50×"));
    EXPECT_EQ(AppearanceSettingsModel::roundnessText(1.5), QStringLiteral("1.50×"));
}

TEST(AppearanceSettingsModelTest, ColourRoundTripsUnreadableColourShowsAccentAndResetRestoresDefaults) {
    SettingsFixture fixture;
    // Magenta plays the accent colour. It differs from the default colour, so the test can tell
    // which of the two the model fell back to.
    AppearanceSettingsModel model(*fixture.defaults, QColor(Qt::magenta));
    EXPECT_EQ(model.gestureColor(), QColor(QStringLiteral("#007AFF")));

    // The alpha of 128 is part of the comparison, so storing the colour must keep its transparency
    // too.
    const QColor translucent(10, 200, 30, 128);
    model.setGestureColor(translucent);
    EXPECT_EQ(model.gestureColor(), translucent);
    // A default-built QColor is invalid. The setter has to ignore it and leave the last good
    // colour stored.
    model.setGestureColor(QColor());
    EXPECT_EQ(model.gestureColor(), translucent);

    // These bytes cannot be read as a colour, so the model answers with the accent. It was built
    // before they were written, which means that it reads the stored colour on each call.
    fixture.defaults->set(Keys::Appearance::gestureColor, QByteArrayLiteral("\x01garbage"));
    EXPECT_EQ(model.gestureColor(), QColor(Qt::magenta));

    model.setGestureLineWidth(12);
    model.setGestureCornerRoundness(0.5);
    model.reset();
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::Appearance::gestureCornerRoundness), 1.0);
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::Appearance::gestureLineWidth), 4.0);
    EXPECT_EQ(fixture.defaults->get(Keys::Appearance::gestureColor), Keys::Appearance::gestureColor.defaultValue);
    // Reset writes the default value instead of removing the entry, so the key is still present
    // afterwards.
    EXPECT_TRUE(fixture.defaults->has(Keys::Appearance::gestureColor));
    EXPECT_EQ(AppearanceSettingsModel::samplePatterns().size(), 3);
}

TEST(SupportSettingsModelTest, ResetOnboardingClearsBothFlagsAndPostsOnce) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::Onboarding::onboardingGesturePerformed, true);
    fixture.defaults->set(Keys::Onboarding::onboardingCardDismissed, true);
    int posts = 0;
    // Starts out as a valid value on purpose: it can only be invalid at the end if the callback
    // ran and the notification carried no object.
    QVariant object = 1;
    auto token = fixture.notifications.observe(NotificationNames::refreshOnboardingStatus,
                                               [&](const foundation::Notification &n) {
                                                   ++posts;
                                                   object = n.object;
                                               });
    SupportSettingsModel model(fixture.services);
    model.resetOnboarding();
    EXPECT_FALSE(fixture.defaults->get(Keys::Onboarding::onboardingGesturePerformed));
    EXPECT_FALSE(fixture.defaults->get(Keys::Onboarding::onboardingCardDismissed));
    // Two flags are cleared but observers hear of it once.
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(object.isValid());
}

TEST(SupportSettingsModelTest, ImportOpensThePreviewOnlyWithContentAndReportsFailures) {
    SettingsFixture fixture;
    SupportSettingsModel model(fixture.services);

    // Cancelled: nothing happens.
    model.importGesturesFromFile();
    EXPECT_TRUE(fixture.importExport->loadUrls.isEmpty());
    ASSERT_EQ(fixture.openPanel.requests.size(), 1);
    EXPECT_FALSE(fixture.openPanel.requests.first().canChooseDirectories);
    EXPECT_EQ(fixture.openPanel.requests.first().allowedContentTypes.first().extensions,
              (QStringList{QStringLiteral("sorvel"), QStringLiteral("json")}));

    // Empty preview: silently ignored.
    const QUrl file(QStringLiteral("file:///tmp/g.sorvel"));
    fixture.openPanel.answers.append(file);
    model.importGesturesFromFile();
    // The list holds one entry, from this call alone, so the cancelled attempt before it did not
    // reach the import service.
    EXPECT_EQ(fixture.importExport->previewSources, (QList<std::optional<QUrl>>{file}));
    EXPECT_FALSE(model.importPreview());
    EXPECT_FALSE(model.importExportAlert());

    // Failure: the import alert with the formatted error.
    fixture.importExport->loadFailure = QStringLiteral("too large");
    fixture.openPanel.answers.append(file);
    model.importGesturesFromFile();
    ASSERT_TRUE(model.importExportAlert());
    // The expected texts are the string keys themselves, so the test checks which strings the
    // model picks without depending on their wording.
    EXPECT_EQ(model.importExportAlert()->title, QStringLiteral("import.error.title"));
    EXPECT_EQ(model.importExportAlert()->message, QStringLiteral("settings.data.import.error.format"));
    EXPECT_FALSE(model.importPreview());
}

TEST(SupportSettingsModelTest, ExportProposesTheAllGesturesNameAndReportsOnlyFailures) {
    SettingsFixture fixture;
    SupportSettingsModel model(fixture.services);
    const QUrl target(QStringLiteral("file:///tmp/out.sorvel"));
    fixture.savePanel.answers.append(target);
    model.exportGesturesToFile();
    ASSERT_EQ(fixture.savePanel.requests.size(), 1);
    EXPECT_EQ(fixture.savePanel.requests.first().suggestedName, QStringLiteral("Sorvel-All.sorvel"));
    // The export goes to exactly the address the panel returned, and a success stays silent.
    EXPECT_EQ(fixture.importExport->exportUrls, QList<QUrl>{target});
    EXPECT_FALSE(model.importExportAlert());

    fixture.importExport->exportFailure = QStringLiteral("disk full");
    fixture.savePanel.answers.append(target);
    model.exportGesturesToFile();
    ASSERT_TRUE(model.importExportAlert());
    EXPECT_EQ(model.importExportAlert()->title, QStringLiteral("settings.data.export.error.title"));

    // The queued answers are used up, so this call counts as cancelled. The address list got one
    // entry from the success and one from the failed attempt, and stays at two.
    model.exportGesturesToFile(); // cancelled
    EXPECT_EQ(fixture.importExport->exportUrls.size(), 2);
}

TEST(SupportSettingsModelTest, CopyVersionShowsTheConfirmationUntilOneAndAHalfSecondsAfterTheLastCopy) {
    SettingsFixture fixture;
    // With version and build both empty, the copied text must say unknown in both places instead
    // of leaving gaps.
    fixture.services.version.clear();
    fixture.services.build.clear();
    SupportSettingsModel model(fixture.services);
    model.copyVersionInfo();
    ASSERT_EQ(fixture.clipboard.texts.size(), 1);
    EXPECT_TRUE(fixture.clipboard.texts.first().startsWith(QStringLiteral("Sorvel unknown (unknown), ")));
    EXPECT_TRUE(model.copyStatus());

    // The copies happen at 0 and 1000 ms. At 2000 ms the 1500 ms of the first copy are over, yet
    // the status must still be there because the second copy started the time again. It ends at
    // 1000 + 1500 = 2500 ms.
    fixture.scheduler.advance(std::chrono::milliseconds(1000));
    model.copyVersionInfo();
    fixture.scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(model.copyStatus());
    fixture.scheduler.advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(model.copyStatus());
}

// Each row gives the two configured addresses and what the model should make of them. An https
// address with a host is accepted for both pages and a mail address for support only. Everything
// else in the table, plain http included, must come out as no address at all, which also keeps the
// matching button off the support page.
TEST(SupportSettingsModelTest, OpensOnlyThePagesTheBuildNames) {
    const QUrl none;
    const struct {
        const char *what;
        QUrl support;
        QUrl website;
        std::optional<QUrl> openedSupport;
        std::optional<QUrl> openedWebsite;
    } cases[] = {
        {"none named", none, none, std::nullopt, std::nullopt},
        {"both named", QUrl(u"https://help.example.org/sorvel"_s), QUrl(u"https://example.org"_s),
         QUrl(u"https://help.example.org/sorvel"_s), QUrl(u"https://example.org"_s)},
        {"support by mail", QUrl(u"mailto:help@example.org"_s), none, QUrl(u"mailto:help@example.org"_s), std::nullopt},
        {"a website by mail", none, QUrl(u"mailto:help@example.org"_s), std::nullopt, std::nullopt},
        {"plain http", QUrl(u"http://example.org"_s), QUrl(u"http://example.org"_s), std::nullopt, std::nullopt},
        {"scripts and files", QUrl(u"javascript:alert(1)"_s), QUrl(u"file:///etc/passwd"_s), std::nullopt,
         std::nullopt},
        {"no host", QUrl(u"https:"_s), QUrl(u"https:///path"_s), std::nullopt, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        // A new fixture for each row keeps the addresses opened by one row out of the next.
        SettingsFixture fixture;
        fixture.services.supportURL = row.support;
        fixture.services.websiteURL = row.website;
        SupportSettingsModel model(fixture.services);
        EXPECT_EQ(model.supportURL(), row.openedSupport);
        EXPECT_EQ(model.websiteURL(), row.openedWebsite);
        // Both are called even where the row expects no address; in that case the call must do
        // nothing and the opener must stay unused.
        model.openSupport();
        model.openWebsite();
        QList<QUrl> expected;
        // The order matters because the lists are compared as a whole: support is opened first,
        // then the website. An empty entry adds nothing to the expected list.
        for (const auto &url : {row.openedSupport, row.openedWebsite}) {
            if (url) {
                expected.append(*url);
            }
        }
        EXPECT_EQ(fixture.opener.openedURLs, expected);
    }
}
