/*
 * Exercises the rule store against a real file in a temporary folder. Each test gets its own
 * fixture, so the folder starts empty and the three rule ids are new. Changes go through the store
 * and are checked by reading back through it, or by looking at the file's bytes where the format
 * or an untouched file matters.
 */
#include "store_test_support.h"

#include "tavlo/window_rule_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

WindowRule rule(const QUuid &id, const QString &name) {
    return WindowRule(id, name, WindowRuleTrigger::custom(QStringLiteral("open")), {}, std::nullopt,
                      WindowRuleAction::minimizeFocused(), std::nullopt, true, 0);
}

class RuleStoreTest : public ::testing::Test {
protected:
    // Has to stay above store: members are initialized in declaration order, and the store's
    // initializer calls path(), which reads folder. In reverse, the folder is destroyed after the
    // store.
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("config/rules/rules.json")); }
    JSONWindowRuleStore store{path()};
    QUuid a = QUuid::createUuid();
    QUuid b = QUuid::createUuid();
    QUuid c = QUuid::createUuid();
};

} // namespace

TEST_F(RuleStoreTest, MissingFileReadsEmptyAndCreatesNothing) {
    EXPECT_TRUE(store.list().isEmpty());
    EXPECT_FALSE(store.load(a));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("config"))));
}

TEST_F(RuleStoreTest, SaveCreatesFoldersAndReplacesInPlace) {
    store.save(rule(a, QStringLiteral("A")));
    EXPECT_EQ(store.list().size(), 1);
    store.save(rule(b, QStringLiteral("B")));
    store.save(rule(c, QStringLiteral("C")));
    const WindowRule changed = rule(b, QStringLiteral("B2"));
    store.save(changed);
    // Replacing b keeps its place between a and c instead of moving it to the end.
    const auto rules = store.list();
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[1], changed);
    EXPECT_EQ(rules[2].name(), QStringLiteral("C"));
    EXPECT_EQ(store.load(b), changed);
}

TEST_F(RuleStoreTest, DuplicatesFromSaveAll) {
    // saveAll keeps the list as given, duplicates included. load and save then act on the first
    // rule with the id, whereas deleteById removes both, leaving one rule of three.
    store.saveAll({rule(a, QStringLiteral("first")), rule(a, QStringLiteral("second")), rule(b, QStringLiteral("b"))});
    EXPECT_EQ(store.load(a)->name(), QStringLiteral("first"));
    store.save(rule(a, QStringLiteral("replaced")));
    EXPECT_EQ(store.list()[0].name(), QStringLiteral("replaced"));
    EXPECT_EQ(store.list()[1].name(), QStringLiteral("second"));
    store.deleteById(a);
    ASSERT_EQ(store.list().size(), 1);
    EXPECT_EQ(store.list()[0].id(), b);
}

TEST_F(RuleStoreTest, DeleteWithoutAFileWritesAnEmptyArray) {
    store.deleteById(a);
    EXPECT_EQ(QJsonDocument::fromJson(fileContents(path())).array(), QJsonArray());
}

TEST_F(RuleStoreTest, WritesPrettySortedKeys) {
    store.save(rule(a, QStringLiteral("A")));
    const QByteArray text = fileContents(path());
    const QList<QByteArray> order{"\"id\"",        "\"isEnabled\"", "\"name\"",   "\"plan\"",
                                  "\"predicate\"", "\"priority\"",  "\"trigger\""};
    // Starting at -1 lets the first key sit at any position and makes a missing key fail, as
    // indexOf returns -1 for it, which is not greater.
    qsizetype last = -1;
    for (const auto &key : order) {
        const qsizetype at = text.indexOf(key);
        EXPECT_GT(at, last) << key.constData();
        last = at;
    }
    EXPECT_LT(text.indexOf("\"action\""), text.indexOf("\"delay\""));
    EXPECT_TRUE(text.contains(json::uuidText(a).toUtf8()));
    EXPECT_TRUE(text.contains("\n        "));
}

TEST_F(RuleStoreTest, ReadsHandWrittenFilesInAnyKeyOrder) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    writeFile(path(), R"([ { "trigger": {"custom": {"_0": "t"}}, "priority": 3, "predicate": {"conditions": [],
        "logic": "any"}, "plan": {"steps": []}, "name": "hand", "isEnabled": false,
        "id": "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b" } ])");
    const auto rules = store.list();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].priority(), 3);
    EXPECT_FALSE(rules[0].isEnabled());
}

TEST_F(RuleStoreTest, CorruptFileFailsReadsUntilReplaced) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // An empty file is not an empty list: it holds no valid JSON, so reading throws, unlike for a
    // file that doesn't exist.
    writeFile(path(), QByteArray());
    EXPECT_THROW(store.list(), JsonDecodingError);
    // save and deleteById need the present rules, so they throw on a corrupt file and leave its
    // contents as they were.
    EXPECT_THROW(store.save(rule(a, QStringLiteral("A"))), JsonDecodingError);
    EXPECT_THROW(store.deleteById(a), JsonDecodingError);
    EXPECT_EQ(fileContents(path()), QByteArray());
    store.deleteAll();
    EXPECT_TRUE(store.list().isEmpty());
    writeFile(path(), "[{\"id\": 5}]");
    EXPECT_THROW(store.load(a), JsonDecodingError);
    // Like deleteAll, saveAll works without the old contents, so either one gets the store going
    // again after corruption.
    store.saveAll({rule(a, QStringLiteral("A"))});
    EXPECT_EQ(store.list().size(), 1);
}
