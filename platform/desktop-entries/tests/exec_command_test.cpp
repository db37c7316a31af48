/*
 * Checks how an Exec line and its targets become programs with argument lists, or an error. The
 * tables feed expandExec with ordinary lines, with file names full of shell characters and with
 * lines it must refuse; a last group calls launchCommands, which starts from a whole entry and may
 * put a terminal in front. Results hold a list of commands, since one line can start several
 * programs, and a helper flattens that list so that it can be compared with a table row.
 */
#include "desktopentries/exec_command.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include <vector>

using namespace desktopentries;

// Stable test names for the tables: by default the case's bytes would be printed, addresses included.
constexpr auto caseName = [](const auto &info) { return "case" + std::to_string(info.index); };

namespace {

// The bracket before each program keeps the borders between commands visible: two commands give
// "[prog", "/a", "[prog", "/b", while one command with the same words would give "[prog", "/a",
// "prog", "/b".
QStringList flatten(const QList<ExecCommand> &commands) {
    QStringList result;
    for (const auto &command : commands) {
        result << QStringLiteral("[") + command.program;
        result += command.arguments;
    }
    return result;
}

QStringList words(const std::vector<const char *> &list) {
    QStringList result;
    for (const char *word : list) {
        result << QString::fromUtf8(word);
    }
    return result;
}

// Icon, name and file path are set for every line, so rows without %i, %c or %k also show that
// these values do not turn up unasked.
ExecContext contextWith(const std::vector<const char *> &urls) {
    ExecContext context;
    for (const char *url : urls) {
        context.targets << QUrl(QString::fromUtf8(url));
    }
    context.icon = QStringLiteral("icon-name");
    context.name = QStringLiteral("Translated Name");
    context.desktopFilePath = QStringLiteral("/apps/x.desktop");
    return context;
}

} // namespace

struct ExecCase {
    const char *exec;
    std::vector<const char *> targets;
    // "[program" opens each command, its arguments follow.
    std::vector<const char *> expected;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const ExecCase &value, std::ostream *out) {
    for (const char c : std::string(value.exec)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class ExecExpansion : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecExpansion, GivesProgramAndArguments) {
    const auto &param = GetParam();
    const auto result = expandExec(QString::fromUtf8(param.exec), contextWith(param.targets));
    // The message is evaluated only when the assertion fails, which is when the result does hold
    // an ExecError; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<QList<ExecCommand>>(result))
        << std::get<ExecError>(result).description.toStdString();
    EXPECT_EQ(flatten(std::get<QList<ExecCommand>>(result)), words(param.expected));
}

// %F puts all local files into one command and skips the web address, which has no path; %f starts
// the program once for each file. %i gives two arguments, "--icon" and the name, and a code with
// nothing to insert leaves no empty argument, though a written "" does. Inside quotes codes are
// removed, not filled: "echo %f; rm -rf %u" becomes "echo ; rm -rf ", so a file name never lands
// in text that a shell will run, and the unquoted %f after it receives /tmp/x.
INSTANTIATE_TEST_SUITE_P(
    Table, ExecExpansion,
    ::testing::Values(
        ExecCase{"prog", {}, {"[prog"}}, ExecCase{"prog  -a\t-b ", {}, {"[prog", "-a", "-b"}},
        ExecCase{"prog %F",
                 {"file:///a/one.txt", "https://x.example/", "file:///b/two.txt"},
                 {"[prog", "/a/one.txt", "/b/two.txt"}},
        ExecCase{"prog %U",
                 {"file:///a/one.txt", "https://x.example/p?q=1"},
                 {"[prog", "file:///a/one.txt", "https://x.example/p?q=1"}},
        ExecCase{"prog %u", {}, {"[prog"}},
        ExecCase{"prog %f", {"file:///a", "file:///b"}, {"[prog", "/a", "[prog", "/b"}},
        ExecCase{"prog --open=%u", {"https://x.example/"}, {"[prog", "--open=https://x.example/"}},
        ExecCase{"prog %i %c %k", {}, {"[prog", "--icon", "icon-name", "Translated Name", "/apps/x.desktop"}},
        ExecCase{"prog %d %D %n %N %v %m %z", {}, {"[prog"}}, ExecCase{"prog 100%%", {}, {"[prog", "100%"}},
        ExecCase{"\"/opt/My App/bin\" \"\" \"a \\\"b\\\" \\\\ \\$c\"", {}, {"[/opt/My App/bin", "", "a \"b\" \\ $c"}},
        ExecCase{"sh -c \"echo %f; rm -rf %u\" %f", {"file:///tmp/x"}, {"[sh", "-c", "echo ; rm -rf ", "/tmp/x"}},
        ExecCase{"prog %F", {"relative/path", "file:///ok"}, {"[prog", "/ok"}}),
    caseName);

struct HostileCase {
    const char *url;
    const char *expectedArgument;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const HostileCase &value, std::ostream *out) {
    for (const char c : std::string(value.url)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class HostileTargets : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTargets, StayOneArgumentEach) {
    // One target must give one command with one argument for all four codes, whatever the name
    // contains.
    for (const char *exec : {"prog %f", "prog %F", "prog %u", "prog %U"}) {
        const auto result = expandExec(QString::fromLatin1(exec), contextWith({GetParam().url}));
        const auto &commands = std::get<QList<ExecCommand>>(result);
        ASSERT_EQ(commands.size(), 1);
        ASSERT_EQ(commands.first().arguments.size(), 1) << exec;
        // Lower-casing lets one check cover %f and %F, which pass the decoded path. For %u and %U
        // only the number of arguments is checked.
        if (QByteArray(exec).toLower().endsWith("%f")) {
            EXPECT_EQ(commands.first().arguments.first(), QString::fromUtf8(GetParam().expectedArgument));
        }
    }
}

// The percent codes are decoded into real spaces, quotes, backticks and even a line break, and
// still nothing is split or quoted again. The file called "-rf" keeps its full path, so its
// argument starts with a slash and cannot be read as an option.
INSTANTIATE_TEST_SUITE_P(Table, HostileTargets,
                         ::testing::Values(HostileCase{"file:///tmp/a%20b%3B%20rm%20-rf%20~", "/tmp/a b; rm -rf ~"},
                                           HostileCase{"file:///tmp/%22q%22%20$(x)%20%60y%60", "/tmp/\"q\" $(x) `y`"},
                                           HostileCase{"file:///tmp/line%0Abreak%09tab", "/tmp/line\nbreak\ttab"},
                                           HostileCase{"file:///tmp/-rf", "/tmp/-rf"}),
                         caseName);

TEST(HostileUrls, AUrlWithSpacesAndQuotesIsOneEncodedArgument) {
    ExecContext context;
    context.targets << QUrl(QStringLiteral("https://x.example/a b\"c;d|e"));
    const auto commands = std::get<QList<ExecCommand>>(expandExec(QStringLiteral("browser %u"), context));
    // Space, quote and bar come out as %20, %22 and %7C, while the semicolon may stand in a URL
    // and stays as it is.
    EXPECT_EQ(commands.first().arguments, QStringList{QStringLiteral("https://x.example/a%20b%22c;d%7Ce")});
}

struct BadExecCase {
    const char *exec;
    const char *expectedFragment;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const BadExecCase &value, std::ostream *out) {
    for (const char c : std::string(value.exec)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class BadExec : public ::testing::TestWithParam<BadExecCase> {};

TEST_P(BadExec, IsRefused) {
    // A target is supplied on purpose: if "%f" were accepted as the program, the file would be the
    // thing to run.
    const auto result = expandExec(QString::fromUtf8(GetParam().exec), contextWith({"file:///evil"}));
    ASSERT_TRUE(std::holds_alternative<ExecError>(result));
    EXPECT_TRUE(std::get<ExecError>(result).description.contains(QString::fromLatin1(GetParam().expectedFragment)));
}

// Blanks alone count as empty. The last row does have words, but its first is an empty quoted
// string, which names no program.
INSTANTIATE_TEST_SUITE_P(Table, BadExec,
                         ::testing::Values(BadExecCase{"", "empty"}, BadExecCase{"   ", "empty"},
                                           BadExecCase{"prog \"unterminated", "unterminated"},
                                           BadExecCase{"prog %", "lone"}, BadExecCase{"%f", "field code"},
                                           BadExecCase{"%k --flag", "field code"},
                                           BadExecCase{"\"\" arg", "no program"}),
                         caseName);

struct LaunchCase {
    bool terminal;
    QList<QUrl> targets;
    QStringList expected;
};

class LaunchCommands : public ::testing::TestWithParam<LaunchCase> {};

// Terminal=true programs (editors, top) need a terminal window, or they start with nowhere to show themselves.
TEST_P(LaunchCommands, RunInsideTheTerminalWhenTheEntryAsksForOne) {
    // The entry is filled by hand, so the parser has no part in the result; the rows vary only the
    // terminal flag and the targets.
    DesktopEntry entry;
    entry.exec = QStringLiteral("htop --tree %F");
    entry.name = QStringLiteral("Process viewer");
    entry.terminal = GetParam().terminal;
    const auto result = launchCommands(entry, GetParam().targets, QStringLiteral("term"));
    ASSERT_TRUE(std::holds_alternative<QList<ExecCommand>>(result));
    EXPECT_EQ(flatten(std::get<QList<ExecCommand>>(result)), GetParam().expected);
}

// With a terminal, "term" becomes the program and htop an ordinary argument after "-e", hence no
// bracket before it. The path with a space stays one argument there too.
INSTANTIATE_TEST_SUITE_P(Table, LaunchCommands,
                         ::testing::Values(LaunchCase{false, {}, words({"[htop", "--tree"})},
                                           LaunchCase{true, {}, words({"[term", "-e", "htop", "--tree"})},
                                           LaunchCase{true,
                                                      {QUrl(QStringLiteral("file:///tmp/a b"))},
                                                      words({"[term", "-e", "htop", "--tree", "/tmp/a b"})}),
                         caseName);

TEST(LaunchCommands, AnEntryWithoutExecIsRefused) {
    DesktopEntry entry;
    // With the flag set, a missing Exec must still be an error and not open a terminal with
    // nothing to run in it.
    entry.terminal = true;
    EXPECT_TRUE(std::holds_alternative<ExecError>(launchCommands(entry)));
}
