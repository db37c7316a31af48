#pragma once

#include "sorvel/core/decoding_error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

namespace sorvel::json {

// Parses bytes that must hold a JSON array; anything else throws DecodingError.
QJsonArray parseArray(const QByteArray &data);
// Parses any JSON document; bytes that are not JSON throw DecodingError (data corrupted).
QJsonDocument parseDocument(const QByteArray &data);

QByteArray compact(const QJsonArray &array);

} // namespace sorvel::json
