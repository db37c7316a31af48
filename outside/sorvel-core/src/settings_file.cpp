#include "sorvel/core/settings_file.h"

#include "foundation/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvel {

namespace {

constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;

// `label` says why it was kept: "damaged", or "copy" for a sound file kept in case.
QString asidePath(const QString &path, const QDateTime &now, const QString &label = QStringLiteral("damaged")) {
    const QString base = path + QLatin1Char('.') + label + QLatin1Char('-') +
                         now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString candidate = base;
    for (int number = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++number) {
        candidate = base + QLatin1Char('-') + QString::number(number);
    }
    return candidate;
}

bool createEmpty(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Why the text cannot be the settings file the program wrote, or empty when it can.
QString damage(const QByteArray &data, const QString &path) {
    if (data.isEmpty()) {
        return {};
    }
    if (data.contains('\0')) {
        return QStringLiteral("it holds binary data");
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    if (decoder.hasError()) {
        return QStringLiteral("it is not text");
    }
    // A last line without a line break is no damage (editors leave it off); a file cut off inside a key or a section
    // header is found by the line rules below, and one cut inside a value by the store that reads the value.
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (const auto &raw : lines) {
        const auto line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) ? !line.endsWith(QLatin1Char(']')) : !line.contains(QLatin1Char('='))) {
            return QStringLiteral("a line is not a setting");
        }
        for (const QChar character : line) {
            if (character.category() == QChar::Other_Control && character != QLatin1Char('\t') &&
                character != QLatin1Char('\r')) {
                return QStringLiteral("it holds control characters");
            }
        }
    }
    if (QSettings(path, QSettings::IniFormat).status() == QSettings::FormatError) {
        return QStringLiteral("the settings reader refuses it");
    }
    return {};
}

// A copy of `data` at `aside`, for the owner only, whole or not at all.
bool writeCopy(const QString &aside, const QByteArray &data) {
    const QByteArray asideEncoded = QFile::encodeName(aside);
    const int fd = ::open(asideEncoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, ownerOnly);
    if (fd < 0) {
        return false;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        const auto written = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += written;
    }
    const bool complete = done == data.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!complete) {
        ::unlink(asideEncoded.constData());
    }
    return complete;
}

// The regular file at `path` (not a link), opened for reading without waiting; -1 when it is none.
int openKeptFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The next `size` bytes of `fd` into `buffer`, or false when the file ends or fails first.
bool readChunk(int fd, char *buffer, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const auto got = ::read(fd, buffer + done, std::size_t(size - done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += got;
    }
    return true;
}

constexpr qsizetype comparedChunk = 1 << 20;

// Whether the file at `path` holds `data` and nothing more, read a chunk at a time.
bool holds(const QString &path, const QByteArray &data) {
    const int fd = openKeptFile(path);
    if (fd < 0) {
        return false;
    }
    QByteArray chunk(comparedChunk, Qt::Uninitialized);
    bool same = true;
    for (qsizetype offset = 0; same && offset < data.size(); offset += comparedChunk) {
        const qsizetype size = std::min(comparedChunk, data.size() - offset);
        same = readChunk(fd, chunk.data(), size) &&
               std::memcmp(chunk.constData(), data.constData() + offset, std::size_t(size)) == 0;
    }
    char extra = 0;
    same = same && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    return same;
}

// Whether two files hold the same bytes, read a chunk at a time.
bool sameContents(const QString &first, const QString &second) {
    const int firstFd = openKeptFile(first);
    const int secondFd = openKeptFile(second);
    bool same = firstFd >= 0 && secondFd >= 0;
    QByteArray firstChunk(comparedChunk, Qt::Uninitialized);
    QByteArray secondChunk(comparedChunk, Qt::Uninitialized);
    while (same) {
        const auto got = ::read(firstFd, firstChunk.data(), std::size_t(comparedChunk));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            same = false;
        } else if (got == 0) {
            char extra = 0;
            same = ::read(secondFd, &extra, 1) == 0;
            break;
        } else {
            same = readChunk(secondFd, secondChunk.data(), got) &&
                   std::memcmp(firstChunk.constData(), secondChunk.constData(), std::size_t(got)) == 0;
        }
    }
    for (const int fd : {firstFd, secondFd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return same;
}

// What was kept aside from the settings file at `path` at earlier starts, damaged or copied, newest first.
QFileInfoList keptFiles(const QString &path) {
    const QFileInfo file(path);
    return QDir(file.absolutePath())
        .entryInfoList({file.fileName() + QStringLiteral(".damaged-*"), file.fileName() + QStringLiteral(".copy-*")},
                       QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
}

// A file kept at an earlier start that holds `data`, so that a file read at every start is not copied at every
// start; empty when there is none.
QString earlierCopy(const QString &path, const QByteArray &data) {
    for (const auto &kept : keptFiles(path)) {
        if (kept.size() == data.size() && holds(kept.absoluteFilePath(), data)) {
            return kept.absoluteFilePath();
        }
    }
    return {};
}

// Another file kept at an earlier start with the same bytes as the one just kept at `kept`; empty when there is none.
QString earlierKeptFile(const QString &path, const QString &kept) {
    const QFileInfo keptInfo(kept);
    for (const auto &earlier : keptFiles(path)) {
        if (earlier.absoluteFilePath() != keptInfo.absoluteFilePath() && earlier.size() == keptInfo.size() &&
            sameContents(earlier.absoluteFilePath(), kept)) {
            return earlier.absoluteFilePath();
        }
    }
    return {};
}

// Why the regular file cannot be opened for reading, or none when it can. Opened without waiting, in case it
// stopped being a regular file since it was looked at.
std::optional<QString> openingRefusal(const QByteArray &encoded) {
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    const int error = errno;
    if (error == EACCES || error == EPERM) {
        return QStringLiteral("Sorvel has no permission to read it");
    }
    if (error == ENOENT) {
        return std::nullopt;
    }
    return QStringLiteral("it could not be opened: ") + QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SettingsFileCheck prepareSettingsFile(const QString &path, const QDateTime &now, const StorageBounds &bounds) {
    SettingsFileCheck check;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(path);
    const qint64 readBound = bounds.settingsFileReadBound();
    const qint64 largestReadable = largestReadableSettingsFileFactor * readBound;

    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0) {
        if (errno == ENOENT && !QFileInfo(path).isSymLink()) {
            createEmpty(path);
        }
        return check;
    }

    const auto moveAside = [&](const QString &reason) {
        const QString aside = asidePath(path, now);
        const QByteArray asideEncoded = QFile::encodeName(aside);
        if (::rename(encoded.constData(), asideEncoded.constData()) == 0) {
            // What was kept may hold URLs and paths, and may have been unreadable even to its owner.
            struct stat kept {};
            if (::lstat(asideEncoded.constData(), &kept) == 0 && !S_ISLNK(kept.st_mode)) {
                ::chmod(asideEncoded.constData(), S_ISDIR(kept.st_mode) ? S_IRWXU : ownerOnly);
            }
            check.outcome = SettingsFileCheck::Outcome::movedAside;
            check.keptAt = aside;
            check.reason = reason;
            // Kept already at an earlier start (the user put the kept file back, say): one copy is enough.
            if (const QString earlier = earlierKeptFile(path, aside); !earlier.isEmpty()) {
                ::unlink(asideEncoded.constData());
                check.keptAt = earlier;
            }
            createEmpty(path);
        }
        return check;
    };
    if (!S_ISREG(info.st_mode)) {
        return moveAside(QStringLiteral("it is not a regular file"));
    }
    if (info.st_size > largestReadable) {
        return moveAside(QStringLiteral("it is too large to be read"));
    }
    if (const auto refusal = openingRefusal(encoded)) {
        return moveAside(*refusal);
    }
    // Read through a descriptor that is checked again, so that a FIFO put in its place meanwhile cannot block.
    const auto read = foundation::readBoundedRegularFile(path, largestReadable);
    if (const auto *failure = std::get_if<foundation::BoundedFileError>(&read)) {
        // Replaced by something else since the look above, or the reading failed.
        switch (failure->kind) {
        case foundation::BoundedFileError::Kind::tooLarge:
            return moveAside(QStringLiteral("it is too large to be read"));
        case foundation::BoundedFileError::Kind::unreadable:
            return moveAside(QStringLiteral("it could not be read: ") + failure->description);
        case foundation::BoundedFileError::Kind::missing:
            return check;
        case foundation::BoundedFileError::Kind::notRegularFile:
            break;
        }
        return moveAside(QStringLiteral("it is not a regular file"));
    }
    const QByteArray *data = std::get_if<QByteArray>(&read);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(encoded.constData(), info.st_mode & ownerOnly);
    }
    const bool aboveReadBound = data->size() > readBound;
    QString reason = damage(*data, path);
    if (reason.isEmpty() && !aboveReadBound) {
        return check;
    }
    // Damaged at any size, it is read as far as it goes: what the program does not know of it is not written back,
    // so it stays only in the copy.
    const bool precaution = reason.isEmpty();
    if (precaution) {
        reason = QStringLiteral("it is larger than the program writes");
    }
    // One copy of each content: a file read again at a later start, unchanged, is not copied again.
    if (const QString kept = earlierCopy(path, *data); !kept.isEmpty()) {
        check.keptAt = kept;
        if (precaution) {
            // Told once: the user heard of it when the copy was made.
            check.reason = reason + QStringLiteral(", and a copy was kept at an earlier start");
        } else {
            check.outcome = SettingsFileCheck::Outcome::copiedAside;
            check.reason = reason;
        }
        return check;
    }
    const QString aside = asidePath(path, now, precaution ? QStringLiteral("copy") : QStringLiteral("damaged"));
    if (writeCopy(aside, *data)) {
        check.outcome =
            precaution ? SettingsFileCheck::Outcome::copiedAsideAndRead : SettingsFileCheck::Outcome::copiedAside;
        check.keptAt = aside;
        check.reason = reason;
        return check;
    }
    // A sound file is read all the same: without a copy it is still better read than lost.
    if (precaution) {
        check.reason = reason + QStringLiteral(", and no copy of it could be kept");
        return check;
    }
    // No room for a copy: the file itself goes aside rather than being replaced later.
    return moveAside(reason);
}

void adoptSettingsFileCheck(const SettingsFileCheck &check, SettingsUserDefaults &defaults, const SettingNames &known) {
    if (check.keptAt.isEmpty() || check.outcome == SettingsFileCheck::Outcome::movedAside) {
        return;
    }
    defaults.setKeptCopy(check.keptAt);
    removeUnknownSettings(defaults, known);
}

void reportSettingsFileCheck(const SettingsFileCheck &check, StorageStatus &status, const LogChannel &log) {
    using Reading = StorageStatus::KeptAsideSettingsFile::Reading;
    const QString keptAs = QFileInfo(check.keptAt).fileName();
    switch (check.outcome) {
    case SettingsFileCheck::Outcome::fine:
        if (!check.reason.isEmpty()) {
            log.warning(QStringLiteral("The settings file is read whole: ") + check.reason);
        }
        return;
    case SettingsFileCheck::Outcome::copiedAside:
        log.error(QStringLiteral("The settings file is damaged and read as far as it goes; a copy was kept as %1: %2")
                      .arg(keptAs, check.reason));
        status.reportSettingsFileKeptAside({Reading::readInPart, check.keptAt, check.reason});
        return;
    case SettingsFileCheck::Outcome::copiedAsideAndRead:
        log.warning(
            QStringLiteral("The settings file is read whole; a copy was kept as %1: %2").arg(keptAs, check.reason));
        status.reportSettingsFileKeptAside({Reading::readWhole, check.keptAt, check.reason});
        return;
    case SettingsFileCheck::Outcome::movedAside:
        log.error(QStringLiteral("The settings file could not be read and was moved aside as %1: %2")
                      .arg(keptAs, check.reason));
        status.reportSettingsFileKeptAside({Reading::notRead, check.keptAt, check.reason});
        return;
    }
}

} // namespace sorvel
