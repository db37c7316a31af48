#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/settings_file.h"
#include "sorvel/core/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sorvel;
using Outcome = SettingsFileCheck::Outcome;

namespace {

struct SettingsFileTest : ::testing::Test {
    QTemporaryDir directory;
    const QDateTime now{QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC};
    QString path() const { return directory.filePath(QStringLiteral("config/Sorvel.conf")); }
    QString aside() const { return path() + QStringLiteral(".damaged-20260301T093005Z"); }

    void write(const QByteArray &data) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray read(const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static mode_t mode(const QString &name) {
        struct stat info {};
        ::stat(QFile::encodeName(name).constData(), &info);
        return info.st_mode & 0777;
    }
    // What the program wrote: two gestures stored, and a preference.
    static QByteArray written() {
        QTemporaryDir scratch;
        const auto file = scratch.filePath(QStringLiteral("s.conf"));
        {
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
    EXPECT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::fine);
    ASSERT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(mode(path()), 0600u);
    {
        auto defaults = SettingsUserDefaults::iniFile(path());
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(QByteArray("[]")));
        EXPECT_TRUE(defaults->sync());
    }
    EXPECT_EQ(mode(path()), 0600u) << "it holds URLs and paths";

    // One that others could read is made the owner's.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::fine);
    EXPECT_EQ(mode(path()), 0600u);
}

TEST_F(SettingsFileTest, WhatTheProgramOrAnEditorWroteIsLeftAlone) {
    const QByteArray good = written();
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
        EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
                  QStringList{QStringLiteral("Sorvel.conf")});
    }
}

TEST_F(SettingsFileTest, ADamagedFileIsCopiedAsideWholeAndStaysToBeReadAsFarAsItCan) {
    const QByteArray good = written();
    const int cut = int(good.indexOf("registeredApps=")) + 10;
    QByteArray binary(512, '\0');
    for (auto &byte : binary) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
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
    EXPECT_EQ(again.keptAt, aside() + QStringLiteral("-2"));
    EXPECT_EQ(read(again.keptAt), QByteArray("second damage"));
    EXPECT_EQ(read(aside()), rows[std::size(rows) - 1].data);
}

TEST_F(SettingsFileTest, WhatCannotBeReadSafelyIsMovedAsideUnopenedAndReplacedByAnEmptyFile) {
    // Larger than any settings file: 50 MB of random bytes.
    write(QByteArray());
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QList<quint32> chunk(256 * 1024);
        for (int block = 0; block < 50; ++block) {
            QRandomGenerator::global()->fillRange(chunk.data(), chunk.size());
            file.write(reinterpret_cast<const char *>(chunk.constData()), chunk.size() * qsizetype(sizeof(quint32)));
        }
    }
    auto check = prepareSettingsFile(path(), now);
    EXPECT_EQ(check.outcome, Outcome::movedAside);
    EXPECT_EQ(QFileInfo(check.keptAt).size(), 50 * 1024 * 1024);
    EXPECT_EQ(QFileInfo(path()).size(), 0);
    EXPECT_EQ(mode(path()), 0600u);

    // A FIFO would block the reader for good: it must never be opened.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    check = prepareSettingsFile(path(), now);
    EXPECT_EQ(check.outcome, Outcome::movedAside);
    EXPECT_TRUE(QFileInfo(check.keptAt).exists());
    EXPECT_TRUE(QFileInfo(path()).isFile());

    // So is a folder.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_EQ(prepareSettingsFile(path(), now).outcome, Outcome::movedAside);
    EXPECT_TRUE(QFileInfo(path()).isFile());
}

TEST(SettingsFilePath, IsTheFileTheProgramsSettingsAreReadFrom) {
    // Otherwise the file looked at before start-up would not be the one that is read and replaced.
    EXPECT_EQ(SettingsUserDefaults::standard()->settings().fileName(), SettingsUserDefaults::standardPath());
}
