/*
 * Supplies the fixed facts the dashboard shows for each permission type: text keys, symbol, sort
 * order, requirement and category. It also converts requirements and categories to strings and
 * back. The reverse conversions search the lists of all values using the forward ones, so each
 * spelling is written down once. A new enumerator has to be added to both the switch and the list.
 */
#include "permissions_dashboard/permission_display_metadata.h"

namespace sorvel {

using Kind = grantel::PermissionType::Kind;

QString rawValue(PermissionRequirement requirement) {
    switch (requirement) {
    case PermissionRequirement::required:
        return QStringLiteral("required");
    case PermissionRequirement::recommended:
        return QStringLiteral("recommended");
    case PermissionRequirement::optional:
        return QStringLiteral("optional");
    }
    // Only a value outside the enumerators gets here, and the empty string matches no valid
    // spelling.
    return {};
}

// Matching is exact and case-sensitive: recommended is found, while Recommended and the empty
// string give nullopt.
std::optional<PermissionRequirement> permissionRequirementFromRawValue(const QString &raw) {
    for (auto requirement : allPermissionRequirements()) {
        if (rawValue(requirement) == raw) {
            return requirement;
        }
    }
    return std::nullopt;
}

// An enumerator left out of this list could still be turned into a string but not be read back.
QList<PermissionRequirement> allPermissionRequirements() {
    return {PermissionRequirement::required, PermissionRequirement::recommended, PermissionRequirement::optional};
}

QString rawValue(PermissionCategory category) {
    switch (category) {
    case PermissionCategory::input:
        return QStringLiteral("input");
    case PermissionCategory::capture:
        return QStringLiteral("capture");
    case PermissionCategory::personalData:
        // The spelling has an underscore, unlike the enumerator, so the string cannot be derived
        // from the name in code.
        return QStringLiteral("personal_data");
    case PermissionCategory::system:
        return QStringLiteral("system");
    case PermissionCategory::communications:
        return QStringLiteral("communications");
    case PermissionCategory::automation:
        return QStringLiteral("automation");
    }
    return {};
}

// Works as for requirements: the first category whose string equals the input, or nullopt for
// unknown text.
std::optional<PermissionCategory> permissionCategoryFromRawValue(const QString &raw) {
    for (auto category : allPermissionCategories()) {
        if (rawValue(category) == raw) {
            return category;
        }
    }
    return std::nullopt;
}

// The order does not affect parsing, since the strings are distinct.
QList<PermissionCategory> allPermissionCategories() {
    return {PermissionCategory::input,  PermissionCategory::capture,        PermissionCategory::personalData,
            PermissionCategory::system, PermissionCategory::communications, PermissionCategory::automation};
}

namespace {

// Builds the entry for a built-in type from a single word: camera becomes
// permissions.type.camera.title and permissions.type.camera.description. The word is therefore
// part of the string table's keys, and changing it loses the texts.
PermissionDisplayMetadata plain(const char16_t *word, const char16_t *symbol, int sortOrder,
                                PermissionRequirement requirement, PermissionCategory category) {
    const auto base = QStringLiteral("permissions.type.") + QString::fromUtf16(word);
    return {base + QStringLiteral(".title"),
            base + QStringLiteral(".description"),
            QString::fromUtf16(symbol),
            sortOrder,
            requirement,
            category};
}

} // namespace

// Built-in types come from the table below; a custom type gets generic values and a key made from
// its identifier.
PermissionDisplayMetadata displayMetadata(const grantel::PermissionType &type) {
    using R = PermissionRequirement;
    using C = PermissionCategory;
    // Sort orders run from 0 to 14 without repeats but do not follow the order of the cases:
    // speech recognition is 5 and photos 6, ahead of contacts at 7. A new type needs a number of
    // its own to keep the order unambiguous.
    switch (type.kind()) {
    case Kind::accessibility:
        return plain(u"accessibility", u"accessibility", 0, R::required, C::input);
    case Kind::inputMonitoring:
        return plain(u"input_monitoring", u"keyboard", 1, R::recommended, C::input);
    case Kind::screenRecording:
        return plain(u"screen_recording", u"record.circle", 2, R::recommended, C::capture);
    case Kind::camera:
        return plain(u"camera", u"camera", 3, R::optional, C::capture);
    case Kind::microphone:
        return plain(u"microphone", u"mic", 4, R::optional, C::capture);
    case Kind::contacts:
        return plain(u"contacts", u"person.crop.circle", 7, R::optional, C::personalData);
    case Kind::calendars:
        return plain(u"calendars", u"calendar", 8, R::optional, C::personalData);
    case Kind::reminders:
        return plain(u"reminders", u"list.bullet", 9, R::optional, C::personalData);
    case Kind::photos:
        return plain(u"photos", u"photo", 6, R::optional, C::personalData);
    case Kind::speechRecognition:
        return plain(u"speech_recognition", u"waveform", 5, R::optional, C::capture);
    case Kind::notifications:
        return plain(u"notifications", u"bell", 11, R::optional, C::communications);
    case Kind::location:
        return plain(u"location", u"location", 10, R::optional, C::personalData);
    case Kind::bluetooth:
        return plain(u"bluetooth", u"dot.radiowaves.left.and.right", 12, R::optional, C::system);
    case Kind::fullDiskAccess:
        return plain(u"full_disk_access", u"externaldrive", 13, R::optional, C::system);
    case Kind::automation:
        return plain(u"automation", u"gearshape.2", 14, R::optional, C::automation);
    // Custom types leave the switch because their key depends on data in the type, not on a fixed
    // word.
    case Kind::custom:
        break;
    }
    // A type without custom data yields an empty identifier instead of dereferencing null.
    const auto identifier = type.customPermission() ? type.customPermission()->identifier : QString();
    // An identifier of demo gives permissions.custom.demo.title. No description key is offered,
    // and 999 ranks the entry behind the built-in orders, which end at 14.
    return {QStringLiteral("permissions.custom.") + identifier + QStringLiteral(".title"),
            std::nullopt,
            QStringLiteral("questionmark.circle"),
            999,
            R::optional,
            C::system};
}

} // namespace sorvel
