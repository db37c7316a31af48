#include "features/gesture_detail/action_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sorvel::features {

SystemActionPasteboard::SystemActionPasteboard(QClipboard *clipboard)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard()) {}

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

} // namespace sorvel::features
