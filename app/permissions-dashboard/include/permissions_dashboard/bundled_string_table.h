#pragma once

#include "sorvel/core/string_lookup.h"

#include <QHash>
#include <QStringList>

namespace sorvel {

// The texts one library ships for one of its own tables, read from the compiled-in resources below
// ":/strings/<table>/": every "<table>.json" holds English texts, "<table>.<language>.json" a translation that
// wins for the languages asked for. Answers the key for keys and tables it does not hold.
class BundledStringTable final : public StringLookup {
public:
    explicit BundledStringTable(QString table, QStringList preferredLanguages = {});

    QString string(const QString &key, const QString &table) const override;

    bool isEmpty() const { return m_texts.isEmpty(); }

private:
    QString m_table;
    QHash<QString, QString> m_texts;
};

} // namespace sorvel
