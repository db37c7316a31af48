/*
 * Reads and writes a file that holds one JSON array, as a whole each time. A missing file gives no
 * value, while one that cannot be read or holds something other than an array throws. File trouble
 * surfaces as FileStoreError, bad content as a JSON decoding error.
 */
#include "tavlo/json_array_file.h"

#include "tavlo/json_coding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavlo {

FileStoreError::FileStoreError(Kind kind, QString path, QString reason)
    : m_kind(kind), m_path(std::move(path)), m_reason(std::move(reason)) {
    const char *what = kind == Kind::readFailed                ? "could not read "
                       : kind == Kind::directoryCreationFailed ? "could not create the folder of "
                                                               : "could not write ";
    m_what = QByteArray(what) + m_path.toUtf8() + ": " + m_reason.toUtf8();
}

std::optional<QJsonArray> JsonArrayFile::read() const {
    const QFileInfo info(m_path);
    if (!info.exists()) {
        return std::nullopt;
    }
    QFile file(m_path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        throw FileStoreError(FileStoreError::Kind::readFailed, m_path,
                             info.isDir() ? QStringLiteral("it is a folder") : file.errorString());
    }
    const QByteArray data = file.readAll();
    // readAll() has no failure result of its own and may return partial data, so the error state
    // is checked before anything is parsed.
    if (file.error() != QFileDevice::NoError) {
        throw FileStoreError(FileStoreError::Kind::readFailed, m_path, file.errorString());
    }
    const QJsonValue document = json::parse(data);
    if (!document.isArray()) {
        json::throwTypeMismatch({}, QStringLiteral("an array"), document);
    }
    return document.toArray();
}

void JsonArrayFile::write(const QJsonArray &array) const {
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        throw FileStoreError(FileStoreError::Kind::directoryCreationFailed, m_path, folder);
    }
    const QByteArray data = json::prettySorted(array);
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(), so
    // a failure in any of these steps leaves the previous content. The short circuit keeps a short
    // write from being committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        throw FileStoreError(FileStoreError::Kind::writeFailed, m_path, file.errorString());
    }
}

} // namespace tavlo
