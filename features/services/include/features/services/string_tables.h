#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel::features {

// Every text of the program, by language, table and key. Any library may ship texts for any table: each file below
// the root is `<Table>.json` (English) or `<Table>.<language>.json` (a translation), a flat JSON object of key to
// text, in a folder named after the table at any depth. Files of one table and language are merged; a file that
// cannot be read is skipped with a warning and the rest still load.
class StringTables {
public:
    static inline const QString english = QStringLiteral("en");

    StringTables() = default;

    // Reads every table below `root` (the compiled-in resources by default).
    static StringTables load(const QString &root = QStringLiteral(":/strings"));

    // Adds one text; a later text for the same language, table and key replaces the earlier one.
    void insert(const QString &language, const QString &table, const QString &key, const QString &text);
    // Adds every entry of one file's JSON; false (and nothing added) when it is not a JSON object of strings.
    bool insertJson(const QString &language, const QString &table, const QByteArray &json);

    std::optional<QString> text(const QString &language, const QString &table, const QString &key) const;
    bool hasLanguage(const QString &language) const { return m_texts.contains(language); }
    // English first, then the translations in name order.
    QStringList languages() const;

    // Files that could not be read while loading.
    const QStringList &unreadableFiles() const { return m_unreadableFiles; }

private:
    // language -> "table\nkey" -> text
    QHash<QString, QHash<QString, QString>> m_texts;
    QStringList m_unreadableFiles;
};

} // namespace sorvel::features
