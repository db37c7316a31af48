#pragma once

#include "sorvel/infrastructure/pasteboard_providing.h"

#include <QByteArray>

#include <chrono>

namespace sorvel::x11 {

// Reads the desktop's CLIPBOARD selection in one target on a connection of its own, learning the size before any
// content is transferred: content past the bound is refused without being fetched (a plain property is deleted
// unread; an incremental transfer is refused at once when its announced size is past the bound, else stopped at
// the chunk that would cross it). Blocks the calling thread for at most the time limit, so it runs away from the
// GUI thread; an owner that never answers, or a clipboard without owner or content, reads as absent.
class X11ClipboardReader {
public:
    struct Options {
        // The display to read from; $DISPLAY when empty.
        QByteArray displayName;
        // For the whole read, every incremental chunk included.
        std::chrono::milliseconds timeLimit{5000};
    };

    struct Result {
        PasteboardRead read;
        // The content bytes this read took from the server, whatever the outcome.
        qint64 bytesFetched = 0;
    };

    // `target` is the selection target's atom name (a MIME type, or UTF8_STRING for plain text).
    static Result read(const QByteArray &target, qint64 maximumBytes, const Options &options);
};

} // namespace sorvel::x11
