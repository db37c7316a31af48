#pragma once

#include "sorvel/core/decoding_error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

namespace sorvel::json {

// Parses bytes that must hold a JSON array; anything else throws DecodingError.
QJsonArray parseArray(const QByteArray &data);
// Parses any JSON document; bytes that are not JSON throw DecodingError (data corrupted).
QJsonDocument parseDocument(const QByteArray &data);

QByteArray compact(const QJsonArray &array);

// Decodes a JSON array of values that offer `Value::fromJson(value, path)`; the first bad element throws
// DecodingError, with its index in the path.
template <typename Value> QList<Value> decodeList(const QByteArray &data) {
    const auto array = parseArray(data);
    QList<Value> values;
    values.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        values.append(Value::fromJson(array.at(index), QStringLiteral("[%1]").arg(index)));
    }
    return values;
}

// Encodes values that offer `toJson()` as one compact JSON array, in list order.
template <typename Value> QByteArray encodeList(const QList<Value> &values) {
    QJsonArray array;
    for (const auto &value : values) {
        array.append(value.toJson());
    }
    return compact(array);
}

} // namespace sorvel::json
