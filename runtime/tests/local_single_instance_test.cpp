/*
 * Runs the single-instance probe as separate processes to check the real lock file and socket, and
 * calls the choice of the runtime folder directly. The process tests point XDG_RUNTIME_DIR at a
 * temporary folder, start one or two copies and judge them by exit code and printed lines: a copy
 * that remains prints unique and later activated, one that gives way prints duplicate and ends.
 * The folder tests build folders with chosen modes and pass locateUserRuntimeFolder an environment
 * made by hand. Cases about another user change the owner of a file, which needs privileges.
 */
#include "runtime/user_runtime_folder.h"

#include "testing/named_pipe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvel::runtime;

// Stable, readable test names for the tables.
constexpr auto labelName = [](const auto &info) {
    // Test names may hold only letters, digits and underscores, so "link to a file" becomes
    // link_to_a_file. The cast is needed because isalnum is undefined for negative char values.
    std::string name;
    for (const char c : std::string(info.param.label)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
};

namespace {

const QString lockName = QStringLiteral("com.brenlowe.Sorvel.probe.lock");
const QString socketName = QStringLiteral("com.brenlowe.Sorvel.probe.socket");

uid_t otherUser() {
    const passwd *nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

bool chownToOtherUser(const QString &path) {
    // lchown changes a link itself and not what it points to, and a group of -1 leaves the group
    // alone. An ordinary user may not give files away, so callers check the result.
    return ::lchown(QFile::encodeName(path).constData(), otherUser(), static_cast<gid_t>(-1)) == 0;
}

// Gives each test its own runtime folder and owns the processes started in it; a copy that holds
// the lock keeps running until it is killed.
class ProbeFixture : public ::testing::Test {
protected:
    // The mode is set to 0700 explicitly because a runtime folder open to others is refused, as
    // the table further down shows.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    }
    void TearDown() override {
        for (auto *process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    // Returns without waiting, so the process may still be starting, a state that the loops below
    // count as running. The fixture keeps ownership.
    QProcess *start(const QString &runtimeFolder) {
        auto *process = new QProcess;
        processes.push_back(process);
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        process->setProcessEnvironment(environment);
        process->setProgram(QStringLiteral(SORVEL_SINGLE_INSTANCE_PROBE));
        process->start();
        return process;
    }
    QProcess *start() { return start(folder.path()); }

    // Bounded: a broken build fails the test instead of hanging it.
    static bool waitForOutput(QProcess *process, QByteArray &output, const QByteArray &expected, int limitMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        // Appends to output, so a caller can go on with the same buffer: text that arrived during
        // an earlier wait is still found.
        while (!output.contains(expected) && timer.elapsed() < limitMs) {
            // A process that has ended sends no more, so what is left is read once and the wait is
            // over before the limit.
            if (!process->waitForReadyRead(50) && process->state() == QProcess::NotRunning) {
                output += process->readAllStandardOutput();
                break;
            }
            output += process->readAllStandardOutput();
        }
        return output.contains(expected);
    }
    // For copies that end on their own; a copy that stays would use up the ten seconds and fail
    // the test.
    static QByteArray finish(QProcess *process, int &exitCode) {
        EXPECT_TRUE(process->waitForFinished(10000));
        exitCode = process->exitCode();
        return process->readAllStandardOutput();
    }

    QTemporaryDir folder;
    std::vector<QProcess *> processes;
};

} // namespace

TEST_F(ProbeFixture, OfTwoCopiesStartedTogetherExactlyOneRemainsAndIsBroughtForward) {
    // Twenty rounds, because which copy wins depends on timing and one round would show a single
    // order.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess *first = start();
        QProcess *second = start();

        QElapsedTimer timer;
        timer.start();
        // Ends as soon as one copy is gone. Each wait lasts at most 20 ms, so the end of either is
        // noticed quickly, whichever it is.
        while (first->state() != QProcess::NotRunning && second->state() != QProcess::NotRunning &&
               timer.elapsed() < 15000) {
            first->waitForFinished(20);
            second->waitForFinished(20);
        }
        const bool firstEnded = first->state() == QProcess::NotRunning;
        const bool secondEnded = second->state() == QProcess::NotRunning;
        ASSERT_NE(firstEnded, secondEnded) << "exactly one copy must end";
        QProcess *duplicate = firstEnded ? first : second;
        QProcess *survivor = firstEnded ? second : first;

        EXPECT_EQ(duplicate->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(duplicate->exitCode(), 0);
        EXPECT_EQ(duplicate->readAllStandardOutput(), QByteArray("duplicate delivered\n"));

        QByteArray output;
        EXPECT_TRUE(waitForOutput(survivor, output, "activated\n")) << output.constData();
        EXPECT_TRUE(output.startsWith("unique\n")) << output.constData();
        EXPECT_EQ(survivor->state(), QProcess::Running);

        // Ends without cleaning up, like a crash: the next round must not be blocked by what it leaves.
        survivor->kill();
        ASSERT_TRUE(survivor->waitForFinished(10000));
    }
}

TEST_F(ProbeFixture, ALockFileOfAnotherUserIsRefused) {
    QFile lock(folder.filePath(lockName));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_TRUE(chownToOtherUser(lock.fileName()));

    int exitCode = 0;
    const QByteArray output = finish(start(), exitCode);
    // Code 4 goes with an unavailable lock, 3 with an undelivered request and 0 with a delivered
    // one.
    EXPECT_EQ(exitCode, 4);
    EXPECT_TRUE(output.startsWith("unavailable: ")) << output.constData();
}

TEST_F(ProbeFixture, ALockThatIsASymbolicLinkIsRefusedAndItsTargetUntouched) {
    const QString target = folder.filePath(QStringLiteral("target"));
    // The target does not exist, so opening the lock through the link with permission to create
    // would make it; its absence afterwards shows that the link was not followed that way.
    ASSERT_TRUE(QFile::link(target, folder.filePath(lockName)));
    int exitCode = 0;
    const QByteArray output = finish(start(), exitCode);
    EXPECT_EQ(exitCode, 4) << output.constData();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ProbeFixture, ASocketOfAnotherUserIsNeitherReplacedNorContacted) {
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(folder.filePath(socketName)));
    ASSERT_TRUE(chownToOtherUser(folder.filePath(socketName)));

    QProcess *running = start();
    QByteArray output;
    // The lock file is free, so this copy becomes the first one and stays; only its socket is
    // blocked, which it reports as a problem.
    EXPECT_TRUE(waitForOutput(running, output, "problem: ")) << output.constData();
    EXPECT_TRUE(output.contains("another user")) << output.constData();

    int exitCode = 0;
    const QByteArray second = finish(start(), exitCode);
    // With the lock held and no socket it may contact, the second copy cannot hand over to the
    // first and has to say so.
    EXPECT_TRUE(second.startsWith("duplicate undelivered: ")) << second.constData();
    EXPECT_TRUE(second.contains("another user")) << second.constData();
    EXPECT_EQ(exitCode, 3);
    EXPECT_FALSE(foreign.hasPendingConnections());
    struct stat status {};
    // lstat looks at the entry itself. Had a copy removed it and made its own, the owner would no
    // longer be the other user.
    ASSERT_EQ(::lstat(QFile::encodeName(folder.filePath(socketName)).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, otherUser());
}

// One obstacle at the socket's path: label becomes the test name, and replaced says whether the
// first copy is expected to clear it away.
struct BlockedSocketCase {
    const char *label;
    // Puts something at the socket's path; returns a file that must stay as it was (or nothing).
    std::function<QString(const QString &socketPath, const QString &folder)> block;
    bool replaced;
};

class BlockedSocketPaths : public ProbeFixture, public ::testing::WithParamInterface<BlockedSocketCase> {};

// What of the user's own stands in the socket's way is replaced, so later copies reach the first; anything else is
// refused, and a later copy says why and fails rather than ending as if it had handed over.
TEST_P(BlockedSocketPaths, AreReplacedWhenTheUsersOwnAndOtherwiseReportedByEachCopy) {
    const QString socketPath = folder.filePath(socketName);
    const QString kept = GetParam().block(socketPath, folder.path());
    QByteArray keptContent;
    if (!kept.isEmpty()) {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        keptContent = file.readAll();
    }

    QProcess *first = start();
    QByteArray firstOutput;
    // Waits until the first copy has the lock; started earlier, the second could win it and the
    // roles would swap.
    ASSERT_TRUE(waitForOutput(first, firstOutput, "unique\n")) << firstOutput.constData();
    int exitCode = 0;
    const QByteArray second = finish(start(), exitCode);
    if (GetParam().replaced) {
        EXPECT_EQ(second, QByteArray("duplicate delivered\n"));
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(waitForOutput(first, firstOutput, "activated\n")) << firstOutput.constData();
        EXPECT_FALSE(firstOutput.contains("problem")) << firstOutput.constData();
    } else {
        EXPECT_TRUE(waitForOutput(first, firstOutput, "problem: ")) << firstOutput.constData();
        // The prefix is 23 characters long, so more than 25 asks for at least three more:
        // something has to follow it as the reason.
        EXPECT_TRUE(second.startsWith("duplicate undelivered: ") && second.size() > 25) << second.constData();
        EXPECT_NE(exitCode, 0);
    }
    if (!kept.isEmpty()) {
        // A link may be removed, but nothing may be written through it, and another user's file
        // has to stay as it is.
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), keptContent);
    }
}

INSTANTIATE_TEST_SUITE_P(SocketPath, BlockedSocketPaths,
                         ::testing::Values(BlockedSocketCase{"plain file",
                                                             [](const QString &path, const QString &) {
                                                                 QFile file(path);
                                                                 EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                                                 return QString();
                                                             },
                                                             true},
                                           BlockedSocketCase{"pipe",
                                                             [](const QString &path, const QString &) {
                                                                 // Opening a pipe for reading can block while it has
                                                                 // no writer, so a copy that did this to look at it
                                                                 // would run into the wait limits.
                                                                 EXPECT_TRUE(testing_support::makePipe(path));
                                                                 return QString();
                                                             },
                                                             true},
                                           BlockedSocketCase{"link to a file",
                                                             [](const QString &path, const QString &folder) {
                                                                 const QString target =
                                                                     folder + QStringLiteral("/target");
                                                                 QFile file(target);
                                                                 EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                                                 file.write("keep me");
                                                                 EXPECT_TRUE(QFile::link(target, path));
                                                                 return target;
                                                             },
                                                             true},
                                           BlockedSocketCase{"dangling link",
                                                             [](const QString &path, const QString &folder) {
                                                                 // The link has no target, so a check that follows it
                                                                 // reports nothing there although the name is taken.
                                                                 EXPECT_TRUE(QFile::link(
                                                                     folder + QStringLiteral("/nowhere"), path));
                                                                 return QString();
                                                             },
                                                             true},
                                           BlockedSocketCase{"folder",
                                                             [](const QString &path, const QString &) {
                                                                 // A folder is refused even though it is the user's
                                                                 // own; the entries expected to be replaced are
                                                                 // files, pipes and links.
                                                                 EXPECT_TRUE(QDir().mkdir(path));
                                                                 return QString();
                                                             },
                                                             false},
                                           BlockedSocketCase{"file of another user",
                                                             [](const QString &path, const QString &) {
                                                                 QFile file(path);
                                                                 EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                                                 file.write("keep me");
                                                                 file.close();
                                                                 EXPECT_TRUE(chownToOtherUser(path));
                                                                 return path;
                                                             },
                                                             false}),
                         labelName);

TEST_F(ProbeFixture, ARuntimeFolderOfAnotherUserIsRefused) {
    const QString foreign = folder.filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(QDir().mkdir(foreign));
    ::chmod(QFile::encodeName(foreign).constData(), 0700);
    // The mode is already 0700, so the owner is the one thing wrong with the folder.
    ASSERT_TRUE(chownToOtherUser(foreign));
    int exitCode = 0;
    const QByteArray output = finish(start(foreign), exitCode);
    EXPECT_EQ(exitCode, 4);
    EXPECT_TRUE(output.contains("another user")) << output.constData();
}

// prepare gets an empty root folder and returns the value for XDG_RUNTIME_DIR; expectedProblem is
// a part of the message, not all of it.
struct FolderCase {
    const char *label;
    std::function<QString(const QString &)> prepare;
    const char *expectedProblem; // null: accepted
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const FolderCase &value, std::ostream *out) {
    for (const char c : std::string(value.label)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class RuntimeFolderChecks : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RuntimeFolderChecks, OnlyAPrivateFolderOfTheUserIsAccepted) {
    QTemporaryDir root;
    // Starts empty, so nothing from the machine the tests run on can supply a folder.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), GetParam().prepare(root.path()));
    const auto result = locateUserRuntimeFolder(environment);
    if (!GetParam().expectedProblem) {
        EXPECT_TRUE(std::holds_alternative<QString>(result)) << GetParam().label;
        return;
    }
    ASSERT_TRUE(std::holds_alternative<RuntimeFolderProblem>(result)) << GetParam().label;
    EXPECT_TRUE(
        std::get<RuntimeFolderProblem>(result).description.contains(QString::fromLatin1(GetParam().expectedProblem)))
        << GetParam().label;
}

namespace {
// The mode is set by a separate chmod because the one used at creation is cut by the umask; with a
// umask of 022, 0777 would end as 0755.
QString makeFolder(const QString &root, mode_t mode) {
    const QString path = root + QStringLiteral("/run");
    QDir().mkdir(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeFolderChecks,
    ::testing::Values(FolderCase{"private", [](const QString &r) { return makeFolder(r, 0700); }, nullptr},
                      FolderCase{"open to the group", [](const QString &r) { return makeFolder(r, 0750); }, "open to"},
                      FolderCase{"open to all", [](const QString &r) { return makeFolder(r, 0777); }, "open to"},
                      FolderCase{"symbolic link",
                                 [](const QString &r) {
                                     const QString real = makeFolder(r, 0700);
                                     // The folder behind the link is 0700 and would pass by
                                     // itself, so the refusal comes from the link.
                                     QFile::link(real, r + QStringLiteral("/link"));
                                     return r + QStringLiteral("/link");
                                 },
                                 "not a plain folder"},
                      FolderCase{"missing", [](const QString &r) { return r + QStringLiteral("/none"); },
                                 "cannot be examined"},
                      FolderCase{"relative", [](const QString &) { return QStringLiteral("run/user"); }, "absolute"}),
    labelName);

// Without XDG_RUNTIME_DIR the folder is made below the user's home, never in a folder where another user could
// take its name first.
TEST(RuntimeFolderFallback, IsCreatedOwnerOnlyInTheUsersCacheFolderAndCheckedWhenFound) {
    QTemporaryDir home;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home.path());
    const auto created = locateUserRuntimeFolder(environment);
    ASSERT_TRUE(std::holds_alternative<QString>(created));
    EXPECT_EQ(std::get<QString>(created), home.filePath(QStringLiteral(".cache/sorvel-runtime")));
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(std::get<QString>(created)).constData(), &status), 0);
    // The mask drops the file type: a folder's 040700 leaves 0700.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // XDG_CACHE_HOME now wins over HOME, which is still set, so the folder looked at is
    // cache/sorvel-runtime. It already exists with mode 0755, and being found there does not spare
    // it the check.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    const QString opened = home.filePath(QStringLiteral("cache/sorvel-runtime"));
    ASSERT_TRUE(QDir().mkpath(opened));
    ::chmod(QFile::encodeName(opened).constData(), 0755);
    const auto refused = locateUserRuntimeFolder(environment);
    ASSERT_TRUE(std::holds_alternative<RuntimeFolderProblem>(refused));
    EXPECT_TRUE(std::get<RuntimeFolderProblem>(refused).description.contains(u"open to"));

    // With none of the three variables set there is no place left to try, and the result is a
    // problem rather than a guess.
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderProblem>(locateUserRuntimeFolder(QProcessEnvironment())));
}

TEST(RuntimeFileStem, KeepsOnlySafeCharacters) {
    EXPECT_EQ(runtimeFileStem(QStringLiteral("com.brenlowe.Sorvel")), u"com.brenlowe.Sorvel");
    // Slashes turn into underscores, giving .._.._etc_passwd, and one more goes in front, so the
    // name does not begin with a dot.
    EXPECT_EQ(runtimeFileStem(QStringLiteral("../../etc/passwd")), u"_.._.._etc_passwd");
    EXPECT_EQ(runtimeFileStem(QString()), u"_");
}
