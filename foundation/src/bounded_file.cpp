/*
 * Reads a whole regular file into memory, up to a limit set by the caller, and returns either its
 * bytes or an error with a kind and a text. The path is checked before the open, and the open
 * descriptor is checked again, because the path may name a different file by then. The reported
 * size only picks the first buffer; the count of bytes actually read decides whether the limit was
 * kept.
 */
#include "foundation/bounded_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace foundation {

namespace {

BoundedFileError failure(BoundedFileError::Kind kind, const QString &description) {
    return BoundedFileError{kind, description};
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file of exactly maximumBytes passes. The type is tested first, as st_size is a meaningful
// length only for some kinds of file.
std::optional<BoundedFileError> checkStatus(const struct stat &status, qint64 maximumBytes) {
    if (!S_ISREG(status.st_mode)) {
        return failure(BoundedFileError::Kind::notRegularFile, QStringLiteral("not a regular file"));
    }
    if (status.st_size > maximumBytes) {
        return failure(BoundedFileError::Kind::tooLarge,
                       QStringLiteral("the file is larger than %1 bytes").arg(maximumBytes));
    }
    return std::nullopt;
}

} // namespace

BoundedFileResult readBoundedRegularFile(const QString &path, qint64 maximumBytes) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    // An empty path skips stat() and counts as missing. stat() follows symbolic links, so a link
    // to a regular file is accepted and a dangling one is missing.
    if (path.isEmpty() || ::stat(encoded.constData(), &status) != 0) {
        const int error = path.isEmpty() ? ENOENT : errno;
        return failure(error == ENOENT || error == ENOTDIR ? BoundedFileError::Kind::missing
                                                           : BoundedFileError::Kind::unreadable,
                       systemError(error));
    }
    if (auto problem = checkStatus(status, maximumBytes)) {
        return *problem;
    }
    // Non-blocking: should a pipe have replaced the file since the check, the open returns at once instead of
    // waiting for a writer. Regular files ignore the flag.
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        return failure(error == ENOENT ? BoundedFileError::Kind::missing : BoundedFileError::Kind::unreadable,
                       systemError(error));
    }
    // Closes the descriptor on every return below; error texts are built from errno before that
    // close can change it.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    if (::fstat(descriptor, &status) != 0) {
        return failure(BoundedFileError::Kind::unreadable, systemError(errno));
    }
    if (auto problem = checkStatus(status, maximumBytes)) {
        return *problem;
    }
    // One byte past the limit tells a file that grew after it was looked at.
    QByteArray data;
    // With a limit of 100, a 40-byte file gets 41 bytes of room, so the read that returns 0 ends
    // the loop without growing the buffer. A file that reports size 0 yet has content starts at 1
    // byte and doubles up to 64, then 101.
    data.resize(static_cast<qsizetype>(std::min<qint64>(status.st_size, maximumBytes) + 1));
    qsizetype filled = 0;
    while (filled < data.size()) {
        const auto count = ::read(descriptor, data.data() + filled, static_cast<size_t>(data.size() - filled));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return failure(BoundedFileError::Kind::unreadable, systemError(errno));
        }
        if (count == 0) {
            break;
        }
        filled += count;
        if (filled == data.size() && filled <= maximumBytes) {
            // The file grew while being read; keep reading up to one byte past the limit.
            data.resize(static_cast<qsizetype>(std::min<qint64>(maximumBytes + 1, 2 * static_cast<qint64>(filled))));
        }
    }
    if (filled > maximumBytes) {
        return failure(BoundedFileError::Kind::tooLarge,
                       QStringLiteral("the file is larger than %1 bytes").arg(maximumBytes));
    }
    data.truncate(filled);
    return data;
}

} // namespace foundation
