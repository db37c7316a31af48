/*
 * Exercises the check made on the settings file before it is opened, together with the settings
 * object that then reads and writes it. prepareSettingsFile looks at the file, makes it the
 * owner's, copies or moves it aside when needed, and returns an outcome, a reason and where the
 * kept file is. adoptSettingsFileCheck hands that result to the settings opened next, and
 * reportSettingsFileCheck to the status for the user. Calling prepareSettingsFile again stands for
 * the next start of the program, with a later time where the name of a new copy would matter.
 */
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/settings_file.h"
#include "sorvel/core/user_defaults.h"
#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace sorvel;
using Outcome = SettingsFileCheck::Outcome;

namespace {

// Takes from this thread the power to read and write whatever a file's mode says (root's, in a container), so that
// the mode counts as it does for a user.
class WithoutFileAccessOverride {
public:
    // Lowers the effective set and leaves the permitted one as it was, which is what lets the
    // destructor raise it again. If either call fails, m_lowered stays false and there is nothing
    // to restore; a test has to check for itself that the mode counts.
    WithoutFileAccessOverride() {
        // Version 3 goes with two data structs of 32 capabilities each, hence the arrays of two.
        // The pid in the header stays 0, which means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // The quotient by 32 picks the struct and the remainder the bit: CAP_FOWNER is 3, so it is
        // bit 3 of the first struct.
        const auto drop = [&](int capability) { lowered[capability / 32].effective &= ~(1u << (capability % 32)); };
        drop(CAP_DAC_OVERRIDE);
        drop(CAP_DAC_READ_SEARCH);
        drop(CAP_FOWNER);
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFileAccessOverride() {
        if (m_lowered) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
    // A copy would put the saved sets back a second time, at the end of its own life.
    WithoutFileAccessOverride(const WithoutFileAccessOverride &) = delete;
    WithoutFileAccessOverride &operator=(const WithoutFileAccessOverride &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// The config folder does not exist at first: write() makes it, or the check does, so a test can
// also start from nothing.
struct SettingsFileTest : ::testing::Test {
    QTemporaryDir directory;
    // Fixed and in UTC, so that the stamp in the names of kept files is known beforehand: 9:30:05
    // on 1 March 2026 becomes 20260301T093005Z, on a machine in any time zone.
    const QDateTime now{QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC};
    QString path() const { return directory.filePath(QStringLiteral("config/Sorvel.conf")); }
    QString aside() const { return path() + QStringLiteral(".damaged-20260301T093005Z"); }

    // A failed ASSERT leaves this function but not the test that called it. The data is on disk
    // when the call returns, since file is closed at the end of its scope.
    void write(const QByteArray &data) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // A file that cannot be opened reads as empty bytes, the same as an empty file, so an expected
    // empty result would not show that the file exists.
    static QByteArray read(const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static mode_t mode(const QString &name) {
        // Zeroed first, so that a name that is not found gives mode 0 and does not pass for 0600.
        struct stat info {};
        ::stat(QFile::encodeName(name).constData(), &info);
        return info.st_mode & 0777;
    }
    // What the program wrote: two gestures stored, and a preference.
    static QByteArray written() {
        QTemporaryDir scratch;
        const auto file = scratch.filePath(QStringLiteral("s.conf"));
        {
            // There is no sync here: the object ends with this block, before the bytes are read
            // back below.
            auto defaults = SettingsUserDefaults::iniFile(file);
            defaults->set(DefaultsKeys::Stores::registeredApps, std::optional(QByteArray(R"([{"bundleIdentifier":)"
                                                                                         R"("firefox-esr"}])")));
            defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(QByteArray("[{\"name\":\"Back\"}]")));
            defaults->set(DefaultsKeys::GestureRecognition::gestureEnabled, false);
        }
        return read(file);
    }
};

} // namespace

TEST_F(SettingsFileTest, AnAbsentFileIsCreatedForItsOwnerOnlyAndStaysSoOnceWritten) {
    // Neither the folder nor the file exists yet. That is a normal first start, so the outcome is
    // fine and not a kind of damage.
    EXPECT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::fine);
    ASSERT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(mode(path()), 0600u);
    {
        auto defaults = SettingsUserDefaults::iniFile(path());
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(QByteArray("[]")));
        EXPECT_TRUE(defaults->sync());
    }
    // Looked at again because saving may put a new file in the place of the old one, with a mode
    // of its own.
    EXPECT_EQ(mode(path()), 0600u) << "it holds URLs and paths";

    // One that others could read is made the owner's.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // 0644 is narrowed to 0600 and the outcome is still fine: a mode that is too wide says nothing
    // against the content.
    EXPECT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::fine);
    EXPECT_EQ(mode(path()), 0600u);
}

TEST_F(SettingsFileTest, WhatTheProgramOrAnEditorWroteIsLeftAlone) {
    const QByteArray good = written();
    // The second row chops one byte off, which has to be the line break for the row to be what its
    // name says.
    ASSERT_TRUE(good.endsWith('\n'));
    const struct {
        const char *what;
        QByteArray data;
    } rows[] = {
        {"as the program wrote it", good},
        {"without the last line break", good.chopped(1)},
        {"a hand-written line without a line break", QByteArray("[General]\ngestureEnabled=false")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        write(row.data);
        const auto check = prepareSettingsFile(path(), now);
        EXPECT_EQ(check.outcome, Outcome::fine) << check.reason.toStdString();
        EXPECT_EQ(read(path()), row.data);
        // The folder holds the settings file alone: no copy is kept of a sound one.
        EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
                  QStringList{QStringLiteral("Sorvel.conf")});
    }
}

TEST_F(SettingsFileTest, ADamagedFileIsCopiedAsideWholeAndStaysToBeReadAsFarAsItCan) {
    const QByteArray good = written();
    // The cut falls ten characters into "registeredApps=", right after "registered", so the last
    // line has neither a whole name nor an equals sign.
    const int cut = int(good.indexOf("registeredApps=")) + 10;
    QByteArray binary(512, '\0');
    for (auto &byte : binary) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
    // The random bytes differ from run to run; this one makes sure that there is a control
    // character among them each time.
    binary[7] = '\0';
    const struct {
        const char *what;
        QByteArray data;
    } rows[] = {
        {"garbage text", QByteArray("this is not a settings file\nat all\n")},
        {"binary", binary},
        {"truncated inside a key", good.left(cut)},
        {"control characters", QByteArray("[General]\nkey=va\x01lue\n")},
        {"an unclosed section", QByteArray("[General\nkey=value\n")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Frees the plain name for this row's copy. With the copy of the row before still there,
        // the next one would get a number, as at the end of this test.
        QFile::remove(aside());
        write(row.data);
        const auto check = prepareSettingsFile(path(), now);
        EXPECT_EQ(check.outcome, Outcome::copiedAside);
        EXPECT_EQ(check.keptAt, aside());
        EXPECT_FALSE(check.reason.isEmpty());
        EXPECT_EQ(read(aside()), row.data) << "kept whole";
        EXPECT_EQ(mode(aside()), 0600u);
        EXPECT_EQ(read(path()), row.data) << "left for the settings to read what they can";
    }

    // A second damaged file the same second does not replace the first copy.
    write("second damage");
    const auto again = prepareSettingsFile(path(), now);
    // The copy of the last row already has the name with this stamp and holds other bytes, so the
    // new one gets "-2" and the old one must still read as that row's data.
    EXPECT_EQ(again.keptAt, aside() + QStringLiteral("-2"));
    EXPECT_EQ(read(again.keptAt), QByteArray("second damage"));
    EXPECT_EQ(read(aside()), rows[std::size(rows) - 1].data);
}

TEST_F(SettingsFileTest, TextsWithControlCharactersAreWrittenSoThatTheNextStartReadsTheFileWhole) {
    // DEL and C1 controls in a text, written with the escapes the format knows (by hand, or by this program).
    const QString text = QStringLiteral("a") + QChar(0x7f) + QStringLiteral("b") + QChar(0x85) + QStringLiteral("9");
    // The b and the 9 are escaped as \x62 and \x39 because a hexadecimal escape runs on while
    // hexadecimal digits follow: plain, they would become part of the number before them.
    write("[General]\nonboarding.settingsLastCategory=a\\x7f\\x62\\x85\\x39\n");
    ASSERT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::fine);
    {
        auto defaults = SettingsUserDefaults::iniFile(path());
        ASSERT_EQ(defaults->get(DefaultsKeys::Onboarding::settingsLastCategory), text);
        // An unrelated value is changed so that the sync has something to write; the text goes
        // through the program's own writer along with it.
        defaults->set(DefaultsKeys::GestureRecognition::gestureEnabled, false);
        ASSERT_TRUE(defaults->sync());
    }
    const auto check = prepareSettingsFile(path(), now);
    EXPECT_EQ(check.outcome, Outcome::fine) << check.reason.toStdString();
    EXPECT_EQ(SettingsUserDefaults::iniFile(path())->get(DefaultsKeys::Onboarding::settingsLastCategory), text);
}

TEST_F(SettingsFileTest, ADamagedFileIsReadSavedWithWhatTheProgramKnowsOfItAndReadAgainWhole) {
    // What an earlier version wrote back after reading a damaged file: DEL and C1 controls as they were, in names the
    // program knows and in names it does not.
    const QString text = QStringLiteral("a") + QChar(0x7f) + QStringLiteral("b") + QChar(0x85) + QStringLiteral("9");
    QByteArray damaged = written();
    // Raw UTF-8 this time, not escapes: U+0085 goes in as the two bytes c2 85, and DEL as the
    // single byte 7f.
    damaged += "onboarding.settingsLastCategory=" + text.toUtf8() + "\n";
    // Split in two because an escape in a C++ literal also takes the hexadecimal digits that
    // follow: with the b attached it would be 0x7fb, too large for a char.
    damaged += "zz.note=a\x7f"
               "b\n";
    // Here and in the next line the control characters are in the name, not just in the value.
    damaged += "zz\xc2\x85=\x7f\n";
    damaged += "\x7f\xc2\x9f=x\n";
    write(damaged);
    const auto check = prepareSettingsFile(path(), now);
    ASSERT_EQ(check.outcome, Outcome::copiedAside);
    EXPECT_EQ(check.reason, u"it holds control characters");
    {
        auto defaults = SettingsUserDefaults::iniFile(path());
        // Given the names the program stores, this drops the others the file held, such as
        // zz.note, and passes on where the copy is. It comes before the sync, so that what is
        // written holds the known names alone.
        adoptSettingsFileCheck(check, *defaults, DefaultsKeys::storedNames());
        EXPECT_EQ(defaults->keptCopy(), check.keptAt);
        EXPECT_FALSE(defaults->contains(QStringLiteral("zz.note"))) << "in the copy only";
        // Written whole at once, though nothing changed since.
        ASSERT_TRUE(defaults->sync());
    }
    const auto again = prepareSettingsFile(path(), now.addSecs(1));
    EXPECT_EQ(again.outcome, Outcome::fine) << again.reason.toStdString();
    auto reread = SettingsUserDefaults::iniFile(path());
    EXPECT_EQ(reread->get(DefaultsKeys::Onboarding::settingsLastCategory), text);
    EXPECT_EQ(reread->get(DefaultsKeys::Stores::registeredGestures), QByteArray("[{\"name\":\"Back\"}]"));
    EXPECT_FALSE(reread->get(DefaultsKeys::GestureRecognition::gestureEnabled));
    // Three names from written() and settingsLastCategory; the three lines with unknown names are
    // gone.
    EXPECT_EQ(reread->names().size(), 4);
    EXPECT_EQ(read(check.keptAt), damaged) << "the copy keeps what was dropped";
}

TEST_F(SettingsFileTest, WhatCannotBeReadSafelyIsMovedAsideUnopenedAndReplacedByAnEmptyFile) {
    // Sixteen times the read bound is more than is read into memory: 2 MiB of random bytes against a read bound of
    // 64 KiB.
    const StorageBounds tiny{10, 10, 10, 4 * 1024, 4 * 1024};
    // The sizes below rest on this: sixteen times 64 KiB is 1 MiB, and the file is 2 MiB. With the
    // default bounds it would take hundreds of megabytes to get that far.
    ASSERT_EQ(tiny.settingsFileReadBound(), 64 * 1024);
    // Called for the folder it makes; the block below then fills the file.
    write(QByteArray());
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 512 * 1024 numbers of four bytes each are the 2 MiB.
        QList<quint32> chunk(512 * 1024);
        QRandomGenerator::global()->fillRange(chunk.data(), chunk.size());
        file.write(reinterpret_cast<const char *>(chunk.constData()), chunk.size() * qsizetype(sizeof(quint32)));
    }
    auto check = prepareSettingsFile(path(), now, tiny);
    EXPECT_EQ(check.outcome, Outcome::movedAside);
    EXPECT_EQ(QFileInfo(check.keptAt).size(), 2 * 1024 * 1024);
    EXPECT_EQ(mode(check.keptAt), 0600u);
    EXPECT_EQ(QFileInfo(path()).size(), 0);
    EXPECT_EQ(mode(path()), 0600u);

    // A FIFO would block the reader for good: it must never be opened.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(testing_support::makePipe(path()));
    check = prepareSettingsFile(path(), now);
    EXPECT_EQ(check.outcome, Outcome::movedAside);
    EXPECT_EQ(check.reason, u"it is not a regular file");
    EXPECT_TRUE(QFileInfo(check.keptAt).exists());
    EXPECT_EQ(mode(check.keptAt), 0600u);
    // The path holds a regular file again, one the settings can open without blocking.
    EXPECT_TRUE(QFileInfo(path()).isFile());

    // So is a folder.
    ASSERT_TRUE(QFile::remove(path()));
    // Makes a folder with the settings file's own name, not just the one around it.
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::movedAside);
    EXPECT_TRUE(QFileInfo(path()).isFile());
}

TEST_F(SettingsFileTest, AFileLargerThanTheProgramWritesIsReadWhetherSoundOrDamagedWithOneCopyKept) {
    const StorageBounds tiny{10, 10, 10, 4 * 1024, 4 * 1024};
    QByteArray sound = "[General]\n";
    // A line is about 110 bytes, so some 600 of them pass the 64 KiB. The loop stops at the first
    // that does, far below the 1 MiB from which a file is no longer read.
    for (int line = 0; sound.size() <= tiny.settingsFileReadBound(); ++line) {
        sound += "entry" + QByteArray::number(line) + "=" + QByteArray(100, 'x') + "\n";
    }
    write(sound);
    auto check = prepareSettingsFile(path(), now, tiny);
    EXPECT_EQ(check.outcome, Outcome::copiedAsideAndRead) << check.reason.toStdString();
    EXPECT_EQ(read(path()), sound) << "read where it is";
    EXPECT_EQ(read(check.keptAt), sound) << "and a copy kept in case";
    // A copy of a sound file is named ".copy-", one of a damaged file ".damaged-", with the same
    // stamp after it.
    EXPECT_EQ(QFileInfo(check.keptAt).fileName(), u"Sorvel.conf.copy-20260301T093005Z");
    // The next start reads it again, keeps no second copy of the same file and does not tell the user again.
    const auto again = prepareSettingsFile(path(), now.addDays(1), tiny);
    EXPECT_EQ(again.outcome, Outcome::fine);
    // The copy made a day earlier is named again, although the outcome is fine: it is found
    // whatever the date in its name.
    EXPECT_EQ(again.keptAt, check.keptAt);
    EXPECT_EQ(QDir(directory.filePath(QStringLiteral("config"))).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(mode(check.keptAt), 0600u);

    // Damaged, it is read as far as it goes all the same (the program writes back only what it knows of it), from
    // where it is, with a copy kept.
    QFile::remove(check.keptAt);
    write(sound + "not a setting\n");
    check = prepareSettingsFile(path(), now, tiny);
    // One bad line turns copiedAsideAndRead into copiedAside: damage decides the outcome even when
    // the file is above the bound as well.
    EXPECT_EQ(check.outcome, Outcome::copiedAside);
    EXPECT_EQ(read(check.keptAt), sound + "not a setting\n");
    EXPECT_EQ(mode(check.keptAt), 0600u);
    EXPECT_EQ(read(path()), sound + "not a setting\n");
}

TEST_F(SettingsFileTest, ASoundFileLargerThanTheProgramWritesIsWrittenBackWithWhatTheProgramKnowsOnly) {
    // The program would refuse to write back what it does not know of the file: it stays in the copy.
    const StorageBounds tiny{10, 10, 10, 4 * 1024, 4 * 1024};
    // Real settings first, then lines with names that the program does not store, until the whole
    // is above the read bound.
    QByteArray large = written();
    for (int line = 0; large.size() <= tiny.settingsFileReadBound(); ++line) {
        large += "entry" + QByteArray::number(line) + "=" + QByteArray(100, 'x') + "\n";
    }
    write(large);
    const auto check = prepareSettingsFile(path(), now, tiny);
    ASSERT_EQ(check.outcome, Outcome::copiedAsideAndRead);
    {
        // The settings get the same bound as the check, so they could not write all of this file
        // back. Adopting the check drops the padding first, and the sync then succeeds.
        auto defaults = SettingsUserDefaults::iniFile(path(), tiny.settingsFileReadBound());
        adoptSettingsFileCheck(check, *defaults, DefaultsKeys::storedNames());
        ASSERT_TRUE(defaults->sync()) << defaults->syncFailure().toStdString();
    }
    const auto again = prepareSettingsFile(path(), now.addSecs(1), tiny);
    EXPECT_EQ(again.outcome, Outcome::fine);
    // In the test above the file stayed large and its copy was named at the next start too; here
    // it is small again, so there is no copy to name.
    EXPECT_TRUE(again.keptAt.isEmpty()) << "read whole, and nothing more to tell";
    EXPECT_EQ(SettingsUserDefaults::iniFile(path())->get(DefaultsKeys::Stores::registeredGestures),
              QByteArray("[{\"name\":\"Back\"}]"));
    EXPECT_EQ(read(check.keptAt), large);
}

TEST_F(SettingsFileTest, ADamagedFileReadAtEveryStartIsCopiedOnceAndAFileMovedAsideIsKeptOnce) {
    const StorageBounds tiny{10, 10, 10, 4 * 1024, 4 * 1024};
    // Lists whatever is in the folder besides the settings file, so that a copy under an
    // unexpected name is noticed too. It reads the folder anew at each call.
    const auto keptFiles = [&] {
        auto names = QDir(directory.filePath(QStringLiteral("config"))).entryList(QDir::Files);
        names.removeOne(QStringLiteral("Sorvel.conf"));
        return names;
    };
    QByteArray large = "[General]\n";
    // Twice the bound is 128 KiB: too large for a file the program wrote, yet well below the size
    // at which it would be moved aside, so this row is still copied and read.
    while (large.size() <= 2 * tiny.settingsFileReadBound()) {
        large += "zz.note=a\x7f"
                 "b\n";
    }
    const struct {
        const char *what;
        QByteArray data;
    } rows[] = {
        {"one line with DEL", QByteArray("[General]\nzz.note=a\x7f"
                                         "b\n")},
        {"above the read bound", large},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        write(row.data);
        const auto first = prepareSettingsFile(path(), now, tiny);
        ASSERT_EQ(first.outcome, Outcome::copiedAside) << first.reason.toStdString();
        // Begins at 1, so that a copy made at a later start would have a stamp other than the
        // first one's.
        for (int start = 1; start <= 3; ++start) {
            const auto later = prepareSettingsFile(path(), now.addSecs(start), tiny);
            EXPECT_EQ(later.outcome, Outcome::copiedAside) << "still damaged, and still told";
            EXPECT_EQ(later.keptAt, first.keptAt) << "the copy of the first start";
        }
        EXPECT_EQ(keptFiles(), QStringList{QFileInfo(first.keptAt).fileName()});

        // A changed file is a new content: copied too.
        write(row.data + "more=\x01\n");
        const auto changed = prepareSettingsFile(path(), now.addSecs(10), tiny);
        EXPECT_NE(changed.keptAt, first.keptAt);
        EXPECT_EQ(keptFiles().size(), 2);
        // Cleared so that the next row, and the part after the loop, count their own files alone.
        for (const auto &name : keptFiles()) {
            QFile::remove(directory.filePath(QStringLiteral("config/") + name));
        }
    }

    // Too large to be read, moved aside; the user copies it back, and it is moved aside again: kept once.
    QByteArray tooLarge(int(largestReadableSettingsFileFactor * tiny.settingsFileReadBound() + 1), 'x');
    write(tooLarge);
    const auto moved = prepareSettingsFile(path(), now, tiny);
    ASSERT_EQ(moved.outcome, Outcome::movedAside);
    // QFile::copy does not replace a file that exists, so the empty one left by the check is
    // removed first.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::copy(moved.keptAt, path()));
    const auto movedAgain = prepareSettingsFile(path(), now.addSecs(1), tiny);
    EXPECT_EQ(movedAgain.outcome, Outcome::movedAside);
    // The same bytes came back a second later: the place of the first kept file is returned, no
    // second one appears, and the path holds an empty file once more.
    EXPECT_EQ(movedAgain.keptAt, moved.keptAt);
    EXPECT_EQ(keptFiles(), QStringList{QFileInfo(moved.keptAt).fileName()});
    EXPECT_EQ(QFileInfo(path()).size(), 0);
}

TEST_F(SettingsFileTest, WhatTheStoresWriteAtTheirBoundsIsReadBackWhole) {
    // Imports filled the stores: 20 MB of settings, the JSON escaped inside the file. A file this size was once
    // moved aside unread, and the user's gestures with it.
    // Names in another script: each of their bytes takes four in the file.
    const QByteArray name = QStringLiteral("Жест номер ").repeated(4).toUtf8();
    QByteArray gestures = "[";
    while (gestures.size() < 7 * 1024 * 1024) {
        gestures += R"({"name":")" + name + R"(","pattern":["up","left"],"actions":[]},)";
    }
    // Turns the comma after the last entry into the closing bracket, which leaves a valid JSON
    // array.
    gestures.back() = ']';
    {
        auto defaults = SettingsUserDefaults::iniFile(path());
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(gestures));
        ASSERT_TRUE(defaults->sync());
    }
    // Both limits matter: above 16 MiB the escaping has made the file as large as the test means
    // it to be, and below the read bound it has to be read as an ordinary file, without a copy.
    ASSERT_GT(QFileInfo(path()).size(), 16 * 1024 * 1024);
    ASSERT_LT(QFileInfo(path()).size(), StorageBounds().settingsFileReadBound());

    const auto check = prepareSettingsFile(path(), now);
    EXPECT_EQ(check.outcome, Outcome::fine) << check.reason.toStdString();
    EXPECT_EQ(SettingsUserDefaults::iniFile(path())->get(DefaultsKeys::Stores::registeredGestures), gestures);
}

TEST_F(SettingsFileTest, AFileItsOwnerMayNotReadIsToldAsSuchAndKeptForThem) {
    write(written());
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0), 0);
    // Created after the file is written and its mode taken away, and in force until the test ends,
    // so the check runs without the override. Had lowering it failed, the assertion below would
    // stop the test. For a user without these capabilities it changes nothing.
    const WithoutFileAccessOverride asOwner;
    ASSERT_FALSE(QFile(path()).open(QIODevice::ReadOnly)) << "the mode must count for this test";
    const auto check = prepareSettingsFile(path(), now);
    EXPECT_EQ(check.outcome, Outcome::movedAside);
    EXPECT_EQ(check.reason, u"Sorvel has no permission to read it");
    // The mode was 0. The owner may rename a file and change its mode without being able to read
    // it, so it can be kept and opened up again all the same.
    EXPECT_EQ(mode(check.keptAt), 0600u) << "readable by its owner again";
    EXPECT_EQ(mode(path()), 0600u);
}

// The names are spelled out here and not taken from the program, so a change to standardPath()
// that would leave existing settings behind fails this test.
TEST(SettingsFilePath, IsTheFileQSettingsKeepsTheProgramsSettingsIn) {
    // Where every earlier version kept them: the settings on the user's disk are read from there.
    EXPECT_EQ(
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sorvel"), QStringLiteral("Sorvel"))
            .fileName(),
        SettingsUserDefaults::standardPath());
    EXPECT_EQ(SettingsUserDefaults::standard()->location(), SettingsUserDefaults::standardPath());
}

TEST(SettingsFileReport, TellsTheUserWhetherTheFileWasReadWholeInPartOrNotAtAll) {
    using Reading = StorageStatus::KeptAsideSettingsFile::Reading;
    const struct {
        Outcome outcome;
        std::optional<Reading> told;
    } rows[] = {
        {Outcome::fine, std::nullopt},
        {Outcome::copiedAside, Reading::readInPart},
        {Outcome::copiedAsideAndRead, Reading::readWhole},
        {Outcome::movedAside, Reading::notRead},
    };
    for (const auto &row : rows) {
        // New for each row, so that what one outcome reported cannot be taken for the next one's;
        // after fine it must hold nothing.
        StorageStatus status;
        reportSettingsFileCheck({row.outcome, QStringLiteral("/k"), QStringLiteral("why")}, status,
                                LogChannel::disabled());
        const auto &told = status.settingsFileKeptAside();
        // An ASSERT, because row.told is dereferenced below once told has a value: the two must
        // agree before that.
        ASSERT_EQ(told.has_value(), row.told.has_value());
        if (told) {
            EXPECT_EQ(*told,
                      (StorageStatus::KeptAsideSettingsFile{*row.told, QStringLiteral("/k"), QStringLiteral("why")}));
        }
    }
}
