/*
 * Builds the set of texts the dashboard displays by resolving fixed keys through a
 * DashboardLocalization. The three public factories share makeCopy() and differ only in the suffix
 * added to the empty state keys, so the remaining texts are the same in each variant.
 */
#include "permissions_dashboard/permissions_dashboard_copy.h"

namespace sorvel {

namespace {

PermissionsDashboardCopy makeCopy(const DashboardLocalization &localization, const QString &emptyStateSuffix) {
    const auto text = [&](const char16_t *key) {
        return localization.resolveLocalizedResource(QString::fromUtf16(key));
    };
    // The suffix goes at the end of the key: with ".onboarding", "permissions.empty.title" is
    // looked up as "permissions.empty.title.onboarding". A new variant therefore needs its own
    // title, description and hint entries.
    const auto emptyText = [&](const char16_t *key) {
        return localization.resolveLocalizedResource(QString::fromUtf16(key) + emptyStateSuffix);
    };
    // The values are matched to the fields by position. They all have the same type, so a swapped
    // pair would still compile and show the wrong text; keep this order equal to the declaration.
    return {
        text(u"permissions.request"),
        text(u"permissions.open_settings"),
        text(u"permissions.status.granted"),
        text(u"permissions.status.denied"),
        text(u"permissions.status.restricted"),
        text(u"permissions.status.not_determined"),
        text(u"permissions.status.unknown"),
        text(u"permissions.status.unsupported"),
        text(u"permissions.badge.required"),
        text(u"permissions.badge.recommended"),
        text(u"permissions.section.required.title"),
        text(u"permissions.section.recommended.title"),
        text(u"permissions.section.optional.title"),
        text(u"permissions.hint.relaunch"),
        emptyText(u"permissions.empty.title"),
        emptyText(u"permissions.empty.description"),
        emptyText(u"permissions.empty.hint"),
        text(u"permissions.error.title"),
        text(u"permissions.error.dismiss"),
        text(u"permissions.error.url_unavailable"),
        text(u"permissions.error.open_failed"),
        text(u"permissions.error.api_unavailable"),
    };
}

} // namespace

PermissionsDashboardCopy PermissionsDashboardCopy::makeDefaultCopy(const DashboardLocalization &localization) {
    return makeCopy(localization, {});
}

PermissionsDashboardCopy PermissionsDashboardCopy::makeOnboardingCopy(const DashboardLocalization &localization) {
    return makeCopy(localization, QStringLiteral(".onboarding"));
}

PermissionsDashboardCopy PermissionsDashboardCopy::makeMaintenanceCopy(const DashboardLocalization &localization) {
    return makeCopy(localization, QStringLiteral(".maintenance"));
}

} // namespace sorvel
