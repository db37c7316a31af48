#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class QClipboard;

namespace sorvel::features {

// The general clipboard as the action copy and paste use it: cleared, then given data under a MIME type and a
// plain text, and read back the same way. GUI thread only.
class ActionPasteboard {
public:
    virtual ~ActionPasteboard() = default;
    virtual void clearContents() = 0;
    virtual void setData(const QString &type, const QByteArray &data) = 0;
    virtual void setString(const QString &text) = 0;
    virtual std::optional<QByteArray> data(const QString &type) const = 0;
    virtual std::optional<QString> string() const = 0;
};

// The desktop's clipboard. The writes made between two clears are offered together, as one clipboard content.
class SystemActionPasteboard final : public ActionPasteboard {
public:
    // The application's clipboard when none is given.
    explicit SystemActionPasteboard(QClipboard *clipboard = nullptr);

    void clearContents() override;
    void setData(const QString &type, const QByteArray &data) override;
    void setString(const QString &text) override;
    std::optional<QByteArray> data(const QString &type) const override;
    std::optional<QString> string() const override;

private:
    void publish();

    QClipboard *m_clipboard;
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

    QHash<QString, QByteArray> items;
    std::optional<QString> text;
    int clears = 0;
};

} // namespace sorvel::features
