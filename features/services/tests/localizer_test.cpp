/*
 * Follows localized text from JSON files or inserted entries, through the choice of a language, to
 * the string shown. StringTables holds texts by language, table and key; LocalizedStringLookup
 * picks the language from stored preferences, while Localizer is bound to one table and takes a
 * locale. Both fall back to English and then to the key itself, so a missing translation still
 * yields something readable. The matching helpers, bestLanguage and localeCandidates, are also
 * tested alone.
 */
#include "features/services/localizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;

namespace {

// The tables have deliberate gaps: "only.english" has no German text, so a German lookup of it
// must fall back, and Portuguese exists only in its regional form.
std::shared_ptr<StringTables> sampleTables() {
    auto tables = std::make_shared<StringTables>();
    tables->insert(QStringLiteral("en"), QStringLiteral("Settings"), QStringLiteral("title"),
                   QStringLiteral("Settings"));
    tables->insert(QStringLiteral("en"), QStringLiteral("Settings"), QStringLiteral("only.english"),
                   QStringLiteral("English only"));
    tables->insert(QStringLiteral("en"), QStringLiteral("Settings"), QStringLiteral("empty"), QString());
    tables->insert(QStringLiteral("de"), QStringLiteral("Settings"), QStringLiteral("title"),
                   QStringLiteral("Einstellungen"));
    tables->insert(QStringLiteral("pt_BR"), QStringLiteral("Settings"), QStringLiteral("title"),
                   QStringLiteral("Ajustes"));
    return tables;
}

// Creates the parent folders first, since QFile does not. A failed ASSERT leaves only this helper,
// not the calling test, and needs the void return type. The file is closed when the helper
// returns, so a later load sees its whole content.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(LocalizerTest, StoredLanguageChoiceWinsOverTheSystemAndFallsBackToEnglishThenTheKey) {
    InMemoryUserDefaults defaults;
    LocalizedStringLookup lookup(sampleTables(), defaults);

    // Set after the lookup was built: a changed preference has to take effect on the same object.
    // There is no "de-DE" table, so the match comes from its base language "de".
    defaults.setValue(preferredLanguagesKey, QStringList{QStringLiteral("de-DE"), QStringLiteral("en")});
    EXPECT_EQ(lookup.string(QStringLiteral("title"), QStringLiteral("Settings")), QStringLiteral("Einstellungen"));
    EXPECT_EQ(lookup.string(QStringLiteral("only.english"), QStringLiteral("Settings")),
              QStringLiteral("English only"));
    EXPECT_EQ(lookup.string(QStringLiteral("missing"), QStringLiteral("Settings")), QStringLiteral("missing"));
    EXPECT_EQ(lookup.string(QStringLiteral("title"), QStringLiteral("NoSuchTable")), QStringLiteral("title"));

    // The preference is written with a hyphen and the table with an underscore; the two must still
    // match.
    defaults.setValue(preferredLanguagesKey, QStringList{QStringLiteral("pt-BR")});
    EXPECT_EQ(lookup.string(QStringLiteral("title"), QStringLiteral("Settings")), QStringLiteral("Ajustes"));

    defaults.setValue(preferredLanguagesKey, QStringList{QStringLiteral("ja")});
    EXPECT_EQ(lookup.currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(lookup.string(QStringLiteral("title"), QStringLiteral("Settings")), QStringLiteral("Settings"));
}

TEST(LocalizerTest, BestLanguagePrefersExactThenBaseLanguageInPreferenceOrder) {
    const QStringList available{QStringLiteral("en"), QStringLiteral("pt"), QStringLiteral("pt_BR"),
                                QStringLiteral("de")};
    // The exact region wins over plain "pt", although "pt" stands earlier in the available list.
    EXPECT_EQ(bestLanguage(available, {QStringLiteral("pt-BR")}), QStringLiteral("pt_BR"));
    EXPECT_EQ(bestLanguage(available, {QStringLiteral("pt-PT")}), QStringLiteral("pt"));
    // "fr" matches nothing, so the next preference is tried, and "de-AT" is reduced to "de".
    EXPECT_EQ(bestLanguage(available, {QStringLiteral("fr"), QStringLiteral("de-AT")}), QStringLiteral("de"));
    // No English default is made at this level; the caller gets nullopt and has to choose its own
    // fallback.
    EXPECT_EQ(bestLanguage(available, {QStringLiteral("fr")}), std::nullopt);
}

TEST(LocalizerTest, LoadsAndMergesEveryTableFileBelowTheRootAndSkipsUnreadableOnes) {
    QTemporaryDir dir;
    // Both files are named Settings.json but lie in different folders; their keys must end up in
    // one table. A name without a language part counts as English, while Settings.de.json is
    // German.
    writeFile(dir.filePath(QStringLiteral("Settings/a/strings/Settings.json")), R"({"one": "One"})");
    writeFile(dir.filePath(QStringLiteral("Settings/b/strings/Settings.json")), R"({"two": "Two"})");
    writeFile(dir.filePath(QStringLiteral("Settings/b/strings/Settings.de.json")), R"({"two": "Zwei"})");
    writeFile(dir.filePath(QStringLiteral("Shared/strings/Shared.json")), R"({"ok": "OK"})");
    // Valid JSON is not enough: an array at the top level and, in the next file, a number as a
    // text are both reported as unreadable.
    writeFile(dir.filePath(QStringLiteral("Shared/strings/Shared.fr.json")), R"(["not", "an object"])");
    writeFile(dir.filePath(QStringLiteral("Shared/strings/Shared.it.json")), R"({"ok": 5})");

    const auto tables = StringTables::load(dir.path());
    EXPECT_EQ(tables.text(QStringLiteral("en"), QStringLiteral("Settings"), QStringLiteral("one")),
              QStringLiteral("One"));
    EXPECT_EQ(tables.text(QStringLiteral("en"), QStringLiteral("Settings"), QStringLiteral("two")),
              QStringLiteral("Two"));
    EXPECT_EQ(tables.text(QStringLiteral("de"), QStringLiteral("Settings"), QStringLiteral("two")),
              QStringLiteral("Zwei"));
    EXPECT_EQ(tables.text(QStringLiteral("en"), QStringLiteral("Shared"), QStringLiteral("ok")), QStringLiteral("OK"));
    EXPECT_EQ(tables.unreadableFiles().size(), 2);
    // The only French file was rejected, so the language must not be offered at all.
    EXPECT_FALSE(tables.hasLanguage(QStringLiteral("fr")));
    // The comparison depends on order: English comes first, although "de" sorts before it.
    EXPECT_EQ(tables.languages(), (QStringList{QStringLiteral("en"), QStringLiteral("de")}));
}

TEST(LocalizerTest, CompiledInTablesAreFound) {
    const auto tables = StringTables::load();
    EXPECT_EQ(tables.text(QStringLiteral("en"), QStringLiteral("Shared"), QStringLiteral("shared.common.button.ok")),
              QStringLiteral("OK"));
    // Catches a shipped table that is malformed, which a lookup of one key would not show.
    EXPECT_TRUE(tables.unreadableFiles().isEmpty());
}

TEST(LocalizerTest, LocaleCandidates) {
    // The name as given comes first, then its all-hyphen and all-underscore spellings, then the
    // language alone, with its script and with its region.
    EXPECT_EQ(localeCandidates(QStringLiteral("zh-Hant_TW"), QStringLiteral("zh"), QStringLiteral("Hant"),
                               QStringLiteral("TW")),
              (QStringList{QStringLiteral("zh-Hant_TW"), QStringLiteral("zh-Hant-TW"), QStringLiteral("zh_Hant_TW"),
                           QStringLiteral("zh"), QStringLiteral("zh-Hant"), QStringLiteral("zh_Hant"),
                           QStringLiteral("zh-TW"), QStringLiteral("zh_TW")}));
    // Language plus region would give "en-US" and "en_US" again; each spelling is listed once,
    // which leaves three candidates.
    EXPECT_EQ(localeCandidates(QStringLiteral("en_US"), QStringLiteral("en"), {}, QStringLiteral("US")),
              (QStringList{QStringLiteral("en_US"), QStringLiteral("en-US"), QStringLiteral("en")}));
    EXPECT_TRUE(localeCandidates({}, {}, {}, {}).isEmpty());
    EXPECT_TRUE(localeCandidates(QLocale(QLocale::German, QLocale::Germany)).contains(QStringLiteral("de")));
}

TEST(LocalizerTest, TableLocalizerExistenceLocaleLookupAndFormatting) {
    auto tables = sampleTables();
    tables->insert(QStringLiteral("en"), QStringLiteral("Settings"), QStringLiteral("value"),
                   QStringLiteral("Value %1 of %2"));
    Localizer localizer(tables, QStringLiteral("Settings"), QLocale(QLocale::English));

    EXPECT_TRUE(localizer.containsKey(QStringLiteral("empty")));
    EXPECT_FALSE(localizer.containsKey(QStringLiteral("missing")));
    EXPECT_EQ(localizer.string(QStringLiteral("missing")), QStringLiteral("missing"));
    // The locale passed here overrides the English one given to the constructor, for this call
    // only.
    EXPECT_EQ(localizer.string(QStringLiteral("title"), QLocale(QLocale::German)), QStringLiteral("Einstellungen"));
    EXPECT_EQ(localizer.string(QStringLiteral("title"), QLocale(QLocale::Japanese)), QStringLiteral("Settings"));
    // "value" has no German text, so the English pattern is used, but the number still follows the
    // German locale: 2.5 becomes "2,5". The second argument looks like a placeholder and must come
    // out unchanged.
    EXPECT_EQ(localizer.format(QStringLiteral("value"), QLocale(QLocale::German),
                               {QVariant(2.5), QVariant(QStringLiteral("%1"))}),
              QStringLiteral("Value 2,5 of %1"));
}
