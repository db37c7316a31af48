#pragma once

#include "sorvel/core/string_lookup.h"

#include <QHash>
#include <QString>

namespace sorvel::features::testing {

// Answers the texts a test gives it and the key itself for any other, so a test can see which key was asked for
// and how a format was filled.
class MapStringLookup final : public StringLookup {
public:
    MapStringLookup() = default;
    MapStringLookup(std::initializer_list<std::pair<QString, QString>> texts) : m_texts(texts) {}

    QString string(const QString &key, const QString &) const override { return m_texts.value(key, key); }
    void insert(const QString &key, const QString &text) { m_texts.insert(key, text); }

private:
    QHash<QString, QString> m_texts;
};

} // namespace sorvel::features::testing
