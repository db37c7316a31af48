/*
 * Turns JSON values into checked C++ values and builds the matching JSON for output. Readers take
 * the coding path of their value, and composite readers extend it before reading an element, so an
 * error names the exact place. Failures are thrown: null as valueNotFound, an absent required key
 * as keyNotFound, a wrong type as typeMismatch, and malformed or out-of-range content as
 * dataCorrupted. ObjectReader and readCase open objects for the decoders of larger types, while
 * parse() and prettySorted() convert between bytes and values.
 */
#include "tavlo/json_coding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tavlo {

namespace {

QByteArray describe(const QStringList &path, const QString &description) {
    const QString where = path.isEmpty() ? QStringLiteral("(top level)") : path.join(u'.');
    return (where + QStringLiteral(": ") + description).toUtf8();
}

QString jsonTypeName(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

void requirePresent(const QJsonValue &value, const json::CodingPath &path, const QString &expected) {
    // Runs before the type checks so that null is reported as a missing value and not as a type
    // mismatch.
    if (value.isNull() || value.isUndefined()) {
        throw JsonDecodingError(JsonDecodingError::Kind::valueNotFound, path,
                                QStringLiteral("Expected %1 but found null instead.").arg(expected));
    }
}

// Seconds between the Unix epoch and 1 January 2001 00:00:00 UTC.
constexpr double referenceDateOffset = 978307200.0;

} // namespace

// m_what is built from the members because the parameters have been moved from by then. Members
// are initialised in declaration order, so m_what must stay declared after the other two.
JsonDecodingError::JsonDecodingError(Kind kind, QStringList codingPath, QString description)
    : m_kind(kind), m_codingPath(std::move(codingPath)), m_description(std::move(description)),
      m_what(describe(m_codingPath, m_description)) {}

JsonEncodingError::JsonEncodingError(QStringList codingPath, QString description)
    : m_codingPath(std::move(codingPath)), m_description(std::move(description)),
      m_what(describe(m_codingPath, m_description)) {}

namespace json {

CodingPath appended(const CodingPath &path, const QString &key) {
    // Works on a copy, so a caller can derive the paths of several siblings from one parent path.
    CodingPath result = path;
    result.append(key);
    return result;
}

CodingPath appendedIndex(const CodingPath &path, qsizetype index) {
    return appended(path, QStringLiteral("Index %1").arg(index));
}

QString invalidNumberOfKeysDescription() {
    return QStringLiteral("Invalid number of keys found, expected one.");
}

void throwTypeMismatch(const CodingPath &path, const QString &expected, const QJsonValue &found) {
    throw JsonDecodingError(JsonDecodingError::Kind::typeMismatch, path,
                            QStringLiteral("Expected %1 but found %2 instead.").arg(expected, jsonTypeName(found)));
}

void throwDataCorrupted(const CodingPath &path, const QString &description) {
    throw JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, path, description);
}

double readDouble(const QJsonValue &value, const CodingPath &path) {
    requirePresent(value, path, QStringLiteral("a number"));
    if (!value.isDouble()) {
        throwTypeMismatch(path, QStringLiteral("a number"), value);
    }
    return value.toDouble();
}

qint64 readInt64(const QJsonValue &value, const CodingPath &path) {
    requirePresent(value, path, QStringLiteral("an integer"));
    if (!value.isDouble()) {
        throwTypeMismatch(path, QStringLiteral("an integer"), value);
    }
    // toInteger answers its default for anything that is not a whole number within 64 bits; two different
    // defaults tell a real value from that answer.
    const qint64 first = value.toInteger(0);
    const qint64 second = value.toInteger(1);
    // 5 answers 5 both times and passes, and so do a real 0 and a real 1. 1.5 answers 0 and then
    // 1, which differ, so it is refused.
    if (first != second) {
        throwDataCorrupted(
            path, QStringLiteral("Parsed JSON number %1 does not fit in a 64-bit integer.").arg(value.toDouble()));
    }
    return first;
}

qint32 readInt32(const QJsonValue &value, const CodingPath &path) {
    const qint64 wide = readInt64(value, path);
    // The range is checked on the 64-bit value, before the cast could change it.
    if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max()) {
        throwDataCorrupted(path, QStringLiteral("Parsed JSON number %1 does not fit in a 32-bit integer.").arg(wide));
    }
    return static_cast<qint32>(wide);
}

quint32 readUInt32(const QJsonValue &value, const CodingPath &path) {
    const qint64 wide = readInt64(value, path);
    // The limit converts to qint64 without loss, so negative numbers compare correctly: -1 is
    // refused and 4294967295 still passes.
    if (wide < 0 || wide > std::numeric_limits<quint32>::max()) {
        throwDataCorrupted(
            path, QStringLiteral("Parsed JSON number %1 does not fit in a 32-bit unsigned integer.").arg(wide));
    }
    return static_cast<quint32>(wide);
}

bool readBool(const QJsonValue &value, const CodingPath &path) {
    requirePresent(value, path, QStringLiteral("a boolean"));
    if (!value.isBool()) {
        throwTypeMismatch(path, QStringLiteral("a boolean"), value);
    }
    return value.toBool();
}

QString readString(const QJsonValue &value, const CodingPath &path) {
    requirePresent(value, path, QStringLiteral("a string"));
    if (!value.isString()) {
        throwTypeMismatch(path, QStringLiteral("a string"), value);
    }
    return value.toString();
}

QUuid readUuid(const QJsonValue &value, const CodingPath &path) {
    const QString text = readString(value, path);
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // QUuid::fromString reports bad text only by returning a null id, so the form is checked
    // first. Text in braces is refused, and hex digits of either case are accepted.
    if (!form.match(text).hasMatch()) {
        throwDataCorrupted(path, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    }
    return QUuid::fromString(text);
}

namespace {
QJsonArray readPair(const QJsonValue &value, const CodingPath &path) {
    requirePresent(value, path, QStringLiteral("an array"));
    if (!value.isArray()) {
        throwTypeMismatch(path, QStringLiteral("an array"), value);
    }
    const QJsonArray array = value.toArray();
    // The error names the first absent element: [3] fails at "Index 1" and [] at "Index 0".
    // Elements after the second are ignored.
    if (array.size() < 2) {
        throw JsonDecodingError(JsonDecodingError::Kind::valueNotFound, appendedIndex(path, array.size()),
                                QStringLiteral("Unkeyed container is at end."));
    }
    return array;
}
} // namespace

Point readPoint(const QJsonValue &value, const CodingPath &path) {
    const QJsonArray pair = readPair(value, path);
    return {readDouble(pair.at(0), appendedIndex(path, 0)), readDouble(pair.at(1), appendedIndex(path, 1))};
}

Size readSize(const QJsonValue &value, const CodingPath &path) {
    const QJsonArray pair = readPair(value, path);
    return {readDouble(pair.at(0), appendedIndex(path, 0)), readDouble(pair.at(1), appendedIndex(path, 1))};
}

Rect readRect(const QJsonValue &value, const CodingPath &path) {
    const QJsonArray pair = readPair(value, path);
    // A rectangle is stored as [[x, y], [width, height]]. The nested paths show which number is
    // wrong: under "frame", a bad width is reported at "frame.Index 1.Index 0".
    return {readPoint(pair.at(0), appendedIndex(path, 0)), readSize(pair.at(1), appendedIndex(path, 1))};
}

QDateTime readDate(const QJsonValue &value, const CodingPath &path) {
    const double seconds = readDouble(value, path);
    // Stored dates count seconds from the 2001 reference date and are rounded to whole
    // milliseconds: 1.5 becomes 978307201500 ms since the Unix epoch.
    const double milliseconds = std::round((seconds + referenceDateOffset) * 1000.0);
    // Must come before the cast to qint64, which is undefined for NaN, infinity or a value outside
    // 64 bits. The limit lies below the largest qint64, about 9.22e18.
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) > 8.64e18) {
        throwDataCorrupted(path, QStringLiteral("Date is out of range."));
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC);
}

ObjectReader::ObjectReader(const QJsonValue &value, CodingPath path) : m_path(std::move(path)) {
    requirePresent(value, m_path, QStringLiteral("an object"));
    if (!value.isObject()) {
        throwTypeMismatch(m_path, QStringLiteral("an object"), value);
    }
    m_object = value.toObject();
}

QJsonValue ObjectReader::require(const QString &key) const {
    const auto it = m_object.constFind(key);
    // Only an absent key fails here. A key holding null is returned as it is, and the reader that
    // takes the value reports the null.
    if (it == m_object.constEnd()) {
        throw JsonDecodingError(JsonDecodingError::Kind::keyNotFound, pathOf(key),
                                QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    return it.value();
}

std::optional<QJsonValue> ObjectReader::optional(const QString &key) const {
    const auto it = m_object.constFind(key);
    // Unlike require(), this treats a key holding null the same as an absent key.
    if (it == m_object.constEnd() || it.value().isNull()) {
        return std::nullopt;
    }
    return it.value();
}

// Reads a value stored as an object whose single known key names the case and whose value is that
// case's payload, such as {"focused": {}}. It returns the position of the name in caseNames, so
// the caller's list order must agree with how it interprets that index.
CaseReader readCase(const QJsonValue &value, const CodingPath &path, const QStringList &caseNames) {
    const ObjectReader object(value, path);
    qsizetype found = -1;
    int count = 0;
    for (qsizetype i = 0; i < caseNames.size(); ++i) {
        if (object.contains(caseNames.at(i))) {
            // Keeps the last match, which is meaningful only when the count ends at 1.
            found = i;
            ++count;
        }
    }
    // Both no known name and several known names are refused. Keys outside caseNames are not
    // counted, so they do not cause an error.
    if (count != 1) {
        throw JsonDecodingError(JsonDecodingError::Kind::typeMismatch, path, invalidNumberOfKeysDescription());
    }
    const QString &name = caseNames.at(found);
    // The payload must itself be an object, even for a case without values: ObjectReader throws on
    // null or another type, with the case name at the end of the path.
    return CaseReader{found, name, ObjectReader(object.require(name), object.pathOf(name))};
}

QJsonValue number(double value, const CodingPath &path) {
    // JSON has no notation for NaN or infinity, so these throw here and the path tells which
    // number of a larger value was at fault.
    if (!std::isfinite(value)) {
        throw JsonEncodingError(path, QStringLiteral("Unable to encode the number %1 directly in JSON.").arg(value));
    }
    // Whole numbers go out as integers so that 8 is written "8" and reads back exactly.
    if (value == std::trunc(value) && std::abs(value) < 9.0e15) {
        // Below 9.0e15, just under 2^53, a double holds each whole number exactly, so the cast
        // loses nothing. Larger values and fractions go out as doubles.
        return QJsonValue(static_cast<qint64>(value));
    }
    return QJsonValue(value);
}

QJsonArray point(Point value, const CodingPath &path) {
    return {number(value.x, appendedIndex(path, 0)), number(value.y, appendedIndex(path, 1))};
}

QJsonArray size(Size value, const CodingPath &path) {
    return {number(value.width, appendedIndex(path, 0)), number(value.height, appendedIndex(path, 1))};
}

QJsonArray rect(const Rect &value, const CodingPath &path) {
    return {point(value.origin, appendedIndex(path, 0)), size(value.size, appendedIndex(path, 1))};
}

QString uuidText(const QUuid &uuid) {
    // Upper case without braces, a form that readUuid accepts.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue date(const QDateTime &value) {
    // The inverse of readDate: 978307201500 ms since the Unix epoch gives 1.5. Dates before 2001
    // come out negative.
    return QJsonValue(static_cast<double>(value.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset);
}

QJsonObject caseObject(const QString &name, const QJsonObject &payload) {
    return QJsonObject{{name, payload}};
}

QByteArray prettySorted(const QJsonArray &array) {
    // The sorting comes from QJsonObject, which keeps its keys in order. Array elements stay in
    // the order given.
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QByteArray prettySorted(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QJsonValue parse(const QByteArray &data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // The path is empty because the failure concerns the whole text, so the message says "(top
    // level)".
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        throwDataCorrupted({}, QStringLiteral("The given data was not valid JSON."));
    }
    if (document.isArray()) {
        return document.array();
    }
    return document.object();
}

} // namespace json
} // namespace tavlo
