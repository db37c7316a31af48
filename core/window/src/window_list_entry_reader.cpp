/*
 * Turns a loosely typed window list entry into a typed snapshot, or into an outcome saying why it
 * was not used. Checks run in a fixed order: layer and bounds, the caller's admission test, the
 * owner, and last the exclusion filter, which needs the fields gathered before it. Optional fields
 * that are missing or of the wrong type are left unset and do not reject the entry.
 */
#include "tavlo/window_list_entry_reader.h"

namespace tavlo {

// Any single match excludes the window. An unknown window id or bundle identifier cannot match, so
// such a window is not excluded on that ground.
bool WindowQueryFilter::excludes(qint32 ownerPID, std::optional<quint32> id,
                                 const std::optional<QString> &ownerBundleID, bool isMinimized) const {
    if (excludedOwnerPIDs.contains(ownerPID)) {
        return true;
    }
    if (id && excludedWindowIDs.contains(*id)) {
        return true;
    }
    if (ownerBundleID && excludedBundleIdentifiers.contains(*ownerBundleID)) {
        return true;
    }
    // Being minimized counts only when the filter asks for it.
    return excludesMinimized && isMinimized;
}

namespace {

// A number in the entry's sense: any numeric variant, booleans included; a number held as text is not one.
bool isNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value) {
    // The exact type is tested because QVariant would also convert a number to text, and a numeric
    // title would then pass as one.
    return value.typeId() == QMetaType::QString;
}

std::optional<QString> optionalText(const WindowListEntry &entry, const QString &key) {
    const QVariant value = entry.value(key);
    return isText(value) ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QVariantMap rectDictionary(const Rect &rect) {
    return {{QStringLiteral("X"), rect.origin.x},
            {QStringLiteral("Y"), rect.origin.y},
            {QStringLiteral("Width"), rect.size.width},
            {QStringLiteral("Height"), rect.size.height}};
}

// All four parts must be numbers, so a map without "Height" yields nothing instead of a rectangle
// of zero height.
std::optional<Rect> rectFromDictionary(const QVariant &value) {
    if (value.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    double parts[4] = {};
    const QString keys[4] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                             QStringLiteral("Height")};
    for (int i = 0; i < 4; ++i) {
        const QVariant part = map.value(keys[i]);
        // A missing key gives an invalid QVariant, which fails this test too, so absence needs no
        // check of its own. The order of keys must match the Rect constructor: x, y, width,
        // height.
        if (!isNumber(part)) {
            return std::nullopt;
        }
        parts[i] = part.toDouble();
    }
    return Rect(parts[0], parts[1], parts[2], parts[3]);
}

WindowEntryReading readWindowEntry(const WindowListEntry &entry,
                                   const std::function<bool(qint64 layer, const Rect &bounds)> &admits,
                                   const BundleIdentifierProvider &bundleIdentifiers, const WindowQueryFilter &filter) {
    const QVariant layer = entry.value(WindowListKeys::layer());
    if (!isNumber(layer)) {
        return {WindowEntryOutcome::unusable, std::nullopt};
    }
    const auto bounds = rectFromDictionary(entry.value(WindowListKeys::bounds()));
    if (!bounds) {
        return {WindowEntryOutcome::unusable, std::nullopt};
    }
    WindowSnapshot snapshot;
    snapshot.layer = layer.toLongLong();
    snapshot.bounds = *bounds;
    // Admission comes before the owner check, so missingOwner is reported only for windows the
    // caller cares about. It also spares rejected entries the bundle identifier lookup.
    if (!admits(snapshot.layer, snapshot.bounds)) {
        return {WindowEntryOutcome::notAdmitted, std::nullopt};
    }
    const QVariant owner = entry.value(WindowListKeys::ownerPID());
    if (!isNumber(owner)) {
        return {WindowEntryOutcome::missingOwner, std::nullopt};
    }
    snapshot.ownerPID = static_cast<qint32>(owner.toLongLong());
    // The window number is optional: without it the snapshot keeps no id, and the filter cannot
    // exclude it by id.
    if (const QVariant number = entry.value(WindowListKeys::number()); isNumber(number)) {
        snapshot.id = static_cast<quint32>(number.toLongLong());
    }
    snapshot.ownerName = optionalText(entry, WindowListKeys::ownerName());
    snapshot.title = optionalText(entry, WindowListKeys::name());
    const QVariant minimized = entry.value(WindowListKeys::isMinimized());
    // A missing or non-numeric flag counts as not minimized. Booleans are accepted as numbers, so
    // true becomes 1 and passes the test.
    const bool isMinimized = isNumber(minimized) && minimized.toDouble() != 0;
    // Must come before the filter, which compares this value with the excluded bundle identifiers.
    snapshot.ownerBundleID = bundleIdentifiers.bundleIdentifierOfWindow(snapshot.ownerPID, snapshot.id);
    if (filter.excludes(snapshot.ownerPID, snapshot.id, snapshot.ownerBundleID, isMinimized)) {
        return {WindowEntryOutcome::excluded, std::nullopt};
    }
    return {WindowEntryOutcome::read, std::move(snapshot)};
}

} // namespace tavlo
