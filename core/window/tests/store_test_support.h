/*
 * Reads and writes whole files without reporting failure: an unreadable file looks like an empty
 * one, and writing replaces earlier contents.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers shared by the store tests.
inline QByteArray fileContents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(data);
    }
}
