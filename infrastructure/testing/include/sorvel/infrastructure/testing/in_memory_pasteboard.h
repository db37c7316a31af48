#pragma once

#include "sorvel/infrastructure/pasteboard_providing.h"

#include <QHash>
#include <QList>

#include <utility>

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
    // Bytes of the type, else its text as UTF-8. Content past the bound is refused whole, as the desktop's
    // clipboard does before any transfer; boundedReads keeps every type and bound asked for, readDeadlines the
    // deadline of each.
    PasteboardRead boundedData(const QString &type, qint64 maximumBytes,
                               std::chrono::steady_clock::time_point deadline) const override {
        boundedReads.append({type, maximumBytes});
        readDeadlines.append(deadline);
        const auto content = bytes.contains(type)   ? std::optional<QByteArray>(bytes.value(type))
                             : texts.contains(type) ? std::optional<QByteArray>(texts.value(type).toUtf8())
                                                    : std::nullopt;
        if (!content) {
            return PasteboardRead::absent();
        }
        return PasteboardRead::bounded(*content, maximumBytes);
    }

    QStringList declaredTypes;
    QHash<QString, QString> texts;
    QHash<QString, QByteArray> bytes;
    int changeCount = 0;
    mutable int stringReads = 0;
    mutable int dataReads = 0;
    mutable QList<std::pair<QString, qint64>> boundedReads;
    mutable QList<std::chrono::steady_clock::time_point> readDeadlines;
};

} // namespace sorvel::testing
