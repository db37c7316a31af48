#pragma once

#include <QString>

namespace sorvel {

// Looks up the text shown to the user for a key in a named string table ("Gestures", "Shared", ...). The program's
// localizer implements it; code that composes texts takes one instead of reaching for a global.
class StringLookup {
public:
    virtual ~StringLookup() = default;
    virtual QString string(const QString &key, const QString &table) const = 0;
};

// Answers the key itself: for tests, and wherever no tables are loaded.
class KeyStringLookup final : public StringLookup {
public:
    QString string(const QString &key, const QString &) const override { return key; }
};

} // namespace sorvel
