#pragma once

#include "tavlo/geometry.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <optional>

namespace tavlo {

// Why a JSON value could not be read. The coding path names the keys (and "Index N" for array elements) from the
// top of the document down to the value at fault.
class JsonDecodingError : public std::exception {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    JsonDecodingError(Kind kind, QStringList codingPath, QString description);

    Kind kind() const { return m_kind; }
    const QStringList &codingPath() const { return m_codingPath; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_description;
    QByteArray m_what;
};

// A value that JSON cannot hold (a number that is not finite).
class JsonEncodingError : public std::exception {
public:
    JsonEncodingError(QStringList codingPath, QString description);

    const QStringList &codingPath() const { return m_codingPath; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QStringList m_codingPath;
    QString m_description;
    QByteArray m_what;
};

namespace json {
using CodingPath = QStringList;
}

// JSON reading of the library's values: every type with a JSON form specializes this. Failures throw
// JsonDecodingError.
template <class T> T fromJson(const QJsonValue &value, const json::CodingPath &path = {});

namespace json {

CodingPath appended(const CodingPath &path, const QString &key);
CodingPath appendedIndex(const CodingPath &path, qsizetype index);

// The description of a value with cases whose object holds no case key or more than one.
QString invalidNumberOfKeysDescription();

[[noreturn]] void throwTypeMismatch(const CodingPath &path, const QString &expected, const QJsonValue &found);
[[noreturn]] void throwDataCorrupted(const CodingPath &path, const QString &description);

// Reads of one value. A null where a value is required is "value not found"; a value of another JSON type is a
// type mismatch; a number that does not fit the integer type is "data corrupted".
double readDouble(const QJsonValue &value, const CodingPath &path);
qint64 readInt64(const QJsonValue &value, const CodingPath &path);
qint32 readInt32(const QJsonValue &value, const CodingPath &path);
quint32 readUInt32(const QJsonValue &value, const CodingPath &path);
bool readBool(const QJsonValue &value, const CodingPath &path);
QString readString(const QJsonValue &value, const CodingPath &path);
// 36 characters in groups of 8, 4, 4, 4 and 12 hexadecimal digits, either case.
QUuid readUuid(const QJsonValue &value, const CodingPath &path);
Point readPoint(const QJsonValue &value, const CodingPath &path);
Size readSize(const QJsonValue &value, const CodingPath &path);
Rect readRect(const QJsonValue &value, const CodingPath &path);
// Seconds since 1 January 2001 00:00:00 UTC.
QDateTime readDate(const QJsonValue &value, const CodingPath &path);

// An object at a coding path, with reads of its keys. Constructing it from anything but an object is a type
// mismatch; a required key that is missing is "key not found".
class ObjectReader {
public:
    ObjectReader(const QJsonValue &value, CodingPath path);

    const QJsonObject &object() const { return m_object; }
    const CodingPath &path() const { return m_path; }
    CodingPath pathOf(const QString &key) const { return appended(m_path, key); }
    bool contains(const QString &key) const { return m_object.contains(key); }
    QJsonValue require(const QString &key) const;
    // Missing or null: nothing.
    std::optional<QJsonValue> optional(const QString &key) const;

    template <class T> T decode(const QString &key) const { return fromJson<T>(require(key), pathOf(key)); }
    template <class T> std::optional<T> decodeIfPresent(const QString &key) const {
        const auto value = optional(key);
        if (!value) {
            return std::nullopt;
        }
        return fromJson<T>(*value, pathOf(key));
    }

private:
    QJsonObject m_object;
    CodingPath m_path;
};

// The one-key-per-case form: {"caseName": {payload}}. Only keys named in `caseNames` count; anything but exactly
// one of them is a type mismatch with invalidNumberOfKeysDescription(). The value under the case key must be an
// object (its contents are the caller's to read or to ignore).
struct CaseReader {
    qsizetype index;
    QString name;
    ObjectReader payload;
};
CaseReader readCase(const QJsonValue &value, const CodingPath &path, const QStringList &caseNames);

template <class T> QList<T> readArray(const QJsonValue &value, const CodingPath &path) {
    if (value.isNull() || value.isUndefined()) {
        throw JsonDecodingError(JsonDecodingError::Kind::valueNotFound, path,
                                QStringLiteral("Expected an array but found null instead."));
    }
    if (!value.isArray()) {
        throwTypeMismatch(path, QStringLiteral("an array"), value);
    }
    const QJsonArray array = value.toArray();
    QList<T> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        result.append(fromJson<T>(array.at(i), appendedIndex(path, i)));
    }
    return result;
}

// Writes. Numbers that are not finite cannot be written and throw JsonEncodingError.
QJsonValue number(double value, const CodingPath &path = {});
QJsonArray point(Point value, const CodingPath &path = {});
QJsonArray size(Size value, const CodingPath &path = {});
QJsonArray rect(const Rect &value, const CodingPath &path = {});
// Upper case, hyphenated, without braces.
QString uuidText(const QUuid &uuid);
QJsonValue date(const QDateTime &value);
// {name: payload}
QJsonObject caseObject(const QString &name, const QJsonObject &payload = {});

template <class T, class Encode> QJsonArray array(const QList<T> &values, Encode encode) {
    QJsonArray result;
    for (const auto &value : values) {
        result.append(encode(value));
    }
    return result;
}

// Indented output with the keys of every object in ascending order: the form of every file this library writes.
QByteArray prettySorted(const QJsonArray &array);
QByteArray prettySorted(const QJsonObject &object);
// Parses a whole document; anything that is not JSON is "data corrupted".
QJsonValue parse(const QByteArray &data);

} // namespace json
} // namespace tavlo
