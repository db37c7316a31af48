#include "json_document.h"

#include <QJsonParseError>

namespace sorvel::json {

QJsonDocument parseDocument(const QByteArray &data) {
    QJsonParseError error;
    auto document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError::dataCorrupted({}, QStringLiteral("The given data was not valid JSON (%1 at offset %2).")
                                                   .arg(error.errorString())
                                                   .arg(error.offset));
    }
    return document;
}

QJsonArray parseArray(const QByteArray &data) {
    const auto document = parseDocument(data);
    if (!document.isArray()) {
        throw DecodingError::typeMismatch({}, QStringLiteral("an array"));
    }
    return document.array();
}

QByteArray compact(const QJsonArray &array) {
    // The writer grows its buffer as it goes, up to twice the text; what is saved is kept by the settings for the
    // program's life, so it keeps only the text.
    auto bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    bytes.squeeze();
    return bytes;
}

} // namespace sorvel::json
