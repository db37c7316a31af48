#pragma once

#include "sorvel/core/log_channel.h"
#include "sorvel/core/setting_names.h"
#include "sorvel/core/storage_bounds.h"
#include "sorvel/core/storage_status.h"
#include "sorvel/core/user_defaults.h"

#include <QDateTime>
#include <QString>

namespace sorvel {

// What prepareSettingsFile() found.
struct SettingsFileCheck {
    enum class Outcome {
        // Readable as it stands (or absent, and created empty for the owner only). A reason may still say what
        // the log should hear (a large file whose copy was kept at an earlier start).
        fine,
        // Damaged but readable: a copy was kept aside (now, or at an earlier start for the same content), and the file
        // stays for the settings to read what they can.
        copiedAside,
        // Larger than the program writes, yet sound: it is read whole, and a copy was kept aside in case.
        copiedAsideAndRead,
        // Not read at all (not a regular file, no permission to read it, too large to read, or damaged with no room
        // for a copy): moved aside, and an empty file took its place.
        movedAside,
    };
    Outcome outcome = Outcome::fine;
    // Where the file was kept (copiedAside, copiedAsideAndRead, movedAside; for fine, a copy of a large file kept at
    // an earlier start).
    QString keptAt;
    // Why it was kept aside, for the log.
    QString reason;
};

// How many times the read bound a settings file may be and still be read into memory to be looked at.
inline constexpr qint64 largestReadableSettingsFileFactor = 16;

// Looks at the settings file at `path` before anything reads or writes it, so that nothing the user had is lost to
// a damaged file and nothing hangs on one that is not a regular file:
// - absent: it is created empty, readable and writable by its owner only (it holds URLs and paths);
// - not a regular file (a FIFO, a folder), not readable for want of permission, or larger than
//   largestReadableSettingsFileFactor times the read bound: it is moved aside whole, never read, and an empty file
//   takes its place;
// - damaged (not text, a line that is no setting, cut off before its end, control characters, or what the settings
//   reader refuses): a copy is kept aside whole and the file stays for the settings to read what they can (and
//   write back only what the program knows, see adoptSettingsFileCheck());
// - sound but above the read bound (what the program writes with the stores at `bounds`): it stays and is read, with
//   a copy kept aside in case, told once.
// One copy of each content is kept: a file that is the same as one kept at an earlier start is not copied again (the
// earlier copy is named instead), and one moved aside is not kept twice.
// What is kept aside sits next to the file, named after it and `now` ("Sorvel.conf.damaged-20260301T093005Z", or
// "Sorvel.conf.copy-..." for the copy of a sound file), readable and writable by the owner only. A settings file
// that others may read is made the owner's only.
SettingsFileCheck prepareSettingsFile(const QString &path, const QDateTime &now, const StorageBounds &bounds = {});

// Takes what prepareSettingsFile() found into the settings just read from the file. When a whole copy of the file
// was kept (it is damaged, or larger than the program writes), the settings keep only what `known` names: whatever
// else the file holds is in the copy, and written back it would only grow the file, or be found damaged again. Their
// next sync writes the file whole, so that what is on disk is what the program writes.
void adoptSettingsFileCheck(const SettingsFileCheck &check, SettingsUserDefaults &defaults, const SettingNames &known);

// Tells the log, and `status` for the user, what the check found: nothing when the file was fine.
void reportSettingsFileCheck(const SettingsFileCheck &check, StorageStatus &status, const LogChannel &log);

} // namespace sorvel
