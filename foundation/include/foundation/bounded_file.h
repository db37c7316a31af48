#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace foundation {

struct BoundedFileError {
    enum class Kind {
        // Nothing is at the path (or a symbolic link there leads nowhere).
        missing,
        // A folder, pipe, socket or device: opening one for reading can block for ever or never end.
        notRegularFile,
        tooLarge,
        unreadable,
    };

    Kind kind;
    QString description;

    friend bool operator==(const BoundedFileError &, const BoundedFileError &) = default;
};

using BoundedFileResult = std::variant<QByteArray, BoundedFileError>;

// Reads a file that came from outside the program (desktop entries, icons, imports): symbolic links are followed,
// and what they lead to must be a regular file of at most `maximumBytes` bytes. The type is checked before the file
// is opened, and again on the opened file, so a pipe put in its place meanwhile is refused rather than waited on.
BoundedFileResult readBoundedRegularFile(const QString &path, qint64 maximumBytes);

} // namespace foundation
