#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel {

// What a bounded read of one clipboard type found.
struct PasteboardRead {
    enum class Outcome { absent, content, tooLarge };
    Outcome outcome = Outcome::absent;
    // The content; empty unless the outcome is content.
    QByteArray bytes;

    static PasteboardRead absent() { return {}; }
    static PasteboardRead content(QByteArray bytes) { return {Outcome::content, std::move(bytes)}; }
    static PasteboardRead tooLarge() { return {Outcome::tooLarge, {}}; }
    bool operator==(const PasteboardRead &) const = default;
};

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
    // wait, for a bounded time: call it away from the GUI thread. Safe to call from any thread.
    virtual PasteboardRead boundedData(const QString &type, qint64 maximumBytes) const = 0;
};

} // namespace sorvel
