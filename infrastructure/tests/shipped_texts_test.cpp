#include "sorvel/infrastructure/default_gestures.h"
#include "sorvel/infrastructure/import_export_errors.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Every English text this library ships for the "Gestures" table, as compiled into it.
QJsonObject shippedGestureTexts() {
    QJsonObject texts;
    QDirIterator files(QStringLiteral(":/strings/Gestures/SorvelInfrastructure"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            const auto object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                texts.insert(it.key(), it.value());
            }
        }
    }
    return texts;
}

// Answers the shipped text, or the key where none ships: a missing text shows up as a raw key.
class ShippedTexts final : public sorvel::StringLookup {
public:
    QString string(const QString &key, const QString &) const override {
        return m_texts.value(key).toString(key);
    }

private:
    QJsonObject m_texts = shippedGestureTexts();
};

} // namespace

TEST(ShippedTexts, SeededGestureNamesAreRealTextsNotKeys) {
    const ShippedTexts strings;
    for (const auto &gesture : sorvel::defaultGlobalGestures(strings)) {
        EXPECT_FALSE(gesture.name.startsWith(QStringLiteral("gestures."))) << gesture.name.toStdString();
    }
    for (const auto &seed : sorvel::defaultAppSeeds()) {
        for (const auto &gesture : seed.gestures) {
            EXPECT_NE(strings.string(gesture.localizationKey, QStringLiteral("Gestures")), gesture.localizationKey)
                << gesture.localizationKey.toStdString();
        }
    }
}
