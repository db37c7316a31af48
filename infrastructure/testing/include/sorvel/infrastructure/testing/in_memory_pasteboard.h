#pragma once

#include "sorvel/infrastructure/pasteboard_providing.h"

#include <QHash>

namespace sorvel::testing {

// A clipboard in memory: texts and bytes per type, set directly by tests or through the interface.
class InMemoryPasteboard final : public PasteboardProviding {
public:
    int declareTypes(const QStringList &types, const void *) override {
        declaredTypes = types;
        texts.clear();
        bytes.clear();
        return ++changeCount;
    }
    bool setString(const QString &text, const QString &type) override {
        if (!declaredTypes.contains(type)) {
            return false;
        }
        texts.insert(type, text);
        return true;
    }
    std::optional<QString> string(const QString &type) const override {
        ++stringReads;
        const auto it = texts.constFind(type);
        return it == texts.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    std::optional<QByteArray> data(const QString &type) const override {
        ++dataReads;
        const auto it = bytes.constFind(type);
        return it == bytes.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }

    QStringList declaredTypes;
    QHash<QString, QString> texts;
    QHash<QString, QByteArray> bytes;
    int changeCount = 0;
    mutable int stringReads = 0;
    mutable int dataReads = 0;
};

} // namespace sorvel::testing
