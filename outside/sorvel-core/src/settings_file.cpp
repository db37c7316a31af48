#include "sorvel/core/settings_file.h"

#include "foundation/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <cerrno>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvel {

namespace {

constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;

QString asidePath(const QString &path, const QDateTime &now) {
    const QString base =
        path + QStringLiteral(".damaged-") + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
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

} // namespace

SettingsFileCheck prepareSettingsFile(const QString &path, const QDateTime &now) {
    SettingsFileCheck check;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(path);

    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0) {
        if (errno == ENOENT && !QFileInfo(path).isSymLink()) {
            createEmpty(path);
        }
        return check;
    }

    const auto moveAside = [&](const QString &reason) {
        const QString aside = asidePath(path, now);
        if (::rename(encoded.constData(), QFile::encodeName(aside).constData()) == 0) {
            check.outcome = SettingsFileCheck::Outcome::movedAside;
            check.keptAt = aside;
            check.reason = reason;
            createEmpty(path);
        }
        return check;
    };
    if (!S_ISREG(info.st_mode)) {
        return moveAside(QStringLiteral("it is not a regular file"));
    }
    if (info.st_size > maximumSettingsFileSize) {
        return moveAside(QStringLiteral("it is too large to be read"));
    }
    // Read through a descriptor that is checked again, so that a FIFO put in its place meanwhile cannot block.
    const auto read = foundation::readBoundedRegularFile(path, maximumSettingsFileSize);
    if (const auto *failure = std::get_if<foundation::BoundedFileError>(&read)) {
        // Replaced by something else since the look above.
        return moveAside(failure->kind == foundation::BoundedFileError::Kind::tooLarge
                             ? QStringLiteral("it is too large to be read")
                             : QStringLiteral("it is not a regular file"));
    }
    const QByteArray *data = std::get_if<QByteArray>(&read);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(encoded.constData(), info.st_mode & ownerOnly);
    }
    const QString reason = damage(*data, path);
    if (reason.isEmpty()) {
        return check;
    }
    const QString aside = asidePath(path, now);
    const int fd =
        ::open(QFile::encodeName(aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, ownerOnly);
    if (fd >= 0) {
        qsizetype done = 0;
        while (done < data->size()) {
            const auto written = ::write(fd, data->constData() + done, std::size_t(data->size() - done));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                break;
            }
            done += written;
        }
        const bool complete = done == data->size() && ::fsync(fd) == 0;
        ::close(fd);
        if (complete) {
            check.outcome = SettingsFileCheck::Outcome::copiedAside;
            check.keptAt = aside;
            check.reason = reason;
            return check;
        }
        ::unlink(QFile::encodeName(aside).constData());
    }
    // No room for a copy: the file itself goes aside rather than being replaced later.
    return moveAside(reason);
}

} // namespace sorvel
