/*
 * Bundles the dashboard's wording into one value that is passed around and compared as a whole.
 * The fields hold a key, table and lookup rather than finished text, so a stored copy yields
 * whatever its lookup returns when text() is called.
 */
#pragma once

#include "permissions_dashboard/dashboard_localization.h"

namespace sorvel {

// The texts of the dashboard's rows, groups, empty state and error alert. The onboarding and maintenance variants
// differ from the default only in the empty state.
struct PermissionsDashboardCopy {
    // A field left unset has an empty key and no lookup, so its text() is empty, with no fallback
    // wording.
    LocalizedResource requestLabel;
    LocalizedResource openSettingsLabel;
    LocalizedResource statusGranted;
    LocalizedResource statusDenied;
    LocalizedResource statusRestricted;
    LocalizedResource statusNotDetermined;
    LocalizedResource statusUnknown;
    LocalizedResource statusUnsupported;
    LocalizedResource requiredBadgeLabel;
    LocalizedResource recommendedBadgeLabel;
    LocalizedResource requiredSectionTitle;
    LocalizedResource recommendedSectionTitle;
    LocalizedResource optionalSectionTitle;
    LocalizedResource relaunchHintLabel;
    LocalizedResource emptyStateTitle;
    LocalizedResource emptyStateDescription;
    LocalizedResource emptyStateHint;
    LocalizedResource errorTitle;
    LocalizedResource errorDismiss;
    LocalizedResource errorUrlUnavailable;
    LocalizedResource errorOpenFailed;
    LocalizedResource errorApiUnavailable;

    static PermissionsDashboardCopy makeDefaultCopy(const DashboardLocalization &localization);
    static PermissionsDashboardCopy makeOnboardingCopy(const DashboardLocalization &localization);
    static PermissionsDashboardCopy makeMaintenanceCopy(const DashboardLocalization &localization);

    // Lookups compare by pointer, not by content: copies resolved through two separately loaded
    // tables differ even when every text reads the same.
    friend bool operator==(const PermissionsDashboardCopy &, const PermissionsDashboardCopy &) = default;
};

} // namespace sorvel
