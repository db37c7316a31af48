#pragma once

#include <QByteArray>

#include <chrono>

namespace sorvel {

// What a bounded read of one clipboard type found: its content, nothing, or content refused as too large before it
// was transferred.
struct PasteboardRead {
    enum class Outcome { absent, content, tooLarge };
    Outcome outcome = Outcome::absent;
    // The content; empty unless the outcome is content.
    QByteArray bytes;

    static PasteboardRead absent() { return {}; }
    static PasteboardRead content(QByteArray bytes) { return {Outcome::content, std::move(bytes)}; }
    static PasteboardRead tooLarge() { return {Outcome::tooLarge, {}}; }
    // Content already in memory, refused past the bound.
    static PasteboardRead bounded(QByteArray bytes, qint64 maximumBytes) {
        return bytes.size() > maximumBytes ? tooLarge() : content(std::move(bytes));
    }
    bool operator==(const PasteboardRead &) const = default;
};

// How long a paste waits for the program that owns the clipboard, every type it asks for together. The screens end
// the wait then and say why.
inline constexpr std::chrono::milliseconds clipboardWaitLimit{5000};
// The transfer away from the GUI thread gives up a little later: the screens' deadline speaks first, and no worker
// outlives a paste by long.
inline constexpr std::chrono::milliseconds clipboardTransferLimit = clipboardWaitLimit + std::chrono::seconds(1);

} // namespace sorvel
