#include "permissions_dashboard/default_rows.h"
#include "permissions_dashboard/default_status_view.h"
#include "permissions_dashboard/permissions_dashboard_view.h"
#include "permissions_dashboard/testing/dashboard_doubles.h"

#include "foundation/manual_scheduler.h"
#include "grantel/testing/recording_permission_checker.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#if SORVEL_DASHBOARD_TEST_HAS_SYMBOLS
#include "sorvel/ui/symbol_icons.h"
#endif

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using grantel::PermissionError;
using grantel::PermissionOpenSettingsOutcome;
using grantel::PermissionOperationResult;
using grantel::PermissionStatus;
using grantel::PermissionStatusResult;
using grantel::PermissionType;
using Kind = PermissionType::Kind;
using View = PermissionsDashboardView;

// The host's "Shared" table as the program ships it for its five permissions.
std::shared_ptr<doubles::MapStringLookup> hostTable() {
    auto table = std::make_shared<doubles::MapStringLookup>();
    // Stores two texts per permission under keys built from its kind, such as
    // "shared.permissions.automation.title" and "shared.permissions.automation.description".
    const auto add = [&](const char16_t *kind, const char16_t *title, const char16_t *description) {
        const auto base = QStringLiteral("shared.permissions.") + QString::fromUtf16(kind);
        table->insert(QStringLiteral("Shared"), base + QStringLiteral(".title"), QString::fromUtf16(title));
        table->insert(QStringLiteral("Shared"), base + QStringLiteral(".description"), QString::fromUtf16(description));
    };
    // These kind strings must match the ones in hostConfiguration, because the rows find their
    // texts by the same composed key.
    add(u"accessibility", u"Accessibility", u"Watches the right mouse button and posts the keys of your gestures.");
    add(u"screenrecording", u"Screen Recording", u"Takes screenshots when a gesture asks for one.");
    add(u"notifications", u"Notifications", u"Tells you when a gesture could not run.");
    add(u"inputmonitoring", u"Input Monitoring", u"Follows the pointer while you draw.");
    add(u"automation", u"Automation", u"Shows the desktop, switches workspaces and locks the screen.");
    return table;
}

class PermissionsDashboardViewTest : public ::testing::Test {
protected:
    foundation::ManualScheduler scheduler;
    std::shared_ptr<grantel::doubles::RecordingPermissionChecker> checker =
        std::make_shared<grantel::doubles::RecordingPermissionChecker>();
    // Keeps alerts in a list instead of opening a dialog, so a test can read their texts and
    // dismiss them itself.
    std::shared_ptr<doubles::RecordingAlertPresenter> alerts = std::make_shared<doubles::RecordingAlertPresenter>();
    std::shared_ptr<doubles::MapStringLookup> host = hostTable();
    // Counts onRefresh calls, which lets tests tell a refresh of the host from a plain status
    // pass.
    int hostRefreshes = 0;

    // What the program's permissions window passes.
    View::Configuration hostConfiguration() {
        const DashboardLocalization localization(host, QStringLiteral("Shared"));
        // Builds the same keys that hostTable fills. An empty symbol leaves the icon to the
        // permission's own default, as the accessibility row shows with its "accessibility"
        // symbol.
        const auto item = [&](PermissionType type, const char16_t *kind, std::optional<QString> symbol) {
            const auto base = QStringLiteral("shared.permissions.") + QString::fromUtf16(kind);
            return View::Item::fromKeys(type, localization,
                                        {.titleKey = base + QStringLiteral(".title"),
                                         .descriptionKey = base + QStringLiteral(".description"),
                                         .systemImage = symbol});
        };
        View::Configuration configuration;
        // Notifications stand third here on purpose: grouping by requirement has to move them
        // below input monitoring, which a list already in group order would not show.
        configuration.items = {item(Kind::accessibility, u"accessibility", std::nullopt),
                               item(Kind::screenRecording, u"screenrecording", QStringLiteral("display")),
                               item(Kind::notifications, u"notifications", std::nullopt),
                               item(Kind::inputMonitoring, u"inputmonitoring", std::nullopt),
                               item(Kind::automation, u"automation", QStringLiteral("gearshape.2"))};
        configuration.bundle = host;
        configuration.table = QStringLiteral("Shared");
        configuration.statusOptionsProvider = [](const View::Item &item) { return item.id.defaultRequestOptions(); };
        // Status checks and requests share one function, so both use the default options of the
        // item's type.
        configuration.requestOptionsProvider = configuration.statusOptionsProvider;
        configuration.checker = checker;
        // Captures the fixture. The views are locals of the test bodies, so they are gone before
        // the counter is.
        configuration.onRefresh = [this] { ++hostRefreshes; };
        configuration.grouping = View::Grouping::byRequirement;
        configuration.refreshPolicy = View::RefreshPolicy::onAppear();
        return configuration;
    }

    View::Services services() {
        View::Services result{&scheduler, alerts, {}, {}};
#if SORVEL_DASHBOARD_TEST_HAS_SYMBOLS
        // Real icons are drawn only in builds that have the symbol library. The tests read the
        // symbolName property rather than the picture, so their expectations are the same in both
        // builds.
        result.symbolIcon = [](const QString &name) { return ui::symbolIcon(name); };
#endif
        return result;
    }

    // Lets the scheduled passes, request flows and row updates run.
    void settle() {
        // One turn can queue the next, for example when a status pass leads to a row update, so
        // this repeats until a turn runs nothing. The limit of ten keeps work that always queues
        // more from hanging the test.
        for (int turn = 0; turn < 10 && scheduler.runPending() > 0; ++turn) {
        }
    }

    static QStringList rowNames(const View &view) {
        QStringList names;
        for (auto *row : view.dashboard()->rows()) {
            // Headers are listed by their visible text behind "# ", other rows by object name, so
            // one flat list shows both the grouping and the order.
            if (auto *header = qobject_cast<DefaultHeaderRow *>(row)) {
                names.append(QStringLiteral("# ") + header->text());
            } else {
                names.append(row->objectName());
            }
        }
        return names;
    }
};

TEST_F(PermissionsDashboardViewTest, showsTheHostsFivePermissionsGroupedByRequirementWithTheirOwnTexts) {
    View view(hostConfiguration(), services());
    // The view has been neither shown nor settled, so the rows and their groups come from the
    // constructor alone. Groups follow the order required, recommended, optional, and items inside
    // a group keep the order of the configuration.
    EXPECT_EQ(
        rowNames(view),
        (QStringList{QStringLiteral("# Required"), QStringLiteral("permission-row-accessibility"),
                     QStringLiteral("# Recommended"), QStringLiteral("permission-row-screen-recording"),
                     QStringLiteral("permission-row-input-monitoring"), QStringLiteral("# Optional"),
                     QStringLiteral("permission-row-notifications"), QStringLiteral("permission-row-automation")}));

    auto *screen = view.dashboard()->rowFor(Kind::screenRecording);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("permission-title"))->text(), u"Screen Recording");
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("permission-icon"))->property("symbolName").toString(),
              u"display");
    // A grant counts at once on X11: no row says the program must be started again.
    for (const auto kind :
         {Kind::accessibility, Kind::screenRecording, Kind::inputMonitoring, Kind::notifications, Kind::automation}) {
        EXPECT_FALSE(view.dashboard()->rowFor(kind)->findChild<QWidget *>(QStringLiteral("permission-relaunch-hint")))
            << grantel::PermissionType(kind).stableIdentifier().toStdString();
    }
    // This item was configured without a symbol, while screen recording above passed "display";
    // together they cover the default and the override.
    auto *accessibility = view.dashboard()->rowFor(Kind::accessibility);
    EXPECT_EQ(accessibility->findChild<QLabel *>(QStringLiteral("permission-icon"))->property("symbolName").toString(),
              u"accessibility");

    // Texts the host does not translate come from the dashboard's own table.
    EXPECT_EQ(view.copy().requestLabel.text(), u"Request");
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("permissions-heading-title"))->text(), u"Permissions");
    EXPECT_EQ(view.findChild<QToolButton *>(QStringLiteral("permissions-refresh"))->text(), u"Refresh All");
}

TEST_F(PermissionsDashboardViewTest, readsEveryStatusOnAppearanceWithoutRefreshingTheHost) {
    checker->setStatus(Kind::accessibility, PermissionStatus::granted);
    checker->setStatus(Kind::automation, PermissionStatus::denied);
    View view(hostConfiguration(), services());
    // The grant is already scripted, but the view must not ask before it appears, so the row still
    // says Unknown.
    EXPECT_EQ(view.dashboard()->rowFor(Kind::accessibility)->statusView()->property("text").toString(), u"Unknown");

    view.show();
    settle();
    EXPECT_EQ(checker->statusChecks().size(), 5);
    // A pass started by appearing reads the five statuses but leaves onRefresh alone.
    EXPECT_EQ(hostRefreshes, 0);
    EXPECT_EQ(qobject_cast<QLabel *>(view.dashboard()->rowFor(Kind::accessibility)->statusView())->text(), u"Granted");
    // The row does not simply show the status name: a denied automation permission is worded as
    // not available and tinted red.
    auto *automation = qobject_cast<DefaultStatusView *>(view.dashboard()->rowFor(Kind::automation)->statusView());
    ASSERT_TRUE(automation);
    EXPECT_EQ(automation->text(), u"Not available");
    EXPECT_EQ(automation->tint().tint, DashboardTint::red);
}

TEST_F(PermissionsDashboardViewTest, theRefreshRowReadsAgainAndRefreshesTheHostOncePerPress) {
    View view(hostConfiguration(), services());
    view.show();
    settle();
    // Takes the appearance pass out of the way, so that each press can be measured as five further
    // checks: 5, 10, 15.
    ASSERT_EQ(checker->statusChecks().size(), 5);
    // Stays empty until the refresh row is pressed; the pass on appearance does not set it.
    EXPECT_FALSE(view.refreshToken());

    auto *refresh = view.findChild<QToolButton *>(QStringLiteral("permissions-refresh"));
    refresh->click();
    const auto first = view.refreshToken();
    // Checked before settle: the host is told during the click itself, while the dashboard's own
    // checks run in later turns.
    EXPECT_EQ(hostRefreshes, 1);
    settle();
    EXPECT_EQ(checker->statusChecks().size(), 10);

    refresh->click();
    // Each press has to produce a different token, since an unchanged value could not be told from
    // the press before.
    EXPECT_NE(view.refreshToken(), first);
    settle();
    EXPECT_EQ(hostRefreshes, 2);
    EXPECT_EQ(checker->statusChecks().size(), 15);
}

TEST_F(PermissionsDashboardViewTest, theRefreshKeyReadsAgainUnlessThePolicyIsManual) {
    View view(hostConfiguration(), services());
    auto *refresh = view.dashboard()->findChild<QAction *>(QStringLiteral("permissions-refresh-action"));
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->shortcut(), QKeySequence(QKeySequence::Refresh));
    refresh->trigger();
    // The view was never shown, so there is no appearance pass in this count. The action alone
    // reads all five items, and does so without a scheduler turn.
    EXPECT_EQ(checker->statusChecks().size(), 5);
    EXPECT_EQ(hostRefreshes, 0) << "only the refresh row refreshes the host";

    auto configuration = hostConfiguration();
    configuration.refreshPolicy = View::RefreshPolicy::manual();
    View manual(configuration, services());
    // Under the manual policy the action is not created at all, rather than being present but
    // disabled.
    EXPECT_FALSE(manual.dashboard()->findChild<QAction *>(QStringLiteral("permissions-refresh-action")));
}

TEST_F(PermissionsDashboardViewTest, anUndecidedPermissionOffersItsRequestAndShowsTheFlightUntilReadAgain) {
    checker->setStatus(Kind::notifications, PermissionStatus::notDetermined);
    checker->setStatus(Kind::accessibility, PermissionStatus::granted);
    View view(hostConfiguration(), services());
    view.show();
    settle();
    auto *row = view.dashboard()->rowFor(Kind::notifications);
    auto *request = row->findChild<QPushButton *>(QStringLiteral("permission-request-notifications"));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isHidden());
    EXPECT_TRUE(row->findChild<QPushButton *>(QStringLiteral("permission-settings-notifications"))->isHidden())
        << "nothing to open on this desktop";
    EXPECT_TRUE(view.dashboard()->rowFor(Kind::accessibility)->requestButton()->isHidden());

    // Answers are held only from here on, after the appearance pass has finished; set earlier,
    // settle would leave the rows unread. The status changes now so that the check following the
    // request finds the grant.
    checker->holdsAnswers = true;
    checker->setStatus(Kind::notifications, PermissionStatus::granted);
    request->click();
    settle();
    // The flow is stuck on its first held answer, so the row shows progress while its button stays
    // where it is.
    EXPECT_FALSE(row->progressIndicator()->isHidden());
    EXPECT_FALSE(request->isHidden()) << "buttons stay while the request runs";
    // Answers the request and also the status check that follows it; only after that second answer
    // does the row leave its busy state.
    checker->releaseAll();
    settle();
    EXPECT_EQ(checker->requests(), QList<PermissionType>{Kind::notifications});
    // The same pointer means the row was not rebuilt, so the button and row pointers taken before
    // the click are still valid for the checks below.
    EXPECT_EQ(view.dashboard()->rowFor(Kind::notifications), row) << "rows are updated in place";
    EXPECT_TRUE(row->progressIndicator()->isHidden());
    EXPECT_TRUE(request->isHidden());
    EXPECT_EQ(qobject_cast<QLabel *>(row->statusView())->text(), u"Granted");
}

TEST_F(PermissionsDashboardViewTest, aFailedOpenSettingsShowsTheAlertUntilDismissed) {
    // The five host permissions have no settings to open on this desktop, so a custom one with a
    // settings address is needed to get a visible settings button. Its name also shapes the
    // button's object name, which ends in "custom-backup".
    const PermissionType custom = PermissionType::custom(
        {QStringLiteral("Backup"), {true, true, QUrl(QStringLiteral("settings://backup")), false}});
    checker->setStatus(custom, PermissionStatus::denied);
    // Scripts the failure for this type only; each click on its settings button then ends in
    // openFailed.
    checker->openSettingsResults.insert(
        custom, PermissionOperationResult<PermissionOpenSettingsOutcome>::failure(PermissionError::openFailed));
    auto configuration = hostConfiguration();
    configuration.items.append(
        View::Item::fromKeys(custom, DashboardLocalization(host, QStringLiteral("Shared")),
                             {.titleKey = QStringLiteral("backup"), .requirement = PermissionRequirement::required}));
    View view(configuration, services());
    view.show();
    settle();

    auto *open = view.findChild<QPushButton *>(QStringLiteral("permission-settings-custom-backup"));
    ASSERT_TRUE(open);
    ASSERT_FALSE(open->isHidden());
    open->click();
    settle();
    ASSERT_EQ(alerts->alerts.size(), 1);
    EXPECT_EQ(alerts->alerts[0].title, u"Permission Problem");
    EXPECT_EQ(alerts->alerts[0].message, u"The settings could not be opened.");
    EXPECT_EQ(alerts->alerts[0].dismissLabel, u"OK");

    // The dismissal has to travel back from the presenter to the model. If the error stayed set
    // there, a second identical failure would look like no change and might not be shown.
    alerts->dismiss();
    EXPECT_FALSE(view.dashboard()->model().alertError());
    open->click();
    settle();
    EXPECT_EQ(alerts->alerts.size(), 2) << "the same error after a dismissal is shown again";
}

TEST_F(PermissionsDashboardViewTest, tilesCountEveryItemEvenWhenHiddenOrEmpty) {
    auto configuration = hostConfiguration();
    // Hides the two optional items, so any tile that counted rows instead of configured items
    // would show 0 for them.
    configuration.showsItem = [](const View::Item &item, const auto &) { return !item.isOptional(); };
    View view(configuration, services());
    const auto metrics = view.summaryMetrics();
    ASSERT_EQ(metrics.size(), 3);
    // The five items split into 1 required, 2 recommended and 2 optional, and these three numbers
    // add up to all of them although only three rows are visible.
    EXPECT_EQ(metrics[0].count, 1);
    EXPECT_EQ(metrics[1].count, 2);
    EXPECT_EQ(metrics[2].count, 2) << "hidden items are counted";
    // Also reads the number from the tile's label, so the drawn tile is checked along with the
    // metrics behind it.
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("permissions-summary-optional"))
                  ->findChild<QLabel *>(QStringLiteral("permissions-summary-count"))
                  ->text(),
              u"2");
    EXPECT_FALSE(rowNames(view).contains(QStringLiteral("# Optional")));
}

TEST_F(PermissionsDashboardViewTest, tilesAgreeWithTheRowsTheyCount) {
    // The tile keeps its tint as an integer property, which is cast back here. A missing tile
    // yields secondary, which no check below expects, so a failed lookup cannot pass as a match.
    const auto tintOf = [](const View &view, const char *id) {
        auto *tile = view.findChild<QWidget *>(QStringLiteral("permissions-summary-") + QString::fromLatin1(id));
        return tile ? static_cast<DashboardTint>(tile->property("tint").toInt()) : DashboardTint::secondary;
    };
    // All five are granted before the view exists, so a tile that is not green before the first
    // pass shows that it goes by readings and not by the checker's future answers.
    for (const auto kind :
         {Kind::accessibility, Kind::screenRecording, Kind::notifications, Kind::inputMonitoring, Kind::automation}) {
        checker->setStatus(kind, PermissionStatus::granted);
    }
    View view(hostConfiguration(), services());
    // Before anything is read the tiles say what each group may need.
    EXPECT_EQ(tintOf(view, "required"), DashboardTint::red);
    EXPECT_EQ(tintOf(view, "recommended"), DashboardTint::orange);

    view.show();
    settle();
    EXPECT_EQ(tintOf(view, "required"), DashboardTint::green);
    EXPECT_EQ(tintOf(view, "recommended"), DashboardTint::green);
    EXPECT_EQ(tintOf(view, "optional"), DashboardTint::green);

    // One recommended permission taken away: only its tile warns again, once it is read.
    checker->setStatus(Kind::inputMonitoring, PermissionStatus::denied);
    view.refreshAll();
    settle();
    EXPECT_EQ(tintOf(view, "required"), DashboardTint::green);
    // One denied item out of two is enough to turn the tile orange, even though screen recording
    // is still granted.
    EXPECT_EQ(tintOf(view, "recommended"), DashboardTint::orange);
    const auto metrics = view.summaryMetrics();
    ASSERT_EQ(metrics.size(), 3);
    EXPECT_EQ(metrics[1].tint, DashboardTint::orange);
    // The count is the size of the group, not the number of problems, so it stays at 2 while the
    // tint changes.
    EXPECT_EQ(metrics[1].count, 2);
}

TEST_F(PermissionsDashboardViewTest, withoutItemsShowsTheEmptyStateAndNoTiles) {
    auto configuration = hostConfiguration();
    configuration.items.clear();
    View view(configuration, services());
    // The empty state is itself the only row, so code that walks the rows still finds one entry
    // when there are no items.
    ASSERT_EQ(view.dashboard()->rows().size(), 1);
    EXPECT_TRUE(qobject_cast<DefaultEmptyState *>(view.dashboard()->rows().first()));
    // An empty configuration removes the tiles only; the heading and the refresh button do not
    // depend on items.
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("permissions-summary-required")));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("permissions-heading-title")));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("permissions-refresh")));

    // Replaces the built-in empty state, while the two switches below take away the heading and
    // the refresh row. The view already built above is not used again.
    configuration.emptyStateBuilder = [] { return new QLabel(QStringLiteral("custom")); };
    configuration.showsHeader = false;
    configuration.showsRefreshRow = false;
    View bare(configuration, services());
    EXPECT_FALSE(qobject_cast<DefaultEmptyState *>(bare.dashboard()->rows().first()));
    EXPECT_FALSE(bare.findChild<QWidget *>(QStringLiteral("permissions-heading")));
    EXPECT_FALSE(bare.findChild<QWidget *>(QStringLiteral("permissions-refresh")));
}

TEST_F(PermissionsDashboardViewTest, rendersMixedStatusesForALook) {
    checker->setStatus(Kind::accessibility, PermissionStatus::granted);
    checker->setStatus(Kind::screenRecording, PermissionStatus::granted);
    checker->setStatus(Kind::inputMonitoring, PermissionStatus::denied);
    checker->setStatus(Kind::notifications, PermissionStatus::notDetermined);
    // Goes into the table directly because setStatus takes a plain status and cannot express a
    // failed reading.
    checker->statuses.insert(Kind::automation, PermissionStatusResult::failure(PermissionError::apiUnavailable));
    auto configuration = hostConfiguration();
    // A sixth item that names no host keys and has no scripted status, to put a row built from
    // defaults into the picture.
    configuration.items.append(
        View::Item::fromKeys(Kind::fullDiskAccess, DashboardLocalization(host, QStringLiteral("Shared"))));
    View view(configuration, services());
    view.resize(640, 900);
    view.show();
    settle();
    // Held from here so that the notifications request is still running when the picture is taken
    // and its row shows progress.
    checker->holdsAnswers = true;
    view.dashboard()->rowFor(Kind::notifications)->requestButton()->click();
    settle();

    const auto image = view.grab().toImage();
    const QDir directory(QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR));
    // Creates the directory itself, with missing parents, because saving an image does not create
    // folders. The picture is meant for people to look at; the test checks only that it was made
    // and saved.
    ASSERT_TRUE(directory.mkpath(QStringLiteral(".")));
    const auto path = directory.filePath(QStringLiteral("permissions_dashboard.png"));
    ASSERT_TRUE(image.save(path));
    EXPECT_FALSE(image.isNull());
    // Lets the request finish while the view still exists, instead of leaving its answer held when
    // the test ends.
    checker->releaseAll();
}

} // namespace
} // namespace sorvel
