/*
 * Turns permission items and their statuses into what the dashboard shows: headings, summary
 * counts, status labels, tints, icon names and button identifiers. These are free functions
 * without shared state, so each answer depends on the arguments alone. Texts come back as
 * localized resources and colours as abstract tints, which the style code later turns into real
 * colours.
 */
#include "permissions_dashboard/dashboard_presentation.h"

namespace sorvel {

using grantel::PermissionStatus;
using Kind = grantel::PermissionType::Kind;

namespace {

// The suffix goes on the heading and description keys, so .onboarding gives
// permissions.dashboard.heading.onboarding. The two refresh texts are the same in every variant.
PermissionsDashboardPresentationCopy presentation(const DashboardLocalization &localization, const QString &suffix) {
    return {
        localization.resolveLocalizedResource(QStringLiteral("permissions.dashboard.heading") + suffix),
        localization.resolveLocalizedResource(QStringLiteral("permissions.dashboard.description") + suffix),
        localization.resolveLocalizedResource(QStringLiteral("permissions.action.refresh.all")),
        localization.resolveLocalizedResource(QStringLiteral("permissions.action.refresh.help")),
    };
}

} // namespace

PermissionsDashboardPresentationCopy
PermissionsDashboardPresentationCopy::standard(const DashboardLocalization &localization) {
    // An empty suffix leaves the base keys unchanged.
    return presentation(localization, {});
}

PermissionsDashboardPresentationCopy
PermissionsDashboardPresentationCopy::onboarding(const DashboardLocalization &localization) {
    return presentation(localization, QStringLiteral(".onboarding"));
}

PermissionsDashboardPresentationCopy
PermissionsDashboardPresentationCopy::maintenance(const DashboardLocalization &localization) {
    return presentation(localization, QStringLiteral(".maintenance"));
}

// Always returns three metrics in the order required, recommended, optional, including those with
// a count of zero. The callback may be empty; the tints then never turn green.
QList<PermissionsDashboardSummaryMetric>
summaryMetrics(const QList<PermissionsDashboardItem> &items, const PermissionsDashboardCopy &copy,
               const std::function<bool(const PermissionsDashboardItem &)> &isGranted) {
    // Two required items, both granted, give count 2 and green; if one is not granted the count
    // stays 2 and the tint is red. The count is of items with that requirement, not of granted
    // ones.
    const auto metric = [&](const QString &id, PermissionRequirement requirement, const LocalizedResource &title) {
        std::int64_t count = 0;
        // Starting from false when there is no callback also keeps the && in the loop from calling
        // an empty function, which would throw.
        bool allGranted = static_cast<bool>(isGranted);
        for (const auto &item : items) {
            if (item.requirement == requirement) {
                ++count;
                allGranted = allGranted && isGranted(item);
            }
        }
        // Without the count check an empty group would count as fully granted and turn green.
        const auto tint = count > 0 && allGranted ? DashboardTint::green : requirementTint(requirement);
        return PermissionsDashboardSummaryMetric{id, count, title, tint};
    };
    return {
        metric(QStringLiteral("required"), PermissionRequirement::required, copy.requiredSectionTitle),
        metric(QStringLiteral("recommended"), PermissionRequirement::recommended, copy.recommendedSectionTitle),
        metric(QStringLiteral("optional"), PermissionRequirement::optional, copy.optionalSectionTitle),
    };
}

DashboardTint requirementTint(PermissionRequirement requirement) {
    switch (requirement) {
    case PermissionRequirement::required:
        return DashboardTint::red;
    case PermissionRequirement::recommended:
        return DashboardTint::orange;
    case PermissionRequirement::optional:
        return DashboardTint::secondary;
    }
    // Reached only by a value outside the enumerators; it gets the same muted tint as optional.
    return DashboardTint::secondary;
}

bool showsRelaunchHint(const grantel::PermissionType &type) {
    // Only where this desktop needs the program started again for a grant to count: on X11 a permission is a
    // property of the display and the session, read afresh each time, so none of the built-in ones does.
    return type.capability().requiresRelaunch;
}

// The item's own symbol wins, then the one from the type's display metadata, then a generic
// shield.
QString rowSymbolName(const PermissionsDashboardItem &item) {
    if (item.systemImage) {
        return *item.systemImage;
    }
    return displayMetadata(item.id).systemImageName.value_or(QStringLiteral("lock.shield"));
}

// Picks the label in three steps: a known status value maps to its own text, an unsupported answer
// is split into settings-only and plain unsupported, and whatever remains reads as unknown.
LocalizedResource statusLabel(const PermissionsDashboardItem &item, const grantel::PermissionStatusResult &status,
                              const PermissionsDashboardCopy &copy, const DashboardLocalization &localization) {
    if (const auto *value = status.value()) {
        switch (*value) {
        case PermissionStatus::granted:
            return copy.statusGranted;
        case PermissionStatus::denied:
            return copy.statusDenied;
        case PermissionStatus::restricted:
            return copy.statusRestricted;
        case PermissionStatus::notDetermined:
            return copy.statusNotDetermined;
        case PermissionStatus::unknown:
            return copy.statusUnknown;
        }
        return copy.statusUnknown;
    }
    if (status.isUnsupported()) {
        // Decided by the item's own type, not by the capability the answer carries.
        bool settingsOnly = false;
        // These kinds read as settings-only when the answer is unsupported; a camera item, for
        // example, takes the default branch and shows the unsupported label.
        switch (item.id.kind()) {
        case Kind::inputMonitoring:
        case Kind::location:
        case Kind::bluetooth:
        case Kind::fullDiskAccess:
        case Kind::automation:
            settingsOnly = true;
            break;
        case Kind::custom:
            // A custom permission counts as settings-only when it can be neither checked nor
            // requested; supporting either one is enough for the unsupported label.
            settingsOnly = !item.id.supportsStatusCheck() && !item.id.supportsRequest();
            break;
        default:
            break;
        }
        return settingsOnly ? localization.resolveLocalizedResource(QStringLiteral("permissions.status.settings_only"))
                            : copy.statusUnsupported;
    }
    return copy.statusUnknown;
}

// Granted, denied and restricted get a colour at 0.6 opacity. Undetermined and unknown values, and
// answers without a value, share the full-strength secondary tint.
DashboardTintStyle statusTint(const grantel::PermissionStatusResult &status) {
    if (const auto *value = status.value()) {
        switch (*value) {
        case PermissionStatus::granted:
            return {DashboardTint::green, 0.6};
        case PermissionStatus::denied:
            return {DashboardTint::red, 0.6};
        case PermissionStatus::restricted:
            return {DashboardTint::orange, 0.6};
        case PermissionStatus::notDetermined:
        case PermissionStatus::unknown:
            break;
        }
    }
    return {DashboardTint::secondary, 1.0};
}

// Built from the type's stable identifier, so the request and settings buttons of one row differ
// only in their prefix. PermissionRow uses these as object names.
QString requestButtonIdentifier(const grantel::PermissionType &type) {
    return QStringLiteral("permission-request-") + type.stableIdentifier();
}

QString openSettingsButtonIdentifier(const grantel::PermissionType &type) {
    return QStringLiteral("permission-settings-") + type.stableIdentifier();
}

} // namespace sorvel
