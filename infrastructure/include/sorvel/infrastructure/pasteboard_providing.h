#pragma once

#include "sorvel/core/pasteboard_read.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace sorvel {

// The clipboard operations the import/export service needs. Types are MIME types.
class PasteboardProviding {
public:
    virtual ~PasteboardProviding() = default;

    // Clears the clipboard and declares the types about to be written; answers a change count (callers ignore it).
    virtual int declareTypes(const QStringList &types, const void *owner) = 0;
    // Stores the text for the type; answers whether it was stored.
    virtual bool setString(const QString &text, const QString &type) = 0;
    virtual std::optional<QString> string(const QString &type) const = 0;
    virtual std::optional<QByteArray> data(const QString &type) const = 0;
    // The content of the type as bytes (plain text as UTF-8), without taking in more than maximumBytes: larger
    // content is refused as tooLarge before it is transferred. Another program may own the clipboard, so this can
    // wait, until `deadline` at the latest (then it reads as absent): call it away from the GUI thread. Safe to call
    // from any thread.
    virtual PasteboardRead boundedData(const QString &type, qint64 maximumBytes,
                                       std::chrono::steady_clock::time_point deadline) const = 0;
};

} // namespace sorvel
