#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sorvel::features::testing {

// Every English text of every string table in the source tree, by "<file> <key>". The test that calls it defines
// SORVEL_SOURCE_DIR.
inline QHash<QString, QString> shippedTexts() {
    QHash<QString, QString> texts;
    const QDir root(QStringLiteral(SORVEL_SOURCE_DIR));
    for (const auto &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Build trees hold copies; hidden folders hold no sources.
        if (folder.startsWith(u"build") || folder.startsWith(u'.')) {
            continue;
        }
        QDirIterator files(root.filePath(folder), {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (!path.contains(u"/strings/")) {
                continue;
            }
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const auto object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                texts.insert(root.relativeFilePath(path) + u' ' + it.key(), it.value().toString());
            }
        }
    }
    return texts;
}

} // namespace sorvel::features::testing
