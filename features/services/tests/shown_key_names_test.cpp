#include <foundation/modifier_keys.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every English text of every string table in the source tree, by file and key.
QHash<QString, QString> shippedTexts() {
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

// This desktop's keyboards have Ctrl, Alt, Super and Shift keys: no text shown to the user names a key Command,
// Option or Control, or draws the ⌘ ⌥ ⌃ symbols.
TEST(ShownKeyNames, NoTextNamesAKeyAsAnotherDesktopDoes) {
    const auto texts = shippedTexts();
    ASSERT_FALSE(texts.isEmpty());
    const QRegularExpression foreignNames(QStringLiteral("\\b(Command|Option|Control|Cmd)\\b|[⌘⌥⌃]"));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        EXPECT_FALSE(foreignNames.match(it.value()).hasMatch())
            << it.key().toStdString() << ": " << it.value().toStdString();
    }
}

// The tables that name the modifier keys name them as the one display function does.
TEST(ShownKeyNames, ModifierTextsMatchTheDisplayNames) {
    const auto texts = shippedTexts();
    using foundation::ModifierKey;
    const std::pair<const char *, ModifierKey> keys[] = {{"command", ModifierKey::command},
                                                         {"option", ModifierKey::option},
                                                         {"control", ModifierKey::control},
                                                         {"shift", ModifierKey::shift}};
    int found = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        for (const auto &[name, key] : keys) {
            if (it.key().endsWith(QStringLiteral("shared.keyboard.modifier.") + QLatin1String(name)) ||
                it.key().endsWith(QStringLiteral("shared.keyboard.modifier.symbol.") + QLatin1String(name))) {
                EXPECT_EQ(it.value(), foundation::modifierKeyName(key)) << it.key().toStdString();
                ++found;
            }
        }
    }
    EXPECT_GT(found, 0);
}

} // namespace
