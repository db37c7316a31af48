/*
 * Drives the gestures store through its public calls and compares what it holds, what its
 * observers hear, what it logs and what reaches persistence. Time comes from a manually advanced
 * scheduler, so a debounced save runs when a test moves the clock or lets the store go; with a
 * zero debounce the save runs inside the changing call. Most tests start from a short list of
 * gestures in memory, while those about stored bytes use an INI file in a temporary directory.
 * Names stand in for whole gestures in the comparisons, which makes order part of what is checked.
 */
#include "sorvel/infrastructure/gestures_store.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/testing/recording_log_sink.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;
using pellum::GestureDirection;
using sorvel::testing::InMemoryGesturePersistence;

namespace {

const auto up = GestureDirection::up;
const auto down = GestureDirection::down;
const auto left = GestureDirection::left;
const auto right = GestureDirection::right;

// Gestures from separate calls have different identifiers, even with the same name and pattern. A
// test that needs an identifier twice therefore copies a gesture it already has. The action is the
// same fixed custom one throughout, so name, pattern and scope are what tell test gestures apart.
GestureInfo gesture(const char *name, GesturePattern pattern, GestureScope scope = GestureScope::global()) {
    return GestureInfo::make(QString::fromUtf8(name), std::move(pattern), {GestureAction::custom(QStringLiteral("x"))},
                             std::move(scope));
}

// Keeps the order of the input, so comparing the result checks membership and position together.
QStringList names(const QList<GestureInfo> &gestures) {
    QStringList result;
    for (const auto &element : gestures) {
        result.append(element.name);
    }
    return result;
}

QStringList names(const GestureSet &gestures) {
    return names(gestures.elements());
}

// Two application scopes, so that the same pattern can appear in global, in one application and in
// another without clashing.
const auto appA = GestureScope::app(QStringLiteral("a.app"));
const auto appB = GestureScope::app(QStringLiteral("b.app"));

// Scheduler, log and strings are members while the stores are locals of the test bodies, so a
// store is gone before the things it was built on. That matters because destroying a store can
// still trigger a save.
struct GesturesStoreTest : ::testing::Test {
    foundation::ManualScheduler clock;
    sorvel::testing::RecordingLog log;
    // Gives the three default gestures readable names. A key absent from such a table comes back
    // as text of the form "Gestures:" plus the key, so without these entries the name checks on
    // the defaults would not match.
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>(
        QHash<QString, QString>{{QStringLiteral("gestures.presets.global.back"), QStringLiteral("Back")},
                                {QStringLiteral("gestures.presets.global.forward"), QStringLiteral("Forward")},
                                {QStringLiteral("gestures.actions.title.sorvel"), QStringLiteral("Sorvel")}});

    // The zero default debounce lets a test look at the result of a save directly after the
    // change. Tests about timing pass 500ms and move the clock themselves.
    std::unique_ptr<GesturesStore> makeStore(std::shared_ptr<GesturePersistence> persistence,
                                             foundation::Duration debounce = 0ms) {
        return std::make_unique<GesturesStore>(std::move(persistence), clock, debounce, log.channel(), strings);
    }
    // A store that holds exactly the given gestures.
    std::unique_ptr<GesturesStore> storeWith(const QList<GestureInfo> &gestures) {
        // Pass a list with at least one gesture: a store that loads nothing fills itself with the
        // three global defaults. Gestures that repeat an identifier are dropped on loading.
        return makeStore(std::make_shared<InMemoryGesturePersistence>(gestures));
    }
};

} // namespace

TEST_F(GesturesStoreTest, FirstStartInstallsTheThreeGlobalDefaultsAndSavesThemAfterTheDebounce) {
    QTemporaryDir directory;
    // The file does not exist yet, so the load finds no gestures and the store installs its
    // defaults.
    auto defaults = SettingsUserDefaults::iniFile(directory.filePath(QStringLiteral("d.ini")));
    auto store = makeStore(std::make_shared<DefaultsGesturePersistence>(*defaults), 500ms);

    EXPECT_EQ(names(store->allGestures()),
              (QStringList{QStringLiteral("Back"), QStringLiteral("Forward"), QStringLiteral("Sorvel")}));
    const auto all = store->allGestures();
    EXPECT_EQ(all.at(0).pattern, GesturePattern{left});
    EXPECT_EQ(all.at(0).actions,
              QList<GestureAction>{GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("Alt+Left")))});
    // Direction order is part of a pattern's value, so the five steps are compared as a sequence.
    EXPECT_EQ(all.at(2).pattern, (GesturePattern{right, down, left, up, right}));
    EXPECT_EQ(all.at(2).actions,
              QList<GestureAction>{GestureAction::custom(AppConfiguration::GestureActions::openMainWindow)});
    EXPECT_EQ(store->gestures(GestureScope::global()).size(), 3);

    // Installing the defaults changes memory at once but leaves the settings key absent until the
    // debounce has run out.
    EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
    clock.advance(500ms);
    const auto stored = defaults->get(DefaultsKeys::Stores::registeredGestures);
    // Stops the test when nothing was stored, since the next line dereferences the optional.
    ASSERT_TRUE(stored);
    EXPECT_EQ(QJsonDocument::fromJson(*stored).array().size(), 3);
    EXPECT_TRUE(log.sink->messages(LogLevel::debug).contains(QStringLiteral("Successfully saved 3 gestures")));
}

TEST_F(GesturesStoreTest, LoadKeepsTheFirstOfRepeatedIdentifiersAndCountsAllLoaded) {
    auto first = gesture("first", {up});
    // The copy shares identifier and pattern with the first gesture. The changed name shows which
    // of the two survived.
    auto repeated = first;
    repeated.name = QStringLiteral("repeated");
    auto store = storeWith({first, repeated, gesture("other", {down})});
    EXPECT_EQ(names(store->allGestures()), (QStringList{QStringLiteral("first"), QStringLiteral("other")}));
    // The count is of what was read, before repeats are dropped: three loaded, two kept.
    EXPECT_EQ(log.sink->messages(LogLevel::debug).first(), QStringLiteral("Loaded 3 gestures"));
}

// Follows unreadable data through the whole recovery: the bad bytes move to a backup key, the
// defaults take their place, and other settings stay as they were.
TEST_F(GesturesStoreTest, CorruptStoredDataIsKeptAsideAndTheStoreRecoversWithTheDefaults) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("d.ini"));
    // Well-formed JSON of the wrong shape: an object where the list of gestures is expected.
    // Loading has to fail on structure, not on syntax.
    const QByteArray corrupt("{\"not\": \"an array\"}");
    {
        auto defaults = SettingsUserDefaults::iniFile(path);
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(corrupt));
        // A neighbouring value under another key, read again at the end to show that recovery does
        // not clear the rest of the settings.
        defaults->set(DefaultsKeys::Stores::registeredApps, std::optional(QByteArray("[]")));
        auto store = makeStore(std::make_shared<DefaultsGesturePersistence>(*defaults));
        EXPECT_EQ(store->allGestures().size(), 3);
        const auto notices = log.sink->messages(LogLevel::notice);
        // Guards the two index accesses below. The order is fixed: the removal is reported first,
        // then the name of the backup.
        ASSERT_EQ(notices.size(), 2);
        EXPECT_TRUE(notices.at(0).startsWith(QStringLiteral("Removed incompatible gesture data: ")));
        EXPECT_TRUE(notices.at(1).contains(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name));
    }
    // The block above has ended, so the store and its settings object are destroyed. What follows
    // reads the file afresh and not the state in memory.
    auto reopened = SettingsUserDefaults::iniFile(path);
    QByteArray kept;
    for (const auto &name : reopened->names()) {
        // The backup key is the known name, a dot and a further part that the test does not
        // predict, so it is found by its prefix.
        if (name.startsWith(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name + u'.')) {
            kept = reopened->value(name).toByteArray();
        }
    }
    EXPECT_EQ(kept, corrupt);
    EXPECT_EQ(reopened->get(DefaultsKeys::Stores::registeredApps), QByteArray("[]"));
    // The main key can be loaded again and holds the three defaults, which were saved in place of
    // the corrupt bytes.
    EXPECT_EQ(DefaultsGesturePersistence(*reopened).load().size(), 3);
}

TEST_F(GesturesStoreTest, OtherLoadFailuresStartEmptyAndLogAnError) {
    auto persistence = std::make_shared<InMemoryGesturePersistence>();
    // A plain runtime error stands for a failure that is not about unreadable content. Its message
    // becomes the tail of the logged error.
    persistence->loadFailure = std::make_exception_ptr(std::runtime_error("settings locked"));
    auto store = makeStore(persistence);
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Failed to load gestures: settings locked")});
    // The failed load contributes no gestures, and the store then ends up with the three defaults
    // as on a first start.
    EXPECT_EQ(store->allGestures().size(), 3);
}

TEST_F(GesturesStoreTest, PatternsAreUniquePerScopeAndRefusalsLeaveEverythingUntouched) {
    // An empty pattern takes part in the uniqueness rule like any other: "a-empty" blocks a second
    // empty pattern in its own scope but not one in the global scope.
    auto store = storeWith({gesture("g-up", {up}), gesture("a-empty", {}, appA)});
    auto persistence = std::make_shared<InMemoryGesturePersistence>();
    // Two gestures at the start. Of the five additions below two succeed, so the test ends with
    // four.
    const int before = static_cast<int>(store->allGestures().size());

    EXPECT_FALSE(store->add(gesture("clash", {up})));
    EXPECT_EQ(log.sink->messages(LogLevel::warning),
              QStringList{QStringLiteral("Duplicate gesture pattern detected in scope: global")});
    EXPECT_TRUE(store->add(gesture("same pattern elsewhere", {up}, appA)));
    EXPECT_FALSE(store->add(gesture("second empty", {}, appA)));
    EXPECT_TRUE(store->add(gesture("empty global", {})));

    // A stored identifier with a new pattern is refused without a message.
    auto sameId = store->allGestures().at(0);
    // No global gesture uses this pattern, so the refusal can only come from the identifier
    // already being stored.
    sameId.pattern = {down, down};
    // Drops the warnings of the earlier refusals, so the empty log speaks for the next call alone.
    log.sink->clear();
    EXPECT_FALSE(store->add(sameId));
    EXPECT_TRUE(log.sink->entries().isEmpty());
    EXPECT_EQ(store->allGestures().size(), before + 2);
    EXPECT_EQ(names(store->gestures(appA)),
              (QStringList{QStringLiteral("a-empty"), QStringLiteral("same pattern elsewhere")}));
}

// Entries are judged in order, each against the store and the entries accepted before it. Of the
// six, "g-down", "a-down" and "b-left" get in; the others clash with "g-up", clash with "g-down",
// or carry a stored identifier.
TEST_F(GesturesStoreTest, ABatchFollowsTheSingleAddRulesAndAnnouncesOneChange) {
    auto store = storeWith({gesture("g-up", {up})});
    const auto stored = store->allGestures().at(0);
    int announcements = 0;
    auto did = store->observeDidChange([&] { ++announcements; });

    auto sameId = stored;
    // The pattern is free in the global scope, which leaves the repeated identifier as the reason
    // for skipping this entry.
    sameId.pattern = {left, left};
    const QList<GestureInfo> batch{gesture("clash with the store", {up}),
                                   gesture("g-down", {down}),
                                   gesture("clash within the batch", {down}),
                                   gesture("a-down", {down}, appA),
                                   sameId,
                                   gesture("b-left", {left}, appB)};
    EXPECT_EQ(store->addAll(batch), 3);
    // Three gestures were added, but observers hear of the batch once.
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(names(store->allGestures()), (QStringList{QStringLiteral("g-up"), QStringLiteral("g-down"),
                                                        QStringLiteral("a-down"), QStringLiteral("b-left")}));
    EXPECT_EQ(names(store->gestures(appA)), QStringList{QStringLiteral("a-down")});
    // The lookup index has to know gestures that came in by batch, not just the list.
    EXPECT_TRUE(store->findDuplicate({left}, appB, std::nullopt).has_value());

    // A batch that adds nothing announces nothing.
    EXPECT_EQ(store->addAll({gesture("again", {up})}), 0);
    EXPECT_EQ(store->addAll({}), 0);
    EXPECT_EQ(announcements, 1);
}

TEST_F(GesturesStoreTest, UpdateIsNotItsOwnDuplicateAndAScopeChangeKeepsTheOverallPosition) {
    auto store = storeWith({gesture("one", {up}), gesture("two", {down}), gesture("a1", {left}, appA)});
    auto two = store->allGestures().at(1);

    // Keeps the pattern {down}. The duplicate check must leave out the gesture's own identifier,
    // or a plain rename would be refused.
    auto renamed = two;
    renamed.name = QStringLiteral("two renamed");
    EXPECT_TRUE(store->update(renamed));
    EXPECT_EQ(store->gesture(two.id)->name, QStringLiteral("two renamed"));

    auto clash = renamed;
    clash.pattern = {up};
    EXPECT_FALSE(store->update(clash));
    // The pattern {right} is unused, so this is refused because no stored gesture has the
    // identifier.
    EXPECT_FALSE(store->update(gesture("unknown", {right})));

    // The two orders differ after this move. In the overall list the gesture stays second, ahead
    // of "a1"; in the list of its new scope it goes to the end, after "a1". The scope's list is
    // therefore not simply the overall list filtered.
    auto moved = renamed;
    moved.scope = appA;
    EXPECT_TRUE(store->update(moved));
    EXPECT_EQ(names(store->allGestures()),
              (QStringList{QStringLiteral("one"), QStringLiteral("two renamed"), QStringLiteral("a1")}));
    EXPECT_EQ(names(store->gestures(appA)), (QStringList{QStringLiteral("a1"), QStringLiteral("two renamed")}));
    EXPECT_EQ(names(store->gestures(GestureScope::global())), QStringList{QStringLiteral("one")});
}

TEST_F(GesturesStoreTest, RemoveUsesTheStoredScopeAndIgnoresUnknownGestures) {
    auto store = storeWith({gesture("g", {up}), gesture("a", {down}, appA)});
    auto copy = store->allGestures().at(1);
    // Gives the argument a scope that disagrees with the stored one. Removal goes by identifier
    // and cleans up the scope in the store, so the application's list is the one that shrinks.
    copy.scope = GestureScope::global();
    store->remove(copy);
    EXPECT_TRUE(store->gestures(appA).isEmpty());
    // With its last gesture gone the scope has no cache entry at all, rather than an empty list.
    EXPECT_FALSE(store->cache().gesturesByScope(appA));
    EXPECT_FALSE(store->gesture(copy.id));

    int changes = 0;
    // Listens to the announcement made before a change, so even an attempted change that ends up
    // altering nothing would be counted.
    auto token = store->observeWillChange([&] { ++changes; });
    store->remove(gesture("unknown", {left}));
    EXPECT_EQ(changes, 0);
}

// One reordering of the scope a,b,c,d. Offsets and destination are positions in the list before
// anything is taken out. Moving offset 0 to destination 2 puts "a" in front of "c", which stood at
// 2, and gives b,a,c,d.
struct MoveCase {
    std::set<qsizetype> offsets;
    qsizetype destination;
    const char *expectedOrder;
    // Splits at commas, so gesture names used in a case must not contain one.
    QStringList expected() const { return QString::fromUtf8(expectedOrder).split(QLatin1Char(',')); }
};

class GesturesStoreMoveTest : public GesturesStoreTest, public ::testing::WithParamInterface<MoveCase> {};

// The moved scope is scattered among gestures of two other scopes, so the test can tell the order
// within the scope from its place in the overall list.
TEST_P(GesturesStoreMoveTest, ReordersTheScopeByTheListMoveRuleAndPutsItLast) {
    auto store = storeWith({gesture("a", {up}, appA), gesture("g1", {up}), gesture("b", {down}, appA),
                            gesture("x", {up}, appB), gesture("c", {left}, appA), gesture("d", {right}, appA)});
    store->move(appA, GetParam().offsets, GetParam().destination);
    EXPECT_EQ(names(store->gestures(appA)), GetParam().expected());
    // The whole scope is gathered behind the other gestures, whose own order stays. This holds for
    // the case without offsets too: its order remains a,b,c,d, yet the overall list becomes
    // g1,x,a,b,c,d.
    auto expectedAll = QStringList{QStringLiteral("g1"), QStringLiteral("x")} + GetParam().expected();
    EXPECT_EQ(names(store->allGestures()), expectedAll);
    EXPECT_EQ(names(store->gestures(appB)), QStringList{QStringLiteral("x")});
}

// Several offsets move as a group in their old order: 0 and 2 to the end give b,d,a,c. In the last
// case offset 9 is out of range and is ignored, and destination 99 acts as the end, so just "b"
// moves.
INSTANTIATE_TEST_SUITE_P(Cases, GesturesStoreMoveTest,
                         ::testing::Values(MoveCase{{0}, 2, "b,a,c,d"}, MoveCase{{3}, 0, "d,a,b,c"},
                                           MoveCase{{0, 2}, 4, "b,d,a,c"}, MoveCase{{}, 1, "a,b,c,d"},
                                           MoveCase{{1, 9}, 99, "a,c,d,b"}));

TEST_F(GesturesStoreTest, ResetKeepsApplicationGesturesFirstAndInstallsNewDefaults) {
    auto store = storeWith({gesture("custom1", {up, up}), gesture("a1", {up}, appA), gesture("custom2", {down, down}),
                            gesture("a2", {down}, appA), gesture("b1", {up}, appB), gesture("b2", {down}, appB)});
    const auto before = store->allGestures();
    // Both custom global gestures disappear. The four application gestures keep their relative
    // order and the defaults follow them.
    store->resetGlobalGesturesToDefaults();
    EXPECT_EQ(names(store->allGestures()),
              (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1"), QStringLiteral("b2"),
                           QStringLiteral("Back"), QStringLiteral("Forward"), QStringLiteral("Sorvel")}));
    for (const auto &old : before) {
        // Index 4 is the first default, right after the four application gestures. It must carry
        // an identifier that no gesture had before the reset.
        EXPECT_NE(old.id, store->allGestures().at(4).id);
    }
    EXPECT_EQ(log.sink->messages(LogLevel::info), QStringList{QStringLiteral("Reset global gestures to defaults")});
}

// Pins the order that observers may rely on. Before the change they see the old list and index;
// after it they see the new list with lookups already working, while the save is not yet
// scheduled.
TEST_F(GesturesStoreTest, EveryChangeAnnouncesThenAssignsThenIndexesThenSchedulesTheSave) {
    auto persistence = std::make_shared<InMemoryGesturePersistence>(QList<GestureInfo>{gesture("one", {up})});
    auto store = makeStore(persistence, 500ms);
    const auto added = gesture("two", {down});
    QStringList events;
    auto will = store->observeWillChange([&] {
        events.append(QStringLiteral("will: %1 gestures, indexed %2")
                          .arg(store->allGestures().size())
                          .arg(store->gesture(added.id).has_value()));
    });
    auto did = store->observeDidChange([&] {
        events.append(QStringLiteral("did: %1 gestures, indexed %2, save pending %3")
                          .arg(store->allGestures().size())
                          .arg(store->gesture(added.id).has_value())
                          .arg(store->hasPendingSave()));
    });
    // Receives one value, for the addition. Subscribing by itself does not deliver the current set
    // here.
    QList<qsizetype> delivered;
    auto published = store->observeAllGestures([&](const GestureSet &set) { delivered.append(set.size()); });

    ASSERT_TRUE(store->add(added));
    EXPECT_EQ(events, (QStringList{QStringLiteral("will: 1 gestures, indexed 0"),
                                   QStringLiteral("did: 2 gestures, indexed 1, save pending 0")}));
    EXPECT_EQ(delivered, QList<qsizetype>{2});
    // The save is scheduled after the observers have run, so it is pending now although they saw
    // none.
    EXPECT_TRUE(store->hasPendingSave());
    // Lookups reflect the change as soon as the call has returned.
    EXPECT_EQ(store->findDuplicate({down}, GestureScope::global(), std::nullopt)->id, added.id);
    // The last argument is the identifier to leave out, so a gesture does not count as a duplicate
    // of itself.
    EXPECT_FALSE(store->findDuplicate({down}, GestureScope::global(), added.id));
}

TEST_F(GesturesStoreTest, BurstsSaveTheLastSnapshotOnceAndDestructionFlushesAPendingSave) {
    auto persistence = std::make_shared<InMemoryGesturePersistence>(QList<GestureInfo>{gesture("one", {up})});
    {
        auto store = makeStore(persistence, 500ms);
        // The second addition comes 100ms later, within the 500ms wait, so both share one save. By
        // 600ms a single snapshot with all three gestures has been written.
        store->add(gesture("two", {down}));
        clock.advance(100ms);
        store->add(gesture("three", {left}));
        clock.advance(500ms);
        ASSERT_EQ(persistence->savedSnapshots.size(), 1);
        EXPECT_EQ(names(persistence->savedSnapshots.at(0)),
                  (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

        // Leaves a save pending on purpose: the clock is not advanced again before the block ends,
        // so the second snapshot can come only from the store's destruction.
        store->remove(store->allGestures().at(0));
    }
    ASSERT_EQ(persistence->savedSnapshots.size(), 2);
    EXPECT_EQ(names(persistence->stored()), (QStringList{QStringLiteral("two"), QStringLiteral("three")}));
    // Running the clock on shows that no timer of the destroyed store is left to save again.
    clock.advance(1s);
    EXPECT_EQ(persistence->savedSnapshots.size(), 2);
}

TEST_F(GesturesStoreTest, AFailedSaveChangesNothingInMemoryAndTheNextChangeSavesEverything) {
    auto persistence = std::make_shared<InMemoryGesturePersistence>(QList<GestureInfo>{gesture("one", {up})});
    auto store = makeStore(persistence);
    persistence->failSaves = true;
    // The addition succeeds although writing fails; the failure shows in the log and not in the
    // return value.
    EXPECT_TRUE(store->add(gesture("two", {down})));
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Failed to save immediately: disk full")});
    persistence->failSaves = false;
    store->add(gesture("three", {left}));
    // A save writes the whole list and not just the latest change, so "two" reaches persistence
    // together with "three".
    EXPECT_EQ(persistence->stored().size(), 3);
}
