#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/storage_bounds.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace sorvel {

// How much the stored gestures take as they are saved, kept up to date gesture by gesture, so that a change can be
// checked against the store-wide bounds without encoding every gesture again.
class GestureStorageTally {
public:
    // Counts the gesture, in place of a counted one with its identifier.
    void insert(const GestureInfo &gesture);
    void remove(const QUuid &id);
    void rebuild(const QList<GestureInfo> &gestures);

    StorageUsage usage() const;
    // The usage once `changes` are stored: each takes the place of the counted gesture with its identifier, or
    // comes in addition.
    StorageUsage usageWith(const QList<GestureInfo> &changes) const;

    // Bytes the gesture takes in the saved JSON array, its separator included.
    static qint64 encodedSize(const GestureInfo &gesture);

private:
    struct Entry {
        qint64 bytes = 0;
        qsizetype actions = 0;
    };
    QHash<QUuid, Entry> m_entries;
    qint64 m_bytes = 0;
    qsizetype m_actions = 0;
};

} // namespace sorvel
