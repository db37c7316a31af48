#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

namespace {

struct TextSource {
    QString file;
    QString text;
};

// Every English text of every table compiled into this program, by table and key, with the file it comes from.
QMap<QString, QList<TextSource>> englishTexts() {
    QMap<QString, QList<TextSource>> texts;
    QDirIterator files(QStringLiteral(":/strings"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const auto path = files.next();
        const auto name = path.section(u'/', -1);
        const auto table = path.section(u'/', 2, 2);
        if (name != table + QStringLiteral(".json")) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const auto object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            texts[table + u'/' + it.key()].append({path, it.value().toString()});
        }
    }
    return texts;
}

} // namespace

// The tables of every library are merged into one per name, so a key that two files word differently shows one
// of the two texts, whichever is read last. The action screens' keys must read the same everywhere.
TEST(GestureScreensStringTablesTest, KeysShippedByTheActionAndDetailScreensHaveOneTextEverywhere) {
    const auto texts = englishTexts();
    ASSERT_FALSE(texts.isEmpty());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const auto &sources = it.value();
        const bool ours = std::any_of(sources.cbegin(), sources.cend(), [](const TextSource &source) {
            return source.file.contains(QStringLiteral("/gesture-actions/")) ||
                   source.file.contains(QStringLiteral("/gesture-detail/"));
        });
        if (!ours) {
            continue;
        }
        for (const auto &source : sources) {
            EXPECT_EQ(source.text, sources.first().text) << it.key().toStdString() << ": " << source.file.toStdString()
                                                         << " and " << sources.first().file.toStdString();
        }
    }
}
