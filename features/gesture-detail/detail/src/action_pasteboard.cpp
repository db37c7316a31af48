#include "features/gesture_detail/action_pasteboard.h"

#include "x11support/clipboard_reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThreadPool>

namespace sorvel::features {

SystemActionPasteboard::SystemActionPasteboard(QClipboard *clipboard, std::chrono::milliseconds readTimeLimit)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard()), m_readTimeLimit(readTimeLimit) {}

void SystemActionPasteboard::clearContents() {
    m_pendingData.clear();
    m_pendingText.reset();
    m_clipboard->clear();
}

void SystemActionPasteboard::setData(const QString &type, const QByteArray &data) {
    m_pendingData.insert(type, data);
    publish();
}

void SystemActionPasteboard::setString(const QString &text) {
    m_pendingText = text;
    publish();
}

void SystemActionPasteboard::publish() {
    // The clipboard owns the mime data it is given; every write hands it the whole content so far.
    auto *mime = new QMimeData;
    for (auto it = m_pendingData.cbegin(); it != m_pendingData.cend(); ++it) {
        mime->setData(it.key(), it.value());
    }
    if (m_pendingText) {
        mime->setText(*m_pendingText);
    }
    m_clipboard->setMimeData(mime);
}

std::optional<QByteArray> SystemActionPasteboard::data(const QString &type) const {
    const auto *mime = m_clipboard->mimeData();
    if (!mime || !mime->hasFormat(type)) {
        return std::nullopt;
    }
    return mime->data(type);
}

std::optional<QString> SystemActionPasteboard::string() const {
    const auto *mime = m_clipboard->mimeData();
    if (!mime || !mime->hasText()) {
        return std::nullopt;
    }
    return mime->text();
}

BoundedPaste ActionPasteboard::readInMemory(const QStringList &types, qint64 maximumBytes) const {
    for (const auto &type : types) {
        std::optional<QByteArray> content;
        if (type != plainTextType) {
            content = data(type);
        } else if (const auto text = string()) {
            content = text->toUtf8();
        }
        if (content) {
            return {type, PasteboardRead::bounded(*content, maximumBytes)};
        }
    }
    return {};
}

void SystemActionPasteboard::readBounded(const QStringList &types, qint64 maximumBytes,
                                         std::function<void(BoundedPaste)> done) {
    // The program's own copy, and the in-process clipboard of a desktop that is not X11, are already in memory.
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || m_clipboard->ownsClipboard()) {
        done(readInMemory(types, maximumBytes));
        return;
    }
    // Another program owns the clipboard and may answer slowly, or never: the transfer runs on a worker, size first.
    // One deadline for all types: an owner that never answers costs the limit once, not once per type.
    const auto deadline = std::chrono::steady_clock::now() + m_readTimeLimit;
    QThreadPool::globalInstance()->start(
        [types, maximumBytes, deadline, alive = std::weak_ptr<int>(m_lifetime), done = std::move(done)] {
            BoundedPaste found;
            for (const auto &type : types) {
                auto read = x11support::convertClipboardRead<PasteboardRead>(
                    x11support::readClipboard(x11support::selectionTargetFor(type), maximumBytes, {{}, {}, deadline}));
                if (read.outcome != PasteboardRead::Outcome::absent) {
                    found = {type, std::move(read)};
                    break;
                }
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, done, found] {
                    if (alive.lock()) {
                        done(found);
                    }
                },
                Qt::QueuedConnection);
        });
}

} // namespace sorvel::features
