#pragma once

#include "sorvel/infrastructure/pasteboard_providing.h"

#include <QClipboard>

#include <chrono>

namespace sorvel {

// The desktop clipboard (QClipboard of the running QGuiApplication). Declared types are written together as one
// QMimeData; plain text also goes through QClipboard's own text so every application can paste it.
//
// Bounded reads take another program's clipboard content straight from the X server, size first
// (x11support::readClipboard). The program's own content, and the clipboard of a desktop that is not X11 (the
// offscreen platform of tests), are read from QClipboard on the GUI thread; away from it they read as absent.
class SystemPasteboard final : public PasteboardProviding {
public:
    explicit SystemPasteboard(QClipboard::Mode mode = QClipboard::Clipboard);

    int declareTypes(const QStringList &types, const void *owner) override;
    bool setString(const QString &text, const QString &type) override;
    std::optional<QString> string(const QString &type) const override;
    std::optional<QByteArray> data(const QString &type) const override;
    PasteboardRead boundedData(const QString &type, qint64 maximumBytes,
                               std::chrono::steady_clock::time_point deadline) const override;

private:
    std::optional<QByteArray> ownContent(const QString &type) const;

    void publish();

    QClipboard::Mode m_mode;
    // Decided on the GUI thread at construction: bounded reads may run on any thread.
    bool m_desktopIsX11 = false;
    QStringList m_declaredTypes;
    QList<std::pair<QString, QString>> m_strings;
    int m_changeCount = 0;
};

} // namespace sorvel
