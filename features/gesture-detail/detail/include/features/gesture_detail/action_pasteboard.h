#pragma once

#include "sorvel/core/pasteboard_read.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QClipboard;

namespace sorvel::features {

// What a paste found: the first asked type with content, or the first whose content was refused as too large.
struct BoundedPaste {
    QString type;
    PasteboardRead read;
};

// The general clipboard as the action copy and paste use it: cleared, then given data under a MIME type and a
// plain text, and read back the same way. GUI thread only.
class ActionPasteboard {
public:
    // The type readBounded() reads the plain text under.
    static inline const QString plainTextType = QStringLiteral("text/plain");

    virtual ~ActionPasteboard() = default;
    virtual void clearContents() = 0;
    virtual void setData(const QString &type, const QByteArray &data) = 0;
    virtual void setString(const QString &text) = 0;
    virtual std::optional<QByteArray> data(const QString &type) const = 0;
    virtual std::optional<QString> string() const = 0;
    // Reads the first of `types` that has content, refusing more than `maximumBytes` of it before it is
    // transferred, and hands what it found to `done` on the GUI thread: at once when the content is at hand, later
    // when another program has to send it. `done` is not called once the pasteboard is gone.
    virtual void readBounded(const QStringList &types, qint64 maximumBytes, std::function<void(BoundedPaste)> done) = 0;

protected:
    // readBounded() for content already in this process: the first of `types` that data() or string() has.
    BoundedPaste readInMemory(const QStringList &types, qint64 maximumBytes) const;
};

// The desktop's clipboard. The writes made between two clears are offered together, as one clipboard content.
class SystemActionPasteboard final : public ActionPasteboard {
public:
    // The application's clipboard when none is given. Another program's content is read within `readTimeLimit`,
    // every asked type together.
    explicit SystemActionPasteboard(QClipboard *clipboard = nullptr,
                                    std::chrono::milliseconds readTimeLimit = clipboardTransferLimit);

    void clearContents() override;
    void setData(const QString &type, const QByteArray &data) override;
    void setString(const QString &text) override;
    std::optional<QByteArray> data(const QString &type) const override;
    std::optional<QString> string() const override;
    void readBounded(const QStringList &types, qint64 maximumBytes, std::function<void(BoundedPaste)> done) override;

private:
    void publish();

    QClipboard *m_clipboard;
    std::chrono::milliseconds m_readTimeLimit;
    // Reads that finish on a worker are dropped once this is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    QHash<QString, QByteArray> m_pendingData;
    std::optional<QString> m_pendingText;
};

// A clipboard kept in memory, for tests and for screens shown without a desktop.
class InMemoryActionPasteboard final : public ActionPasteboard {
public:
    void clearContents() override {
        items.clear();
        text.reset();
        ++clears;
    }
    void setData(const QString &type, const QByteArray &data) override { items.insert(type, data); }
    void setString(const QString &value) override { text = value; }
    std::optional<QByteArray> data(const QString &type) const override {
        return items.contains(type) ? std::optional<QByteArray>(items.value(type)) : std::nullopt;
    }
    std::optional<QString> string() const override { return text; }
    void readBounded(const QStringList &types, qint64 maximumBytes, std::function<void(BoundedPaste)> done) override {
        if (holdsReads) {
            // As another program's content arrives: after the paste was asked for, when the test says.
            heldReads.append([this, types, maximumBytes, done = std::move(done)] {
                holdsReads = false;
                readBounded(types, maximumBytes, done);
                holdsReads = true;
            });
            return;
        }
        boundedReads.append(maximumBytes);
        done(readInMemory(types, maximumBytes));
    }

    QHash<QString, QByteArray> items;
    std::optional<QString> text;
    int clears = 0;
    // The bound of every bounded read.
    QList<qint64> boundedReads;
    // While set, reads wait in heldReads until the test runs them.
    bool holdsReads = false;
    QList<std::function<void()>> heldReads;
};

} // namespace sorvel::features
