/*
 * Drives the settings window through its widgets, found by object name, and checks what reaches
 * the doubles of SettingsFixture. A typical test adjusts the services or the stored page, asks the
 * navigator for a category, constructs the view, acts on a control and then reads the defaults, a
 * double or the view again. Services are changed before the view is constructed, because it is
 * built from them. The fixture is declared ahead of the view, so it is destroyed after it. Texts
 * appear as their keys unless a test loads the real string tables.
 */
#include "settings_test_fixture.h"

#include "features/services/localizer.h"
#include "features/settings/settings_form.h"
#include "features/settings/settings_root_view.h"

#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/keyboard_shortcut_recorder.h"
#include "sorvel/ui/symbol_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using sorvel::features::testing::SettingsFixture;
namespace Keys = sorvel::DefaultsKeys;

// A page can be reached in three ways: from the stored category at construction, by a navigator
// request, and by a row of the sidebar. The last two also write the new category back to the
// defaults.
TEST(SettingsRootViewTest, OpensOnTheStoredPageAndHonoursNavigatorRequests) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::Onboarding::settingsLastCategory, QStringLiteral("gestures"));
    SettingsRootView view(fixture.services);
    EXPECT_EQ(view.viewModel().selectedCategory(), SettingsCategory::gestures);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("settings-gestures-page"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("settings-page-title"))->text(),
              QStringLiteral("settings.section.gestures"));

    fixture.navigator.navigate(SettingsCategory::support);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("settings-support-page"));
    // The view uses the request up: once the page is shown the destination is empty again, so an
    // old request cannot override the stored page of the next window.
    EXPECT_EQ(fixture.navigator.destination(), std::nullopt);
    EXPECT_EQ(fixture.defaults->get(Keys::Onboarding::settingsLastCategory), QStringLiteral("support"));

    // Rows count from zero, so row 2 is the third entry of the sidebar, the appearance page.
    view.findChild<QListWidget *>(QStringLiteral("settings-sidebar"))->setCurrentRow(2);
    EXPECT_EQ(fixture.defaults->get(Keys::Onboarding::settingsLastCategory), QStringLiteral("appearance"));
}

// The request is announced before a view exists to hear it, so the view has to read the waiting
// destination while it is constructed. Appearance then replaces gestures both on screen and in the
// defaults.
TEST(SettingsRootViewTest, RequestMadeBeforeTheWindowWinsOverTheStoredPage) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::Onboarding::settingsLastCategory, QStringLiteral("gestures"));
    fixture.navigator.navigate(SettingsCategory::appearance);
    SettingsRootView view(fixture.services);
    EXPECT_EQ(view.viewModel().selectedCategory(), SettingsCategory::appearance);
    EXPECT_EQ(fixture.navigator.destination(), std::nullopt);
    EXPECT_EQ(fixture.defaults->get(Keys::Onboarding::settingsLastCategory), QStringLiteral("appearance"));
}

TEST(SettingsRootViewTest, ShowingSetsThePresenceRefreshesPermissionsAndTakesASnapshot) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::Menubar::showDockIcon, false);
    SettingsRootView view(fixture.services);
    // Construction alone takes no snapshot. This check makes the later one meaningful, since it
    // ties the snapshot to show().
    EXPECT_EQ(view.viewModel().snapshot(), std::nullopt);
    view.show();
    // The dock icon is stored as off, which gives the accessory policy. Switching it on gives the
    // regular one, as PageControlsWriteTheirKeys checks.
    EXPECT_EQ(fixture.presentation.current, runtime::ApplicationActivationPolicy::accessory);
    EXPECT_EQ(fixture.permissions->refreshes, 1);
    EXPECT_TRUE(view.viewModel().snapshot().has_value());
}

// The keyboard starts where it can be seen: on the list of pages, also when the window comes back after a control
// of a page had it.
TEST(SettingsRootViewTest, OpensWithTheKeyboardOnTheListOfPages) {
    SettingsFixture fixture;
    SettingsRootView view(fixture.services);
    auto *pages = view.findChild<QListWidget *>(QStringLiteral("settings-sidebar"));
    ASSERT_NE(pages, nullptr);
    // The second round is the one that tests the return: the first ends with the focus moved to a
    // check box and the window hidden, so the list has to take the focus back when the window is
    // shown again.
    for (int round = 0; round < 2; ++round) {
        view.show();
        QApplication::setActiveWindow(&view);
        // For a window, focusWidget() names the child that has the focus or would get it on
        // activation, so the check does not depend on the platform really granting keyboard focus.
        EXPECT_EQ(view.focusWidget(), pages) << "round " << round;
        EXPECT_GE(pages->currentRow(), 0);
        if (auto *control = view.findChild<QCheckBox *>()) {
            control->setFocus();
        }
        view.hide();
    }
}

TEST(SettingsRootViewTest, PageControlsWriteTheirKeys) {
    SettingsFixture fixture;
    fixture.defaults->set(Keys::Onboarding::settingsLastCategory, QStringLiteral("gestures"));
    SettingsRootView view(fixture.services);
    auto *up = view.findChild<QToolButton *>(QStringLiteral("settings-gesture-timeout-increment"));
    ASSERT_NE(up, nullptr);
    up->click();
    // No timeout was stored beforehand, so 3.5 is the result of one step up from the starting
    // value.
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::GestureRecognition::gestureTimeoutSeconds), 3.5);
    view.findChild<QSlider *>(QStringLiteral("settings-sensitivity-movement-slider"))->setValue(4);
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::GestureRecognition::gestureMinMovementThreshold), 4.0);
    // The reset has to move the control as well as the setting: the slider was put at 4 and must
    // read 10 afterwards. It is looked up again, so no pointer from before the reset is used.
    view.findChild<QPushButton *>(QStringLiteral("settings-sensitivity-reset"))->click();
    EXPECT_EQ(view.findChild<QSlider *>(QStringLiteral("settings-sensitivity-movement-slider"))->value(), 10);

    fixture.navigator.navigate(SettingsCategory::appearance);
    // The slider counts whole positions while the key holds a fraction: position 10 is stored as
    // 0.5, and the reset button stores 1.0.
    view.findChild<QSlider *>(QStringLiteral("settings-appearance-corner-slider"))->setValue(10);
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::Appearance::gestureCornerRoundness), 0.5);
    view.findChild<QToolButton *>(QStringLiteral("settings-appearance-corner-reset"))->click();
    EXPECT_DOUBLE_EQ(fixture.defaults->get(Keys::Appearance::gestureCornerRoundness), 1.0);

    fixture.navigator.navigate(SettingsCategory::general);
    // The box starts unchecked here, so setChecked(true) is a real change and emits its signal.
    // The new value is both stored and applied to the presentation at once, even though the window
    // was never shown.
    view.findChild<QCheckBox *>(QStringLiteral("settings-show-dock-icon"))->setChecked(true);
    EXPECT_TRUE(fixture.defaults->get(Keys::Menubar::showDockIcon));
    EXPECT_EQ(fixture.presentation.current, runtime::ApplicationActivationPolicy::regular);
}

// Saves one picture of each page for people to look at. The test itself checks that each picture
// exists and could be written, and does not compare its contents.
TEST(SettingsRootViewTest, ScreenshotsOfTheFourPages) {
    SettingsFixture fixture;
    // The real English texts, as the program shows them.
    LocalizedStringLookup strings(std::make_shared<StringTables>(StringTables::load()), [] { return QStringList(); });
    // Repeats the fixture's services with the real texts in second place. The values are matched
    // by position, so a member added to SettingsServices or moved within it has to be followed
    // here and in the fixture.
    SettingsServices withTexts{*fixture.defaults,
                               strings,
                               fixture.notifications,
                               fixture.scheduler,
                               fixture.recognizer,
                               nullptr,
                               fixture.appsBox,
                               fixture.permissionsBox,
                               fixture.navigator,
                               fixture.presentation,
                               fixture.loginItems,
                               fixture.opener,
                               fixture.openPanel,
                               fixture.savePanel,
                               fixture.environment,
                               fixture.clipboard,
                               nullptr,
                               fixture.services.checkForUpdates,
                               {},
                               QStringLiteral("1.4"),
                               QStringLiteral("52"),
                               {}};
    SettingsRootView view(withTexts);
    view.resize(980, 720);
    view.show();
    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    // mkpath also succeeds when the folder is already there, so a repeated run writes over the
    // earlier pictures.
    QDir().mkpath(directory);
    for (const auto category : allSettingsCategories()) {
        fixture.navigator.navigate(category);
        // Lets the queued layout and paint events of the page change run first, so that grab()
        // takes the settled page.
        QApplication::processEvents();
        const auto image = view.grab();
        EXPECT_FALSE(image.isNull());
        // The raw value names the file, so the appearance page ends up in appearance.png.
        EXPECT_TRUE(image.save(directory + QLatin1Char('/') + rawValue(category) + QStringLiteral(".png")));
    }
}

namespace {

// Confirms at once with the alert it was given.
class ImmediateImportConfirmation final : public ImportConfirmationPresenting {
public:
    // The callback runs before present() returns, so the whole import, including its alert, is
    // over by the time click() returns in the test.
    void present(QWidget *, const GestureImportPreview &preview, Finished finished) override {
        presented.append(preview.id);
        finished(ImportExportAlertMessage(QStringLiteral("Imported"), QStringLiteral("1 gesture")));
    }
    QList<QUuid> presented;
};

// The support page, with a file chosen in the open panel whose preview brings something to import.
void prepareImportWithContent(SettingsFixture &fixture) {
    // One entry marked as a new app gives the preview something to import, and that sends the page
    // to the confirmation presenter.
    GestureImportPreview::ScopeEntry entry;
    entry.appChange.isNewApp = true;
    fixture.importExport->preview.entries.append(entry);
    // The test creates no such file. The URL answers the panel, while the preview comes from the
    // scripted service filled in above.
    fixture.openPanel.answers.append(QUrl(QStringLiteral("file:///tmp/g.sorvel")));
    fixture.navigator.navigate(SettingsCategory::support);
}

} // namespace

TEST(SettingsRootViewTest, ImportWithContentIsConfirmedThroughThePresenterAndLeavesItsAlert) {
    SettingsFixture fixture;
    ImmediateImportConfirmation confirmation;
    // The services keep a plain pointer and do not own the presenter, so it is declared before the
    // view and lives longer than it.
    fixture.services.importConfirmation = &confirmation;
    prepareImportWithContent(fixture);
    SettingsRootView view(fixture.services);
    view.findChild<QPushButton *>(QStringLiteral("settings-support-import"))->click();
    // Comparing whole lists checks two things at once: the presenter was asked exactly once, and
    // with the preview that the service delivered.
    EXPECT_EQ(confirmation.presented, QList<QUuid>{fixture.importExport->preview.id});
    // The alert box is shown window-modal; close it so the test leaves nothing open.
    int alerts = 0;
    // A message box is a window of its own even when it has a parent, so it is found among the
    // top-level widgets.
    for (auto *widget : QApplication::topLevelWidgets()) {
        // The visibility test leaves out boxes that were closed but not yet deleted, which would
        // otherwise raise the count.
        if (widget->inherits("QMessageBox") && widget->isVisible()) {
            ++alerts;
            widget->close();
        }
    }
    EXPECT_EQ(alerts, 1);
}

namespace {

// Keeps the report of each presented sheet until the test hands it back.
class DeferredImportConfirmation final : public ImportConfirmationPresenting {
public:
    void present(QWidget *, const GestureImportPreview &, Finished finished) override {
        pending.append(std::move(finished));
    }
    QList<Finished> pending;
};

} // namespace

TEST(SettingsRootViewTest, ImportConfirmedAfterThePageWasLeftReportsNowhere) {
    SettingsFixture fixture;
    DeferredImportConfirmation confirmation;
    fixture.services.importConfirmation = &confirmation;
    prepareImportWithContent(fixture);
    SettingsRootView view(fixture.services);
    view.findChild<QPushButton *>(QStringLiteral("settings-support-import"))->click();
    // Stops the test here if no sheet was presented, because first() on an empty list is
    // undefined.
    ASSERT_EQ(confirmation.pending.size(), 1);

    // Another window asks for the general page while the sheet is still open.
    fixture.navigator.navigate(SettingsCategory::general);
    QApplication::processEvents();
    // The callback now outlives the page that handed it out. Calling it must neither touch that
    // page nor open its alert over the general page.
    confirmation.pending.first()(ImportExportAlertMessage(QStringLiteral("Imported"), QStringLiteral("1 gesture")));
    EXPECT_EQ(view.findChild<QMessageBox *>(QStringLiteral("settings-support-alert")), nullptr);
}

TEST(SettingsRootViewTest, SupportAlertShowsItsTitleAndTheMessageAsPlainText) {
    SettingsFixture fixture;
    // The tags make the text format visible: rich text would show a bold word, plain text shows
    // the tags as they are written.
    fixture.importExport->loadFailure = QStringLiteral("<b>bad</b> file");
    fixture.openPanel.answers.append(QUrl(QStringLiteral("file:///tmp/g.sorvel")));
    fixture.navigator.navigate(SettingsCategory::support);
    SettingsRootView view(fixture.services);
    view.show();
    view.findChild<QPushButton *>(QStringLiteral("settings-support-import"))->click();
    QMessageBox *box = nullptr;
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("settings-support-alert")) {
            box = qobject_cast<QMessageBox *>(widget);
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("import.error.title"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Informative texts follow the box's text format.
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    box->close();
}

TEST(SettingsRootViewTest, TheAboutPanelNamesTheProgramAndItsVersion) {
    SettingsFixture fixture;
    fixture.navigator.navigate(SettingsCategory::support);
    SettingsRootView view(fixture.services);
    view.show();
    view.findChild<QPushButton *>(QStringLiteral("settings-support-about"))->click();
    QMessageBox *box = nullptr;
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("settings-support-about-panel") && widget->isVisible()) {
            box = qobject_cast<QMessageBox *>(widget);
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Sorvel"));
    // The fixture's lookup returns keys, so the panel can only be checked for the right key here.
    // The English wording is checked on the real table further down.
    EXPECT_EQ(box->windowTitle(), QStringLiteral("settings.support.about.button"));
    EXPECT_FALSE(box->informativeText().isEmpty());
    box->close();

    // The version line as the English table words it.
    const LocalizedStringLookup english{std::make_shared<StringTables>(StringTables::load()),
                                        [] { return QStringList{QStringLiteral("en")}; }};
    // The two-argument arg() fills both places of the sentence in one pass: 1.4 as the version and
    // 52 as the build.
    EXPECT_EQ(english.string(QStringLiteral("settings.support.about.version"), QStringLiteral("Support"))
                  .arg(QStringLiteral("1.4"), QStringLiteral("52")),
              QStringLiteral("Version 1.4 (52)"));
}

// A link without a URL gets no button at all, not a disabled one, so findChild returns null for
// it. The about button is there in both rounds.
TEST(SettingsRootViewTest, TheSupportPageOffersOnlyTheLinksTheBuildNames) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "not named");
        SettingsFixture fixture;
        if (named) {
            fixture.services.supportURL = QUrl(QStringLiteral("https://help.example.org"));
            fixture.services.websiteURL = QUrl(QStringLiteral("https://example.org"));
        }
        fixture.navigator.navigate(SettingsCategory::support);
        SettingsRootView view(fixture.services);
        view.show();
        auto *contact = view.findChild<QPushButton *>(QStringLiteral("settings-support-contact"));
        auto *website = view.findChild<QPushButton *>(QStringLiteral("settings-support-website"));
        EXPECT_EQ(contact != nullptr, named);
        EXPECT_EQ(website != nullptr, named);
        EXPECT_TRUE(view.findChild<QPushButton *>(QStringLiteral("settings-support-about")));
        if (named) {
            contact->click();
            website->click();
            // The order matters in this comparison: the contact button was clicked first and opens
            // the support URL, the website button second.
            EXPECT_EQ(fixture.opener.openedURLs,
                      (QList<QUrl>{fixture.services.supportURL, fixture.services.websiteURL}));
        }
    }
}

TEST(SettingsRootViewTest, AutomaticUpdateChecksCanOnlyBeSwitchedWithAnUpdateFeed) {
    for (const bool feed : {false, true}) {
        SCOPED_TRACE(feed ? "with a feed" : "without a feed");
        SettingsFixture fixture;
        // The fixture installs a callback, so the round without a feed has to take it away. An
        // empty callback is how the page learns that there is no feed.
        if (!feed) {
            fixture.services.checkForUpdates = nullptr;
        }
        fixture.navigator.navigate(SettingsCategory::general);
        SettingsRootView view(fixture.services);
        view.show();
        auto *automatic = view.findChild<QCheckBox *>(QStringLiteral("settings-automatic-updates"));
        ASSERT_TRUE(automatic);
        // Unlike the links of the support page, these controls stay in place without a feed and
        // are merely disabled.
        EXPECT_EQ(automatic->isEnabled(), feed);
        EXPECT_EQ(view.findChild<QPushButton *>(QStringLiteral("settings-check-for-updates"))->isEnabled(), feed);
    }
}

TEST(SettingsRootViewTest, TheAppearancePageNamesItselfOnceAndLinesUpItsSliders) {
    SettingsFixture fixture;
    fixture.navigator.navigate(SettingsCategory::appearance);
    SettingsRootView view(fixture.services);
    view.resize(900, 640);
    view.show();
    // Delivers the waiting layout requests, so that the sliders have their final geometry before
    // they are measured.
    QCoreApplication::sendPostedEvents();
    auto *page = view.findChild<QWidget *>(QStringLiteral("settings-appearance-page"));
    ASSERT_NE(page, nullptr);
    const QString title = view.findChild<QLabel *>(QStringLiteral("settings-page-title"))->text();
    // The search covers the page's own children. The title label sits outside the page, so it
    // cannot match itself here.
    for (auto *label : page->findChildren<QLabel *>()) {
        EXPECT_NE(label->text(), title) << "the page's name shows once, above it";
    }
    auto *width = view.findChild<QSlider *>(QStringLiteral("settings-appearance-line-width"));
    auto *corner = view.findChild<QSlider *>(QStringLiteral("settings-appearance-corner-slider"));
    // A widget's position is relative to its parent, and the sliders may have different parents.
    // Both are mapped to the view first, so that their edges can be compared.
    const QRect widthFrame(width->mapTo(&view, QPoint(0, 0)), width->size());
    const QRect cornerFrame(corner->mapTo(&view, QPoint(0, 0)), corner->size());
    EXPECT_EQ(widthFrame.left(), cornerFrame.left());
    EXPECT_EQ(widthFrame.right(), cornerFrame.right());
}

TEST(SettingsRootViewTest, TheColourSwatchIsDrawnSharpAtEveryDisplayScale) {
    SettingsFixture fixture;
    fixture.navigator.navigate(SettingsCategory::appearance);
    SettingsRootView view(fixture.services);
    auto *color = view.findChild<QPushButton *>(QStringLiteral("settings-appearance-color"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->iconSize(), QSize(28, 16)) << "the swatch is shown at the size it is drawn";
    // The ratio is passed explicitly, so no display of that scale is needed. At ratio 2 the 28 by
    // 16 swatch must come as 56 by 32 device pixels; a smaller pixmap would be enlarged and look
    // blurred.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        const QPixmap shown = color->icon().pixmap(color->iconSize(), ratio);
        EXPECT_EQ(shown.size(), color->iconSize() * ratio) << "one device pixel for each at scale " << ratio;
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
    }
}

TEST(SettingsRootViewTest, TheCopyConfirmationDoesNotMoveTheButtonsBelowIt) {
    SettingsFixture fixture;
    fixture.navigator.navigate(SettingsCategory::support);
    SettingsRootView view(fixture.services);
    view.resize(760, 560);
    view.show();
    auto *about = view.findChild<QPushButton *>(QStringLiteral("settings-support-about"));
    // Delivers the waiting layout requests before measuring. Without that, a shift caused by the
    // status label could still be pending and go unnoticed.
    const auto settledPosition = [&] {
        QCoreApplication::sendPostedEvents();
        return about->mapTo(&view, QPoint(0, 0));
    };
    const auto before = settledPosition();
    view.findChild<QPushButton *>(QStringLiteral("settings-support-copy-version"))->click();
    // If the confirmation did not appear, the equal positions below would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(view.findChild<QLabel *>(QStringLiteral("settings-support-copy-status"))->isVisible());
    EXPECT_EQ(settledPosition(), before);
    // Moves the manual clock by two seconds without waiting, after which the confirmation is
    // hidden again. The button must stay in place then too, so the label's space is kept while it
    // is hidden.
    fixture.scheduler.advance(std::chrono::seconds(2));
    EXPECT_FALSE(view.findChild<QLabel *>(QStringLiteral("settings-support-copy-status"))->isVisible());
    EXPECT_EQ(settledPosition(), before);
}

TEST(SettingsRootViewTest, TheGlobalShortcutCanBeClearedAgain) {
    SettingsFixture fixture;
    // Plays the part of the saved setting: the recorder starts from it and writes each change
    // back. The callbacks refer to this variable, so it is declared before the view.
    QString stored = QStringLiteral("\u2325 + \u2318 + G");
    // The recorder is made without a parent. The view adopts it, which is why findChild on the
    // view finds it later, and Qt deletes it along with its parent.
    fixture.services.makeShortcutRecorder = [&]() -> QWidget * {
        auto *recorder = new ui::KeyboardShortcutRecorder(fixture.strings, fixture.scheduler);
        recorder->setShortcut(stored);
        QObject::connect(recorder, &ui::KeyboardShortcutRecorder::shortcutChanged,
                         [&](const QString &text) { stored = text; });
        return recorder;
    };
    SettingsRootView view(fixture.services);
    auto *clear = view.findChild<QPushButton *>(QStringLiteral("settings-toggle-recognition-shortcut-clear"));
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(view.findChild<ui::KeyboardShortcutRecorder *>()->text().isEmpty());
    // With nothing left to clear the button is disabled, which shows that it follows the
    // recorder's content after the click.
    EXPECT_FALSE(clear->isEnabled());

    // Recording again makes it clearable again.
    view.findChild<ui::KeyboardShortcutRecorder *>()->record(Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_TRUE(clear->isEnabled());
}

// At a large display scale a row's label and a wide control (a long recorded shortcut) do not fit side by side: the
// label wraps, the control keeps its width, and the page does not have to scroll sideways.
TEST(SettingsFormSectionTest, ANarrowRowWrapsItsLabelAndLeavesTheControlItsWidth) {
    const QString label = QStringLiteral("Turn recognition on or off");
    SettingsFormSection section(QStringLiteral("Keyboard Shortcut"));
    auto *control = new QWidget;
    control->setMinimumWidth(300);
    section.addRow(label, control);
    const int oneLine = section.fontMetrics().horizontalAdvance(label);
    // A minimum below the label's one-line width plus 300 is possible only if the two need not fit
    // side by side on one line, so the label must be able to wrap.
    EXPECT_LT(section.minimumSizeHint().width(), oneLine + control->minimumWidth());

    // Takes the narrowest width the section allows and asks for the height that goes with it, so
    // that the wrapped lines have room.
    section.resize(section.minimumSizeHint().width(), section.heightForWidth(section.minimumSizeHint().width()));
    section.show();
    // Lays the section out at once, so the control's width can be read without running the event
    // loop.
    section.layout()->activate();
    EXPECT_GE(control->width(), 300);
}

namespace {

// Stands in for the recogniser box's change signal.
class RecognizerNotifier : public QObject {
    Q_OBJECT

Q_SIGNALS:
    // A signal's body is generated by moc. As the class is declared in a source file, the .moc
    // file has to be included below it, or the signal would be undefined when linking.
    void stateChanged();
};

} // namespace

TEST(SettingsRootViewTest, TheRecognitionSwitchFollowsRecognitionTurnedOnOrOffElsewhere) {
    SettingsFixture fixture;
    RecognizerNotifier notifier;
    fixture.services.gestureRecognizerNotifier = &notifier;
    fixture.recognizer.state.control.isEnabled = true;
    SettingsRootView view(fixture.services);
    view.show();
    auto *row = view.findChild<QWidget *>(QStringLiteral("settings-recognition-toggle"));
    ASSERT_NE(row, nullptr);
    // The object name may belong to the check box itself or to a row that contains it. The cast
    // tells the two apart, and in the second case the box is searched for inside the row.
    auto *toggle = row->objectName() == QStringLiteral("settings-recognition-toggle") && qobject_cast<QCheckBox *>(row)
                       ? qobject_cast<QCheckBox *>(row)
                       : row->findChild<QCheckBox *>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isChecked());

    // As the global shortcut or the tray menu does it, while the window stays open.
    fixture.recognizer.state.control.isEnabled = false;
    // Changing the state alone tells nobody, so the signal has to follow it. The state is set
    // first because a directly connected slot runs during the emit and would otherwise read the
    // old value.
    Q_EMIT notifier.stateChanged();
    EXPECT_FALSE(toggle->isChecked());
    fixture.recognizer.state.control.isEnabled = true;
    Q_EMIT notifier.stateChanged();
    EXPECT_TRUE(toggle->isChecked());
}

#include "settings_root_view_test.moc"

TEST(SettingsRootViewTest, TheTrayHintIsShownOnlyWhereThereIsATray) {
    for (const bool tray : {true, false}) {
        SettingsFixture fixture;
        fixture.services.isTrayAvailable = [tray] { return tray; };
        fixture.navigator.navigate(SettingsCategory::general);
        SettingsRootView view(fixture.services);
        bool hintShown = false;
        for (const auto *label : view.currentPage()->findChildren<QLabel *>()) {
            // The fixture shows keys instead of texts, so the hint is recognised by its key. One
            // matching label anywhere on the page is enough.
            hintShown = hintShown || label->text() == u"settings.general.showdock.description";
        }
        EXPECT_EQ(hintShown, tray) << "tray " << tray;
        // Without a tray the program is always in the taskbar: the box says so and cannot be changed.
        auto *showDock = view.currentPage()->findChild<QCheckBox *>(QStringLiteral("settings-show-dock-icon"));
        ASSERT_NE(showDock, nullptr);
        EXPECT_EQ(showDock->isEnabled(), tray);
        // With a tray the box follows the stored setting and is unchecked; without one it is
        // checked whatever is stored. The expected value is therefore the opposite of tray.
        EXPECT_EQ(showDock->isChecked(), !tray) << "the stored setting is off";
    }
}
