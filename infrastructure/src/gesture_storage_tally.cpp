/*
 * Keeps running totals of the stored gestures, their actions and their JSON size, so that checking
 * a limit does not mean encoding the whole set again. m_entries remembers what each gesture
 * contributed, which lets insert() and remove() correct the two sums exactly. usageWith() works
 * out the totals a change would lead to without altering the tally.
 */
#include "sorvel/infrastructure/gesture_storage_tally.h"

#include <QJsonDocument>

namespace sorvel {

namespace {
// The brackets of the saved array.
constexpr qint64 arrayBrackets = 2;
} // namespace

// The extra byte is for the comma between array elements. Gestures of 100 and 50 bytes count as
// 101 + 51, plus 2 for the brackets, 154 in total; the array itself takes 153, as the last element
// has no comma.
qint64 GestureStorageTally::encodedSize(const GestureInfo &gesture) {
    return QJsonDocument(gesture.toJson()).toJson(QJsonDocument::Compact).size() + 1;
}

void GestureStorageTally::insert(const GestureInfo &gesture) {
    // Takes the old contribution out first, so inserting a known id replaces it and is not counted
    // twice.
    remove(gesture.id);
    const Entry entry{encodedSize(gesture), gesture.actions.size()};
    m_entries.insert(gesture.id, entry);
    m_bytes += entry.bytes;
    m_actions += entry.actions;
}

void GestureStorageTally::remove(const QUuid &id) {
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend()) {
        return;
    }
    // The sums are corrected before the erase, which invalidates `it`.
    m_bytes -= it->bytes;
    m_actions -= it->actions;
    m_entries.erase(it);
}

void GestureStorageTally::rebuild(const QList<GestureInfo> &gestures) {
    m_entries.clear();
    m_bytes = 0;
    m_actions = 0;
    for (const auto &gesture : gestures) {
        insert(gesture);
    }
}

StorageUsage GestureStorageTally::usage() const {
    StorageUsage usage;
    usage.gestures = m_entries.size();
    usage.actions = m_actions;
    usage.gestureJsonBytes = m_bytes + arrayBrackets;
    return usage;
}

StorageUsage GestureStorageTally::usageWith(const QList<GestureInfo> &changes) const {
    StorageUsage usage = this->usage();
    // The latest size seen in this call for each id. With 100 bytes stored and changes to 120 and
    // then 90, the steps are +20 and -30, so the net is -10.
    QHash<QUuid, Entry> replaced;
    for (const auto &gesture : changes) {
        // A change that follows another of the same gesture replaces that one.
        Entry previous;
        if (const auto earlier = replaced.constFind(gesture.id); earlier != replaced.cend()) {
            previous = *earlier;
        } else if (const auto stored = m_entries.constFind(gesture.id); stored != m_entries.cend()) {
            previous = *stored;
        } else {
            // Reached only at the first sight of an id that is not stored; a repeat of it is found
            // in `replaced`.
            ++usage.gestures;
        }
        const Entry next{encodedSize(gesture), gesture.actions.size()};
        usage.gestureJsonBytes += next.bytes - previous.bytes;
        usage.actions += next.actions - previous.actions;
        replaced.insert(gesture.id, next);
    }
    return usage;
}

} // namespace sorvel
