#pragma once

#include <QDateTime>
#include <QString>

namespace sorvel {

// What prepareSettingsFile() found.
struct SettingsFileCheck {
    enum class Outcome {
        // Readable as it stands (or absent, and created empty for the owner only).
        fine,
        // Damaged but readable: a copy was kept aside, and the file stays for the settings to read what they can.
        copiedAside,
        // Not a regular file, or too large to read: moved aside, and an empty file took its place.
        movedAside,
    };
    Outcome outcome = Outcome::fine;
    // Where the damaged file was kept (copiedAside, movedAside).
    QString keptAt;
    // Why it was kept aside, for the log.
    QString reason;
};

// Larger than any settings file the program writes by far: what is larger is not read.
inline constexpr qint64 maximumSettingsFileSize = 16 * 1024 * 1024;

// Looks at the settings file at `path` before anything reads or writes it, so that nothing the user had is lost to
// a damaged file and nothing hangs on one that is not a regular file:
// - absent: it is created empty, readable and writable by its owner only (it holds URLs and paths);
// - not a regular file (a FIFO, a folder), or larger than maximumSettingsFileSize: it is moved aside whole, never
//   opened for reading, and an empty file takes its place;
// - damaged (not text, a line that is no setting, cut off before its end, or what the settings reader refuses): a
//   copy is kept aside whole and the file stays where it is.
// What is kept aside sits next to the file, named after it and `now` ("Sorvel.conf.damaged-20260301T093005Z"). A
// file that others may read is made the owner's only.
SettingsFileCheck prepareSettingsFile(const QString &path, const QDateTime &now);

} // namespace sorvel
