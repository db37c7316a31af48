/*
 * Checks the limits on how much the stores hold and that whatever they accept can be read back
 * after a restart. It begins with the plain arithmetic of StorageBounds, goes on to stores with
 * small limits and to import previews, and ends with a whole program over a real settings file.
 * The same rule runs through them: a change that would pass a bound is refused as a whole, and the
 * refusal names the bound. Numbered gestures supply the bulk, and most stores save without delay,
 * so results can be read right after a call.
 */
#include "import_export_fixture.h"

#include "sorvel/core/settings_file.h"
#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/registered_apps_persistence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <utility>

using namespace sorvel;
using sorvel::testing::ImportExportFixture;
using Bound = StorageBoundExceeded::Bound;
using pellum::GestureDirection;

namespace {

// A pattern of its own for every number: its digits in base eight, one direction each.
GesturePattern patternFor(int number) {
    // The position in this array is the value of the digit, so the eight directions must stay
    // distinct for patterns to differ.
    static const GestureDirection directions[] = {
        GestureDirection::up,     GestureDirection::down,    GestureDirection::left,     GestureDirection::right,
        GestureDirection::upLeft, GestureDirection::upRight, GestureDirection::downLeft, GestureDirection::downRight};
    GesturePattern pattern;
    // The lowest digit comes first. 10 is 12 in base eight, which gives left, down and then four
    // times up for the zeros in front. Six digits keep the numbers below 262,144 apart; from there
    // on the patterns repeat.
    for (int digits = 0; digits < 6; ++digits, number /= 8) {
        pattern.append(directions[number % 8]);
    }
    return pattern;
}

// The filler letter takes two bytes in UTF-8, so a nameLength of 420 adds 840 bytes to the name.
// Each gesture has one action, so a batch adds as many actions as gestures.
GestureInfo numbered(int number, int nameLength = 1, GestureScope scope = GestureScope::global()) {
    return GestureInfo::make(QStringLiteral("Жест ") + QString::number(number) + QString(nameLength, QChar(0x0451)),
                             patternFor(number), {GestureAction::core(ordane::Action::copy())}, std::move(scope));
}

const auto *const noSave = "the refusal writes nothing";

} // namespace

TEST(StorageBounds, EveryBoundIsCheckedAndTheFileThatHoldsThemIsAlwaysReadBack) {
    const StorageBounds bounds;
    // The usage fields are gestures, applications, actions, bytes of gesture data and bytes of
    // application data. The first row stands exactly on each limit and passes, so the limits are
    // inclusive. The other rows go one past a single limit and leave the rest at zero, so no other
    // bound can be the one named.
    const struct {
        StorageUsage usage;
        std::optional<Bound> exceeded;
    } rows[] = {
        {{10'000, 1'000, 100'000, 8 * 1024 * 1024, 1024 * 1024}, std::nullopt},
        {{10'001, 0, 0, 0, 0}, Bound::gestures},
        {{0, 1'001, 0, 0, 0}, Bound::applications},
        {{0, 0, 100'001, 0, 0}, Bound::actions},
        {{0, 0, 0, 8 * 1024 * 1024 + 1, 0}, Bound::gestureData},
        {{0, 0, 0, 0, 1024 * 1024 + 1}, Bound::applicationData},
    };
    for (const auto &row : rows) {
        const auto exceeded = bounds.check(row.usage);
        EXPECT_EQ(exceeded ? std::optional(exceeded->bound) : std::nullopt, row.exceeded);
    }
    // Escaped at worst, the stores at their bounds still fit in what is read, with room for the rest.
    EXPECT_GE(bounds.settingsFileReadBound(),
              2 * StorageBounds::worstCaseEscaping *
                  (bounds.maximumGestureJsonBytes + bounds.maximumApplicationJsonBytes));
    // What already stands past a bound may shrink, and only what grows is refused.
    const StorageUsage past{20'000, 0, 0, 0, 0};
    // 19,999 is still nearly twice the limit, but it is less than before and so is allowed.
    // Without this, a user past a bound could not even delete.
    EXPECT_FALSE(bounds.checkChange(past, {19'999, 0, 0, 0, 0}));
    // The answer carries the limit of 10,000, not the count that was asked for.
    EXPECT_EQ(bounds.checkChange(past, {20'001, 0, 0, 0, 0}), (StorageBoundExceeded{Bound::gestures, 10'000}));
}

TEST(StorageBounds, TheStoresRefuseWhatWouldPassABoundAndSayWhich) {
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    auto strings = std::make_shared<sorvel::testing::TableStringLookup>();
    StorageBounds bounds;
    // Limits small enough to reach with a handful of gestures. The three defaults leave room for
    // two more.
    bounds.maximumGestures = 5;
    bounds.maximumActions = 6;
    bounds.maximumGestureJsonBytes = 4'000;
    bounds.maximumApplications = 1;
    auto persistence = std::make_shared<sorvel::testing::InMemoryGesturePersistence>();
    // With a delay of zero, a save is tried within the call that causes it, so saveAttempts is
    // right as soon as add returns.
    auto gestures = std::make_shared<GesturesStore>(persistence, scheduler, foundation::Duration::zero(),
                                                    LogChannel::disabled(), strings, bounds);
    RegisteredAppsStore apps(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(), gestures, defaults,
                             scheduler, foundation::Duration::zero(), LogChannel::disabled(), strings, {}, bounds);
    ASSERT_EQ(gestures->allGestures().size(), 3) << "the defaults";
    // Taken after the store is built, so that saves made while it was set up do not count.
    const auto saves = persistence->saveAttempts;

    // Two more fit, a third does not, alone or in a batch.
    EXPECT_EQ(gestures->addAll({numbered(1), numbered(2)}), 2);
    // exceededBound asks without changing anything; add and addAll below have to come to the same
    // answer.
    EXPECT_EQ(gestures->exceededBound({numbered(3)}), (StorageBoundExceeded{Bound::gestures, 5}));
    EXPECT_FALSE(gestures->add(numbered(3)));
    EXPECT_EQ(gestures->addAll({numbered(3)}), 0);
    // The accepted batch of two was one save, and the two refusals added none.
    EXPECT_EQ(persistence->saveAttempts, saves + 1) << noSave;

    // A gesture that grows past the actions or the data bound is not saved either; one that shrinks is.
    auto grown = gestures->allGestures().elements().back();
    // The store is full at five gestures, yet the bound named below is the one for actions: a
    // gesture that is already there is measured as replaced, not as added.
    grown.actions = QList<GestureAction>(3, GestureAction::core(ordane::Action::paste()));
    EXPECT_EQ(gestures->exceededBound({grown}), (StorageBoundExceeded{Bound::actions, 6}));
    EXPECT_FALSE(gestures->update(grown));
    // The actions are emptied first, so that the name alone is what goes too far. Its 4,000
    // one-byte characters fill the limit by themselves, before any of the JSON around them.
    grown.actions = {};
    grown.name = QString(4'000, QLatin1Char('x'));
    EXPECT_EQ(gestures->exceededBound({grown})->bound, Bound::gestureData);
    EXPECT_FALSE(gestures->update(grown));
    // No actions and a short name make the gesture smaller than the stored one, so the update
    // passes although the store is still full.
    grown.name = QStringLiteral("short");
    EXPECT_TRUE(gestures->update(grown));

    // Applications: one is kept; registering it again is no growth.
    const AppInfo firefox{QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), true, {}};
    EXPECT_TRUE(apps.add(firefox));
    // The identifier is already registered, so the count stays at one.
    EXPECT_FALSE(apps.exceededBound({firefox}));
    const AppInfo files{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), true, {}};
    // A second identifier would make two where one is allowed.
    EXPECT_EQ(apps.exceededBound({files}), (StorageBoundExceeded{Bound::applications, 1}));
    EXPECT_FALSE(apps.add(files));
    EXPECT_EQ(apps.addAll({files}), 0);
    EXPECT_EQ(apps.apps().size(), 1);

    strings->set(QStringLiteral("storage.bound.gestures"), QStringLiteral("at most %1 gestures"));
    // The number is written the way the locale groups digits before it goes into the text, hence
    // the comma.
    EXPECT_EQ((StorageBoundExceeded{Bound::gestures, 10'000}).description(*strings, QLocale(QLocale::English)),
              u"at most 10,000 gestures");
}

namespace {

// Runs nothing until the test says so: the work, then its completion, each when asked.
class HeldBackgroundExecutor final : public BackgroundExecutor {
public:
    // Both functions are moved into the list and nothing runs here, so the store sees a count that
    // is still under way.
    void execute(std::function<void()> work, std::function<void()> done) override {
        held.append({std::move(work), std::move(done)});
    }
    // The list is emptied before the tasks run. A task that queues another one then adds to the
    // new list and does not change the one being walked; the new task waits for the next call.
    void finishAll() {
        const auto tasks = std::exchange(held, {});
        for (const auto &task : tasks) {
            task.first();
            task.second();
        }
    }
    QList<std::pair<std::function<void()>, std::function<void()>>> held;
};

} // namespace

// The stored gestures are counted at load on another thread; until that count is back, the store counts them itself
// whenever a change asks, and a count that comes back after a change is dropped: it no longer matches the store.
TEST(StorageBounds, TheCountMadeAtLoadNeverStandsInForAChangedStore) {
    // Four gestures are stored and five are allowed, so exactly one more fits. An old count of
    // four, taken for the present one, would let a sixth gesture in.
    StorageBounds bounds;
    bounds.maximumGestures = 5;
    const QList<GestureInfo> stored{numbered(1), numbered(2), numbered(3), numbered(4)};
    const auto strings = std::make_shared<sorvel::testing::TableStringLookup>();
    foundation::ManualScheduler scheduler;
    // Each store gets a persistence of its own with the same four gestures, so a change made in
    // one round does not reach the next.
    const auto storeOver = [&](std::shared_ptr<BackgroundExecutor> background) {
        return std::make_unique<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(stored),
                                               scheduler, foundation::Duration::zero(), LogChannel::disabled(), strings,
                                               bounds, std::move(background));
    };
    // Without an executor the store does the counting itself, which gives the figure that the
    // background count has to match.
    const auto countedHere = storeOver(nullptr)->usage();

    for (const bool countBackFirst : {true, false}) {
        SCOPED_TRACE(countBackFirst ? "count back before the change" : "count back after the change");
        auto background = std::make_shared<HeldBackgroundExecutor>();
        auto store = storeOver(background);
        // The work was handed over while the store was built and has not run yet.
        ASSERT_EQ(background->held.size(), 1) << "counted off the GUI thread";
        if (countBackFirst) {
            background->finishAll();
            EXPECT_EQ(store->usage(), countedHere);
        }
        // In the second round no count has come back, so the store must count for itself before it
        // can accept this.
        EXPECT_TRUE(store->add(numbered(5)));
        // In the second round this delivers the count of the four loaded gestures after the fifth
        // was added, and the store has to ignore it.
        background->finishAll();
        EXPECT_EQ(store->usage().gestures, 5);
        EXPECT_EQ(store->exceededBound({numbered(6)}), (StorageBoundExceeded{Bound::gestures, 5}));
        EXPECT_FALSE(store->add(numbered(6)));
    }
    // Gone before the count comes back: nothing is delivered to it.
    auto background = std::make_shared<HeldBackgroundExecutor>();
    // The test keeps the executor, so the held task outlives the store and its completion must not
    // reach into it.
    storeOver(background).reset();
    background->finishAll();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct ImportPastTheBounds : ImportExportFixture {};

TEST_F(ImportPastTheBounds, APreviewThatWouldPassABoundAppliesNothingAndNamesTheBound) {
    // The two texts are nested: the description of the bound takes the place of %1 in the message
    // about the import.
    strings->set(QStringLiteral("gestures.import.issue.storage.full"), QStringLiteral("nothing imported: %1"));
    strings->set(QStringLiteral("storage.bound.gestures"), QStringLiteral("at most %1 gestures"));
    QList<GestureInfo> incoming;
    // 10,000 gestures on their own would just fit. What the store already holds takes the sum past
    // the limit.
    for (int number = 0; number < 10'000; ++number) {
        incoming.append(numbered(number, 1, GestureScope::app(QStringLiteral("org.example.Editor"))));
    }
    const auto preview = service.preparePreview(
        {GestureExport{incoming, app("org.example.Editor", "Editor"), std::nullopt, {}, std::nullopt}}, std::nullopt);
    const auto before = gestures->allGestures().size();

    const auto report = service.applyPreview(preview);
    ASSERT_EQ(report.appIssues().size(), 1);
    EXPECT_EQ(report.appIssues().first().kind, ImportIssue::Kind::storageFull);
    // The expected number is formatted with the default locale, so the test does not depend on the
    // language of the machine it runs on.
    EXPECT_EQ(service.issueSummary(report),
              QLocale().toString(10'000).prepend(QStringLiteral("nothing imported: at most ")) +
                  QStringLiteral(" gestures"));
    EXPECT_EQ(report.gesturesAdded, 0);
    EXPECT_EQ(report.appsAdded, 0);
    // The import is refused as a whole; it is not filled up to the limit and cut off there.
    EXPECT_EQ(gestures->allGestures().size(), before);
    EXPECT_FALSE(apps->contains(QStringLiteral("org.example.Editor"))) << "not even the application";
}

// The sheet shows the preview before Import is pressed: what apply would refuse, the preview refuses first, for the
// same reason, and a preview that fits is not refused.
TEST_F(ImportPastTheBounds, APreviewSaysBeforehandThatApplyingItWouldBeRefused) {
    strings->set(QStringLiteral("gestures.import.issue.storage.full"), QStringLiteral("nothing imported: %1"));
    strings->set(QStringLiteral("gestures.import.refused.storage.full"), QStringLiteral("nothing can be: %1"));
    strings->set(QStringLiteral("storage.bound.applications"), QStringLiteral("at most %1 applications"));
    // This application and the 1,000 from the exports make 1,001, one more than is allowed.
    ASSERT_TRUE(apps->add(app("org.example.Kept", "Kept")));
    QList<GestureExport> exports;
    for (int number = 0; number < 1'000; ++number) {
        const QByteArray id = "org.example.App" + QByteArray::number(number);
        exports.append(GestureExport{{numbered(number, 1, GestureScope::app(QString::fromLatin1(id)))},
                                     app(id.constData(), "App"),
                                     std::nullopt,
                                     {},
                                     std::nullopt});
    }
    const auto preview = service.preparePreview(exports, std::nullopt);
    const QString bound = QStringLiteral("at most ") + QLocale().toString(1'000) + QStringLiteral(" applications");
    // The refusal beforehand and the report after applying use different opening texts, so the two
    // checks show that both ways were taken and that they name the same bound.
    EXPECT_EQ(service.applyRefusal(preview), QStringLiteral("nothing can be: ") + bound);
    EXPECT_EQ(service.issueSummary(service.applyPreview(preview)), QStringLiteral("nothing imported: ") + bound);

    // With 999 exports and the one kept, the total is exactly 1,000, which is allowed.
    exports.removeLast();
    EXPECT_EQ(service.applyRefusal(service.preparePreview(exports, std::nullopt)), std::nullopt);
}

namespace {

// The program over a settings file on disk, as it starts: the file is looked at, read, and the stores load from it.
struct ProgramOnDisk {
    QString settingsPath;
    foundation::ManualScheduler scheduler;
    std::shared_ptr<sorvel::testing::TableStringLookup> strings = [] {
        auto table = std::make_shared<sorvel::testing::TableStringLookup>();
        table->set(QStringLiteral("gestures.import.error.storage.full"), QStringLiteral("Nothing was imported: %1"));
        table->set(QStringLiteral("storage.bound.gesture.data"), QStringLiteral("at most %1 of gestures"));
        table->set(QStringLiteral("storage.bound.gestures"), QStringLiteral("at most %1 gestures"));
        return table;
    }();
    SettingsFileCheck check;
    // These are declared in the order they depend on one another, so that destruction takes the
    // service first and the settings last even if stop was not called.
    std::unique_ptr<SettingsUserDefaults> defaults;
    std::shared_ptr<GesturesStore> gestures;
    std::shared_ptr<RegisteredAppsStore> apps;
    std::unique_ptr<GesturesImportExportService> service;

    // Stopping first makes start usable as a restart: nothing of the previous run may hold the
    // settings while the file is checked again.
    void start() {
        stop();
        // The file is checked before the settings open it, since a damaged one has to be dealt
        // with before anything is read from it.
        check = prepareSettingsFile(settingsPath, QDateTime::currentDateTimeUtc());
        defaults = SettingsUserDefaults::iniFile(settingsPath);
        // This belongs between opening the settings and building the stores: the stores load in
        // their constructors, and by then the settings must know whether a copy was kept.
        adoptSettingsFileCheck(check, *defaults, DefaultsKeys::storedNames());
        gestures = std::make_shared<GesturesStore>(std::make_shared<DefaultsGesturePersistence>(*defaults), scheduler,
                                                   foundation::Duration::zero(), LogChannel::disabled(), strings);
        apps = std::make_shared<RegisteredAppsStore>(std::make_shared<DefaultsRegisteredAppsPersistence>(*defaults),
                                                     gestures, *defaults, scheduler, foundation::Duration::zero(),
                                                     LogChannel::disabled(), strings);
        service = std::make_unique<GesturesImportExportService>(GesturesImportExportService::Dependencies{
            gestures, apps, nullptr, defaults.get(), strings, std::make_shared<InlineBackgroundExecutor>(),
            std::make_shared<foundation::SystemWallClock>(), [](const QString &) { return true; }});
    }
    // The service and the applications store share ownership of the gestures store, so they have
    // to go first for gestures.reset to end it. The settings go last, because the persistences
    // were built on them.
    void stop() {
        service.reset();
        apps.reset();
        gestures.reset();
        defaults.reset();
    }

    // Imports an export file of `batch`; answers the failure's message when it was refused.
    std::optional<QString> importFile(const QList<GestureInfo> &batch, const QString &file) {
        const QByteArray data = service->makeExportData(batch, std::nullopt, false);
        // The file must be within what an import takes, or the refusal would be about its size and
        // not about the bounds of the store.
        EXPECT_LE(data.size(), GesturesImportExportService::maximumImportSizeBytes);
        {
            // The inner block closes the file, so that its contents are complete before the import
            // opens it.
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(data);
        }
        const auto result = ImportExportFixture::await<ImportReport>(
            [&](auto done) { service->importGestures(QUrl::fromLocalFile(file), std::move(done)); });
        if (result.isSuccess()) {
            // An import that succeeds has taken the whole batch.
            EXPECT_EQ(result.value().gesturesAdded, batch.size());
            return std::nullopt;
        }
        const auto failure = ImportExportFixture::errorOf<ImportFailure>(result.error());
        EXPECT_TRUE(failure) << "refused with a message";
        // A failure of an unexpected kind still answers a text, though an empty one, so the caller
        // does not take it for a success.
        return failure ? failure->message() : QString();
    }
};

} // namespace

TEST(StoreWideBounds, FourImportsAtTheirBoundsThenARestartKeepEverythingTheyAdded) {
    QTemporaryDir directory;
    ProgramOnDisk program;
    program.settingsPath = directory.filePath(QStringLiteral("Sorvel.conf"));
    program.start();

    // Four documents each just within what one import takes: names in another script, whose every byte the
    // settings file escapes into four.
    int accepted = 0;
    std::optional<QString> refusal;
    for (int document = 0; document < 4; ++document) {
        QList<GestureInfo> batch;
        // Each document starts 4,000 numbers after the one before, so names and patterns do not
        // repeat between documents as long as a batch stays below that. The loop has no end of its
        // own and is left by the break.
        for (int number = document * 4'000;; ++number) {
            batch.append(numbered(number, 420));
            // Exporting the batch after every gesture would make the loop very slow, so its size
            // is measured once per hundred.
            if (batch.size() % 100 == 0 && program.service->makeExportData(batch, std::nullopt, false).size() >
                                               GesturesImportExportService::maximumImportSizeBytes) {
                // Drops the last hundred, which went past the size. If 1,300 gestures are too
                // many, 1,200 remain, and that batch was measured before and fitted.
                batch = batch.mid(0, batch.size() - 100);
                break;
            }
        }
        if (const auto failure =
                program.importFile(batch, directory.filePath(QStringLiteral("import-%1.sorvel").arg(document)))) {
            refusal = failure;
        } else {
            // Only accepted batches count, so the total below also shows that a refused import
            // left nothing behind.
            accepted += int(batch.size());
        }
    }
    ASSERT_TRUE(refusal) << "four such imports go past the bounds";
    EXPECT_TRUE(refusal->startsWith(QStringLiteral("Nothing was imported: at most "))) << refusal->toStdString();
    const auto stored = program.gestures->allGestures().size();
    // The three default gestures come on top of what was imported.
    EXPECT_EQ(stored, 3 + accepted);
    EXPECT_FALSE(program.gestures->usage().gestureJsonBytes > StorageBounds().maximumGestureJsonBytes);

    // The next start: the file the program wrote is read back whole.
    program.stop();
    // Measured after stop, when nothing holds the settings any more and the file is as the next
    // start will find it.
    ASSERT_GT(QFileInfo(program.settingsPath).size(), 16 * 1024 * 1024) << "past the size that was once thrown away";
    program.start();
    EXPECT_EQ(program.check.outcome, SettingsFileCheck::Outcome::fine) << program.check.reason.toStdString();
    EXPECT_EQ(program.gestures->allGestures().size(), stored);
}

TEST(StoreWideBounds, TwoLargeImportsAfterADamagedStartThenARestartKeepEverything) {
    QTemporaryDir directory;
    ProgramOnDisk program;
    program.settingsPath = directory.filePath(QStringLiteral("Sorvel.conf"));
    // What random bytes left of a settings file: a preference, the gestures cut off by the damage, and megabytes of
    // lines the program never wrote, with control characters in their names and values.
    QRandomGenerator random(34);
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    const auto randomBytes = [&](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (auto &byte : bytes) {
            byte = char(random.bounded(256));
        }
        return bytes;
    };
    // The list of gestures begins like a real one but breaks off inside a name, with no closing
    // quote, while the preference before it is whole.
    QByteArray damaged = "[General]\ngestureRecognition.enabled=false\nstores.registeredGestures="
                         "\"@ByteArray([{\\\"name\\\":\\\"Back";
    // Line feeds become blanks, so that the random bytes carry on the broken gesture value and do
    // not begin new lines.
    damaged += randomBytes(2 * 1024 * 1024).replace('\n', ' ') + '\n';
    // Adds nearly ten thousand lines of about 4,000 bytes until the file holds 40 MiB. The present
    // size is part of the name, so each of these names is different. Line feeds are left in the
    // values here and break them up further.
    while (damaged.size() < 40 * 1024 * 1024) {
        damaged += "zz." + QByteArray::number(damaged.size()) + "\x7f\xc2\x85=" + randomBytes(4000) + '\n';
    }
    {
        QFile file(program.settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    program.start();
    ASSERT_EQ(program.check.outcome, SettingsFileCheck::Outcome::copiedAside);
    // Kept in a variable of its own, because the next start replaces check, and the name is
    // compared at the end.
    const QString copy = program.check.keptAt;
    // The preference stands before the damage, so its value must survive and not fall back to the
    // default.
    EXPECT_FALSE(program.defaults->get(DefaultsKeys::GestureRecognition::gestureEnabled)) << "read as far as it goes";
    // The gestures that could not be read are in the copy, under their own name: not kept a second time.
    EXPECT_EQ(program.gestures->unreadableDataBackupKey(), DefaultsKeys::Stores::registeredGestures.name);

    for (int document = 0; document < 2; ++document) {
        QList<GestureInfo> batch;
        // The numbers run from 0 to 1,999 and then from 2,000 to 3,999, so the two batches share
        // no pattern.
        for (int number = document * 2'000; number < (document + 1) * 2'000; ++number) {
            batch.append(numbered(number, 420));
        }
        const auto refusal =
            program.importFile(batch, directory.filePath(QStringLiteral("import-%1.sorvel").arg(document)));
        EXPECT_FALSE(refusal) << refusal.value_or(QString()).toStdString();
    }
    // The damaged gestures could not be used, so the store began with its three defaults, and the
    // imports added 4,000.
    ASSERT_EQ(program.gestures->allGestures().size(), 3 + 4'000);

    // The next start reads whole what the program wrote, and the copy is all that was kept aside.
    program.stop();
    // A file above this size could not be read back whole by the next start.
    EXPECT_LT(QFileInfo(program.settingsPath).size(), StorageBounds().settingsFileReadBound());
    program.start();
    EXPECT_EQ(program.check.outcome, SettingsFileCheck::Outcome::fine) << program.check.reason.toStdString();
    EXPECT_EQ(program.gestures->allGestures().size(), 3 + 4'000);
    // The preference has now come through the damage, the rewritten file and a second start.
    EXPECT_FALSE(program.defaults->get(DefaultsKeys::GestureRecognition::gestureEnabled));
    // What is left after the known names are taken out would be remains of the damaged lines,
    // which must not be written on into the new file.
    QStringList unknown = program.defaults->names();
    unknown.removeIf([](const QString &name) { return DefaultsKeys::storedNames().contains(name); });
    // The name is percent-encoded in the message because it may hold control characters; value(0)
    // gives an empty name if the list is empty.
    EXPECT_TRUE(unknown.isEmpty()) << unknown.size() << " names the program does not know, as "
                                   << unknown.value(0).toUtf8().toPercentEncoding().left(80).toStdString();
    // Exactly one file stands beside the settings, the copy from the first start; the second start
    // must not have added another.
    EXPECT_EQ(QDir(directory.path()).entryList({QStringLiteral("Sorvel.conf.*")}, QDir::Files),
              QStringList{QFileInfo(copy).fileName()});
}
