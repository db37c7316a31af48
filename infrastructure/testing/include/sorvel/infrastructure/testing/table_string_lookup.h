#pragma once

#include "sorvel/core/string_lookup.h"

#include <QHash>
#include <QString>

namespace sorvel::testing {

// Texts from a small table; a key it does not hold answers "table:key", so tests see which key and table were
// asked for. Format keys can be given texts with placeholders.
class TableStringLookup final : public StringLookup {
public:
    TableStringLookup() = default;
    explicit TableStringLookup(QHash<QString, QString> texts) : m_texts(std::move(texts)) {}

    QString string(const QString &key, const QString &table) const override {
        const auto it = m_texts.constFind(key);
        return it != m_texts.cend() ? *it : table + QLatin1Char(':') + key;
    }
    void set(const QString &key, const QString &text) { m_texts.insert(key, text); }

private:
    QHash<QString, QString> m_texts;
};

} // namespace sorvel::testing
