/*
 * Loads texts from JSON files below a root folder and answers lookups by language, table and key.
 * load() takes table and language from each file name and hands the content to insertJson(), which
 * accepts a file whole or not at all. A rejected file is noted in the list of unreadable files and
 * does not stop the others. A missing text gives an empty result, so the choice of a fallback lies
 * with the caller.
 */
#include "features/services/string_tables.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>

namespace sorvel::features {

namespace {

Q_LOGGING_CATEGORY(stringTablesLog, "sorvel.strings")

QString entryKey(const QString &table, const QString &key) {
    // The line break keeps the two parts apart: joined directly, "ab" with "c" and "a" with "bc"
    // would be the same entry.
    return table + QLatin1Char('\n') + key;
}

// Tables can be large only by mistake; refuse files that cannot be a string table of this program.
constexpr qint64 maximumTableFileSize = 4 * 1024 * 1024;

} // namespace

StringTables StringTables::load(const QString &root) {
    StringTables tables;
    QDirIterator it(root, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) {
        paths.append(it.next());
    }
    // The order of files is not fixed by the resource system; sorting makes a duplicated key resolve the same way
    // on every start.
    std::sort(paths.begin(), paths.end());
    for (const auto &path : std::as_const(paths)) {
        const QFileInfo info(path);
        const auto parts = info.fileName().split(QLatin1Char('.'));
        // <Table>.json or <Table>.<language>.json
        if (parts.size() < 2 || parts.size() > 3 || parts.first().isEmpty()) {
            tables.m_unreadableFiles.append(path);
            continue;
        }
        const QString table = parts.first();
        // Without a language part the file counts as English: "Shared.json" holds the English
        // texts of the table "Shared", "Shared.de.json" those for "de".
        const QString language = parts.size() == 3 ? parts.at(1) : english;
        QFile file(path);
        // The checks run from left to right, so an oversized file is turned away before it is
        // opened or read.
        if (file.size() > maximumTableFileSize || !file.open(QIODevice::ReadOnly) ||
            !tables.insertJson(language, table, file.readAll())) {
            qCWarning(stringTablesLog) << "Skipping unreadable string table" << path;
            tables.m_unreadableFiles.append(path);
        }
    }
    return tables;
}

// An existing text under the same key is replaced, so among files with a duplicated key the one
// sorted last wins.
void StringTables::insert(const QString &language, const QString &table, const QString &key, const QString &text) {
    m_texts[language].insert(entryKey(table, key), text);
}

bool StringTables::insertJson(const QString &language, const QString &table, const QByteArray &json) {
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const auto object = document.object();
    // Checks every value before the first is inserted; with a single loop, a bad value halfway
    // would leave part of the file in the tables.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            return false;
        }
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        insert(language, table, it.key(), it.value().toString());
    }
    return true;
}

std::optional<QString> StringTables::text(const QString &language, const QString &table, const QString &key) const {
    const auto languageTexts = m_texts.constFind(language);
    if (languageTexts == m_texts.cend()) {
        return std::nullopt;
    }
    const auto text = languageTexts->constFind(entryKey(table, key));
    if (text == languageTexts->cend()) {
        return std::nullopt;
    }
    return *text;
}

// English comes first and is listed even when no English text was loaded; the others follow in
// sorted order. This keeps the outcome steady for callers such as bestLanguage() that take the
// first match.
QStringList StringTables::languages() const {
    QStringList others;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (it.key() != english) {
            others.append(it.key());
        }
    }
    std::sort(others.begin(), others.end());
    others.prepend(english);
    return others;
}

} // namespace sorvel::features
