#include "sorvel/core/settings_file.h"
#include "sorvel/core/settings_file_format.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;

namespace {

struct SettingsFileFormatTest : ::testing::Test {
    QTemporaryDir directory;
    int files = 0;

    // A new file each time: QSettings keeps what it read of a file and reads it again only when it looks changed.
    QString write(const QByteArray &text) {
        const QString path = directory.filePath(QStringLiteral("s%1.conf").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QVariantMap readBack(const QByteArray &text) {
        QSettings settings(write(text), QSettings::IniFormat);
        EXPECT_EQ(settings.status(), QSettings::NoError) << text.toStdString();
        QVariantMap values;
        for (const QString &name : settings.allKeys()) {
            values.insert(name, settings.value(name));
        }
        return values;
    }
    QByteArray writtenByQSettings(const QVariantMap &values) {
        const QString path = directory.filePath(QStringLiteral("q%1.conf").arg(++files));
        {
            QSettings settings(path, QSettings::IniFormat);
            for (auto value = values.cbegin(); value != values.cend(); ++value) {
                settings.setValue(value.key(), value.value());
            }
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A list that holds an element QSettings stores in a marked form ("@String(...)") reads back as a list of variants.
QVariantMap withListsAsTexts(QVariantMap values) {
    for (auto &value : values) {
        if (value.typeId() == QMetaType::QVariantList) {
            value = value.toStringList();
        }
    }
    return values;
}

} // namespace

TEST_F(SettingsFileFormatTest, WhatQSettingsWritesWellIsWrittenByteForByteAsQSettingsWritesIt) {
    // Files already on disk were written by QSettings; what it wrote well stays exactly as it was.
    const QVariantMap values{
        {QStringLiteral("stores.registeredGestures"), QByteArray(R"([{"name":"Жест 1","pattern":["up"]}])")},
        {QStringLiteral("gestureRecognition.enabled"), false},
        {QStringLiteral("gestureRecognition.minMovementThreshold"), 10.5},
        {QStringLiteral("gestureRecognition.globalRequiredModifierKeys"), qulonglong(9)},
        {QStringLiteral("onboarding.settingsLastCategory"), QStringLiteral("Catégorie; \"vue\" @ 1")},
        {QStringLiteral("SorvelMainWindow"), QByteArray("\x01\xd9\xd0\xcb\x00\x03\x0a", 7)},
        {QStringLiteral("localization.preferredLanguages"), QStringList{QStringLiteral("de"), QStringLiteral("en")}},
        {QStringLiteral("group/sub/key"), 3},
        {QStringLiteral("General/x"), QStringLiteral("@at")},
        {QStringLiteral("geometry"), QRect(1, 2, 3, 4)},
        {QStringLiteral("when"), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("a"), 1}}},
    };
    EXPECT_EQ(encodeSettingsFile(values), writtenByQSettings(values));
}

TEST_F(SettingsFileFormatTest, EveryTextAndKeyComesBackAsItWasAndTheFileHoldsNoControlCharacter) {
    // Characters at the edges of the format: escapes, separators, hexadecimal digits after an escape, DEL and C1
    // controls, a byte-order mark, halves of a surrogate pair alone and together.
    const char16_t hostile[] = {0,    1,    9,    10,   13,   0x1f,  ' ',    '"',    '\\',   ',',    ';',   '=', '@',
                                '%',  '[',  ']',  '/',  '0',  '7',   '9',    'a',    'f',    'F',    'g',   'x', 0x7f,
                                0x80, 0x85, 0x9f, 0xa0, 0xe9, 0x416, 0x2028, 0xd83d, 0xde00, 0xfffe, 0xfeff};
    QRandomGenerator random(20260301);
    const auto text = [&](int longest) {
        QString result;
        for (int length = int(random.bounded(longest + 1)); length > 0; --length) {
            result += QChar(hostile[random.bounded(int(std::size(hostile)))]);
        }
        return result;
    };
    for (int round = 0; round < 500; ++round) {
        QVariantMap values;
        for (int entry = 0; entry < 4; ++entry) {
            // Names as QSettings keeps them: no empty group and no NUL.
            const QString name =
                text(5).remove(QChar::Null).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
            if (name.isEmpty()) {
                continue;
            }
            const QString value = text(8);
            switch (entry) {
            case 0:
                values.insert(name, value);
                break;
            case 1:
                values.insert(name, value.toUtf8() + char(random.bounded(256)));
                break;
            default:
                values.insert(name, QStringList{value, value + QLatin1Char('x'), QString()});
                break;
            }
        }
        const QByteArray written = encodeSettingsFile(values);
        ASSERT_EQ(withListsAsTexts(readBack(written)), values) << written.toStdString();

        QFile::copy(write(written), directory.filePath(QStringLiteral("Sorvel.conf")));
        const auto check = prepareSettingsFile(directory.filePath(QStringLiteral("Sorvel.conf")), QDateTime());
        ASSERT_EQ(check.outcome, SettingsFileCheck::Outcome::fine)
            << check.reason.toStdString() << written.toStdString();
        QFile::remove(directory.filePath(QStringLiteral("Sorvel.conf")));
    }
}
