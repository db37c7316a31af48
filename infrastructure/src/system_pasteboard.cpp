#include "sorvel/infrastructure/system_pasteboard.h"

#include "sorvel/core/app_configuration.h"
#include "x11support/clipboard_reader.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace sorvel {

namespace {
QClipboard *clipboard() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
bool isPlainText(const QString &type) {
    return type == AppConfiguration::Import::plainTextTypeIdentifier;
}
bool onGuiThread() {
    const auto *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}
} // namespace

SystemPasteboard::SystemPasteboard(QClipboard::Mode mode)
    : m_mode(mode), m_desktopIsX11(clipboard() != nullptr && QGuiApplication::platformName() == QStringLiteral("xcb")) {
}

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

std::optional<QByteArray> SystemPasteboard::ownContent(const QString &type) const {
    if (isPlainText(type)) {
        const auto text = string(type);
        return text ? std::optional<QByteArray>(text->toUtf8()) : std::nullopt;
    }
    return data(type);
}

PasteboardRead SystemPasteboard::boundedData(const QString &type, qint64 maximumBytes,
                                             std::chrono::steady_clock::time_point deadline) const {
    // QClipboard belongs to the GUI thread (asking for it elsewhere could even create it there): away from it,
    // only the X server is asked.
    const auto *board = onGuiThread() ? clipboard() : nullptr;
    if (board && (!m_desktopIsX11 || board->ownsClipboard())) {
        // Already in this process's memory: bounding the copy is all that is left to do.
        const auto content = ownContent(type);
        if (!content) {
            return PasteboardRead::absent();
        }
        return PasteboardRead::bounded(*content, maximumBytes);
    }
    if (!m_desktopIsX11) {
        return PasteboardRead::absent();
    }
    // When this program owns the clipboard, its GUI thread answers the request like any other owner.
    return x11support::convertClipboardRead<PasteboardRead>(
        x11support::readClipboard(x11support::selectionTargetFor(type), maximumBytes, {QByteArray(), {}, deadline}));
}

} // namespace sorvel
