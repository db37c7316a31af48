#pragma once

#include <QJsonArray>
#include <QString>

#include <exception>
#include <optional>

namespace tavlo {

// A file that could not be read or written, or whose folder could not be made.
class FileStoreError : public std::exception {
public:
    enum class Kind { readFailed, directoryCreationFailed, writeFailed };

    FileStoreError(Kind kind, QString path, QString reason);

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_path;
    QString m_reason;
    QByteArray m_what;
};

// The file under one of the library's JSON stores: one array, written whole, atomically, indented with sorted
// keys; read whole on every call. Nothing is cached.
class JsonArrayFile {
public:
    explicit JsonArrayFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // None when nothing exists at the path (and nothing is created). A file that cannot be read throws
    // FileStoreError; one that is not a JSON array throws JsonDecodingError.
    std::optional<QJsonArray> read() const;
    // Creates the folder (with its parents) when missing, then replaces the file in one step: a reader sees the
    // old or the new content, never a part. Throws FileStoreError.
    void write(const QJsonArray &array) const;

private:
    QString m_path;
};

} // namespace tavlo
