#include "sorvel/infrastructure/system_pasteboard.h"

#include "sorvel/core/app_configuration.h"

#include <QGuiApplication>
#include <QMimeData>

namespace sorvel {

namespace {
QClipboard *clipboard() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
bool isPlainText(const QString &type) {
    return type == AppConfiguration::Import::plainTextTypeIdentifier;
}
} // namespace

SystemPasteboard::SystemPasteboard(QClipboard::Mode mode) : m_mode(mode) {}

int SystemPasteboard::declareTypes(const QStringList &types, const void *) {
    m_declaredTypes = types;
    m_strings.clear();
    if (auto *board = clipboard()) {
        board->clear(m_mode);
    }
    return ++m_changeCount;
}

bool SystemPasteboard::setString(const QString &text, const QString &type) {
    if (!m_declaredTypes.contains(type)) {
        return false;
    }
    m_strings.removeIf([&](const auto &entry) { return entry.first == type; });
    m_strings.append({type, text});
    publish();
    return clipboard() != nullptr;
}

void SystemPasteboard::publish() {
    auto *board = clipboard();
    if (!board) {
        return;
    }
    // QClipboard takes ownership of the data and does not allow changing it afterwards, so every write publishes
    // all declared contents anew.
    auto *mime = new QMimeData;
    for (const auto &[type, text] : m_strings) {
        if (isPlainText(type)) {
            mime->setText(text);
        } else {
            mime->setData(type, text.toUtf8());
        }
    }
    board->setMimeData(mime, m_mode);
}

std::optional<QString> SystemPasteboard::string(const QString &type) const {
    const auto *board = clipboard();
    const auto *mime = board ? board->mimeData(m_mode) : nullptr;
    if (!mime) {
        return std::nullopt;
    }
    if (isPlainText(type)) {
        return mime->hasText() ? std::optional<QString>(mime->text()) : std::nullopt;
    }
    return mime->hasFormat(type) ? std::optional<QString>(QString::fromUtf8(mime->data(type))) : std::nullopt;
}

std::optional<QByteArray> SystemPasteboard::data(const QString &type) const {
    const auto *board = clipboard();
    const auto *mime = board ? board->mimeData(m_mode) : nullptr;
    if (!mime || !mime->hasFormat(type)) {
        return std::nullopt;
    }
    return mime->data(type);
}

} // namespace sorvel
