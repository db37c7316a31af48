/*
 * Loads one string table from JSON files in the program's Qt resources and answers lookups from
 * memory. The constructor does the reading: English files first, then one translation merged over
 * them, so a key the translation lacks keeps its English text. Lookups afterwards touch no files.
 */
#include "permissions_dashboard/bundled_string_table.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel {

namespace {

// Keys already present are overwritten, so the order of calls decides which text wins. An
// unopenable file, or one that is not a JSON object, adds nothing.
void mergeFile(const QString &path, QHash<QString, QString> &texts) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const auto document = QJsonDocument::fromJson(file.readAll());
    const auto object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString()) {
            texts.insert(it.key(), it.value().toString());
        }
    }
}

} // namespace

BundledStringTable::BundledStringTable(QString table, QStringList preferredLanguages) : m_table(std::move(table)) {
    const auto root = QStringLiteral(":/strings/") + m_table;
    QStringList english;
    QHash<QString, QString> translations;
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const auto path = files.next();
        const auto name = QFileInfo(path).fileName();
        if (name == m_table + QStringLiteral(".json")) {
            english.append(path);
        } else if (name.startsWith(m_table + u'.') && name.endsWith(QStringLiteral(".json"))) {
            // With a table named Demo, Demo.pt-BR.json gives pt-BR: mid drops the name and the
            // dot, chopped the five characters of .json.
            const auto language = name.mid(m_table.size() + 1).chopped(5);
            translations.insert(language, path);
        }
    }
    // Directory iteration has no fixed order; sorting makes the winner of a duplicate key
    // predictable, namely the last path.
    english.sort();
    for (const auto &path : std::as_const(english)) {
        mergeFile(path, m_texts);
    }
    for (const auto &language : std::as_const(preferredLanguages)) {
        // The full tag is tried before its first part: de-AT falls back to de.
        const auto path = translations.value(language, translations.value(language.section(u'-', 0, 0)));
        if (!path.isEmpty()) {
            mergeFile(path, m_texts);
            break;
        }
    }
}

// A miss returns the key itself, which resolveLocalizedResource relies on to detect a missing
// text.
QString BundledStringTable::string(const QString &key, const QString &table) const {
    if (table != m_table) {
        return key;
    }
    return m_texts.value(key, key);
}

} // namespace sorvel
