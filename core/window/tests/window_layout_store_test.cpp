/*
 * Exercises a store that keeps layout presets as a JSON array in a single file. Saving replaces a
 * preset by id or appends it, reading gives them back in file order, and deleting writes a shorter
 * array. Several tests write the file behind the store's back to see how it treats duplicate ids
 * and damaged JSON. The last test leaves the store aside and decodes a layout directly, to fix
 * which keys are required and how an error reports its position.
 */
#include "store_test_support.h"

#include "tavlo/window_layout_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

// The update time is the same for each preset, so two calls with equal arguments compare equal and
// a saved preset can be checked against a fresh one. It is given in UTC to keep the machine's time
// zone out of the result.
WindowLayoutPreset preset(const QUuid &id, std::optional<QString> name, double inset = 8) {
    WindowLayoutItem item{WindowTarget::focused(), WindowPlacement::leftHalf(), WindowScreenRef::main(),
                          WindowScreenBounds::visible, inset};
    return {id, WindowLayout{std::move(name), {item}}, QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC)};
}

class LayoutStoreTest : public ::testing::Test {
protected:
    // Must stay above store: members are initialised in order, and the initialiser of store calls
    // path(), which reads folder.
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("nested/deeper/layouts.json")); }
    JSONWindowLayoutStore store{path()};
    QUuid first = QUuid::createUuid();
    QUuid second = QUuid::createUuid();
};

} // namespace

TEST_F(LayoutStoreTest, MissingFileIsEmptyAndCreatesNothing) {
    EXPECT_TRUE(store.list().isEmpty());
    EXPECT_FALSE(store.load(first));
    // Checks the topmost missing folder, so a read that created directories but no file would fail
    // too.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("nested"))));
}

TEST_F(LayoutStoreTest, SaveAppendsOrReplacesInPlace) {
    store.save(preset(first, QStringLiteral("Work")));
    store.save(preset(second, std::nullopt));
    EXPECT_TRUE(QFileInfo::exists(path()));
    // The same id with a new name and inset is rewritten at index 0, and second stays at index 1,
    // so saving again does not reorder the list.
    store.save(preset(first, QStringLiteral("Renamed"), 4));
    const auto presets = store.list();
    ASSERT_EQ(presets.size(), 2);
    EXPECT_EQ(presets[0], preset(first, QStringLiteral("Renamed"), 4));
    EXPECT_EQ(presets[1], preset(second, std::nullopt));
    EXPECT_EQ(store.load(second), preset(second, std::nullopt));
}

TEST_F(LayoutStoreTest, DuplicateIdsLoadFirstSaveFirstDeleteAll) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    JSONWindowLayoutStore(path()).save(preset(first, QStringLiteral("A")));
    // Two presets with one id, as a hand-edited file might hold.
    QJsonArray array = QJsonDocument::fromJson(fileContents(path())).array();
    // Qt's JSON objects are values, so copy and layout are detached from the array. The changed
    // layout has to be inserted back into copy, and copy appended, or the new name would be lost.
    QJsonObject copy = array.at(0).toObject();
    QJsonObject layout = copy.value(QStringLiteral("layout")).toObject();
    layout.insert(QStringLiteral("name"), QStringLiteral("B"));
    copy.insert(QStringLiteral("layout"), layout);
    array.append(copy);
    writeFile(path(), QJsonDocument(array).toJson());

    EXPECT_EQ(store.load(first)->layout.name, QStringLiteral("A"));
    // Only the first match changes: A becomes C and B stays at index 1.
    store.save(preset(first, QStringLiteral("C")));
    EXPECT_EQ(store.list()[0].layout.name, QStringLiteral("C"));
    EXPECT_EQ(store.list()[1].layout.name, QStringLiteral("B"));
    // Deletion removes each entry with the id. Had it stopped at the first, B would remain and
    // load would return it for an id just deleted.
    store.deleteById(first);
    EXPECT_TRUE(store.list().isEmpty());
}

TEST_F(LayoutStoreTest, DeleteWritesEvenWhenNothingMatches) {
    // No file exists at this point, so the delete starts from an empty list and must not throw.
    store.deleteById(first);
    EXPECT_EQ(QJsonDocument::fromJson(fileContents(path())).array(), QJsonArray());
}

TEST_F(LayoutStoreTest, WritesSortedKeysAndLeavesOutAMissingName) {
    store.save(preset(first, std::nullopt));
    const QByteArray text = fileContents(path());
    // An absent name is left out rather than written as null, though the decoder accepts null too,
    // as the last test shows.
    EXPECT_FALSE(text.contains("\"name\""));
    // Parsing would sort the keys, so their positions are compared in the raw text. The keys from
    // bounds to target belong to a layout item, those from id to updatedAt to the preset around
    // it.
    EXPECT_LT(text.indexOf("\"bounds\""), text.indexOf("\"inset\""));
    EXPECT_LT(text.indexOf("\"inset\""), text.indexOf("\"placement\""));
    EXPECT_LT(text.indexOf("\"placement\""), text.indexOf("\"screen\""));
    EXPECT_LT(text.indexOf("\"screen\""), text.indexOf("\"target\""));
    EXPECT_LT(text.indexOf("\"id\""), text.indexOf("\"layout\""));
    EXPECT_LT(text.indexOf("\"layout\""), text.indexOf("\"updatedAt\""));
    EXPECT_TRUE(text.contains(json::uuidText(first).toUtf8()));
    // A line break followed by four spaces shows that the output is indented, not compact.
    EXPECT_TRUE(text.contains("\n    "));
}

TEST_F(LayoutStoreTest, CorruptFileFailsReadsAndOnlyDeleteAllReplacesIt) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // In turn: an empty file, valid JSON that is not an array, an element whose id has the wrong
    // type, and a truncated array. An empty file is thus an error, unlike a missing one, which
    // reads as no presets.
    for (const QByteArray &corrupt :
         {QByteArray(), QByteArray("{\"not\": \"an array\"}"), QByteArray("[{\"id\": 1}]"), QByteArray("[1, 2")}) {
        writeFile(path(), corrupt);
        EXPECT_THROW(store.list(), JsonDecodingError) << corrupt.constData();
        EXPECT_THROW(store.load(first), JsonDecodingError);
        EXPECT_THROW(store.save(preset(first, std::nullopt)), JsonDecodingError);
        EXPECT_THROW(store.deleteById(first), JsonDecodingError);
        // save and deleteById must fail before they write, so that the damaged contents are still
        // there to be recovered.
        EXPECT_EQ(fileContents(path()), corrupt);
    }
    // Runs against the last corrupt text, the truncated array, and leaves a file that list can
    // read again.
    store.deleteAll();
    EXPECT_TRUE(store.list().isEmpty());
}

TEST_F(LayoutStoreTest, UnreadableAndUnwritablePathsFailWithFileErrors) {
    // Makes a directory at the file's own path. Something exists there but cannot be opened as a
    // file, so the outcome is a file error and not the empty list of a missing file.
    QDir().mkpath(path());
    EXPECT_THROW(store.list(), FileStoreError);
    EXPECT_THROW(store.deleteAll(), FileStoreError);
    // A file where the folder should be.
    writeFile(folder.filePath(QStringLiteral("blocker")), "x");
    JSONWindowLayoutStore blocked(folder.filePath(QStringLiteral("blocker/layouts.json")));
    try {
        // No folder can be made under blocker, because it is a regular file. deleteAll does not
        // depend on old contents, so the failure must not be reported as a failed read.
        blocked.deleteAll();
        FAIL();
    } catch (const FileStoreError &error) {
        EXPECT_NE(error.kind(), FileStoreError::Kind::readFailed);
    }
}

TEST(WindowLayoutJson, ItemsNeedEveryKeyAndNameMayBeNull) {
    const char *layoutText = R"({"items": [{"bounds": {"visible": {}}, "inset": 8, "placement": {"leftHalf": {}},
                                 "screen": {"main": {}}, "target": {"focused": {}}}], "name": null})";
    const WindowLayout layout = fromJson<WindowLayout>(json::parse(layoutText));
    EXPECT_FALSE(layout.name);
    ASSERT_EQ(layout.items.size(), 1);
    EXPECT_EQ(layout.items[0].inset, 8);
    // Leaving out inset is an error; no default is filled in for it.
    const char *withoutInset = R"({"items": [{"bounds": {"visible": {}}, "placement": {"leftHalf": {}},
                                   "screen": {"main": {}}, "target": {"focused": {}}}]})";
    try {
        fromJson<WindowLayout>(json::parse(withoutInset));
        FAIL();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::keyNotFound);
        // The path runs from the root to the gap: the member items, its element 0 written as Index
        // 0, and last the missing key itself.
        EXPECT_EQ(error.codingPath(),
                  (QStringList{QStringLiteral("items"), QStringLiteral("Index 0"), QStringLiteral("inset")}));
    }
}
