#pragma once

#include "sorvel/core/string_lookup.h"

#include <QString>

#include <memory>

namespace sorvel {

// A text addressed by key in a string table of one lookup. The lookup and table are chosen when the value is made;
// the text itself is looked up each time it is shown, so a change of language reaches texts already handed out.
class LocalizedResource {
public:
    LocalizedResource() = default;
    LocalizedResource(QString key, QString table, std::shared_ptr<const StringLookup> lookup)
        : m_key(std::move(key)), m_table(std::move(table)), m_lookup(std::move(lookup)) {}

    const QString &key() const { return m_key; }
    const QString &table() const { return m_table; }
    const std::shared_ptr<const StringLookup> &lookup() const { return m_lookup; }

    // The key itself when there is no lookup or the table does not hold it.
    QString text() const { return m_lookup ? m_lookup->string(m_key, m_table) : m_key; }

    friend bool operator==(const LocalizedResource &, const LocalizedResource &) = default;

private:
    QString m_key;
    QString m_table;
    std::shared_ptr<const StringLookup> m_lookup;
};

} // namespace sorvel
