#pragma once

#include "sorvel/infrastructure/pasteboard_providing.h"

#include <QClipboard>

namespace sorvel {

// The desktop clipboard (QClipboard of the running QGuiApplication). Declared types are written together as one
// QMimeData; plain text also goes through QClipboard's own text so every application can paste it.
class SystemPasteboard final : public PasteboardProviding {
public:
    explicit SystemPasteboard(QClipboard::Mode mode = QClipboard::Clipboard);

    int declareTypes(const QStringList &types, const void *owner) override;
    bool setString(const QString &text, const QString &type) override;
    std::optional<QString> string(const QString &type) const override;
    std::optional<QByteArray> data(const QString &type) const override;

private:
    void publish();

    QClipboard::Mode m_mode;
    QStringList m_declaredTypes;
    QList<std::pair<QString, QString>> m_strings;
    int m_changeCount = 0;
};

} // namespace sorvel
