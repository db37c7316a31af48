#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace x11support {

// What a bounded read of the clipboard found.
struct ClipboardRead {
    enum class Outcome { absent, content, tooLarge };
    Outcome outcome = Outcome::absent;
    // The content; empty unless the outcome is content.
    QByteArray bytes;
    // The content bytes this read took from the server, whatever the outcome.
    qint64 bytesFetched = 0;
};

struct ClipboardReadOptions {
    // The display to read from; $DISPLAY when empty.
    QByteArray displayName;
    // For the whole read, every incremental chunk included.
    std::chrono::milliseconds timeLimit{5000};
    // When set, the read ends here instead: several reads that make up one paste share one deadline.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// Reads the desktop's CLIPBOARD selection in one target (an atom name: a MIME type, or UTF8_STRING for plain text)
// on a connection of its own, learning the size before any content is transferred: content past `maximumBytes` is
// refused without being fetched (a plain property is deleted unread; an incremental transfer is refused at once
// when its announced size is past the bound, else stopped at the chunk that would cross it). Blocks the calling
// thread for at most the time limit, so it runs away from the GUI thread; an owner that never answers, and a
// clipboard without owner or content in that target, read as absent.
ClipboardRead readClipboard(const QByteArray &target, qint64 maximumBytes, const ClipboardReadOptions &options = {});

// The selection target another X client offers a MIME type under: plain text as UTF-8, other types by their MIME
// name (as Qt and the other toolkits publish them).
inline QByteArray selectionTargetFor(const QString &mimeType) {
    return mimeType == QLatin1String("text/plain") ? QByteArrayLiteral("UTF8_STRING") : mimeType.toUtf8();
}

// A read as the caller's own result type, which offers absent(), content(bytes) and tooLarge().
template <typename Result> Result convertClipboardRead(ClipboardRead read) {
    switch (read.outcome) {
    case ClipboardRead::Outcome::absent:
        break;
    case ClipboardRead::Outcome::content:
        return Result::content(std::move(read.bytes));
    case ClipboardRead::Outcome::tooLarge:
        return Result::tooLarge();
    }
    return Result::absent();
}

} // namespace x11support
