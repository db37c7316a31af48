/*
 * Pins the contract of a per-key stack of window frames: push adds the newest frame and may trim
 * the oldest, peek reads the newest, pop removes it, and clear or clearAll drop histories. The
 * parameterised tests reach the store through the WindowFrameHistoryStore pointer alone, so the
 * in-memory and the JSON store must give the same answers. The later tests use the JSON store
 * directly and inspect the file it leaves behind, including how keys are encoded and what a
 * damaged file does.
 */
#include "store_test_support.h"

#include "tavlo/window_frame_history.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tavlo;

namespace {

// Both stores behave alike; the file store is run against a real file in a temporary folder.
class FrameHistoryTest : public ::testing::TestWithParam<bool> {
protected:
    // The bool parameter picks the store: true gives the JSON one, false the in-memory one,
    // matching the File and InMemory suffixes given at instantiation.
    void SetUp() override {
        if (GetParam()) {
            store = std::make_unique<JSONWindowFrameHistoryStore>(path());
        } else {
            store = std::make_unique<InMemoryWindowFrameHistoryStore>();
        }
    }
    // The history folder does not exist in a fresh temporary directory, so the first push to the
    // file store has to create it as well.
    QString path() const { return folder.filePath(QStringLiteral("history/frames.json")); }

    // Declared before store, so it is destroyed after it and the directory outlives the store that
    // writes into it.
    QTemporaryDir folder;
    std::unique_ptr<WindowFrameHistoryStore> store;
};

const Rect a(0, 0, 1, 1);
const Rect b(0, 0, 2, 2);
const Rect c(0, 0, 3, 3);

} // namespace

TEST_P(FrameHistoryTest, PushTrimsToTheNewestAndPopStepsBack) {
    const auto key = WindowFrameHistoryKey::id(42);
    store->push(a, key, 2);
    store->push(b, key, 2);
    // With depth 2 the third push leaves b and c. The pops give c, b and then nothing, which shows
    // that a was trimmed and that peek removed no frame.
    store->push(c, key, 2);
    EXPECT_EQ(store->peek(key), c);
    EXPECT_EQ(store->pop(key), c);
    EXPECT_EQ(store->pop(key), b);
    EXPECT_EQ(store->pop(key), std::nullopt);
}

TEST_P(FrameHistoryTest, ZeroOrNoDepthNeverTrims) {
    const auto key = WindowFrameHistoryKey::focused();
    // Depth 0, nullopt and -3 all mean unlimited. If 0 or -3 acted as a real limit, frames would
    // be lost and the pops could not return c, b and a.
    store->push(a, key, 0);
    store->push(b, key, std::nullopt);
    store->push(c, key, -3);
    EXPECT_EQ(store->pop(key), c);
    EXPECT_EQ(store->pop(key), b);
    EXPECT_EQ(store->pop(key), a);
}

TEST_P(FrameHistoryTest, KeysKeepSeparateHistories) {
    // The number 7 is used for both an id and an ownerPID, so the kind of key has to count as well
    // as its number.
    store->push(a, WindowFrameHistoryKey::id(7), std::nullopt);
    store->push(b, WindowFrameHistoryKey::ownerPID(7), std::nullopt);
    store->push(c, WindowFrameHistoryKey::focused(), std::nullopt);
    EXPECT_EQ(store->peek(WindowFrameHistoryKey::id(7)), a);
    EXPECT_EQ(store->peek(WindowFrameHistoryKey::ownerPID(7)), b);
    store->clear(WindowFrameHistoryKey::id(7));
    EXPECT_EQ(store->peek(WindowFrameHistoryKey::id(7)), std::nullopt);
    EXPECT_EQ(store->peek(WindowFrameHistoryKey::focused()), c);
    store->clearAll();
    EXPECT_EQ(store->peek(WindowFrameHistoryKey::focused()), std::nullopt);
}

TEST_P(FrameHistoryTest, UnknownKeysGiveNothing) {
    EXPECT_EQ(store->pop(WindowFrameHistoryKey::id(1)), std::nullopt);
    EXPECT_EQ(store->peek(WindowFrameHistoryKey::id(1)), std::nullopt);
    // Looking up an unknown key must not create the file. The in-memory store is never given the
    // path, so the check matters for the file store.
    EXPECT_FALSE(QFileInfo::exists(path()));
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndFile, FrameHistoryTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "File" : "InMemory"; });

TEST(JSONWindowFrameHistoryStore, FileHoldsOneEntryPerKeyWithSortedKeys) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a/b/frames.json"));
    JSONWindowFrameHistoryStore store(path);
    store.push(Rect(10, 20, 300, 200), WindowFrameHistoryKey::id(42), std::nullopt);
    const QByteArray text = fileContents(path);
    // The order is checked on the raw text, because QJsonDocument sorts object keys itself and
    // would hide an unsorted file.
    EXPECT_LT(text.indexOf("\"frames\""), text.indexOf("\"key\""));
    // A Rect is written as [[x, y], [width, height]], and a key as an object with one member named
    // after its case, with the value under _0.
    EXPECT_EQ(QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"frames":[[[10,20],[300,200]]],"key":{"id":{"_0":42}}}])"));

    // clear() keeps nothing for the key and writes even without a file.
    store.clear(WindowFrameHistoryKey::id(42));
    EXPECT_EQ(QJsonDocument::fromJson(fileContents(path)).toJson(QJsonDocument::Compact), QByteArray("[]"));
    const QString fresh = folder.filePath(QStringLiteral("new/frames.json"));
    JSONWindowFrameHistoryStore(fresh).clear(WindowFrameHistoryKey::focused());
    EXPECT_EQ(QJsonDocument::fromJson(fileContents(fresh)).toJson(QJsonDocument::Compact), QByteArray("[]"));
}

TEST(JSONWindowFrameHistoryStore, PoppingToEmptyKeepsTheEntry) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frames.json"));
    JSONWindowFrameHistoryStore store(path);
    store.push(Rect(1, 2, 3, 4), WindowFrameHistoryKey::ownerPID(9), std::nullopt);
    EXPECT_EQ(store.pop(WindowFrameHistoryKey::ownerPID(9)), Rect(1, 2, 3, 4));
    // Popping the last frame leaves an entry with an empty list, whereas clear removes the entry
    // itself.
    EXPECT_EQ(QJsonDocument::fromJson(fileContents(path)).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"frames":[],"key":{"ownerPID":{"_0":9}}}])"));
}

TEST(JSONWindowFrameHistoryStore, CorruptFileFailsEverythingButClearAll) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frames.json"));
    // This key names two cases at once, id and focused. One bad entry spoils the whole file, so
    // even calls for another key fail.
    writeFile(path, R"([{"frames": [], "key": {"id": {"_0": 1}, "focused": {}}}])");
    JSONWindowFrameHistoryStore store(path);
    try {
        store.peek(WindowFrameHistoryKey::focused());
        FAIL();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Invalid number of keys found, expected one."));
    }
    EXPECT_THROW(store.push(a, WindowFrameHistoryKey::focused(), std::nullopt), JsonDecodingError);
    EXPECT_THROW(store.pop(WindowFrameHistoryKey::focused()), JsonDecodingError);
    EXPECT_THROW(store.clear(WindowFrameHistoryKey::focused()), JsonDecodingError);
    // clearAll drops everything without needing the old contents, so it succeeds on a file the
    // other calls cannot decode. Afterwards peek gives nullopt instead of throwing.
    store.clearAll();
    EXPECT_EQ(store.peek(WindowFrameHistoryKey::focused()), std::nullopt);
}

TEST(WindowFrameHistoryKey, EqualityAndHashSeparateCases) {
    EXPECT_NE(WindowFrameHistoryKey::id(5), WindowFrameHistoryKey::ownerPID(5));
    EXPECT_EQ(qHash(WindowFrameHistoryKey::id(5)), qHash(WindowFrameHistoryKey::id(5)));
    // 4000000000 is above the signed 32-bit maximum of 2147483647, and -3 needs a sign, so the
    // round trip shows that neither number is forced into the other's range.
    for (const auto &key : {WindowFrameHistoryKey::focused(), WindowFrameHistoryKey::id(4000000000u),
                            WindowFrameHistoryKey::ownerPID(-3)}) {
        EXPECT_EQ(fromJson<WindowFrameHistoryKey>(key.toJson()), key);
    }
    // An empty object names no case, the opposite of the two-case key above, and fails with the
    // same error type.
    EXPECT_THROW(fromJson<WindowFrameHistoryKey>(json::parse("{}")), JsonDecodingError);
}
