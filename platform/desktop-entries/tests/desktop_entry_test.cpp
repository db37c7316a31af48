/*
 * Checks the parser that turns the bytes of a desktop file and a locale into either an entry or an
 * error with a description. Two helpers unwrap that result: one for texts that must parse, the
 * other for texts that must be refused. Single tests cover key reading, escapes, cleaned-up names
 * and repeated keys, while tables cover the choice of a localized name and the reasons for
 * refusal.
 */
#include "desktopentries/desktop_entry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace desktopentries;

// Stable test names for the tables: by default the case's bytes would be printed, addresses included.
constexpr auto caseName = [](const auto &info) { return "case" + std::to_string(info.index); };

namespace {

// On an error it records a failure and hands back an empty entry, so the test goes on to report
// its other expectations; std::get alone would throw and hide the parser's description.
DesktopEntry parsed(const char *text, const QString &locale = QStringLiteral("C")) {
    auto result = parseDesktopEntry(QByteArray(text), locale);
    if (const auto *error = std::get_if<DesktopEntryError>(&result)) {
        ADD_FAILURE() << error->description.toStdString();
        return {};
    }
    return std::get<DesktopEntry>(result);
}

// Text that parses gives an empty string, so a test looking for a fragment of the reason fails
// when a bad file is accepted.
QString errorOf(const QByteArray &text) {
    auto result = parseDesktopEntry(text, QStringLiteral("C"));
    const auto *error = std::get_if<DesktopEntryError>(&result);
    return error ? error->description : QString();
}

} // namespace

TEST(DesktopEntryParsing, ReadsTheKeysOfTheEntryGroupOnly) {
    // The text also holds a comment, a group line ending in CRLF and spaces around "=". The action
    // group at the end repeats Name and Exec with other values, which must not reach the entry.
    const auto entry = parsed("# comment\n"
                              "[Desktop Entry]\r\n"
                              "Type = Application\n"
                              "Name=Files\n"
                              "Exec=nautilus --new-window %U\n"
                              "Icon=org.gnome.Nautilus\n"
                              "StartupWMClass=org.gnome.Nautilus\n"
                              "NoDisplay=true\n"
                              "Terminal=false\n"
                              "Path=/srv\n"
                              "[Desktop Action new-window]\n"
                              "Name=New Window\n"
                              "Exec=other\n");
    EXPECT_EQ(entry.type, u"Application");
    EXPECT_EQ(entry.name, u"Files");
    EXPECT_EQ(entry.exec, u"nautilus --new-window %U");
    EXPECT_EQ(entry.icon, u"org.gnome.Nautilus");
    EXPECT_EQ(entry.startupWMClass, u"org.gnome.Nautilus");
    EXPECT_EQ(entry.path, u"/srv");
    EXPECT_TRUE(entry.noDisplay);
    // Hidden does not occur in the text, so this checks the default, whereas Terminal is given as
    // false.
    EXPECT_FALSE(entry.hidden);
    EXPECT_FALSE(entry.terminal);
    EXPECT_TRUE(entry.isApplication());
}

TEST(DesktopEntryParsing, UndoesStringEscapesButKeepsOthersForTheExecQuoting) {
    // The C++ literal doubles the backslashes. In the file, Exec holds \\" around hi; the parser
    // halves the pair to \" and leaves that for the step that splits the command line. Undoing
    // both levels here would end the quoted argument too early.
    const auto entry = parsed("[Desktop Entry]\nType=Application\nName=A\\sB\\tC\\\\D\n"
                              "Exec=sh -c \"echo \\\\\"hi\\\\\"\"\n");
    // The tab "\\t" stands for is a control character, which no name keeps: it leaves a space between the words.
    EXPECT_EQ(entry.name, u"A B C\\D");
    EXPECT_EQ(entry.exec, u"sh -c \"echo \\\"hi\\\"\"");
}

struct LocaleCase {
    const char *locale;
    const char *expected;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const LocaleCase &value, std::ostream *out) {
    for (const char c : std::string(value.locale)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class DesktopEntryLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopEntryLocale, ChoosesTheMostSpecificLocalizedName) {
    const char *text = "[Desktop Entry]\nType=Application\nName=Default\nName[de]=Deutsch\n"
                       "Name[de_AT]=Österreich\nName[sr@latin]=Latinica\nName[sr_RS@latin]=Srbija latinica\n";
    // The expected name is read as UTF-8 because one row holds "Österreich"; the locales are plain
    // ASCII.
    EXPECT_EQ(parsed(text, QString::fromLatin1(GetParam().locale)).name, QString::fromUtf8(GetParam().expected));
}

// The charset plays no part in the match: sr_RS.UTF-8@latin finds Name[sr_RS@latin]. When the
// country has no name of its own it is dropped and the modifier kept, so sr_BA@latin finds
// Name[sr@latin]. A language that is not listed, such as fr, gets the plain Name.
INSTANTIATE_TEST_SUITE_P(Table, DesktopEntryLocale,
                         ::testing::Values(LocaleCase{"C", "Default"}, LocaleCase{"de", "Deutsch"},
                                           LocaleCase{"de_DE.UTF-8", "Deutsch"},
                                           LocaleCase{"de_AT.UTF-8", "Österreich"},
                                           LocaleCase{"sr_RS.UTF-8@latin", "Srbija latinica"},
                                           LocaleCase{"sr_BA@latin", "Latinica"}, LocaleCase{"fr_FR", "Default"}),
                         caseName);

// A package's names and comments are shown in menus, the picker and file names: what would break the line or turn
// the text round is dropped, and a name of nothing but that is no name.
TEST(DesktopEntryParsing, NamesKeepNoCharactersThatChangeTheLayout) {
    // U+2028 separates lines and becomes a space, so "Files" and "Two" stay apart. The direction
    // marks U+202E, U+2066 and U+2069 and the zero-width U+200B vanish without a gap, which is why
    // "File" and "Manager" join.
    const auto entry = parsed("[Desktop Entry]\nType=Application\nName=Files\u2028Two\u202Elevros.\n"
                              "GenericName=File\u200BManager\nComment=Browse\u2066 files\u2069\n"
                              "MimeType=inode/directory; x-directory/normal;;\n");
    EXPECT_EQ(entry.name, QStringLiteral("Files Twolevros."));
    EXPECT_EQ(entry.genericName, QStringLiteral("FileManager"));
    EXPECT_EQ(entry.comment, QStringLiteral("Browse files"));
    // The space after the first semicolon is trimmed, and the empty items that ";;" leaves are
    // dropped.
    EXPECT_EQ(entry.mimeTypes, (QStringList{QStringLiteral("inode/directory"), QStringLiteral("x-directory/normal")}));
    EXPECT_EQ(errorOf("[Desktop Entry]\nType=Application\nName=\u202E\u200B\n"),
              QStringLiteral("the entry has no Name"));
}

TEST(DesktopEntryParsing, AHiddenEntryNeedsNoNameOrType) {
    // The same gaps in an entry that is not hidden are errors, as the "no Type" and "no Name" rows
    // below show.
    const auto entry = parsed("[Desktop Entry]\nHidden=true\n");
    EXPECT_TRUE(entry.hidden);
}

TEST(DesktopEntryParsing, FirstOccurrenceOfARepeatedKeyWins) {
    // The second Name is passed over without an error, unlike a second [Desktop Entry] group,
    // which refuses the whole file.
    EXPECT_EQ(parsed("[Desktop Entry]\nType=Application\nName=First\nName=Second\n").name, u"First");
}

struct MalformedCase {
    // A byte array, since one row holds bytes that are not UTF-8 and another is put together at
    // run time.
    QByteArray text;
    const char *expectedFragment;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const MalformedCase &value, std::ostream *out) {
    for (const char c : std::string(value.expectedFragment)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class DesktopEntryMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(DesktopEntryMalformed, IsRefusedWithAClearReason) {
    const QString error = errorOf(GetParam().text);
    EXPECT_TRUE(error.contains(QString::fromLatin1(GetParam().expectedFragment))) << error.toStdString();
}

// Rows differ from a valid entry in one respect, so the reason found is the one meant. The last
// row is a valid entry followed by a comment of maximumDesktopEntrySize characters: the comment
// alone fills the limit, and the entry before it takes the text past it.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopEntryMalformed,
    ::testing::Values(MalformedCase{"Type=Application\nName=X\n", "no [Desktop Entry]"},
                      MalformedCase{"[Desktop Entry]\nName=X\n", "no Type"},
                      MalformedCase{"[Desktop Entry]\nType=Application\n", "no Name"},
                      MalformedCase{"[Desktop Entry\nType=Application\nName=X\n", "unterminated group"},
                      MalformedCase{"[Desktop Entry]\nType=A\nName=X\n[Desktop Entry]\n", "appears twice"},
                      MalformedCase{QByteArray("[Desktop Entry]\nType=Application\nName=\xff\xfe\n"), "UTF-8"},
                      MalformedCase{QByteArray("[Desktop Entry]\nType=Application\nName=X\n") +
                                        QByteArray(maximumDesktopEntrySize, '#'),
                                    "larger than"}),
    caseName);
