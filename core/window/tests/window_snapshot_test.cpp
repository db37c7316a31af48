/*
 * Checks the path from a raw window list entry to a snapshot, and the JSON forms of snapshots and
 * targets. An entry is built from a spec or altered by key, then read with an admission predicate,
 * a bundle identifier provider and a filter; the outcome says where reading stopped. The table
 * provider records the process numbers it was asked about, which lets the tests see when a lookup
 * took place as well as what it returned. The remaining cases cover which fields may be absent,
 * how texts are compared and which malformed input throws.
 */
#include "tavlo/testing/window_list_doubles.h"
#include "tavlo/window_list_entry_reader.h"
#include "tavlo/window_snapshot.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::testing::TableBundleIdentifierProvider;
using tavlo::testing::WindowEntrySpec;

namespace {

const auto admitAll = [](qint64, const Rect &) { return true; };

// A complete entry from which each test removes or replaces one value, so that a changed outcome
// has a single cause. The minimized flag is left unset here.
WindowEntrySpec fullSpec() {
    WindowEntrySpec spec;
    spec.layer = 0;
    spec.bounds = Rect(10, 20, 300, 200);
    spec.ownerPID = 77;
    spec.number = 4021;
    spec.ownerName = QStringLiteral("Files");
    spec.title = QStringLiteral("Home");
    return spec;
}

// Admits every window and, by default, filters nothing, so a test names only the part it is about.
WindowEntryReading read(const WindowListEntry &entry, const BundleIdentifierProvider &provider,
                        const WindowQueryFilter &filter = {}) {
    return readWindowEntry(entry, admitAll, provider, filter);
}

QByteArray compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(WindowEntryReader, ReadsEveryField) {
    const TableBundleIdentifierProvider provider({{77, QStringLiteral("org.gnome.Nautilus")}});
    const auto reading = read(fullSpec().entry(), provider);
    ASSERT_EQ(reading.outcome, WindowEntryOutcome::read);
    const WindowSnapshot expected{77,
                                  4021u,
                                  QStringLiteral("Files"),
                                  QStringLiteral("org.gnome.Nautilus"),
                                  QStringLiteral("Home"),
                                  Rect(10, 20, 300, 200),
                                  0};
    EXPECT_EQ(reading.snapshot, expected);
    // The lookup is made once, with the owner's process number from the entry.
    EXPECT_EQ(provider.asked(), QList<qint32>{77});
}

TEST(WindowEntryReader, DropsUnusableEntriesAndAsksNothingForThem) {
    // One provider serves the whole test, so the empty record at the end covers every rejected
    // entry: reading must stop before the lookup in all of them.
    const TableBundleIdentifierProvider provider;
    EXPECT_EQ(read({}, provider).outcome, WindowEntryOutcome::unusable);

    auto noBounds = fullSpec();
    noBounds.bounds.reset();
    EXPECT_EQ(read(noBounds.entry(), provider).outcome, WindowEntryOutcome::unusable);

    auto textLayer = fullSpec().entry();
    // A numeric text is not converted: layer "0" makes the entry unusable, just as owner "77"
    // further down counts as no owner at all.
    textLayer.insert(WindowListKeys::layer(), QStringLiteral("0"));
    EXPECT_EQ(read(textLayer, provider).outcome, WindowEntryOutcome::unusable);

    auto brokenBounds = fullSpec().entry();
    brokenBounds.insert(WindowListKeys::bounds(), QVariantMap{{QStringLiteral("X"), 1}});
    EXPECT_EQ(read(brokenBounds, provider).outcome, WindowEntryOutcome::unusable);

    auto noOwner = fullSpec();
    noOwner.ownerPID.reset();
    EXPECT_EQ(read(noOwner.entry(), provider).outcome, WindowEntryOutcome::missingOwner);

    auto textOwner = fullSpec().entry();
    textOwner.insert(WindowListKeys::ownerPID(), QStringLiteral("77"));
    EXPECT_EQ(read(textOwner, provider).outcome, WindowEntryOutcome::missingOwner);

    // The entry itself is complete, so only the predicate's refusal can give this outcome, and it
    // must come before the bundle lookup.
    EXPECT_EQ(readWindowEntry(fullSpec().entry(), [](qint64, const Rect &) { return false; }, provider, {}).outcome,
              WindowEntryOutcome::notAdmitted);
    EXPECT_TRUE(provider.asked().isEmpty());
}

TEST(WindowEntryReader, OptionalValuesOfTheWrongTypeBecomeAbsent) {
    const NullBundleIdentifierProvider provider;
    auto entry = fullSpec().entry();
    // Unlike layer, bounds and owner, these values may be absent, so a wrong type costs only the
    // value and the window is still read. The text "4021" is not turned into a number, nor is 12
    // turned into a title.
    entry.insert(WindowListKeys::number(), QStringLiteral("4021"));
    entry.insert(WindowListKeys::name(), 12);
    entry.insert(WindowListKeys::ownerName(), QVariantMap{});
    const auto snapshot = read(entry, provider).snapshot;
    ASSERT_TRUE(snapshot);
    EXPECT_FALSE(snapshot->id);
    EXPECT_FALSE(snapshot->title);
    EXPECT_FALSE(snapshot->ownerName);
    EXPECT_FALSE(snapshot->ownerBundleID);
}

TEST(WindowEntryReader, FilterExcludesInItsOrder) {
    const TableBundleIdentifierProvider provider({{77, QStringLiteral("org.gnome.Nautilus")}});
    auto minimized = fullSpec();
    minimized.minimized = true;
    WindowQueryFilter filter;
    // A default filter lets even a minimized window through; the exclusion has to be switched on.
    EXPECT_EQ(read(minimized.entry(), provider, filter).outcome, WindowEntryOutcome::read);
    filter.excludesMinimized = true;
    EXPECT_EQ(read(minimized.entry(), provider, filter).outcome, WindowEntryOutcome::excluded);
    // Without the flag the window counts as not minimized.
    EXPECT_EQ(read(fullSpec().entry(), provider, filter).outcome, WindowEntryOutcome::read);

    // The first three members list excluded bundle identifiers, owner process numbers and window
    // numbers, in that order. Each call fills just one, so the exclusion can only come from that
    // list.
    EXPECT_EQ(read(fullSpec().entry(), provider, {{}, {77}, {}, false, false}).outcome, WindowEntryOutcome::excluded);
    EXPECT_EQ(read(fullSpec().entry(), provider, {{}, {}, {4021}, false, false}).outcome, WindowEntryOutcome::excluded);
    EXPECT_EQ(
        read(fullSpec().entry(), provider, {{QStringLiteral("org.gnome.Nautilus")}, {}, {}, false, false}).outcome,
        WindowEntryOutcome::excluded);
    // Bundle identifiers are matched with case, so "ORG" doesn't exclude "org".
    EXPECT_EQ(
        read(fullSpec().entry(), provider, {{QStringLiteral("ORG.gnome.Nautilus")}, {}, {}, false, false}).outcome,
        WindowEntryOutcome::read);
    // An excluded window still cost one lookup.
    EXPECT_EQ(provider.asked().size(), 7);
}

TEST(WindowSnapshotJson, WritesOnlyPresentOptionalsAndReadsNullAsAbsent) {
    const WindowSnapshot bare{5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Rect(0, 0, 10, 10), 0};
    // The keys come out in alphabetical order because QJsonObject keeps them sorted, which makes
    // an exact byte comparison possible.
    EXPECT_EQ(compact(bare.toJson()), QByteArray(R"({"bounds":[[0,0],[10,10]],"layer":0,"ownerPID":5})"));
    EXPECT_EQ(fromJson<WindowSnapshot>(json::parse(R"({"ownerPID": 5, "bounds": [[0, 0], [10, 10]], "layer": 0,
                                                       "title": null, "extra": true})")),
              bare);
    const WindowSnapshot full{
        7, 9u, QStringLiteral("A"), QStringLiteral("a.desktop"), QStringLiteral("T"), Rect(1, 2, 3, 4), 3};
    EXPECT_EQ(fromJson<WindowSnapshot>(full.toJson()), full);
    // Layer is required: leaving it out throws instead of defaulting to 0.
    EXPECT_THROW(fromJson<WindowSnapshot>(json::parse(R"({"ownerPID": 5, "bounds": [[0, 0], [10, 10]]})")),
                 JsonDecodingError);
    // 3000000000 is above 2147483647, the largest signed 32-bit number, so it must be refused and
    // not wrapped to a negative process number.
    EXPECT_THROW(
        fromJson<WindowSnapshot>(json::parse(R"({"ownerPID": 3000000000, "bounds": [[0,0],[1,1]], "layer": 0})")),
        JsonDecodingError);
}

TEST(WindowSnapshotEquality, AbsentDiffersFromZeroAndTextsCompareCanonically) {
    WindowSnapshot a{5, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Caf\u00e9"), Rect(0, 0, 10, 10), 0};
    WindowSnapshot b = a;
    b.id = 0;
    EXPECT_NE(a, b);
    b = a;
    // Here the accent is a separate combining character after a plain e. QString's own == compares
    // code units and would call the two titles different, so snapshot equality has to treat
    // canonically equivalent texts as equal.
    b.title = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(a, b);
    // A null QString is still a present title, so it must not equal an optional that holds
    // nothing.
    b.title = QString();
    a.title.reset();
    EXPECT_NE(a, b);
}

TEST(WindowTargetJson, OneCaseKeyWithItsPayload) {
    const WindowSnapshot snapshot{5, 1u, std::nullopt, std::nullopt, std::nullopt, Rect(0, 0, 10, 10), 0};
    for (const auto &target : {WindowTarget::focused(), WindowTarget::id(4021), WindowTarget::snapshot(snapshot)}) {
        EXPECT_EQ(fromJson<WindowTarget>(target.toJson()), target);
    }
    EXPECT_EQ(compact(WindowTarget::id(4021).toJson()), QByteArray(R"({"id":{"_0":4021}})"));
    EXPECT_EQ(fromJson<WindowTarget>(json::parse(R"({"focused": {}, "other": 1})")), WindowTarget::focused());
    // EXPECT_THROW alone would not show the message, hence the explicit try. If nothing is thrown,
    // FAIL records the failure and returns from the test.
    try {
        fromJson<WindowTarget>(json::parse(R"({"focused": {}, "id": {"_0": 1}})"));
        FAIL();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Invalid number of keys found, expected one."));
    }
    try {
        // The case key is valid but its payload lacks "_0", which is reported as a key not found,
        // not as a wrong number of keys.
        fromJson<WindowTarget>(json::parse(R"({"id": {}})"));
        FAIL();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::keyNotFound);
    }
}
