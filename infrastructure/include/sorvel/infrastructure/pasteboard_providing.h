#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel {

// The four clipboard operations the import/export service needs. Types are MIME types.
class PasteboardProviding {
public:
    virtual ~PasteboardProviding() = default;

    // Clears the clipboard and declares the types about to be written; answers a change count (callers ignore it).
    virtual int declareTypes(const QStringList &types, const void *owner) = 0;
    // Stores the text for the type; answers whether it was stored.
    virtual bool setString(const QString &text, const QString &type) = 0;
    virtual std::optional<QString> string(const QString &type) const = 0;
    virtual std::optional<QByteArray> data(const QString &type) const = 0;
};

} // namespace sorvel
