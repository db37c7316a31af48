#pragma once

#include "sorvel/core/decoding_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Small helpers that read JSON values and fail with the decoding error of the right kind and path.
namespace sorvel::json {

inline QString childPath(const QString &path, const QString &key) {
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

inline QString indexPath(const QString &path, qsizetype index) {
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString typeName(const QJsonValue &value);

QJsonObject requireObject(const QJsonValue &value, const QString &path);
QJsonArray requireArray(const QJsonValue &value, const QString &path);
// The key's value; missing: key not found; null: value not found.
QJsonValue requireKey(const QJsonObject &object, const QString &key, const QString &path, const QString &expected);
QString requireString(const QJsonObject &object, const QString &key, const QString &path);
bool requireBool(const QJsonObject &object, const QString &key, const QString &path);
double requireDouble(const QJsonObject &object, const QString &key, const QString &path);
QString stringValue(const QJsonValue &value, const QString &path);

} // namespace sorvel::json
